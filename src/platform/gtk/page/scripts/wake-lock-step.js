// The view's call into the screen wake lock script (wake-lock.js) of the top document, the
// body of a function of `step` and `token`: "accept" gives the script the view's token, which
// its messages carry; "endAll" ends the page's locks (the view's owner ended them, or the
// desktop stopped keeping the screen on).
var lock = window.__varnholtWakeLock;
if (lock) lock[step](token);
