// Touch controls: a stick for the left thumb, fire, teleport, the three shot
// kinds and pause, and a tap on the picture for Space. Every touch becomes
// the key the keyboard gives for it, handed to the game as a key event of
// its own, so a run played by touch records, verifies and replays exactly as
// one played with keys. The controls show at the first touch (or at once on
// a device whose pointer is a finger) and go again when a key is pressed.
'use strict';
(function () {
  // The stick's dead zone, as a share of its radius, and its eight
  // directions, counter-clockwise from the right (y grows downwards).
  const deadZone = 0.25;
  const directions = [['KeyD'], ['KeyD', 'KeyW'], ['KeyW'], ['KeyA', 'KeyW'], ['KeyA'], ['KeyA', 'KeyS'], ['KeyS'],
    ['KeyD', 'KeyS']];
  const keyNames = { Space: ' ', KeyW: 'w', KeyA: 'a', KeyS: 's', KeyD: 'd', ShiftLeft: 'Shift', Digit1: '1',
    Digit2: '2', Digit3: '3', KeyP: 'p' };
  // A key stays down for at least this many of the game's frames, so that a
  // quick tap is seen by the game, which looks at the keys once a frame.
  const leastFrames = 2;

  const canvas = document.getElementById('canvas');
  const frameCount = () => (window.Module && Module.varkeloFrame ? Module.varkeloFrame.frames : 0);

  // --- The keys the touches hold, each counted by how many touches hold it.
  const held = new Map();
  function sendKey(type, code) {
    window.dispatchEvent(new KeyboardEvent(type, { code, key: keyNames[code], bubbles: true, cancelable: true }));
  }
  function press(code) {
    const key = held.get(code) || { count: 0, since: 0, waiting: false };
    held.set(code, key);
    key.count += 1;
    if (key.count === 1 && !key.waiting) {
      key.since = frameCount();
      sendKey('keydown', code);
    }
  }
  function letGo(code) {
    const key = held.get(code);
    if (!key || key.count === 0) return;
    key.count -= 1;
    if (key.count > 0 || key.waiting) return;
    key.waiting = true;
    const upWhenSeen = () => {
      if (key.count > 0) {
        key.waiting = false;
      } else if (frameCount() - key.since >= leastFrames || !window.Module || !Module.varkeloFrame) {
        key.waiting = false;
        sendKey('keyup', code);
      } else {
        requestAnimationFrame(upWhenSeen);
      }
    };
    upWhenSeen();
  }

  // --- The controls.
  function element(tag, id, className, text) {
    const made = document.createElement(tag);
    if (id) made.id = id;
    if (className) made.className = className;
    if (text) made.textContent = text;
    return made;
  }
  const stickZone = element('div', 'touch-stick', 'touch-panel');
  const stickBase = element('div', 'stick-base');
  const stickKnob = element('div', 'stick-knob');
  stickBase.appendChild(stickKnob);
  stickZone.appendChild(stickBase);
  const buttonPanel = element('div', 'touch-buttons', 'touch-panel');
  const buttons = [['Digit1', 'kind1', '1', 'cost 1'], ['Digit2', 'kind2', '2', 'cost 10'],
    ['Digit3', 'kind3', '3', 'cost 100'], ['ShiftLeft', 'teleport', 'teleport'], ['Space', 'fire', 'FIRE'],
    ['KeyP', 'pause', 'pause']];
  for (const [code, name, label, small] of buttons) {
    const button = element('div', 'touch-' + name, 'touch-button', label);
    button.dataset.key = code;
    if (small) button.appendChild(element('small', '', '', small));
    buttonPanel.appendChild(button);
  }
  document.body.appendChild(stickZone);
  document.body.appendChild(buttonPanel);

  // The stick's size and the buttons' cell follow the room the layout gives.
  let stickRadius = 60;
  let stickRest = 0;
  function sizeControls() {
    const stickRoom = Math.min(stickZone.clientWidth, stickZone.clientHeight, 180);
    stickRadius = Math.max(24, Math.floor(stickRoom * 0.38));
    stickZone.style.setProperty('--stick', stickRadius * 2 + 'px');
    // Three cells a side, with gaps of 6 px, a margin of 4 px and 16 px below.
    const room = Math.min(buttonPanel.clientWidth - 8, buttonPanel.clientHeight - 24);
    const cell = Math.max(36, Math.min(Math.floor((room - 12) / 3), 86));
    buttonPanel.style.setProperty('--cell', cell + 'px');
    // The buttons stand at the bottom of their side, where the thumb is, and
    // the stick rests at their height.
    stickRest = Math.max(stickRadius + 8, stickZone.clientHeight - 16 - (3 * cell + 12) / 2);
    if (!stickBase.classList.contains('held')) restStick();
  }
  function restStick() {
    stickBase.style.left = '50%';
    stickBase.style.top = stickRest + 'px';
    stickKnob.style.transform = '';
    stickBase.classList.remove('held');
  }
  document.addEventListener('varkelolayout', sizeControls);

  // --- Touch or keys: the page shows the controls only while it is used by touch.
  let touchMode = false;
  function useTouch(on) {
    if (on === touchMode) return;
    touchMode = on;
    document.body.classList.toggle('touch', on);
    if (!on) endAllTouches();
    varkeloLayout.fit();
  }
  window.addEventListener('keydown', (event) => { if (event.isTrusted) useTouch(false); }, true);
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) useTouch(true);

  // --- The touches, each by its identifier: what it holds.
  const touches = new Map();
  function stickKeys(touch, x, y) {
    const dx = x - touch.x;
    const dy = y - touch.y;
    const distance = Math.hypot(dx, dy);
    const reach = Math.min(distance, stickRadius);
    const shown = distance > 0 ? reach / distance : 0;
    stickKnob.style.transform = `translate(${dx * shown}px, ${dy * shown}px)`;
    if (distance < deadZone * stickRadius) return [];
    const eighth = Math.round(Math.atan2(-dy, dx) / (Math.PI / 4));
    return directions[(eighth + 8) % 8];
  }
  function holdKeys(touch, codes) {
    for (const code of codes) if (!touch.codes.includes(code)) press(code);
    for (const code of touch.codes) if (!codes.includes(code)) letGo(code);
    touch.codes = codes;
  }
  function endTouch(id) {
    const touch = touches.get(id);
    if (!touch) return;
    touches.delete(id);
    holdKeys(touch, []);
    if (touch.button) touch.button.classList.remove('held');
    if (touch.stick) restStick();
  }
  function endAllTouches() {
    for (const id of [...touches.keys()]) endTouch(id);
  }
  function resumeSound() {
    const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }

  // A touch on the page's own buttons, list or messages is theirs; every
  // other touch is the game's, and nothing else happens with it (no
  // scrolling, zooming, selecting or mouse events made from it).
  const pagesOwn = (target) => target instanceof Element && target.closest('#tools, #recordings, #message');
  document.addEventListener('touchstart', (event) => {
    useTouch(true);
    resumeSound();
    let games = false;
    for (const point of event.changedTouches) {
      const target = document.elementFromPoint(point.clientX, point.clientY) || point.target;
      if (pagesOwn(target)) continue;
      games = true;
      endTouch(point.identifier);
      const button = target instanceof Element ? target.closest('.touch-button') : null;
      const touch = { codes: [], x: point.clientX, y: point.clientY, button: null, stick: false };
      touches.set(point.identifier, touch);
      if (button) {
        touch.button = button;
        button.classList.add('held');
        holdKeys(touch, [button.dataset.key]);
      } else if (target === stickZone || stickZone.contains(target)) {
        // The stick's centre is where the thumb lands.
        const zone = stickZone.getBoundingClientRect();
        touch.stick = true;
        stickBase.style.left = point.clientX - zone.left + 'px';
        stickBase.style.top = point.clientY - zone.top + 'px';
        stickBase.classList.add('held');
        stickKeys(touch, point.clientX, point.clientY);
      } else if (target === canvas) {
        holdKeys(touch, ['Space']);
      }
    }
    if (games && event.cancelable) event.preventDefault();
  }, { passive: false });
  document.addEventListener('touchmove', (event) => {
    let games = false;
    for (const point of event.changedTouches) {
      const touch = touches.get(point.identifier);
      if (!touch) continue;
      games = true;
      if (touch.stick) holdKeys(touch, stickKeys(touch, point.clientX, point.clientY));
    }
    if (games && event.cancelable) event.preventDefault();
  }, { passive: false });
  const touchEnds = (event) => {
    // Browsers let sound start only at the end of a touch, not its start.
    resumeSound();
    let games = false;
    for (const point of event.changedTouches) {
      if (touches.has(point.identifier)) games = true;
      endTouch(point.identifier);
    }
    if (games && event.cancelable) event.preventDefault();
  };
  document.addEventListener('touchend', touchEnds, { passive: false });
  document.addEventListener('touchcancel', touchEnds, { passive: false });
  // A page that loses the focus lets go of everything, as the keyboard does.
  window.addEventListener('blur', endAllTouches);
  document.addEventListener('contextmenu', (event) => { if (touchMode) event.preventDefault(); });

  restStick();
  sizeControls();
})();
