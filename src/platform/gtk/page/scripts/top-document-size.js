// The size of the top document's body as the page received it (ReadTopDocumentSize), -1
// when the engine keeps no navigation timing for it. Run in a world of the client's own,
// where the page's scripts cannot stand in for the browser's objects.
(function () {
  var entry = performance.getEntriesByType('navigation')[0];
  return entry ? entry.decodedBodySize : -1;
})();
