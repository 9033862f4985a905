// What the two display pages share: each defines painter(canvas), which draws its picture at
// rest and returns the function that draws a frame (left, right and the bars, each 0..1; no
// bars: nothing is heard), and then hands it to frameDrawer below:
//   window.radioDisplay = frameDrawer(document.getElementById('bars'), painter);

// Draws a message of frames with `draw`: the first now, a second one a frame's time later
// (the player hands frames over in twos, so that half as many messages cross over); none
// clears the picture at once. Self-contained, so that a worker can run it as well.
function spacedDrawer(draw) {
  const frameMs = 50;
  let later = null, timer = 0;
  function drawLater() {
    const frame = later;
    timer = 0;
    later = null;
    draw.apply(null, frame);
  }
  return function (frames) {
    if (timer) clearTimeout(timer);
    if (frames.length === 0) {
      timer = 0;
      later = null;
      draw();
      return;
    }
    if (timer) drawLater(); // a message early: the frame it follows is shown first
    draw.apply(null, frames[0]);
    if (frames.length > 1) {
      later = frames[1];
      timer = setTimeout(drawLater, frameMs);
    }
  };
}

// Frames are drawn in a worker of the page's own, on a canvas laid over this one, where the
// engine offers both: a frame then goes from there to the screen without a pass through the
// page's own rendering, which costs more than the drawing itself. This canvas shows the
// picture at rest until then, and draws the frames itself where no worker can.
function frameDrawer(canvas, painter) {
  const here = painter(canvas);
  const hereSpaced = spacedDrawer(here);
  let worker = null;
  try {
    const cover = canvas.cloneNode(false);
    cover.removeAttribute('id');
    cover.style.cssText = 'position:absolute;left:0;top:0';
    const offscreen = cover.transferControlToOffscreen();
    const source = 'const painter = ' + painter + ';\nconst spacedDrawer = ' + spacedDrawer +
      ';\nlet show = null;\n' +
      'onmessage = function (e) {\n' +
      '  if (show) show(e.data); else show = spacedDrawer(painter(e.data));\n};\n';
    worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    worker.onerror = function () {
      worker.terminate();
      worker = null;
      cover.remove();
    };
    worker.postMessage(offscreen, [offscreen]);
    canvas.after(cover);
  } catch (e) {
    worker = null;
  }
  // Numbers only cross over, as many bars as the page draws (0 for any missing), each a
  // fraction 0..1.
  function fraction(value) {
    const v = Number(value) / 1000;
    return v > 0 ? Math.min(1, v) : 0;
  }
  function numbers(leftLevel, rightLevel, bars) {
    const shares = [];
    for (let i = 0; i < here.bars; ++i) shares.push(fraction(bars[i]));
    return [fraction(leftLevel), fraction(rightLevel), shares];
  }
  function radioDisplay(leftLevel, rightLevel, bars, nextLeft, nextRight, nextBars) {
    const frames = [];
    if (Array.isArray(bars)) {
      frames.push(numbers(leftLevel, rightLevel, bars));
      if (Array.isArray(nextBars)) frames.push(numbers(nextLeft, nextRight, nextBars));
    }
    if (worker) worker.postMessage(frames); else hereSpaced(frames);
  }
  radioDisplay.bars = here.bars;
  return radioDisplay;
}
