"""What the hall of fame's tests share: a real varkelo-server on 127.0.0.1
with its SQLite file in a temporary folder, a small HTTP client, and
recordings made with the replay tool's own checksums."""

import http.client
import json
import os
import re
import signal
import subprocess
import time

LISTENING = re.compile(r"serving http://127\.0\.0\.1:(\d+)/|verifying with \d+ verifiers")


class Server:
    """varkelo-server started on a free port of 127.0.0.1; stop() ends it
    with SIGTERM, kill() with SIGKILL. With Server.cluster set (a
    pg_cluster.Cluster), each data folder gets a database of its own in it
    instead of its SQLite file, and claims a short lease."""

    cluster = None
    databases = {}

    def __init__(self, bin_dir, data_dir, *options):
        self.bin_dir = bin_dir
        self.data_dir = data_dir
        self.options = list(options)
        self.database = None
        if Server.cluster is not None:
            if data_dir not in Server.databases:
                Server.databases[data_dir] = Server.cluster.new_database()
            self.database = Server.databases[data_dir]
            self.options = ["--database", Server.cluster.url(self.database),
                            "--lease", "3"] + self.options
        self.process = None
        self.port = None
        self.start()

    def column(self, name):
        """One column of every run in the database, in the order of their ids."""
        sql = "SELECT %s FROM runs ORDER BY id" % name
        if self.database is not None:
            return [row[0] for row in Server.cluster.query(self.database, sql)]
        import sqlite3
        database = sqlite3.connect(os.path.join(self.data_dir, "runs.sqlite"))
        try:
            return [str(row[0]) for row in database.execute(sql)]
        finally:
            database.close()

    def statuses(self):
        return self.column("status")

    def start(self):
        # What the server says on standard error goes to a file beside its
        # data, so that it can never fill a pipe and hold the server.
        self.log_path = self.data_dir.rstrip("/") + ".log"
        with open(self.log_path, "a") as log:
            self.process = subprocess.Popen(
                [os.path.join(self.bin_dir, "varkelo-server"), "--listen", "127.0.0.1:0",
                 "--data", self.data_dir] + self.options,
                stdout=subprocess.PIPE, stderr=log, text=True)
        line = self.process.stdout.readline()
        found = LISTENING.search(line)
        if not found:
            self.process.kill()
            self.process.wait()
            self.process.stdout.close()
            with open(self.log_path) as log:
                raise AssertionError("the server did not start: %r %r" % (line, log.read()))
        self.port = int(found.group(1)) if found.group(1) else None

    def request(self, method, path, body=None, headers=None, timeout=30):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def json(self, method, path, body=None, headers=None):
        status, _, data = self.request(method, path, body, headers)
        return status, json.loads(data) if data.startswith(b"{") else data.decode()

    def submit(self, recording, name="Tester", headers=None):
        if isinstance(recording, str):
            recording = recording.encode()
        from urllib.parse import quote
        return self.json("POST", "/api/runs?name=" + quote(name, safe=""), recording, headers)

    def wait_for_verdict(self, run_id, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            status, run = self.json("GET", "/api/runs/%d" % run_id)
            assert status == 200, (status, run)
            if run["status"] != "queued":
                return run
            time.sleep(0.05)
        raise AssertionError("run %d is still queued after %d s" % (run_id, seconds))

    def stop(self, sig=signal.SIGTERM, seconds=30):
        self.process.send_signal(sig)
        code = self.process.wait(timeout=seconds)
        self.process.stdout.close()
        return code

    def kill(self):
        return self.stop(signal.SIGKILL)

    def alive(self):
        return self.process.poll() is None


def tool(bin_dir, *arguments, stdin=None):
    """The replay tool: its exit code, standard output and standard error."""
    done = subprocess.run([os.path.join(bin_dir, "varkelo-replay")] + list(arguments),
                          input=stdin, capture_output=True, text=True, cwd=bin_dir, timeout=300)
    return done.returncode, done.stdout, done.stderr


def final_score(bin_dir, recording_path):
    """The score of the replay tool's state line at the recording's last frame."""
    code, out, err = tool(bin_dir, "--input", recording_path, "--state")
    assert code == 0, err
    last = out.strip().splitlines()[-1]
    return json.loads(last.split(" state ", 1)[1])["stats"]["score"]


def daily_seed(date):
    """The daily run's seed: FNV-1a (32 bits) over the date's text."""
    value = 2166136261
    for byte in date.encode():
        value ^= byte
        value = (value * 16777619) & 0xFFFFFFFF
    return value


def make_recording(bin_dir, keys, frames, seed, version, daily=None,
                   start="2027-01-01T12:00:00.000Z"):
    """A recording of the key script as the game writes one: the header, the
    keys, the tool's own checksum every 600 frames, and the end line."""
    code, out, err = tool(bin_dir, "--input", "-", "--seed", str(seed), "--frames", str(frames),
                          "--checksums", stdin=keys)
    assert code == 0, err
    checksums = {}
    for line in out.splitlines():
        frame, _, value = line.split()
        if int(frame) > 0 and int(frame) % 600 == 0 and int(frame) < frames:
            checksums[int(frame)] = value
    lines = ["# varkelo-recording 1 seed=%d version=%s start=%s" % (seed, version, start)]
    if daily:
        lines.append("# daily=" + daily)
    events = []
    for line in keys.splitlines():
        line = line.split("#", 1)[0].strip()
        if line and int(line.split()[0]) <= frames:
            events.append((int(line.split()[0]), line))
    at = 0
    for frame in sorted(checksums):
        while at < len(events) and events[at][0] <= frame:
            lines.append(events[at][1])
            at += 1
        lines.append("# checksum %d %s" % (frame, checksums[frame]))
    lines.extend(line for _, line in events[at:])
    lines.append("# end %d" % frames)
    return "\n".join(lines) + "\n"


def random_keys(seed, frames):
    """Random play, as tests/golden/random_keys.awk makes it, with a new game
    started whenever one has ended."""
    import random
    chance = random.Random(seed)
    lines = ["5 tap SPACE"]
    held = {}
    firing = False
    frame = 10
    while frame < frames:
        key = chance.choice("WASD")
        lines.append("%d %s %s" % (frame, "up" if held.get(key) else "down", key))
        held[key] = not held.get(key)
        roll = chance.randrange(10)
        if roll == 0:
            lines.append("%d tap %s" % (frame, chance.choice("123")))
        elif roll == 1:
            lines.append("%d tap LSHIFT" % frame)
        elif roll < 5:
            lines.append("%d %s SPACE" % (frame, "up" if firing else "down"))
            firing = not firing
        frame += 4 + chance.randrange(40)
    return "\n".join(lines) + "\n"
