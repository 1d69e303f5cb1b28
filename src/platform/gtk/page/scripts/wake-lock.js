// The screen wake lock script: the top document's navigator.wakeLock.request asks the view
// (ScreenWakeLock) through the channel varnholtWakeLock and resolves with a sentinel once the
// desktop keeps the screen on, or rejects as browsers refuse a lock. Its locks end when the
// page hides or goes, as the standard has it, and when the view says so. What it uses is taken
// before the page's own scripts run, which may replace built-ins (old libraries replace
// Array.from, for one): a page's goodbye must not depend on them.
//
// Frames see the channel too: each message carries the view's token, which the view gives to
// the top document alone. The script says hello at its start; the view answers with a call
// into the top document (wake-lock-step.js, step "accept"), which no frame receives. Requests
// wait for the token. The view ends the page's locks the same way (step "endAll").
(function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.varnholtWakeLock;
  if (!channel || typeof WakeLock !== 'function') { return; }
  var apply = Reflect.apply, post = channel.postMessage, listen = EventTarget.prototype.addEventListener,
      dispatch = EventTarget.prototype.dispatchEvent, EventType = Event, Refusal = DOMException,
      WrongType = TypeError, Text = String, PromiseType = Promise, resolve = Promise.resolve,
      reject = Promise.reject, then = Promise.prototype.then, mapGet = Map.prototype.get,
      mapSet = Map.prototype.set, mapDelete = Map.prototype.delete, mapForEach = Map.prototype.forEach,
      visibility = Object.getOwnPropertyDescriptor(Document.prototype, 'visibilityState').get,
      later = window.setTimeout, nativeSentinel = window.WakeLockSentinel, defineProperty = Object.defineProperty,
      freeze = Object.freeze, token = null, tokenGiven;
  var tokenArrived = new PromiseType(function (given) { tokenGiven = given; });
  var words = crypto.getRandomValues(new Uint32Array(4));
  var documentName = [words[0], words[1], words[2], words[3]].map(function (w) { return w.toString(16); }).join('-');
  // endedThrough: the view ended every lock asked for up to it, granted ones whose answer is
  // still on its way to this page included (the answer and the end travel apart).
  var held = new Map(), last = 0, endedThrough = 0;
  function visible() { return apply(visibility, document, []) === 'visible'; }
  function send(id, what) {
    var message = what === 'request' ? {token: token, document: documentName, request: id}
                                     : {token: token, document: documentName, release: id};
    return apply(post, channel, [message]);
  }
  function forget(promise) { apply(then, promise, [undefined, function () {}]); }
  function refusal(message) { return new Refusal(message, 'NotAllowedError'); }
  class WakeLockSentinel extends EventTarget {
    #id; #released = false; #onrelease = null;
    constructor(id) {
      super();
      this.#id = id;
      var self = this;
      apply(listen, this, ['release', function (event) {
        var handler = self.#onrelease;
        if (typeof handler === 'function') { apply(handler, self, [event]); }
      }]);
    }
    get released() { return this.#released; }
    get type() { return 'screen'; }
    get onrelease() { return this.#onrelease; }
    set onrelease(handler) { this.#onrelease = typeof handler === 'function' ? handler : null; }
    release() { this.#end(); return apply(resolve, PromiseType, [undefined]); }
    #end() {
      if (this.#released || apply(mapGet, held, [this.#id]) !== this) { return; }
      this.#released = true;
      apply(mapDelete, held, [this.#id]);
      forget(send(this.#id, 'release'));
      apply(dispatch, this, [new EventType('release')]);
    }
    static endAll() {
      endedThrough = last;
      apply(mapForEach, held, [function (sentinel) { sentinel.#end(); }]);
    }
    // After the page has the sentinel in hand, so that it hears the release.
    static endSoon(sentinel) { apply(later, window, [function () { sentinel.#end(); }, 0]); }
  }
  if (typeof nativeSentinel === 'function') {
    Object.setPrototypeOf(WakeLockSentinel.prototype, nativeSentinel.prototype);
  }
  function request(type) {
    if (type !== undefined && Text(type) !== 'screen') {
      return apply(reject, PromiseType, [new WrongType("'" + Text(type) + "' is not a valid value for enumeration WakeLockType.")]);
    }
    if (!visible()) { return apply(reject, PromiseType, [refusal('The page is not visible.')]); }
    var id = ++last;
    var asked = apply(then, tokenArrived, [function () { return send(id, 'request'); }]);
    return apply(then, asked, [function () {
      if (!visible()) {
        forget(send(id, 'release'));
        throw refusal('The page is not visible.');
      }
      var sentinel = new WakeLockSentinel(id);
      apply(mapSet, held, [id, sentinel]);
      if (id <= endedThrough) { WakeLockSentinel.endSoon(sentinel); }
      return sentinel;
    }, function (error) {
      throw refusal(typeof error === 'string' ? error : (error && error.message) || 'The screen is not kept on.');
    }]);
  }
  Object.defineProperty(WakeLock.prototype, 'request', {value: request, writable: true, enumerable: true, configurable: true});
  function endAll() { WakeLockSentinel.endAll(); }
  apply(listen, window, ['visibilitychange', function () { if (!visible()) { endAll(); } }, true]);
  apply(listen, window, ['pagehide', endAll, true]);
  defineProperty(window, '__varnholtWakeLock', {value: freeze({
    accept: function (given) {
      if (token !== null || typeof given !== 'string') { return; }
      token = given;
      tokenGiven();
    },
    endAll: endAll
  })});
  forget(apply(post, channel, ['hello']));
})();
