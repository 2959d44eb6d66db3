// The game's 60 frames a second on the browser's animation frames. A frame is
// due every 1000/60 ms; it runs at the first animation frame that is at most a
// quarter frame early. A frame later than a whole frame starts the count
// afresh: nothing is caught up.
'use strict';
const varkeloFramePeriod = 1000 / 60;
// At an animation frame at time now (ms) with the next frame due at due (0
// before the first): whether a game frame runs, and when the next is due.
function varkeloFrameStep(due, now) {
  if (due !== 0 && now < due - varkeloFramePeriod / 4) {
    return { run: false, due };
  }
  return { run: true, due: due === 0 || now - due > varkeloFramePeriod ? now + varkeloFramePeriod : due + varkeloFramePeriod };
}
if (typeof module !== 'undefined') module.exports = { varkeloFrameStep, varkeloFramePeriod };
