// The drop script: gives the files of a drag from another program to the drop event that
// ends it, in every top document of a view (the page's own world, where the page's drop
// handlers look). The engine gives pages none of them; PageDrops hands them over.
//
// prepare() asks the engine for the files of the drag over the page with a file input of its
// own that accepts the drag's token alone, clicked from the client's call (which counts as
// the player's gesture); the engine sets the input's files once the view has answered. The
// first listener of all, on the window in the capture phase, gives them to the engine's drop
// event that ends the drag, read as its DataTransfer's `files`, each with the name, type and
// time the client found (the engine's sandbox keeps it from looking). A drop that comes before
// the engine has set them (a moment after the answer) waits for them and is dispatched again
// with them. A drop the page makes itself (dispatchEvent) gets nothing, and a drag that leaves
// without a drop leaves its files to nobody. The page's own scripts run later and may replace
// any method: what runs before a drop uses the originals, so that nothing of a drag the player
// did not drop reaches them. While files from another program are over the page, its `types`
// include "Files", as pages check in their dragover handlers.
//
// No channel: the view calls in (drops-step.js) through window.__varnholtDrops, and the page's
// answer is the engine's file request that names the token.
(function () {
  if (typeof DataTransfer === 'undefined' || typeof File === 'undefined' || window.__varnholtDrops) return;
  var uncurry = Function.prototype.bind.bind(Function.prototype.call);
  function getter(proto, name) {
    var d = Object.getOwnPropertyDescriptor(proto, name);
    return d && d.get ? uncurry(d.get) : null;
  }
  var filesOf = getter(DataTransfer.prototype, 'files'), typesOf = getter(DataTransfer.prototype, 'types'),
      chosenOf = getter(HTMLInputElement.prototype, 'files');
  if (!filesOf || !typesOf || !chosenOf) return;
  var newElement = Document.prototype.createElement.bind(document), setAttribute = uncurry(Element.prototype.setAttribute),
      click = uncurry(HTMLElement.prototype.click), listen = uncurry(EventTarget.prototype.addEventListener),
      mapGet = uncurry(WeakMap.prototype.get), mapSet = uncurry(WeakMap.prototype.set),
      mapHas = uncurry(WeakMap.prototype.has), defineProperty = Object.defineProperty, freeze = Object.freeze,
      NativeFile = File, NativeDataTransfer = DataTransfer, NativeDragEvent = DragEvent;
  var given = new WeakMap(), over = false, drag = null, held = null;
  function transferOf(state) {
    var own = chosenOf(state.input), meta = state.meta, transfer = new NativeDataTransfer();
    for (var i = 0; i < own.length; ++i) {
      var m = own.length === meta.length ? meta[i] : null;
      transfer.items.add(m ? new NativeFile([own[i]], m.name, {type: m.type, lastModified: m.lastModified}) : own[i]);
    }
    return transfer;
  }
  function release() {
    var h = held;
    held = null;
    if (!h) return;
    clearTimeout(h.timer);
    var transfer = h.state.ready ? transferOf(h.state) : new NativeDataTransfer();
    for (var i = 0; i < h.strings.length; ++i) transfer.setData(h.strings[i][0], h.strings[i][1]);
    h.init.dataTransfer = transfer;
    h.target.dispatchEvent(new NativeDragEvent('drop', h.init));
  }
  function hold(event, state) {
    event.stopImmediatePropagation();
    event.preventDefault();
    var transfer = event.dataTransfer, types = typesOf(transfer), strings = [];
    for (var i = 0; i < types.length; ++i) {
      if (types[i] !== 'Files') strings.push([types[i], transfer.getData(types[i])]);
    }
    var init = {bubbles: true, cancelable: true, composed: true}, copied = ['clientX', 'clientY', 'screenX', 'screenY',
        'ctrlKey', 'shiftKey', 'altKey', 'metaKey', 'button', 'buttons'];
    for (var k = 0; k < copied.length; ++k) init[copied[k]] = event[copied[k]];
    held = {state: state, target: event.composedPath()[0] || event.target, init: init, strings: strings,
            timer: setTimeout(release, 10000)};
  }
  function prepare(token, meta) {
    var input = newElement('input'), state = {input: input, meta: meta, ready: false};
    setAttribute(input, 'type', 'file');
    setAttribute(input, 'multiple', '');
    setAttribute(input, 'accept', token);
    listen(input, 'change', function () {
      state.ready = true;
      if (held && held.state === state) release();
    });
    drag = state;
    over = true;
    click(input);
  }
  defineProperty(DataTransfer.prototype, 'files', {configurable: true, enumerable: true, get: function () {
    var own = filesOf(this);
    return own.length === 0 && mapHas(given, this) ? mapGet(given, this) : own;
  }});
  defineProperty(DataTransfer.prototype, 'types', {configurable: true, enumerable: true, get: function () {
    var own = typesOf(this);
    if ((over || mapHas(given, this)) && Array.prototype.indexOf.call(own, 'Files') < 0) {
      return freeze(Array.prototype.concat.call(Array.prototype.slice.call(own), ['Files']));
    }
    return own;
  }});
  listen(window, 'drop', function (event) {
    if (!event.isTrusted) return;
    var state = drag;
    drag = null;
    over = false;
    if (!state || !event.dataTransfer) return;
    if (state.ready) {
      mapSet(given, event.dataTransfer, filesOf(transferOf(state)));
    } else {
      hold(event, state);
    }
  }, true);
  defineProperty(window, '__varnholtDrops', {value: freeze({
    over: function () { over = true; },
    left: function () { over = false; drag = null; },
    prepare: prepare
  })});
})();
