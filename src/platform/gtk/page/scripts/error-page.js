// The client's error page (ErrorPageHtml): its Retry goes to the address the page stands
// for, named in the button's data-address, in the page's place: the engine's reload of a
// page shown in place of another would reload nothing useful.
(function () {
  var button = document.querySelector('button');
  button.onclick = function () { location.replace(button.dataset.address); };
})();
