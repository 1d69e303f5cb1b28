// Put first into the game's pages by the play benchmark. It counts the frames in which the
// game's animation-frame callbacks ran, 'warm' ms after the first one for 'span' ms, and
// reports the start and the end of that span, so that the runner takes the processes' CPU
// time at the same moments. With 'webgl=off' the page is given no WebGL context, as a
// program whose WebGL is off gives none: the game draws with its 2D renderer.
(function () {
  "use strict";
  var query = new URLSearchParams(location.search);
  var run = query.get("run");
  if (!run) {
    return;
  }
  var warm = Number(query.get("warm")), span = Number(query.get("span")), webglOff = query.get("webgl") === "off";
  var contexts = [];
  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind) {
    var context = webglOff && /webgl/i.test(String(kind)) ? null : getContext.apply(this, arguments);
    if (context && contexts.indexOf(String(kind)) < 0) {
      contexts.push(String(kind));
    }
    return context;
  };

  function report(fields) {
    fields.run = run;
    fetch("/report", { method: "POST", body: JSON.stringify(fields), cache: "no-store" }).catch(function () {});
  }

  function largestCanvas() {
    var best = null;
    Array.prototype.forEach.call(document.getElementsByTagName("canvas"), function (canvas) {
      if (!best || canvas.width * canvas.height > best.width * best.height) {
        best = canvas;
      }
    });
    return best ? [best.width, best.height] : [0, 0];
  }

  var frames = 0, lastStamp = null, first = null, stage = "warm", startFrames = 0, startStamp = 0, hidden = false;
  document.addEventListener("visibilitychange", function () {
    hidden = hidden || document.hidden;
  });
  function counted(stamp) {
    frames += 1;
    if (first === null) {
      first = stamp;
      report({ stage: "first" });
    } else if (stage === "warm" && stamp - first >= warm) {
      stage = "measured";
      startFrames = frames;
      startStamp = stamp;
      hidden = document.hidden;
      report({ stage: "start" });
    } else if (stage === "measured" && stamp - startStamp >= span) {
      stage = "done";
      report({ stage: "end", frames: frames - startFrames, ms: stamp - startStamp, hidden: hidden,
               viewport: [innerWidth, innerHeight, devicePixelRatio], canvas: largestCanvas(), contexts: contexts });
    }
  }
  var requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return requestFrame.call(window, function (stamp) {
      // Every callback of one frame gets the same time: a frame is counted once.
      if (stamp !== lastStamp) {
        lastStamp = stamp;
        counted(stamp);
      }
      return callback(stamp);
    });
  };
})();
