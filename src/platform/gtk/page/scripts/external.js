// The window.external script, in every frame of a view whose owner exposes an object
// (ViewUserContent): a function of the object's description, {constants: [[name, value], ...],
// messages: [name, ...]}, called at the start of every document. Constants answer
// synchronously; message methods pass one string to the host through the channel
// varnholtExternal and return nothing.
(function (description) {
  var external = {};
  function constant(value) { return function () { return value; }; }
  function message(name) {
    return function (text) {
      try { window.webkit.messageHandlers.varnholtExternal.postMessage({method: name, argument: String(text)}); } catch (e) {}
    };
  }
  for (var i = 0; i < description.constants.length; ++i) {
    external[description.constants[i][0]] = constant(description.constants[i][1]);
  }
  for (var j = 0; j < description.messages.length; ++j) {
    external[description.messages[j]] = message(description.messages[j]);
  }
  Object.freeze(external);
  try { Object.defineProperty(window, 'external', {value: external, writable: true, configurable: true}); }
  catch (e) { try { window.external = external; } catch (e2) {} }
})
