// The page around the game: the canvas's size, the frame clock, the keys the
// page takes, sound after the first key press, the messages, the loading line,
// the note on a software renderer, the recordings kept in the browser's
// storage and the recordings dropped on the page.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const hint = document.getElementById('hint');
  const messageLine = document.getElementById('message');
  const tools = document.getElementById('tools');
  const progressLine = document.getElementById('progress');
  const rendererNote = document.getElementById('renderer-note');
  const recordingsBox = document.getElementById('recordings');
  const recordingRows = document.getElementById('recording-rows');
  const dropFrame = document.getElementById('drop');
  const fileChooser = document.getElementById('file');
  const picture = 960;
  const home = '/home/web_user';
  const keptFolder = home + '/.local/share/varkelo';
  const recordingFolder = keptFolder + '/replays';
  const droppedFolder = '/dropped';

  // --- Messages: at the top of the page, beside the buttons (under them
  // where the window is too narrow), as many lines as they take; and the
  // console. A recording the player gave is named as they named it, not by
  // the page's copy of it (dropped below).
  const droppedNames = new Map();
  let messageTimer = 0;
  function placeMessage() {
    const margin = 8;
    let end = window.innerWidth;
    let below = margin;
    for (const box of [tools, recordingsBox]) {
      const r = box.getBoundingClientRect();
      if (r.width > 0 && r.top < 48) {
        end = Math.min(end, r.left);
        below = Math.max(below, r.bottom + margin);
      }
    }
    if (end - 2 * margin >= 240) {
      messageLine.style.top = margin + 'px';
      messageLine.style.maxWidth = (end - 2 * margin) + 'px';
    } else {
      messageLine.style.top = below + 'px';
      messageLine.style.maxWidth = (window.innerWidth - 2 * margin) + 'px';
    }
  }
  function showMessage(text) {
    let said = String(text).replace(/^varkelo: /, '');
    for (const [path, name] of droppedNames) said = said.split(path).join(name);
    messageLine.textContent = said;
    messageLine.style.display = 'block';
    placeMessage();
    clearTimeout(messageTimer);
    // Long enough to read: 8 s, more for a long one.
    const shownFor = Math.min(20000, 8000 + 40 * Math.max(0, said.length - 100));
    messageTimer = setTimeout(() => { messageLine.style.display = 'none'; }, shownFor);
  }
  messageLine.addEventListener('click', () => { messageLine.style.display = 'none'; });
  window.addEventListener('resize', placeMessage);

  // --- While the game's files load: a line over the picture, until its
  // first frame. The sizes are those of the packed files (varkelo.data),
  // most of what the page loads.
  function megabytes(bytes) { return (Number(bytes) / 1e6).toFixed(1); }
  function setStatus(status) {
    if (progressLine.hidden) return;
    const loading = /^Downloading data\.\.\. \((\d+)\/(\d+)\)$/.exec(status);
    if (loading) {
      progressLine.textContent = `loading the game's files: ${megabytes(loading[1])} of ${megabytes(loading[2])} MB`;
    } else if (status) {
      progressLine.textContent = /^Downloading/.test(status) ? 'loading the game\'s files…' : 'starting the game…';
    }
  }

  // --- A browser that draws WebGL in software runs the game slowly: said
  // under the picture, as the renderer calls itself.
  const softwareRenderers = /SwiftShader|llvmpipe|softpipe|lavapipe|Microsoft Basic Render|software/i;
  function noteSoftwareRenderer() {
    let renderer = '';
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (gl) {
        const info = gl.getExtension('WEBGL_debug_renderer_info');
        renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
        const lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
      }
    } catch (e) { /* no WebGL: the game says so when it starts */ }
    const software = softwareRenderers.exec(renderer);
    if (!software) return;
    rendererNote.textContent = `This browser draws WebGL in software (${software[0]}), so the game may run slowly: ` +
      'turning on hardware acceleration in its settings helps.';
    rendererNote.hidden = false;
  }
  noteSoftwareRenderer();

  // --- The picture, the hint and the touch controls where the layout
  // (web/layout.js) puts them; the canvas's drawing buffer at most the
  // game's picture, scaled by the browser.
  function fitCanvas() {
    varkeloLayout.fit();
  }
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  fitCanvas();

  // --- The frame clock (web/frame-clock.js), counting the frames for the page.
  const frameClock = {
    due: 0,
    frames: 0,
    shownTimes: [],
    workTimes: [],
    resumed: 0,
    next() {
      if (this.resumed !== 0) {
        this.workTimes.push(performance.now() - this.resumed);
        if (this.workTimes.length > 120) this.workTimes.shift();
      }
      return new Promise((resolve) => {
        const tick = (now) => {
          const step = varkeloFrameStep(this.due, now);
          if (!step.run) {
            requestAnimationFrame(tick);
            return;
          }
          this.due = step.due;
          this.frames += 1;
          progressLine.hidden = true;
          this.shownTimes.push(now);
          if (this.shownTimes.length > 120) this.shownTimes.shift();
          if (canvas.width !== varkeloLayout.pixels()) fitCanvas();
          this.resumed = performance.now();
          resolve();
        };
        requestAnimationFrame(tick);
      });
    },
    // The mean time the game took for a frame, in ms, over the last two seconds.
    work() {
      const t = this.workTimes;
      return t.length ? t.reduce((a, b) => a + b, 0) / t.length : 0;
    },
    // Frames a second over the last two seconds.
    rate() {
      const t = this.shownTimes;
      return t.length < 2 ? 0 : (t.length - 1) * 1000 / (t[t.length - 1] - t[0]);
    },
  };

  // --- Keys: the game's keys do nothing else in the page; F11 and
  // Alt+Enter switch the page's fullscreen inside the key press.
  const takenKeys = new Set(['Space', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'KeyW', 'KeyA',
    'KeyS', 'KeyD', 'ShiftLeft', 'ShiftRight', 'Digit1', 'Digit2', 'Digit3', 'KeyP', 'Pause', 'Escape',
    'KeyF', 'Tab', 'Backspace', 'F11']);
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen().catch(() => showMessage('the browser refused full screen'));
    }
  }
  // A name being typed is the field's alone: the game does not see the keys.
  for (const type of ['keydown', 'keypress', 'keyup']) {
    window.addEventListener(type, (event) => {
      if (event.target instanceof HTMLInputElement) event.stopImmediatePropagation();
    }, true);
  }
  window.addEventListener('keydown', (event) => {
    resumeSound();
    if (event.code === 'Escape') Module.varkeloEscapeDown = true;
    if (event.code === 'F11' || (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter'))) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (takenKeys.has(event.code) && !event.ctrlKey && !event.metaKey) event.preventDefault();
  }, true);
  window.addEventListener('keyup', (event) => {
    if (event.code === 'Escape') Module.varkeloEscapeDown = false;
    if (takenKeys.has(event.code)) event.preventDefault();
  }, true);
  window.addEventListener('mousedown', () => resumeSound());

  // --- Sound: browsers let a page's audio start only after a key press or
  // click; SDL's audio context is resumed then.
  function resumeSound() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }

  // --- Recordings in the browser's storage: the game writes them where the
  // desktop game does; the page loads that folder from IndexedDB before the
  // game starts and keeps what changed in it, one record per file by its
  // path ({timestamp, mode, contents}, the records of emscripten's IDBFS, so
  // that recordings kept by it are still found). Each save is one transaction
  // begun at once, so that one begun as the page goes is not lost with it.
  const storeName = 'FILE_DATA';
  let database = null;
  // What the storage holds: by path, the file's time and size when kept.
  const kept = new Map();
  let storageSaid = false;
  function storageFails() {
    database = null;
    if (!storageSaid) {
      storageSaid = true;
      showMessage('the browser refuses to keep the recordings (storage full or private window); play goes on');
    }
  }
  function fileStamp(stat) { return `${stat.mtime.getTime()}/${stat.size}`; }
  // The running run's recording while it is still on the title: kept and
  // listed only once it reaches a game (web/main.cpp).
  function unkeptRecording() {
    return Module._varkeloUnkeptRecording ? UTF8ToString(Module._varkeloUnkeptRecording()) : '';
  }
  // Calls ready once, whether the storage works or not.
  function loadRecordings(ready) {
    let request;
    try {
      request = indexedDB.open(keptFolder, 21);
    } catch (e) {
      storageFails();
      ready();
      return;
    }
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(storeName)) request.result.createObjectStore(storeName);
    };
    request.onerror = (event) => {
      if (event && event.preventDefault) event.preventDefault();
      storageFails();
      ready();
    };
    request.onsuccess = () => {
      const entries = [];
      let transaction;
      try {
        transaction = request.result.transaction([storeName], 'readonly');
        const cursor = transaction.objectStore(storeName).openCursor();
        cursor.onsuccess = () => {
          if (!cursor.result) return;
          entries.push([cursor.result.key, cursor.result.value]);
          cursor.result.continue();
        };
      } catch (e) {
        storageFails();
        ready();
        return;
      }
      transaction.onabort = () => {
        storageFails();
        ready();
      };
      transaction.oncomplete = () => {
        database = request.result;
        for (const [path, entry] of entries) {
          if (typeof path !== 'string' || !path.startsWith(recordingFolder + '/') || !entry.contents) continue;
          try {
            FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            FS.writeFile(path, entry.contents);
            FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
            kept.set(path, fileStamp(FS.stat(path)));
          } catch (e) {
            console.warn(`a kept recording could not be read back: ${path}`);
          }
        }
        ready();
      };
    };
  }
  function saveRecordings() {
    if (!database) return;
    const now = new Map();
    const unkept = unkeptRecording();
    try {
      for (const name of FS.readdir(recordingFolder)) {
        const path = `${recordingFolder}/${name}`;
        const stat = FS.stat(path);
        if (FS.isFile(stat.mode) && path !== unkept) now.set(path, fileStamp(stat));
      }
    } catch (e) { /* no folder yet */ }
    const changed = [...now].filter(([path, stamp]) => kept.get(path) !== stamp);
    const gone = [...kept.keys()].filter((path) => !now.has(path));
    if (!changed.length && !gone.length) return;
    let transaction;
    try {
      transaction = database.transaction([storeName], 'readwrite');
      const store = transaction.objectStore(storeName);
      for (const [path] of changed) {
        const stat = FS.stat(path);
        store.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
      }
      for (const path of gone) store.delete(path);
    } catch (e) {
      storageFails();
      return;
    }
    transaction.oncomplete = () => {
      for (const [path, stamp] of changed) kept.set(path, stamp);
      for (const path of gone) kept.delete(path);
    };
    transaction.onabort = storageFails;
    if (transaction.commit) transaction.commit();
  }
  function recordingFiles() {
    let names = [];
    try { names = FS.readdir(recordingFolder); } catch (e) { return []; }
    const unkept = unkeptRecording();
    names = names.filter((name) => `${recordingFolder}/${name}` !== unkept);
    // YYYYMMDD-HHMMSS-mmm-SCORE.rec
    return names.map((name) => /^(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)-(\d{3})-(\d+)\.rec$/.exec(name))
      .filter((m) => m).map((m) => ({ name: m[0], started: `${m[1]}-${m[2]}-${m[3]} ${m[4]}:${m[5]}:${m[6]}`,
        score: m[8] })).sort((a, b) => (a.name < b.name ? 1 : -1));
  }
  let listedNames = '';
  const links = [];
  function listRecordings() {
    const files = recordingFiles();
    const names = files.map((f) => f.name).join('/');
    if (names === listedNames) return;
    listedNames = names;
    while (links.length) URL.revokeObjectURL(links.pop());
    recordingRows.textContent = '';
    for (const file of files) {
      const row = recordingRows.insertRow();
      row.insertCell().textContent = file.started;
      row.insertCell().textContent = String(Number(file.score));
      const link = document.createElement('a');
      link.textContent = 'download';
      link.download = file.name;
      link.className = 'download';
      // Made when asked for: the file grows while its run goes on.
      link.href = '#';
      link.addEventListener('click', () => {
        const data = FS.readFile(recordingFolder + '/' + file.name);
        const url = URL.createObjectURL(new Blob([data], { type: 'text/plain' }));
        links.push(url);
        link.href = url;
        setTimeout(() => { link.href = '#'; }, 0);
      });
      row.insertCell().appendChild(link);
      if (hallOfFame) row.insertCell().appendChild(submitButton(file.name));
    }
    if (!files.length) recordingRows.insertRow().insertCell().textContent = 'none yet';
  }
  document.getElementById('list').addEventListener('click', (event) => {
    event.currentTarget.blur();
    listedNames = null;
    listRecordings();
    recordingsBox.style.display = recordingsBox.style.display === 'block' ? 'none' : 'block';
    placeMessage();
  });

  // --- Served by a hall of fame (varkelo-server): each recording can be
  // submitted, and ?run=/runs/ID.rec plays one of its runs.
  // The server serves the page at /play/, beside its API.
  const hallOfFame = location.pathname.startsWith('/play/');
  let nameField = null;
  if (hallOfFame) {
    nameField = document.createElement('input');
    nameField.id = 'player-name';
    nameField.placeholder = 'your name';
    nameField.maxLength = 24;
    nameField.value = localStorage.getItem('varkelo-name') || '';
    recordingsBox.insertBefore(nameField, recordingsBox.firstChild);
  }
  function submitButton(name) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Submit';
    button.addEventListener('click', () => {
      const player = nameField.value.trim();
      if (!player) { showMessage('type your name above the recordings first'); return; }
      localStorage.setItem('varkelo-name', player);
      const data = FS.readFile(recordingFolder + '/' + name);
      fetch('/api/runs?name=' + encodeURIComponent(player), { method: 'POST', body: data })
        .then((answer) => (answer.ok ? answer.json() : answer.text().then((line) => Promise.reject(line))))
        .then((run) => waitForVerdict(run))
        .catch((why) => showMessage('not submitted: ' + String(why).trim()));
    });
    return button;
  }
  function waitForVerdict(run) {
    if (run.status === 'queued') {
      showMessage(`run ${run.id} submitted; the server is playing it again`);
      setTimeout(() => fetch(run.url).then((answer) => answer.json()).then(waitForVerdict)
        .catch(() => showMessage('the server did not answer')), 500);
    } else if (run.status === 'verified') {
      const best = Math.max(0, ...run.games.map((game) => game.score));
      showMessage(`run ${run.id} verified: score ${best}, on the board at /`);
    } else {
      showMessage(`run ${run.id} refused: ${run.reason}`);
    }
  }
  function playServedRun() {
    const run = new URLSearchParams(location.search).get('run');
    if (!run || !/^\/runs\/\d{1,18}\.rec$/.test(run)) return;
    fetch(run).then((answer) => (answer.ok ? answer.blob() : Promise.reject(answer.status)))
      .then((blob) => playFile(new File([blob], run.split('/').pop())))
      .catch(() => showMessage('the run ' + run + ' could not be fetched'));
  }

  // --- A recording dropped on the page or chosen: written into the file
  // system and handed to the game, which checks it and plays it back.
  let droppedCount = 0;
  function playFile(file) {
    file.arrayBuffer().then((buffer) => {
      const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_') || 'recording';
      const folder = `${droppedFolder}/${++droppedCount}`;
      FS.mkdirTree(folder);
      FS.writeFile(`${folder}/${name}`, new Uint8Array(buffer));
      // How the messages name it: as the player did, within bounds.
      let shown = file.name.replace(/[\u0000-\u001f\u007f]/g, '?') || 'the recording';
      if (shown.length > 120) shown = shown.slice(0, 100) + '…' + shown.slice(-16);
      droppedNames.set(`${folder}/${name}`, shown);
      if (droppedNames.size > 64) droppedNames.delete(droppedNames.keys().next().value);
      Module.varkeloDropped.push(`${folder}/${name}`);
      canvas.focus();
    });
  }
  window.addEventListener('dragover', (event) => { event.preventDefault(); dropFrame.style.display = 'block'; });
  window.addEventListener('dragleave', () => { dropFrame.style.display = 'none'; });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    dropFrame.style.display = 'none';
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) playFile(file);
  });
  document.getElementById('choose').addEventListener('click', (event) => {
    event.currentTarget.blur();
    fileChooser.click();
  });
  fileChooser.addEventListener('change', () => {
    if (fileChooser.files[0]) playFile(fileChooser.files[0]);
    fileChooser.value = '';
  });

  // --- A failure of the game's code stops the game: said in the page.
  window.addEventListener('error', (event) => {
    showMessage('the game stopped: ' + event.message);
    if (!progressLine.hidden) progressLine.textContent = 'the game could not start: ' + event.message;
    if (event.error && event.error.stack) console.error(event.error.stack);
  });

  // --- The module.
  function printLine(text) {
    console.log(text);
    if (/^varkelo: /.test(text)) showMessage(text);
  }
  window.Module = {
    canvas,
    varkeloFrame: frameClock,
    varkeloDropped: [],
    varkeloDaily: new URLSearchParams(location.search).has('daily'),
    varkeloEscapeDown: false,
    varkeloMessage: showMessage,
    print: printLine,
    printErr: printLine,
    setStatus,
    preRun: [() => {
      ENV.HOME = home;
      FS.mkdirTree(recordingFolder);
      if (typeof indexedDB === 'undefined') {
        storageFails();
        return;
      }
      addRunDependency('recordings');
      loadRecordings(() => removeRunDependency('recordings'));
    }],
    onRuntimeInitialized() {
      canvas.focus();
      playServedRun();
      setInterval(() => { saveRecordings(); listRecordings(); }, 2000);
      // A hidden page may be closed without another word: the run's
      // recording is written out to its last frame and kept at once.
      const keepNow = () => {
        Module._varkeloWriteOutRecording();
        saveRecordings();
      };
      window.addEventListener('pagehide', keepNow);
      document.addEventListener('visibilitychange', () => { if (document.hidden) keepNow(); });
    },
  };
})();
