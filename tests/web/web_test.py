#!/usr/bin/env python3
"""The web page in a real browser: Debian's chromium, headless, with its
software WebGL, driven by chromium-driver through Selenium.

  web_test.py SITE_URL NATIVE_BIN GOLDEN_DIR

NATIVE_BIN holds the desktop build's varkelo-replay (it renders the desktop's
frames with the game's own renderer and verifies recordings) and varkelo (whose
--play gives the message for a damaged recording); GOLDEN_DIR holds
native.rec, a recording made by the desktop game. The desktop's paused
picture comes from the real game in a window under a virtual X display
(desktop_pause.sh). Pads are a stand-in for the browser's Gamepad API, and
failing storage a stand-in for IndexedDB, and a named WebGL renderer a
stand-in for the real one's name, all put in the page before its own script
runs. Prints one line per check; exit 0 when all pass, 1 otherwise.
"""
import io
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse

from PIL import Image, ImageChops
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

site, native_bin, golden = sys.argv[1:4]
replay = os.path.join(native_bin, 'varkelo-replay')
work = tempfile.mkdtemp(prefix='varkelo-web-test-')
failures = []
logs = []


def check(name, ok, detail=''):
    print(('ok     ' if ok else 'FAILED ') + name + (': ' + detail if detail else ''), flush=True)
    if not ok:
        failures.append(name)


# The desktop's paused picture, made while the page loads.
desktop_pictures = os.path.join(work, 'desktop')
desktop_pause = subprocess.Popen([os.path.join(os.path.dirname(os.path.abspath(__file__)), 'desktop_pause.sh'),
                                  native_bin, desktop_pictures], stdout=subprocess.DEVNULL)

# Put in the page before its own script: a pad behind navigator.getGamepads
# that the test plugs in and presses (the standard mapping: buttons 12-15 the
# d-pad, 9 Start), and, when the address asks for it with ?storage=refused or
# ?storage=full, an IndexedDB that refuses to open or that takes no writes.
STAND_INS = r"""
(() => {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                timestamp: 0, axes: [0, 0, 0, 0], buttons };
  let plugged = false;
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true,
    value() { return [plugged ? pad : null, null, null, null]; } });
  window.testPad = {
    plug() {
      plugged = true;
      pad.timestamp = performance.now();
      const event = new Event('gamepadconnected');
      Object.defineProperty(event, 'gamepad', { value: pad });
      window.dispatchEvent(event);
    },
    button(index, down) {
      buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp = performance.now();
    },
  };
  const storage = new URLSearchParams(location.search).get('storage');
  if (storage === 'refused') {
    // As a private window does: the database cannot be opened.
    IDBFactory.prototype.open = function () {
      const request = { error: new DOMException('the browser keeps nothing here', 'InvalidStateError') };
      setTimeout(() => request.onerror && request.onerror({ target: request, preventDefault() {} }), 0);
      return request;
    };
  } else if (storage === 'full') {
    // As a full disk does: no write is kept, its transaction aborts instead
    // of committing.
    IDBTransaction.prototype.commit = function () { this.abort(); };
  }
  // ?renderer=NAME: WebGL names its renderer NAME, as another machine's would.
  const renderer = new URLSearchParams(location.search).get('renderer');
  if (renderer) {
    const real = WebGL2RenderingContext.prototype.getParameter;
    WebGL2RenderingContext.prototype.getParameter = function (name) {
      return name === 0x9246 || name === 0x1F01 ? renderer : real.call(this, name);
    };
  }
  // The frame clock's count as D was let go, as the page lost the focus (the
  // game pauses at its next frame) and as it was hidden.
  window.addEventListener('keyup', (event) => {
    if (event.code === 'KeyD' && window.Module && Module.varkeloFrame) window.testLetGoAt = Module.varkeloFrame.frames;
  }, true);
  window.addEventListener('blur', () => {
    if (window.Module && Module.varkeloFrame) window.testBlurAt = Module.varkeloFrame.frames;
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && window.Module && Module.varkeloFrame) window.testHiddenAt = Module.varkeloFrame.frames;
  });
  // Every message the page shows, in order: each puts new text in the line;
  // and every text of the loading line, with whether it was on the page then
  // and the frames run by that time.
  window.testMessages = [];
  window.testProgress = [];
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.target.id === 'message' && change.type === 'childList' && change.addedNodes.length) {
        window.testMessages.push(change.target.textContent);
      }
      if (change.target.id === 'progress' && change.type === 'childList' && change.addedNodes.length) {
        window.testProgress.push([change.target.textContent, change.target.offsetHeight > 0,
                                  window.Module && Module.varkeloFrame ? Module.varkeloFrame.frames : 0]);
      }
    }
  }).observe(document, { subtree: true, childList: true });
})();
"""

options = webdriver.ChromeOptions()
# The picture at its own size: a 960 x 960 canvas at a pixel ratio of 1.
for argument in ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--window-size=960,1200',
                 '--force-device-scale-factor=1', f'--user-data-dir={work}/profile']:
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
downloads = os.path.join(work, 'downloads')
os.makedirs(downloads)
driver.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': STAND_INS})


def js(script, *args):
    return driver.execute_script(script, *args)


def frames():
    return js('return Module.varkeloFrame.frames')


def wait_for(what, condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    check(what, False, f'not within {seconds} s')
    return None


def wait_frames(count, seconds=120):
    target = frames() + count
    wait_for(f'{count} frames', lambda: frames() >= target, seconds)


def press(key, hold=0.15):
    ActionChains(driver).key_down(key).pause(hold).key_up(key).perform()


def picture():
    """The canvas as the page shows it, 960 x 960 RGB, without the buttons
    and messages that may stand over its top."""
    js('for (const id of ["tools", "message"]) document.getElementById(id).style.visibility = "hidden"')
    shot = Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert('RGB')
    js('for (const id of ["tools", "message"]) document.getElementById(id).style.visibility = ""')
    rect = js('const r = canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]')
    left, top = round(rect[0]), round(rect[1])
    return shot.crop((left, top, left + 960, top + 960))


def mean_level(image):
    small = image.resize((60, 60))
    values = [sum(p) for p in small.getdata()]
    return sum(values) / len(values) / 3


def drain_logs():
    for entry in driver.get_log('browser'):
        logs.append(entry)
    return logs


def unkept():
    """The recording of the run on the title, which the page keeps only once
    its run has left the title."""
    return js('return Module._varkeloUnkeptRecording ? UTF8ToString(Module._varkeloUnkeptRecording()) : ""')


def choose_file(path):
    driver.find_element('id', 'file').send_keys(path)


try:
    driver.get(site)
    wait_for('the game runs', lambda: js('return !!window.Module && !!Module.varkeloFrame && '
                                         'Module.varkeloFrame.frames > 120'), 90)
    check('canvas is 960 x 960', js('return [canvas.width, canvas.height]') == [960, 960],
          str(js('return [canvas.width, canvas.height]')))
    place = js('const r = canvas.getBoundingClientRect(); return [r.left, r.top, r.bottom]')
    check('the picture stands on whole pixels', all(v == int(v) for v in place), f'canvas at {place}')
    hint_box = js('const box = hint.getBoundingClientRect(); '
                  'return [box.left, box.right, box.top, box.bottom, innerWidth, innerHeight]')
    check('the hint is whole, under the picture, in a window as wide as the picture',
          hint_box[0] >= 0 and hint_box[1] <= hint_box[4] and hint_box[2] >= place[2] and hint_box[3] <= hint_box[5],
          f'hint at {hint_box[:4]} in {hint_box[4]} x {hint_box[5]}, picture ends at {place[2]}')

    # --- The title as the desktop draws it: the page's picture is within one
    # step per channel of the desktop's frame shown at that moment (the frame
    # clock's count, read before and after the capture, brackets it).
    shown_from = frames()
    page = picture()
    shown_to = frames() + 2
    page.save(os.path.join(work, 'page-title.png'))
    candidates = range(max(1, shown_from - 1), shown_to + 1)
    subprocess.run([replay, '--frames', str(shown_to), '--png', work, '--png-frames',
                    f'{candidates[0]}-{candidates[-1]}'], cwd=native_bin, check=True, stdout=subprocess.DEVNULL)
    best = None
    for frame in candidates:
        desktop = Image.open(os.path.join(work, f'frame-{frame:06d}.png')).convert('RGB')
        difference = ImageChops.difference(desktop, page)
        off = sum(1 for pixel in difference.getdata() if max(pixel) > 1)
        if best is None or off < best[1]:
            best = (frame, off, max(max(band) for band in difference.getextrema()))
    check('the title matches the desktop frame', best[1] <= 960 * 960 // 1000,
          f'frame {best[0]} of {candidates[0]}-{candidates[-1]}: {best[1]} pixels more than one step off, '
          f'the worst {best[2]} steps')
    severe = [e['message'] for e in drain_logs() if e['level'] == 'SEVERE']
    check('no console error while loading', not severe, '; '.join(severe)[:300])

    # --- The hint names the page's keys for the title and full screen.
    hint_text = js('return hint.textContent')
    check('the hint says what Escape and Alt+Enter do', 'Esc back to the title' in hint_text and
          'Alt+Enter' in hint_text, hint_text)
    # The headless browser draws WebGL with SwiftShader: the page says so
    # under the picture (other renderers' names are tried further down).
    note = js('const n = document.getElementById("renderer-note"); return n && n.offsetHeight > 0 && n.textContent')
    check('a software renderer is said under the picture', bool(note) and 'SwiftShader' in note and
          js('return hint.getBoundingClientRect().bottom <= innerHeight'), repr(note))

    # --- Sound waits for the first key press.
    check('sound waits for a key', js('return Module.SDL2.audioContext.state') == 'suspended',
          js('return Module.SDL2.audioContext.state'))
    press(Keys.SPACE)
    check('sound runs after the first key',
          bool(wait_for('the sound starts', lambda: js('return Module.SDL2.audioContext.state') == 'running', 10)))

    # --- The title's music plays: the mix SDL hands to Web Audio is not silence.
    loudest = wait_for('the music plays', lambda: js(
        'const b = Module.SDL2.audio && Module.SDL2.audio.currentOutputBuffer;'
        'if (!b) return 0; const d = b.getChannelData(0); let m = 0;'
        'for (let i = 0; i < d.length; i++) m = Math.max(m, Math.abs(d[i])); return m'), 10)
    check('the music plays after the first key', bool(loudest), f'loudest sample {loudest}')

    # --- Space started a game: through the fade (300 frames), then steer
    # left for a while.
    wait_frames(330)
    ActionChains(driver).key_down('a').pause(1.5).key_up('a').perform()
    wait_frames(20)

    # --- P pauses: the dimmed picture holds; P again resumes.
    playing = picture()
    playing.save(os.path.join(work, 'page-play.png'))
    press('p')
    wait_frames(10)
    paused = picture()
    paused.save(os.path.join(work, 'page-paused.png'))
    wait_frames(30)
    still = picture()
    check('P pauses and the picture holds', paused.tobytes() == still.tobytes()
          and mean_level(paused) < 0.7 * mean_level(playing),
          f'levels {mean_level(playing):.1f} playing, {mean_level(paused):.1f} paused')
    # The paused picture is the desktop's: wherever the side panel shows the
    # same while playing in both (it does not scroll), the paused pictures
    # are within one step per channel of each other.
    if desktop_pause.wait(timeout=120) == 0:
        desktop_play = Image.open(os.path.join(desktop_pictures, 'desktop-play.png')).convert('RGB')
        desktop_paused = Image.open(os.path.join(desktop_pictures, 'desktop-paused.png')).convert('RGB')
        near = lambda a, b: max(abs(x - y) for x, y in zip(a, b)) <= 1
        known = [(x, y) for y in range(960) for x in range(592, 960)
                 if near(playing.getpixel((x, y)), desktop_play.getpixel((x, y)))]
        off = [p for p in known if not near(paused.getpixel(p), desktop_paused.getpixel(p))]
        check('the paused picture is the desktop\'s', len(known) > 200000 and len(off) <= len(known) // 1000,
              f'{len(off)} of {len(known)} known pixels more than one step off' +
              (f', e.g. at {off[0]} {paused.getpixel(off[0])} for {desktop_paused.getpixel(off[0])}' if off else ''))
        # The line under the resume hint says what Escape does where it is
        # pressed: in the page the title comes back, the desktop quits. Its
        # white text, centred on the playfield, is as wide as its words.
        def quit_line(image):
            lit = [x for y in range(576, 592) for x in range(64, 576) if min(image.getpixel((x, y))) > 200]
            return (min(lit), max(lit) + 1) if lit else None

        for where, image, words in [('page', paused, 'ESCAPE FOR THE TITLE'), ('desktop', desktop_paused, 'ESCAPE TO QUIT')]:
            ends = quit_line(image)
            left = (64 + 576 - 16 * len(words)) // 2
            check(f'the {where}\'s paused picture says {words}',
                  bool(ends) and left <= ends[0] <= left + 3 and left + 16 * len(words) - 6 <= ends[1] <= left + 16 * len(words),
                  f'text from x {ends and ends[0]} to {ends and ends[1]}, {words!r} would be {left} to {left + 16 * len(words)}')
    else:
        check('the desktop\'s paused picture is made', False, f'desktop_pause.sh exit {desktop_pause.returncode}')
    press('p')
    wait_frames(30)
    check('P resumes', picture().tobytes() != still.tobytes())

    # --- A hidden tab pauses too.
    game_tab = driver.current_window_handle
    driver.switch_to.new_window('tab')
    time.sleep(1.5)
    driver.close()
    driver.switch_to.window(game_tab)
    wait_frames(10)
    hidden = picture()
    wait_frames(30)
    check('a hidden tab pauses', hidden.tobytes() == picture().tobytes()
          and mean_level(hidden) < 0.7 * mean_level(playing))
    press('p')
    wait_frames(10)

    # --- A pad through the browser's Gamepad API: the d-pad held right
    # steers as D does (checked in the recording below), and Start resumes
    # from the pause as P does.
    js('testPad.plug()')
    wait_frames(5)
    js('testPad.button(15, true)')
    time.sleep(1.5)
    js('testPad.button(15, false)')
    wait_frames(10)
    press('p')
    wait_frames(10)
    pad_paused = picture()
    js('testPad.button(9, true)')
    wait_frames(3)
    js('testPad.button(9, false)')
    wait_frames(30)
    check('the pad\'s Start resumes', picture().tobytes() != pad_paused.tobytes()
          and mean_level(picture()) > 0.7 * mean_level(playing))

    # --- Alt+Enter fills the screen with the page, the picture fitted to it,
    # and brings it back.
    def alt_enter():
        ActionChains(driver).key_down(Keys.ALT).key_down(Keys.ENTER).pause(0.1).key_up(Keys.ENTER) \
            .key_up(Keys.ALT).perform()

    def canvas_fits():
        side = js('return [canvas.width, canvas.height, innerWidth, innerHeight - hint.offsetHeight]')
        return side[0] == side[1] == min(960, side[2], side[3])

    alt_enter()
    full = wait_for('Alt+Enter fills the screen', lambda: js('return !!document.fullscreenElement'), 10)
    wait_frames(10)
    sizes = js('return [canvas.width, innerWidth, innerHeight]')
    Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert('RGB').save(os.path.join(work, 'page-fullscreen.png'))
    check('Alt+Enter fills the screen, the picture fitted to it', bool(full) and canvas_fits() and sizes[0] != 960,
          f'canvas {sizes[0]} in {sizes[1]} x {sizes[2]}')
    shown = js('return ["hint", "tools"].filter(id => document.getElementById(id).offsetHeight > 0)')
    check('full screen shows the picture alone, with no hint or buttons over it', shown == [], f'shown: {shown}')
    alt_enter()
    back = wait_for('Alt+Enter leaves full screen', lambda: not js('return !!document.fullscreenElement'), 10)
    wait_frames(10)
    check('Alt+Enter again leaves full screen', bool(back) and js('return canvas.width') == 960,
          f'canvas {js("return canvas.width")}')

    # --- Escape ends the run; its recording is kept, listed and downloaded,
    # and the desktop's tool verifies it.
    press(Keys.ESCAPE)
    wait_frames(30)
    time.sleep(2.5)  # the list is brought up to date every 2 s
    driver.find_element('id', 'list').click()
    time.sleep(0.5)
    rows = driver.find_elements('css selector', '#recording-rows tr')
    Image.open(io.BytesIO(driver.get_screenshot_as_png())).save(os.path.join(work, 'page-list.png'))
    names = js('return FS.readdir("/home/web_user/.local/share/varkelo/replays")'
               '.filter((n) => n.endsWith(".rec")).sort()')
    # The run that Escape ended is the newest but one: a new one began after
    # it, still on the title, and not listed.
    ended = names[-2] if len(names) >= 2 else ''
    listed = [a.get_attribute('download') for a in driver.find_elements('css selector', 'a.download')]
    check('the recordings are listed, but for the title\'s', len(rows) == 1 and listed == [ended],
          f'{len(rows)} rows, {listed} of {names}')
    link = [a for a in driver.find_elements('css selector', 'a.download') if a.get_attribute('download') == ended]
    if link:
        link[0].click()
    saved = os.path.join(downloads, ended)
    wait_for('the recording is downloaded', lambda: ended and os.path.exists(saved) and
             open(saved).read().rstrip().split('\n')[-1].startswith('# end'), 20)
    driver.find_element('id', 'list').click()
    if ended and os.path.exists(saved):
        text = open(saved).read()
        end = int(re.search(r'^# end (\d+)$', text, re.M).group(1))
        result = subprocess.run([replay, '--input', saved, '--frames', str(end), '--state'], cwd=native_bin,
                                capture_output=True, text=True)
        check('the page\'s recording verifies on the desktop', result.returncode == 0,
              f'exit {result.returncode} {result.stderr.strip()[:200]}')
        down = re.search(r'^(\d+) down A$', text, re.M)
        up = re.search(r'^(\d+) up A$', text, re.M)
        ship = {int(m.group(1)): int(m.group(2)) for m in
                re.finditer(r'^(\d+) state .*?"ship":\{"x":(-?\d+)', result.stdout, re.M)}
        moved = down and up and ship.get(int(down.group(1))) is not None and \
            ship[int(up.group(1))] < ship[int(down.group(1))]
        check('held A moved the ship left', bool(moved),
              f'A {down and down.group(1)}-{up and up.group(1)}, x '
              f'{down and ship.get(int(down.group(1)))} -> {up and ship.get(int(up.group(1)))}')
        down = re.search(r'^(\d+) down D$', text, re.M)
        up = re.search(r'^(\d+) up D$', text, re.M)
        moved = down and up and ship.get(int(down.group(1))) is not None and \
            ship[int(up.group(1))] > ship[int(down.group(1))]
        check('the pad\'s d-pad held right moved the ship right', bool(moved),
              f'D {down and down.group(1)}-{up and up.group(1)}, x '
              f'{down and ship.get(int(down.group(1)))} -> {up and ship.get(int(up.group(1)))}')

    def message():
        return js('return document.getElementById("message").offsetHeight > 0 && '
                  'document.getElementById("message").textContent') or ''

    def wait_message(what, part, seconds=20):
        return wait_for(what, lambda: part in message() and message(), seconds) or ''

    # --- A damaged recording is refused with the message "varkelo --play"
    # gives, naming the file as the player named it; play goes on.
    native = open(os.path.join(golden, 'native.rec')).read().split('\n')
    damaged_lines = list(native)
    damaged_lines[2] = 'seventy down SPACE'
    damaged = os.path.join(work, 'damaged run (2) from last night.rec')
    open(damaged, 'w').write('\n'.join(damaged_lines))
    tool = subprocess.run([os.path.join(native_bin, 'varkelo'), '--play', damaged], cwd=native_bin,
                          capture_output=True, text=True)
    reason = tool.stderr.strip().split('damaged run (2) from last night.rec: ', 1)[-1]
    check('the desktop game refuses the damaged recording', tool.returncode == 2 and 'line 3' in reason, reason)
    before = frames()
    choose_file(damaged)
    shown = wait_message('the damaged recording is refused', 'line 3')
    check('the refusal says what varkelo --play says, of the file as the player named it',
          shown == 'damaged run (2) from last night.rec: ' + reason, f'{shown!r} / {reason!r}')
    # The message is long: it wraps, whole, beside the buttons, and leaves
    # them free to press.
    box = js('const m = document.getElementById("message"); const r = m.getBoundingClientRect();'
             'const t = document.getElementById("tools").getBoundingClientRect();'
             'const b = document.getElementById("list").getBoundingClientRect();'
             'const at = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);'
             'return {lines: Math.round(r.height / parseFloat(getComputedStyle(m).lineHeight || 20)),'
             ' height: r.height, whole: m.scrollWidth <= m.clientWidth && m.scrollHeight <= m.clientHeight,'
             ' apart: r.right <= t.left || r.left >= t.right || r.bottom <= t.top || r.top >= t.bottom,'
             ' inside: r.left >= 0 && r.right <= innerWidth, button: at && at.id}')
    Image.open(io.BytesIO(driver.get_screenshot_as_png())).save(os.path.join(work, 'page-refusal.png'))
    check('a long message wraps, whole, beside the buttons, which stay free',
          box['height'] > 30 and box['whole'] and box['apart'] and box['inside'] and box['button'] == 'list', repr(box))
    wait_frames(30, 30)
    check('the game goes on after a refusal', frames() > before + 30)

    # --- A playback ended by another recording, then by Escape: each says
    # it was stopped, where, and by what.
    first = os.path.join(work, 'first.rec')
    second = os.path.join(work, 'second.rec')
    for copy in [first, second]:
        open(copy, 'w').write('\n'.join(native))
    choose_file(first)
    wait_frames(30)
    choose_file(second)
    shown = wait_message('the first playback ends', 'first.rec')
    check('a playback that another replaces says so',
          re.fullmatch(r'first\.rec stopped at frame \d+ of 1984: second\.rec plays instead', shown), repr(shown))
    wait_frames(30)
    press(Keys.ESCAPE)
    shown = wait_message('the second playback ends', 'second.rec stopped')
    check('a playback that Escape stops says so', re.fullmatch(r'second\.rec stopped at frame \d+ of 1984', shown),
          repr(shown))

    # --- A tampered recording: the page says at which frame it stops
    # matching.
    checksum_at = next(i for i, line in enumerate(native) if line.startswith('# checksum '))
    tampered_lines = list(native)
    frame_of_checksum = tampered_lines[checksum_at].split()[2]
    tampered_lines[checksum_at] = f'# checksum {frame_of_checksum} 0123456789abcdef'
    tampered = os.path.join(work, 'tampered.rec')
    open(tampered, 'w').write('\n'.join(tampered_lines))
    choose_file(tampered)
    time.sleep(1)
    ActionChains(driver).key_down('f').perform()
    shown = wait_message('the tampered recording stops', 'tampered.rec', 60)
    ActionChains(driver).key_up('f').perform()
    check('a tampered recording says the frame where it stops matching',
          shown.startswith(f'tampered.rec: the recording does not match at frame {frame_of_checksum}: '), repr(shown))

    # --- The desktop's recording plays in the page to its end (F held runs 4x).
    seen = len(drain_logs())
    choose_file(os.path.join(golden, 'native.rec'))
    time.sleep(1)
    ActionChains(driver).key_down('f').perform()
    ended_line = wait_for('the desktop\'s recording plays to its end',
                          lambda: [e['message'] for e in drain_logs()[seen:] if 'played to its end' in e['message'] or
                                   'does not match' in e['message'] or 'mismatch' in e['message']], 300)
    ActionChains(driver).key_up('f').perform()
    check('the desktop\'s recording plays without a mismatch', bool(ended_line) and
          'the recording played to its end at frame 1984' in ended_line[0], str(ended_line)[:300])
    shown = wait_message('the page says the recording ended', 'native.rec')
    check('the page says the recording played to its end', shown.startswith('native.rec played to its end at frame 1984'),
          repr(shown))
    severe = [e['message'] for e in drain_logs() if e['level'] == 'SEVERE']
    check('no console error', not severe, '; '.join(severe)[:3000])

    # --- A page hidden, then closed mid-run: its recording is kept to the
    # run's last frame, with D held and let go a while before. Hidden, the
    # page runs no frame, and it comes back paused.
    # A run is kept once it has left the title: a game is started first.
    folder = '/home/web_user/.local/share/varkelo/replays'
    wait_frames(30)
    press(Keys.SPACE)
    wait_for('the run reaches a game', lambda: unkept() == '', 60)
    wait_frames(30)
    stamp = js(f'return FS.readdir("{folder}").filter((n) => n.endsWith(".rec")).sort().pop()')[:19]
    ActionChains(driver).key_down('d').perform()
    wait_frames(15)
    ActionChains(driver).key_up('d').perform()
    wait_frames(40)
    game_tab = driver.current_window_handle
    driver.switch_to.new_window('tab')
    other_tab = driver.current_window_handle
    driver.switch_to.window(game_tab)
    let_go, blur_at, hidden_at = js('return [testLetGoAt, testBlurAt, testHiddenAt]')
    driver.close()
    driver.switch_to.window(other_tab)
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': STAND_INS})
    time.sleep(1)
    driver.get(site)
    wait_for('the page loads again', lambda: js('return !!window.Module && !!Module.varkeloFrame && '
                                                'Module.varkeloFrame.frames > 30'), 90)
    kept = js(f'return FS.readdir("{folder}").filter((n) => n.startsWith("{stamp}"))'
              f'.map((n) => FS.readFile("{folder}/" + n, {{ encoding: "utf8" }}))')
    text = kept[0] if len(kept) == 1 else ''
    up = re.search(r'^(\d+) up D$', text, re.M)
    end = re.search(r'^# end (\d+)\n$', text[-20:], re.M)
    # The frames the page counted from D's release to the focus loss (after
    # which the game pauses) and to the hiding, after the frame that saw D up:
    # the last frame recorded lies between, give or take the couple of frames
    # by which the browser's events and the game's frames may be apart. A
    # recording that only the periodic saves kept ends many seconds earlier.
    if up:
        first = int(up.group(1)) - let_go
        last = (first + blur_at - 3, first + hidden_at + 1)
    check('a closed page keeps its recording to the run\'s last frame',
          bool(up and end) and last[0] <= int(end.group(1)) <= last[1],
          f'{len(kept)} recordings of {stamp}; D up at {up and up.group(1)}, end {end and end.group(1)} '
          f'for {up and last}: {text[-120:]!r}')
    if end:
        cut = os.path.join(work, 'closed.rec')
        open(cut, 'w').write(text)
        result = subprocess.run([replay, '--input', cut, '--frames', end.group(1)], cwd=native_bin,
                                capture_output=True, text=True)
        check('the closed page\'s recording verifies on the desktop', result.returncode == 0,
              f'exit {result.returncode} {result.stderr.strip()[:200]}')

    # --- A page loaded again, on a slow line, with no key pressed: it says
    # how far the game's files have come until the game's first frame, and
    # the visit before, which never left the title, left no recording.
    before = js(f'return FS.readdir("{folder}").filter((n) => n.endsWith(".rec"))')
    driver.execute_cdp_cmd('Network.enable', {})
    driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
    # Past the service worker too, which would give the kept files at once.
    driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
    driver.execute_cdp_cmd('Network.emulateNetworkConditions', {'offline': False, 'latency': 0,
                           'downloadThroughput': 5_000_000, 'uploadThroughput': 5_000_000})
    driver.get(site)
    wait_for('the page loads again', lambda: js('return !!window.Module && !!Module.varkeloFrame && '
                                                'Module.varkeloFrame.frames > 60'), 90)
    driver.execute_cdp_cmd('Network.emulateNetworkConditions', {'offline': False, 'latency': 0,
                           'downloadThroughput': -1, 'uploadThroughput': -1})
    driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': False})
    driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': False})
    progress = js('return testProgress')
    loading = [(float(m.group(1)), float(m.group(2))) for text, shown, at in progress if shown and at == 0
               for m in [re.match(r"^loading the game's files: (\d+\.\d) of (\d+\.\d) MB$", text)] if m]
    check('the page says how far its files have loaded before the first frame',
          len({done for done, _ in loading}) >= 3 and loading == sorted(loading) and loading[0][0] < loading[-1][1],
          repr(progress)[:400])
    check('the loading line goes at the first frame',
          js('const p = document.getElementById("progress"); return p ? p.offsetHeight : 0') == 0, repr(progress[-1:]))
    files = js(f'return FS.readdir("{folder}").filter((n) => n.endsWith(".rec"))')
    driver.find_element('id', 'list').click()
    time.sleep(0.3)
    rows = len(driver.find_elements('css selector', '#recording-rows a.download'))
    driver.find_element('id', 'list').click()
    check('a visit that stayed on the title keeps no recording, and the title\'s is not listed',
          len(files) == len(before) and rows == len(files) - 1, f'{before} before, {files} after, {rows} listed')

    # --- Storage that is refused (a private window) or full: said once in the
    # page, and play goes on.
    # With each, WebGL names another renderer: one drawn by a graphics card
    # is not noted, another software one is.
    for storage, renderer, noted in [
            ('refused', 'ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)', None),
            ('full', 'llvmpipe (LLVM 15.0.6, 256 bits)', 'llvmpipe')]:
        driver.get(site + '?storage=' + storage + '&renderer=' + urllib.parse.quote(renderer))
        wait_for(f'the page runs with {storage} storage',
                 lambda: js('return !!window.Module && !!Module.varkeloFrame && Module.varkeloFrame.frames > 30'), 90)
        note = js('const n = document.getElementById("renderer-note"); return !!n && n.offsetHeight > 0 && n.textContent')
        check(f'the renderer {renderer.split(" (")[0]} is ' + ('noted' if noted else 'not noted'),
              (bool(note) and noted in note) if noted else not note, repr(note))
        press(Keys.SPACE)
        # Refused storage is said as the page opens it; full storage at the
        # first recording kept, every 2 s once the run has left the title.
        if storage == 'full':
            wait_for('the run reaches a game', lambda: unkept() == '', 60)
        time.sleep(2.5)
        before = frames()
        wait_frames(30, 30)
        said = js('return testMessages')
        check(f'{storage} storage is said once and play goes on',
              len(said) == 1 and 'recordings' in said[0] and frames() >= before + 30, repr(said)[:300])
finally:
    driver.quit()

print(f'pictures in {work}')
print('all web checks passed' if not failures else f'{len(failures)} web checks failed: {", ".join(failures)}')
sys.exit(1 if failures else 0)
