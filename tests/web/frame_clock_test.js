// The page's frame clock on displays of every rate: the game runs at 60
// frames a second on a 60, 75, 120 or 144 Hz display, with the animation
// frames' jitter, and never faster; a display slower than 60 Hz or a stall is
// not caught up with extra frames.
'use strict';
const { varkeloFrameStep } = require('../../web/frame-clock.js');

// Runs the clock over the animation frames at times (ms); the game frames'
// times.
function run(times) {
  let due = 0;
  const ran = [];
  for (const now of times) {
    const step = varkeloFrameStep(due, now);
    due = step.due;
    if (step.run) ran.push(now);
  }
  return ran;
}
function display(hz, seconds, jitter = 0) {
  const times = [];
  let seed = 7;
  for (let i = 0; i < hz * seconds; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    times.push(1000 + (i * 1000) / hz + (seed / 2147483648 - 0.5) * jitter);
  }
  return times;
}
let failed = 0;
function check(name, ok, detail) {
  console.log(`${ok ? 'ok    ' : 'FAILED'} ${name}: ${detail}`);
  if (!ok) failed++;
}
for (const [hz, jitter] of [[60, 0], [60, 3], [75, 0], [120, 0], [120, 2], [144, 0], [144, 2], [240, 1]]) {
  const ran = run(display(hz, 10, jitter));
  check(`${hz} Hz display, ${jitter} ms jitter`, Math.abs(ran.length - 600) <= 2, `${ran.length} frames in 10 s`);
  // In every second, at most one frame more than 60 (the window's edges).
  let most = 0;
  for (let first = 0, last = 0; first < ran.length; first++) {
    while (last < ran.length && ran[last] < ran[first] + 1000) last++;
    most = Math.max(most, last - first);
  }
  check(`${hz} Hz: never faster in any second`, most <= 61, `at most ${most} frames in a second`);
}
const slow = run(display(30, 10));
check('30 Hz display: one frame each, none caught up', slow.length === 300, `${slow.length} frames in 10 s`);
// A stall of half a second: the frames after it come one per vsync again.
const stalled = display(60, 2).filter((t) => t < 1500 || t > 2000);
const after = run(stalled).filter((t) => t > 2000);
const firstAfter = after.slice(0, 5).map((t, i, a) => (i ? t - a[i - 1] : 0)).slice(1);
check('after a stall nothing is caught up', firstAfter.every((gap) => gap > 16),
  `gaps ${firstAfter.map((g) => g.toFixed(1)).join(' ')} ms`);
// The two edges, frame by frame: a frame runs up to a quarter frame early and
// not a moment before; one late by up to a whole frame keeps the count, and
// one later than that starts it afresh.
const { varkeloFramePeriod: period } = require('../../web/frame-clock.js');
// Small enough that due + period is exact.
const due = 8;
for (const [name, now, run, next] of [
  ['the first frame', 1234, true, 1234 + period],
  ['a quarter frame early', due - period / 4, true, due + period],
  ['just over a quarter frame early', due - period / 4 - 0.01, false, due],
  ['on time', due, true, due + period],
  ['a whole frame late', due + period, true, due + period],
  ['just over a whole frame late', due + period + 0.01, true, due + period + 0.01 + period],
]) {
  const step = varkeloFrameStep(name === 'the first frame' ? 0 : due, now);
  check(`edge: ${name}`, step.run === run && step.due === next,
    `run ${step.run}, next due ${step.due.toFixed(3)} (wanted ${run}, ${next.toFixed(3)})`);
}
process.exit(failed ? 1 : 0);
