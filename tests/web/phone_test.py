#!/usr/bin/env python3
"""The web page on a phone: Debian's chromium, headless with its software
WebGL, in phone emulation (device metrics and touch emulation through the
DevTools protocol) and used by touch alone, every touch given through
Input.dispatchTouchEvent.

  phone_test.py SITE_DIR NATIVE_BIN

SITE_DIR is the built page (scripts/build-web.sh), served here on 127.0.0.1
by a server of the test's own, which it stops to take the network away;
NATIVE_BIN holds the desktop build's varkelo-replay, which verifies the
recording the touches made. A second build, put up in place of the first,
is a copy of SITE_DIR with another index.html and its own service worker
(scripts/write-service-worker.sh). Prints one line per check; exit 0 when all pass,
1 otherwise. The screenshots of every layout are kept.
"""
import functools
import http.server
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

site_dir, native_bin = (os.path.abspath(path) for path in sys.argv[1:3])
replay = os.path.join(native_bin, 'varkelo-replay')
write_worker = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts',
                            'write-service-worker.sh')
work = tempfile.mkdtemp(prefix='varkelo-phone-test-')
failures = []


def check(name, ok, detail=''):
    print(('ok     ' if ok else 'FAILED ') + name + (': ' + detail if detail else ''), flush=True)
    if not ok:
        failures.append(name)


# --- The site's server: stopped to take the network away.
class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    def __init__(self, directory, port=0):
        handler = functools.partial(QuietHandler, directory=directory)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


server = Server(site_dir)
site = f'http://127.0.0.1:{server.port}/'

options = webdriver.ChromeOptions()
for argument in ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--window-size=900,900',
                 f'--user-data-dir={work}/profile']:
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
cdp = driver.execute_cdp_cmd


def js(script, *args):
    return driver.execute_script(script, *args)


def emulate(width, height, ratio):
    cdp('Emulation.setDeviceMetricsOverride', {'width': width, 'height': height, 'deviceScaleFactor': ratio,
                                               'mobile': True})
    cdp('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})


def frames():
    return js('return Module.varkeloFrame.frames')


def wait_for(what, condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    check(what, False, f'not within {seconds} s')
    return None


def wait_frames(count, seconds=120):
    target = frames() + count
    wait_for(f'{count} frames', lambda: frames() >= target, seconds)


def running(count=60):
    return js(f'return !!window.Module && !!Module.varkeloFrame && Module.varkeloFrame.frames > {count}')


# --- Fingers: every finger down is in each touchStart and touchMove; a
# touchEnd names the fingers it lifts.
fingers = {}


def send(kind, points):
    cdp('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': [
        {'x': x, 'y': y, 'id': finger} for finger, (x, y) in points.items()]})


def finger_down(finger, x, y):
    fingers[finger] = (x, y)
    send('touchStart', fingers)


def finger_move(finger, x, y):
    fingers[finger] = (x, y)
    send('touchMove', fingers)


def finger_up(finger):
    lifted = {finger: fingers.pop(finger)}
    send('touchEnd', lifted if fingers else {})


def centre(selector):
    box = js(f'const r = document.querySelector("{selector}").getBoundingClientRect();'
             'return [r.left + r.width / 2, r.top + r.height / 2]')
    return box[0], box[1]


def tap(selector, hold_frames=4):
    x, y = centre(selector)
    finger_down(9, x, y)
    wait_frames(hold_frames)
    finger_up(9)
    wait_frames(4)


def screenshot(name):
    shot = Image.open(io.BytesIO(driver.get_screenshot_as_png()))
    shot.save(os.path.join(work, name))
    return shot


def picture():
    """The canvas as the page shows it."""
    shot = Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert('RGB')
    left, top, right, bottom = js('const r = canvas.getBoundingClientRect();'
                                  'return [r.left, r.top, r.right, r.bottom].map((v) => v * devicePixelRatio)')
    return shot.crop((round(left), round(top), round(right), round(bottom)))


# Everything the player needs, in CSS pixels, and the page's size.
LAYOUT = r"""
const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
const shown = (e) => e.offsetWidth > 0 && e.offsetHeight > 0;
const parts = {};
parts.picture = box(canvas);
for (const e of document.querySelectorAll('.touch-button, #touch-stick, #tools button, #hint')) {
  if (shown(e)) parts[e.id || e.textContent.trim()] = box(e);
}
const root = document.documentElement;
return { parts, width: root.clientWidth, height: root.clientHeight, scrollWidth: root.scrollWidth,
         scrollHeight: root.scrollHeight, buffer: [canvas.width, canvas.height], ratio: devicePixelRatio,
         touch: document.body.classList.contains('touch') };
"""


def check_layout(name, touch):
    page = js(LAYOUT)
    parts, width, height = page['parts'], page['width'], page['height']
    outside = [part for part, (left, top, right, bottom) in parts.items()
               if left < 0 or top < 0 or right > width + 0.01 or bottom > height + 0.01]
    pic = parts['picture']
    # The page's own buttons stand over the picture's corner only when the
    # page is used with keys, as on the desktop.
    over = [part for part, (left, top, right, bottom) in parts.items() if part != 'picture' and
            (touch or part.startswith('touch-')) and
            left < pic[2] - 0.01 and right > pic[0] + 0.01 and top < pic[3] - 0.01 and bottom > pic[1] + 0.01]
    controls = [part for part in parts if part.startswith('touch-')]
    side = pic[2] - pic[0]
    wanted = min(960, round(side * page['ratio']))
    check(f'{name}: the whole picture and every control inside the viewport, none over the picture, '
          'no scrolling',
          not outside and not over and page['scrollWidth'] <= width and page['scrollHeight'] <= height and
          page['touch'] == touch and (len(controls) == 7 if touch else not controls) and side >= 0.45 * min(width, height),
          f'outside {outside}, over the picture {over}, page {width} x {height} scrolls to '
          f'{page["scrollWidth"]} x {page["scrollHeight"]}, picture {pic}, controls {controls}')
    check(f'{name}: the drawing buffer is at most 960 x 960', page['buffer'] == [wanted, wanted],
          f'{page["buffer"]} for a {side} px picture at a pixel ratio of {page["ratio"]}')
    return page


try:
    # --- Held upright, at the size: controls at once (a finger is
    # the pointer), and sound only after the first touch.
    emulate(400, 800, 2)
    driver.get(site)
    wait_for('the game runs', running, 90)
    check_layout('400 x 800 upright', True)
    check('sound waits for a touch', js('return Module.SDL2.audioContext.state') == 'suspended',
          js('return Module.SDL2.audioContext.state'))

    # A tap on the picture is Space: the game starts; the sound starts as
    # the finger lifts.
    x, y = centre('#canvas')
    finger_down(1, x, y)
    wait_frames(3)
    finger_up(1)
    check('the sound starts at the first touch',
          bool(wait_for('the sound starts', lambda: js('return Module.SDL2.audioContext.state') == 'running', 10)))
    wait_frames(340)  # the fade into the game
    screenshot('phone-400x800-play.png')

    # The three kinds, while no enemy is near enough to hit the ship (a hit
    # stops the ship for a moment and takes no keys).
    for kind in ['#touch-kind3', '#touch-kind2', '#touch-kind1']:
        tap(kind)
    # The stick, from where the thumb lands: held to the left, then to the
    # right with taps on teleport.
    sx, sy = centre('#touch-stick')
    finger_down(1, sx, sy)
    wait_frames(5)
    finger_move(1, sx - 20, sy + 2)
    finger_move(1, sx - 70, sy + 5)
    wait_frames(40)
    finger_up(1)
    wait_frames(10)
    finger_down(1, sx, sy)
    finger_move(1, sx + 70, sy)
    wait_frames(10)
    # Twice, in case a hit stops the ship at the first.
    for _ in range(2):
        tap('#touch-teleport')
        wait_frames(30)
    finger_up(1)
    wait_frames(10)
    # Fire held for a second.
    fx, fy = centre('#touch-fire')
    finger_down(2, fx, fy)
    time.sleep(1)
    wait_frames(10)
    finger_up(2)
    wait_frames(10)
    # Two fingers at once: the stick up (a diagonal up and left first) while
    # fire is held.
    finger_down(1, sx, sy)
    finger_move(1, sx - 50, sy - 50)
    wait_frames(10)
    finger_down(2, fx, fy)
    finger_move(1, sx, sy - 70)
    wait_frames(40)
    screenshot('phone-400x800-two-fingers.png')
    finger_up(2)
    wait_frames(5)
    finger_up(1)
    wait_frames(10)
    # Pause and resume.
    tap('#touch-pause')
    wait_frames(10)
    paused = picture().tobytes()
    wait_frames(20)
    still = picture().tobytes() == paused
    tap('#touch-pause')
    wait_frames(20)
    check('pause holds the picture and resumes', still and picture().tobytes() != paused)

    # --- The run's recording, written out to its last frame as a hidden page
    # does, verifies with the desktop's tool and holds the touches' keys.
    folder = '/home/web_user/.local/share/varkelo/replays'
    js('Module._varkeloWriteOutRecording()')
    text = js(f'const names = FS.readdir("{folder}").filter((n) => n.endsWith(".rec")).sort();'
              f'return FS.readFile("{folder}/" + names[names.length - 1], {{ encoding: "utf8" }})')
    saved = os.path.join(work, 'touch.rec')
    open(saved, 'w').write(text)
    end = re.search(r'^# end (\d+)$', text, re.M)
    result = subprocess.run([replay, '--input', saved, '--frames', end.group(1) if end else '1', '--state'],
                            cwd=native_bin, capture_output=True, text=True)
    check('the touches\' recording verifies on the desktop', bool(end) and result.returncode == 0,
          f'exit {result.returncode} {result.stderr.strip()[:200]}')
    states = {int(m.group(1)): m.group(2) for m in re.finditer(r'^(\d+) state (.*)$', result.stdout, re.M)}

    def value(frame, pattern):
        found = re.search(pattern, states.get(frame, ''))
        return int(found.group(1)) if found else None

    def held(key):
        """The frames from each down of KEY to its up."""
        events = [(int(m.group(1)), m.group(2)) for m in re.finditer(rf'^(\d+) (down|up) {key}$', text, re.M)]
        spans, start = [], None
        for frame, what in events:
            if what == 'down':
                start = frame
            elif start is not None:
                spans.append((start, frame))
                start = None
        return spans

    ship_x, ship_y = r'"ship":\{"x":(-?\d+)', r'"ship":\{"x":-?\d+,"y":(-?\d+)'
    money = r'"money":(-?\d+)'
    space, a, d, w = held('SPACE'), held('A'), held('D'), held('W')
    check('a tap on the title is Space, and the game starts', bool(space) and value(space[0][0], r'"scene":(\d+)') == 0
          and any(value(f, r'"scene":(\d+)') == 1 for f in range(space[0][1], space[0][1] + 400)),
          f'Space {space[:1]}')
    moved = [(s, e) for s, e in a if value(s, ship_x) is not None and value(e, ship_x) < value(s, ship_x)]
    check('the stick held to the left moves the ship left', len(a) >= 1 and bool(moved),
          f'A {a}, x {[(value(s, ship_x), value(e, ship_x)) for s, e in a]}')
    shifts = held('LSHIFT')
    jumped = [s for s in [s for s, _ in shifts] if (value(s, r'"teleportCooldown":(\d+)') or 0) > 0 and
              any(s0 <= s <= e0 for s0, e0 in d)]
    check('teleport while the stick is held right teleports', bool(jumped), f'LSHIFT {shifts}, D {d}')
    fired = [(s, e) for s, e in space[1:] if e - s >= 30 and value(e, money) < value(s, money)]
    check('fire held for a second spends money', bool(fired),
          f'Space {space}, money {[(value(s, money), value(e, money)) for s, e in space[1:]]}')
    kinds = [value(s, r'"selectedKind":(\d+)') for key in ['3', '2', '1'] for s, _ in held(key)[:1]]
    check('the three kinds are chosen', len(kinds) == 3 and len(set(kinds)) == 3, f'kinds after 3, 2, 1: {kinds}')
    both = [(max(s1, s2), min(e1, e2)) for s1, e1 in w for s2, e2 in space if max(s1, s2) + 10 < min(e1, e2)]
    climbed = [(s, e) for s, e in both if value(e, ship_y) < value(s, ship_y) and value(e, money) < value(s, money)]
    diagonal = any(s1 < e2 and s2 < e1 for s1, e1 in a for s2, e2 in w)
    check('two fingers at once steer and fire, and the stick steers on a diagonal', bool(climbed) and diagonal,
          f'W {w} with Space {space}: {[(value(s, ship_y), value(e, ship_y)) for s, e in both]}')
    allowed = {'SPACE', 'A', 'D', 'W', 'S', 'LSHIFT', '1', '2', '3'}
    others = sorted({m.group(1) for m in re.finditer(r'^\d+ (?:down|up|tap) (\S+)$', text, re.M)} - allowed)
    check('the recording holds only the touches\' keys', not others, f'other keys: {others}')

    # --- The layouts of phones held either way: upright, then sideways.
    for width, height, ratio in [(360, 640, 2), (390, 844, 3), (844, 390, 3), (640, 360, 2)]:
        emulate(width, height, ratio)
        wait_frames(5)
        check_layout(f'{width} x {height}', True)
        screenshot(f'layout-{width}x{height}.png')

    # Keys hide the controls: the desktop's layout, with the hint; a touch
    # brings them back.
    ActionChains(driver).key_down('3').pause(0.1).key_up('3').perform()
    wait_frames(5)
    check_layout('640 x 360 used with keys', False)
    screenshot('layout-640x360-keys.png')
    finger_down(1, *centre('#canvas'))
    finger_up(1)
    wait_frames(5)
    check('a touch brings the controls back', js('return document.body.classList.contains("touch")'))

    # --- Installable: the manifest with the generator's icons.
    manifest = cdp('Page.getAppManifest', {})
    parsed = manifest.get('data', '')
    check('the manifest is read without errors', not manifest.get('errors') and '"standalone"' in parsed
          and 'varkelo-512.png' in parsed, str(manifest.get('errors'))[:300])
    icons = [js(f'return fetch("icons/varkelo-{size}.png").then((r) => r.blob()).then((b) => createImageBitmap(b))'
                f'.then((i) => [i.width, i.height])') for size in [192, 512]]
    check('the manifest\'s icons are the generator\'s, at their sizes', icons == [[192, 192], [512, 512]], str(icons))

    # --- Offline: once the service worker keeps the files, the page reloads
    # and plays with the server gone.
    kept = wait_for('the game\'s files are kept', lambda: js(
        'return navigator.serviceWorker.getRegistration().then((r) => r && r.active ? caches.keys() : null)'), 60)
    check('one build\'s files are kept', bool(kept) and len(kept) == 1 and kept[0].startswith('varkelo-'), str(kept))
    if not kept:
        raise SystemExit('the offline checks need the kept files')
    errors = cdp('Page.getInstallabilityErrors', {}).get('installabilityErrors')
    check('the browser finds the page installable', errors == [], str(errors)[:300])
    server.stop()
    emulate(400, 800, 2)
    driver.get(site)
    wait_for('the page loads with no network', running, 90)
    gone = js('return fetch("/no-such-file").then(() => "answered", () => "no network")')
    x, y = centre('#canvas')
    finger_down(1, x, y)
    wait_frames(3)
    finger_up(1)
    wait_frames(60)
    check('with no network a reload plays', gone == 'no network' and js('return document.body.classList.contains("touch")')
          and js('return Module.SDL2.audioContext.state') == 'running' and frames() > 120, gone)
    screenshot('phone-400x800-offline.png')

    # --- A new build replaces the kept one whole. Put up half-copied (the
    # new worker and an old index.html), it is refused and the old build
    # plays on; put up whole, it is kept beside the old one and takes over
    # once no page runs the old one, which is then dropped.
    new_site = os.path.join(work, 'new-site')
    shutil.copytree(site_dir, new_site)
    index = os.path.join(new_site, 'index.html')
    old_index = open(index).read()
    open(index, 'w').write(old_index.replace('</body>', '<!-- the second build --></body>'))
    new_name = 'varkelo-' + subprocess.run([write_worker, new_site], check=True, capture_output=True,
                                           text=True).stdout.strip()
    open(index, 'w').write(old_index)
    server = Server(new_site, server.port)
    # Asks the browser to look for a new worker; what became of it: installed
    # (kept, waiting), redundant (refused) or nothing new. The browser may
    # have begun to look by itself as the server came back: a worker found so
    # is followed as well.
    ASK_UPDATE = r"""
      window.testUpdate = 'asked';
      return navigator.serviceWorker.getRegistration().then((registration) => {
        const follow = (worker) => {
          window.testUpdate = worker.state;
          worker.addEventListener('statechange', () => { window.testUpdate = worker.state; });
        };
        registration.addEventListener('updatefound', () => follow(registration.installing), { once: true });
        if (registration.installing) follow(registration.installing);
        registration.update().then(() => {
          const found = registration.installing || registration.waiting;
          if (window.testUpdate === 'asked') {
            if (found) follow(found); else window.testUpdate = 'nothing new';
          }
        }, (error) => { if (window.testUpdate === 'asked') window.testUpdate = 'update failed: ' + error.message; });
      });
    """

    def update():
        js(ASK_UPDATE)
        return wait_for('the update settles', lambda: (lambda state: state not in ('asked', 'installing') and state)(
            js('return window.testUpdate')), 60)

    second = 'return document.documentElement.innerHTML.includes("the second build")'
    refused = update()
    # Refused, or refused already as the browser looked by itself: either
    # way no new worker waits and the old build's files alone are kept.
    waiting = js('return navigator.serviceWorker.getRegistration().then((r) => !!(r.installing || r.waiting))')
    check('a half-copied build is refused and the old one kept', refused in ('redundant', 'nothing new') and
          not waiting and js('return caches.keys()') == kept, f'{refused}, kept {js("return caches.keys()")}')
    open(index, 'w').write(old_index.replace('</body>', '<!-- the second build --></body>'))
    installed = update()
    both = js('return caches.keys()')
    driver.get(site)
    wait_for('the page loads again', running, 90)
    check('a whole new build is kept beside the old, which plays on while its page is open',
          installed == 'installed' and sorted(both) == sorted(kept + [new_name]) and not js(second),
          f'{installed}, kept {both}')
    driver.get('about:blank')
    time.sleep(1)
    driver.get(site)
    wait_for('the new build loads', running, 90)
    check('once no page ran the old build, the new one plays alone', js(second) and
          js('return caches.keys()') == [new_name], str(js('return caches.keys()')))
finally:
    driver.quit()

print(f'pictures in {work}')
print('all phone checks passed' if not failures else f'{len(failures)} phone checks failed: {", ".join(failures)}')
sys.exit(1 if failures else 0)
