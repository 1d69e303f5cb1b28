// The zoom wheel script, in every frame (srcdoc frames too) and in a world of the client's
// own (varnholt-zoom), where the page cannot reach it: one Ctrl + wheel turn the page's
// listeners left gets its scroll cancelled, and a step is asked of the view (PageZoom) through
// the channel varnholtZoom, which only this world has. The last listener on the window, added
// for each turn as it starts, sees what every listener of the page did with it. Only a
// cancelable turn is the client's: the page could have cancelled it. A wheel's notch is 120 in
// wheelDeltaY whatever the view's size (deltaY grows with the view's height); smooth turns (a
// touchpad) add up to a step as a notch does. Only the player's own turns count: a page's
// script can dispatch a WheelEvent of its own, which is never trusted, and whose isTrusted it
// cannot forge, not even in this world's view of the event.
(function () {
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.varnholtZoom;
  if (!handler) return;
  var turn = null, gathered = 0;
  function afterThePage(e) {
    removeEventListener('wheel', afterThePage);
    if (e !== turn) return;
    turn = null;
    if (e.defaultPrevented || !e.cancelable) return;
    e.preventDefault();
    if (gathered * e.wheelDeltaY < 0) gathered = 0;
    gathered += e.wheelDeltaY;
    if (Math.abs(gathered) < 120) return;
    gathered = 0;
    handler.postMessage(e.wheelDeltaY > 0 ? 'in' : 'out');
  }
  addEventListener('wheel', function (e) {
    if (!e.isTrusted || !e.ctrlKey || !e.wheelDeltaY) return;
    turn = e;
    removeEventListener('wheel', afterThePage);
    addEventListener('wheel', afterThePage, {passive: false});
  }, {capture: true, passive: false});
})();
