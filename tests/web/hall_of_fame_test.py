#!/usr/bin/env python3
"""The hall of fame's page and the web build it serves, in Debian's chromium
(headless, driven by chromium-driver through Selenium), against a real
varkelo-server on 127.0.0.1 with its SQLite file in a temporary folder.

  hall_of_fame_test.py SITE_DIR NATIVE_BIN GOLDEN_DIR

SITE_DIR is the web build; NATIVE_BIN holds varkelo-server and the game's
Resources/; GOLDEN_DIR holds native.rec, a recording made by the desktop
game. Checks that the board's rows come best first, that Watch plays a run
in the page to its end without a mismatch, and that Submit from the page's
Recordings list puts a run the page recorded, as the page's daily link
starts it, on the boards. Prints one line
per check; exit 0 when all pass, 1 otherwise.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

site, native_bin, golden = sys.argv[1:4]
work = tempfile.TemporaryDirectory(prefix='varkelo-hall-page-')
failures = []


def check(name, ok, detail=''):
    print(('ok     ' if ok else 'FAILED ') + name + (': ' + detail if detail else ''), flush=True)
    if not ok:
        failures.append(name)


server = subprocess.Popen([os.path.join(native_bin, 'varkelo-server'), '--listen', '127.0.0.1:0',
                           '--data', os.path.join(work.name, 'data'), '--web', site],
                          stdout=subprocess.PIPE, text=True)
port = int(re.search(r'127\.0\.0\.1:(\d+)/', server.stdout.readline()).group(1))
base = f'http://127.0.0.1:{port}'


def api(path, body=None):
    request = urllib.request.Request(base + path, data=body, method='POST' if body else 'GET')
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())


def verdict(run):
    end = time.time() + 60
    while run['status'] == 'queued' and time.time() < end:
        time.sleep(0.1)
        run = api(run['url'])
    return run


# Three runs of the real game's recording (other start times: other bytes),
# one of them with a key moved so that it is refused, and one made longer by
# a hit key: the scores differ by what was played.
with open(os.path.join(golden, 'native.rec')) as file:
    native = file.read()
runs = []
for number, (name, text) in enumerate([('Plain', native),
                                        ('Moved', native.replace('\n63 down SPACE\n', '\n64 down SPACE\n')),
                                        ('Again', native)]):
    text = re.sub(r'start=\S+', f'start=2027-01-01T00:00:0{number}.000Z', text, count=1)
    runs.append(verdict(api('/api/runs?name=' + urllib.parse.quote(name), text.encode())))
check('the server verified and refused the runs', [r['status'] for r in runs] == ['verified', 'refused', 'verified'],
      str([r['status'] for r in runs]))

options = webdriver.ChromeOptions()
for argument in ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--window-size=960,1200',
                 '--force-device-scale-factor=1', f'--user-data-dir={work.name}/profile']:
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


def js(script, *args):
    return driver.execute_script(script, *args)


def wait_for(what, condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    check(what, False, f'not within {seconds} s')
    return None


def console_lines():
    return [entry['message'] for entry in driver.get_log('browser')]


try:
    # --- The board: rows best first, each with its Watch link.
    driver.get(base + '/')
    rows = js('return [...document.querySelectorAll("#all-time tbody tr")].map((row) => '
              '[...row.cells].map((cell) => cell.textContent))')
    board = api('/api/top?limit=20')['runs']
    check('the page lists the verified runs in the board\'s order',
          [row[1] for row in rows] == [run['name'] for run in board] and len(rows) == 2,
          str(rows))
    check('the ranks go 1, 2', [row[0] for row in rows] == ['1', '2'], str(rows))
    links = js('return [...document.querySelectorAll("#all-time a")].map((a) => a.getAttribute("href"))')
    check('every row has a Watch link to its run',
          links == [f'/play/?run=/runs/{run["id"]}.rec' for run in board], str(links))

    # --- Watch: the page plays the run to its end, checksums and all.
    driver.find_element('link text', 'Watch').click()
    ended = wait_for('the watched run plays to its end',
                     lambda: [line for line in console_lines()
                              if 'played to its end' in line or 'does not match' in line], 300)
    if ended:
        check('Watch plays the run to its end without a mismatch',
              any('the recording played to its end at frame 1984' in line for line in ended), str(ended)[:300])

    # --- Submit: a run the page recorded (a game started, then Escape ends
    # the run and a new one begins) goes to the board from the Recordings list.
    # The page's daily link: the run the page records is the day's.
    driver.get(base + '/')
    daily_link = driver.find_element('id', 'daily-link').get_attribute('href')
    check('the page links the daily run', daily_link == base + '/play/?daily', daily_link)
    driver.get(daily_link)
    wait_for('the game runs', lambda: js('return !!window.Module && !!Module.varkeloFrame && '
                                         'Module.varkeloFrame.frames > 120'), 90)
    canvas = driver.find_element('id', 'canvas')
    ActionChains(driver).key_down(Keys.SPACE).pause(0.2).key_up(Keys.SPACE).perform()
    # Through the title's fade (300 frames) into the game, then a while of it.
    start = js('return Module.varkeloFrame.frames')
    wait_for('the game scene', lambda: js('return Module.varkeloFrame.frames') > start + 420, 60)
    ActionChains(driver).key_down(Keys.ESCAPE).pause(0.2).key_up(Keys.ESCAPE).perform()
    time.sleep(3)
    driver.find_element('id', 'list').click()
    buttons = wait_for('the Recordings list has Submit buttons',
                       lambda: driver.find_elements('css selector', '#recording-rows button'), 20)
    if buttons:
        # The run going on now is still on the title, and the page lists only
        # runs that reached a game: the one Escape ended is the only row.
        check('the finished run is listed, the title\'s new one is not', len(buttons) == 1,
              str(len(buttons)))
        driver.find_element('id', 'player-name').send_keys('From the page')
        buttons[0].click()
        said = wait_for('the page shows the verdict',
                        lambda: re.search(r'run \d+ (verified|refused).*',
                                          js('return document.getElementById("message").textContent') or ''), 60)
        if not said:
            print('the page says:', js('return document.getElementById("message").textContent'))
        if said:
            check('the page\'s run is verified with a score', said.group(1) == 'verified' and
                  not said.group(0).endswith('score 0, on the board at /'), said.group(0))
            names = [run['name'] for run in api('/api/top?limit=20')['runs']]
            check('the submitted run is on the board', 'From the page' in names, str(names))
            day = [run['name'] for run in api('/api/top?board=daily')['runs']]
            check('it is on the daily board', day == ['From the page'], str(day))
finally:
    driver.quit()
    server.terminate()
    server.wait(30)
    work.cleanup()

print(f'hall of fame page: {"all checks passed" if not failures else str(len(failures)) + " failed"}')
sys.exit(1 if failures else 0)
