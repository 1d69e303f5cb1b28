// The notification script, in every frame: the page's Notification, as the engine's but for
// its picture, which the engine never sees: its address goes to the client through the
// channel varnholtNotification (PageNotifications), for the granted page only, before the
// engine shows it. Notifications a page's service worker shows go through the engine alone,
// and get no picture from the page's side either.
//
// MOST is the longest address the client takes (a data: address of a picture of
// NotificationIconLimits' byte limit in base64, with its header): PageNotifications takes
// the same number, and drops a longer one too; a test holds the two together.
(function () {
  'use strict';
  var MOST = 1398356;
  var Original = window.Notification, Address = window.URL, construct = Reflect.construct;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.varnholtNotification;
  if (typeof Original !== 'function' || !channel) return;
  var members = ['actions', 'badge', 'body', 'data', 'dir', 'image', 'lang', 'renotify',
                 'requireInteraction', 'silent', 'tag', 'timestamp', 'vibrate'];
  function withoutIcon(options) {
    var given = options === undefined || options === null ? {} : options, kept = {};
    members.forEach(function (name) { if (given[name] !== undefined) kept[name] = given[name]; });
    return kept;
  }
  function resolved(icon) {
    if (icon === undefined || String(icon) === '') return '';
    try { return new Address(String(icon), document.baseURI).href; } catch (e) { return ''; }
  }
  function Notification(title, options) {
    if (!new.target) return Original.apply(this, arguments);
    var kept = withoutIcon(options);
    var icon = resolved(options === undefined || options === null ? undefined : options.icon);
    if (Original.permission === 'granted') {
      var passed = /^(https?:|data:)/.test(icon) && icon.length <= MOST ? icon : '';
      channel.postMessage({title: String(title), body: kept.body === undefined ? '' : String(kept.body),
                           tag: kept.tag === undefined ? '' : String(kept.tag), icon: passed});
    }
    var made = construct(Original, [title, kept], new.target);
    Object.defineProperty(made, 'icon', {value: icon, enumerable: true});
    return made;
  }
  Object.setPrototypeOf(Notification, Original);
  Object.defineProperty(Notification, 'length', {value: 1});
  Notification.prototype = Original.prototype;
  Object.defineProperty(Original.prototype, 'constructor', {value: Notification, writable: true, configurable: true});
  Object.defineProperty(window, 'Notification', {value: Notification, writable: true, configurable: true});
  var Registration = window.ServiceWorkerRegistration;
  var show = Registration && Registration.prototype.showNotification;
  if (typeof show === 'function') {
    Object.defineProperty(Registration.prototype, 'showNotification', {writable: true, configurable: true,
      value: function showNotification(title, options) { return show.call(this, title, withoutIcon(options)); }});
  }
})();
