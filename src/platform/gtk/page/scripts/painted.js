// The painted script, at the end of each top document while the view's loading indication
// shows: tells the view (PageLoadingIndication) through the channel varnholtPainted once the
// document's first frame has been produced, two animation frames on.
(function () {
  if (window.top !== window) return;
  requestAnimationFrame(function () {
    requestAnimationFrame(function () {
      try { window.webkit.messageHandlers.varnholtPainted.postMessage(0); } catch (e) {}
    });
  });
})();
