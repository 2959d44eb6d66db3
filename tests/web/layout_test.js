// The page's layout on screens from a small phone held either way to a large
// desktop, used by touch and with keys: the picture square, on whole pixels
// and as large as the room allows; every part inside the viewport and none
// over the picture; the controls big enough for a thumb; the drawing buffer
// never larger than the game's own picture.
'use strict';
const { varkeloPageLayout, varkeloPictureSide } = require('../../web/layout.js');

let failed = 0;
function check(name, ok, detail) {
  console.log(`${ok ? 'ok    ' : 'FAILED'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failed += 1;
}
const inside = (box, width, height) => box.left >= 0 && box.top >= 0 && box.left + box.width <= width &&
  box.top + box.height <= height;
const apart = (a, b) => a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
  b.top + b.height <= a.top;

// Width, height, pixel ratio: phones upright and sideways, a tablet, desktops.
const screens = [[360, 640, 2], [640, 360, 2], [390, 844, 3], [844, 390, 3], [400, 800, 2], [320, 480, 2],
  [768, 1024, 2], [1024, 768, 1], [960, 1200, 1], [1920, 1080, 1], [2560, 1440, 2], [1280, 600, 1.25]];
const hint = 40;
for (const [width, height, ratio] of screens) {
  for (const touch of [true, false]) {
    const name = `${width} x ${height} at ${ratio}, ${touch ? 'touch' : 'keys'}`;
    const layout = varkeloPageLayout(width, height, ratio, touch, touch ? 0 : hint);
    const picture = { left: layout.picture.left, top: layout.picture.top, width: layout.picture.side,
      height: layout.picture.side };
    const parts = touch ? { tools: layout.tools, stick: layout.stick, buttons: layout.buttons }
      : { hint: { left: 0, top: layout.hintTop, width, height: hint } };
    const problems = [];
    if (!inside(picture, width, height)) problems.push('the picture is outside');
    if (![picture.left, picture.top, picture.width].every(Number.isInteger)) problems.push('not on whole pixels');
    for (const [part, box] of Object.entries(parts)) {
      if (!inside(box, width, height)) problems.push(`${part} is outside`);
      if (!apart(box, picture)) problems.push(`${part} is over the picture`);
    }
    if (touch) {
      // Room for a stick and for three rows of thumb-sized buttons.
      for (const part of ['stick', 'buttons']) {
        if (Math.min(parts[part].width, parts[part].height) < 150) problems.push(`${part} is too small`);
      }
      const upright = height >= width;
      const across = upright ? width : height;
      // Upright the picture spans the width when the height allows it;
      // sideways it spans the height when the width allows it.
      const room = upright ? height - 244 : (width - 320);
      if (layout.picture.side !== Math.min(across, room)) problems.push(`a ${layout.picture.side} px picture`);
    } else if (layout.picture.side !== Math.min(width, height - hint)) {
      problems.push(`a ${layout.picture.side} px picture`);
    }
    const pixels = Math.min(varkeloPictureSide, Math.round(layout.picture.side * ratio));
    if (layout.pixels !== pixels) problems.push(`a drawing buffer of ${layout.pixels} for ${pixels}`);
    check(name, problems.length === 0, problems.join(', '));
  }
}
check('the drawing buffer is never above the picture',
  varkeloPageLayout(2560, 1440, 2, false, 0).pixels === varkeloPictureSide &&
  varkeloPageLayout(390, 844, 3, true, 0).pixels === varkeloPictureSide);
process.exit(failed ? 1 : 0);
