// The view's call into the drop script (drops.js) of the top document, the body of a function
// of `step`, `token` and `files`: `step` is over, left or prepare; prepare gets the drag's
// token and the name, type and time of each of its files, array-like ({length, 0, 1, ...}),
// as the engine passes no arrays.
var drops = window.__varnholtDrops;
if (drops) drops[step](token, files);
