// Where the page's parts go, on any screen from a small phone held either way
// to a desktop: the square picture as large as fits, on whole pixels, with
// the hint under it when the page is used with keys, or the touch controls
// beside it (sideways) or under it (upright) when it is used by touch. The
// canvas's drawing buffer is never larger than the game's own picture: the
// browser scales it to the canvas's size.
'use strict';
const varkeloPictureSide = 960;
// A touch page's row of page buttons (recordings) and the least room the
// touch controls need: under the picture upright, on each side sideways.
const varkeloToolBar = 44;
const varkeloSidewaysToolBar = 88;
const varkeloLeastControlsHeight = 200;
const varkeloLeastControlsWidth = 160;

// The parts' places in CSS pixels for a viewport of width x height at a
// device pixel ratio of ratio: picture {left, top, side}, pixels (the drawing
// buffer's side), hintTop (keys only), and for touch tools, stick and buttons
// as {left, top, width, height}.
function varkeloPageLayout(width, height, ratio, touch, hintHeight) {
  const whole = (value) => Math.max(1, Math.floor(value));
  const rect = (left, top, w, h) => ({ left, top, width: Math.max(0, w), height: Math.max(0, h) });
  const pixelsFor = (side) => Math.min(varkeloPictureSide, Math.max(1, Math.round(side * (ratio || 1))));
  if (!touch) {
    const side = whole(Math.min(width, height - hintHeight));
    const top = Math.max(0, Math.floor((height - hintHeight - side) / 2));
    return { picture: { left: Math.floor((width - side) / 2), top, side }, pixels: pixelsFor(side), hintTop: top + side };
  }
  if (height >= width) {
    // Upright: the picture across the top, the page's buttons under it, the
    // stick at the bottom left, the buttons at the bottom right.
    const side = whole(Math.min(width, height - varkeloToolBar - varkeloLeastControlsHeight));
    const controlsTop = side + varkeloToolBar;
    const half = Math.floor(width / 2);
    return {
      picture: { left: Math.floor((width - side) / 2), top: 0, side },
      pixels: pixelsFor(side),
      tools: rect(0, side, width, varkeloToolBar),
      stick: rect(0, controlsTop, half, height - controlsTop),
      buttons: rect(half, controlsTop, width - half, height - controlsTop),
    };
  }
  // Sideways: the picture in the middle, the stick on the left under the
  // page's buttons, the buttons on the right.
  const side = whole(Math.min(height, width - 2 * varkeloLeastControlsWidth));
  const left = Math.floor((width - side) / 2);
  const right = left + side;
  return {
    picture: { left, top: Math.floor((height - side) / 2), side },
    pixels: pixelsFor(side),
    tools: rect(0, 0, left, varkeloSidewaysToolBar),
    stick: rect(0, varkeloSidewaysToolBar, left, height - varkeloSidewaysToolBar),
    buttons: rect(right, 0, width - right, height),
  };
}

if (typeof module !== 'undefined') {
  module.exports = { varkeloPageLayout, varkeloPictureSide };
} else {
  // The page: puts its parts where the layout says.
  var varkeloLayout = (function () {
    let last = null;
    const place = (element, box) => {
      if (!element) return;
      element.style.left = box ? box.left + 'px' : '';
      element.style.top = box ? box.top + 'px' : '';
      element.style.width = box ? box.width + 'px' : '';
      element.style.height = box ? box.height + 'px' : '';
    };
    function fit() {
      const canvas = document.getElementById('canvas');
      const hint = document.getElementById('hint');
      const touch = document.body.classList.contains('touch');
      // The viewport's own size: the page never scrolls, so nothing is
      // hidden behind a scroll bar, and a phone's zoom does not change it.
      const width = document.documentElement.clientWidth;
      const height = document.documentElement.clientHeight;
      const layout = varkeloPageLayout(width, height, window.devicePixelRatio || 1, touch,
        touch ? 0 : hint.offsetHeight);
      canvas.style.width = layout.picture.side + 'px';
      canvas.style.height = layout.picture.side + 'px';
      canvas.style.left = layout.picture.left + 'px';
      canvas.style.top = layout.picture.top + 'px';
      if (!touch) hint.style.top = layout.hintTop + 'px';
      place(document.getElementById('tools'), layout.tools);
      place(document.getElementById('touch-stick'), layout.stick);
      place(document.getElementById('touch-buttons'), layout.buttons);
      // A touch page's recordings list opens under the page's buttons.
      const list = document.getElementById('recordings');
      const listTop = touch ? layout.tools.top + layout.tools.height : 0;
      list.style.top = touch ? listTop + 'px' : '';
      list.style.maxHeight = touch ? Math.max(60, height - listTop - 8) + 'px' : '';
      if (canvas.width !== layout.pixels || canvas.height !== layout.pixels) {
        canvas.width = layout.pixels;
        canvas.height = layout.pixels;
      }
      last = layout;
      document.dispatchEvent(new Event('varkelolayout'));
      return layout;
    }
    return {
      fit,
      // The layout last put in place.
      current() { return last || fit(); },
      // The side the drawing buffer should have now (SDL sets its own on a
      // resize, which the page then puts right).
      pixels() { return (last || fit()).pixels; },
    };
  })();
}
