"""The hall of fame against a real varkelo-server on 127.0.0.1, with its
SQLite file in a temporary folder, or (postgresql) each server with a
database of its own in a PostgreSQL cluster this test starts and removes:
verification with the replay tool's score and reasons, the limits of every
request, the queue across a kill -9 and a SIGTERM, fifty submissions at
once, and a bounded fuzz of the HTTP surface.
    server_test.py BIN_DIR [sqlite|postgresql]"""

import datetime
import os
import random
import socket
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall  # noqa: E402

BIN = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
BACKEND = sys.argv.pop(1) if len(sys.argv) > 1 else "sqlite"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = os.path.join(SOURCE, "tests", "golden", "native.rec")


def setUpModule():
    if BACKEND == "postgresql":
        import pg_cluster
        hall.Server.cluster = pg_cluster.Cluster()
    elif BACKEND != "sqlite":
        raise ValueError("the backend is sqlite or postgresql, not " + BACKEND)


def tearDownModule():
    if hall.Server.cluster is not None:
        hall.Server.cluster.remove()
        hall.Server.cluster = None


def read_native():
    with open(NATIVE) as file:
        return file.read()


def native_version():
    return read_native().split("version=", 1)[1].split()[0]


def with_start(recording, start):
    """The same run with another start time: other bytes, the same frames."""
    head, rest = recording.split("\n", 1)
    return head.rsplit("start=", 1)[0] + "start=" + start + "\n" + rest


def stop_if_alive(server):
    """At the end of a test, whatever it did: no server is left behind."""
    if server.alive():
        server.stop()


def today():
    return datetime.datetime.now(datetime.timezone.utc).date()


def unique_start(number):
    return "2027-01-01T00:%02d:%02d.%03dZ" % (number // 60 % 60, number % 60, number % 1000)


class HallOfFame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="varkelo-server-test-")
        cls.server = hall.Server(BIN, os.path.join(cls.folder.name, "main"), "--verifiers", "2",
                                 "--max-upload", "262144", "--submit-burst", "1000",
                                 "--submits-per-minute", "1000")
        cls.version = native_version()
        cls.starts = 0

    @classmethod
    def tearDownClass(cls):
        if cls.server.alive():
            cls.server.stop()
        cls.folder.cleanup()

    def fresh(self, recording):
        """The recording with a start time no other test used."""
        HallOfFame.starts += 1
        return with_start(recording, unique_start(HallOfFame.starts))

    def verdict_of(self, recording, name="Tester", server=None):
        server = server or self.server
        status, answer = server.submit(recording, name)
        self.assertEqual(status, 202, answer)
        self.assertEqual(answer["status"], "queued")
        self.assertEqual(answer["url"], "/api/runs/%d" % answer["id"])
        return server.wait_for_verdict(answer["id"])

    def tool_error(self, recording):
        path = os.path.join(self.folder.name, "for-the-tool.rec")
        with open(path, "w") as file:
            file.write(recording)
        code, _, err = hall.tool(BIN, "--input", path)
        self.assertNotEqual(code, 0, "the tool accepted it")
        return err.strip().splitlines()[-1].split("varkelo-replay: ", 1)[1]

    def test_a_run_of_the_real_game_is_verified_with_the_tools_score(self):
        run = self.verdict_of(self.fresh(read_native()))
        self.assertEqual(run["status"], "verified", run)
        self.assertEqual(len(run["games"]), 1)
        game = run["games"][0]
        self.assertEqual(game["score"], hall.final_score(BIN, NATIVE))
        self.assertEqual(set(game), {"score", "wave", "bossDefeated", "kills", "frames"})
        self.assertFalse(game["bossDefeated"])
        self.assertEqual(run["frames"], 1984)
        self.assertGreater(game["frames"], 0)
        self.assertLess(game["frames"], 1984)
        self.assertEqual(run["version"], self.version)
        self.assertIsNone(run["daily"])

    def test_refused_runs_say_what_the_tool_says(self):
        native = read_native()
        lines = native.splitlines(keepends=True)
        moved = native.replace("\n63 down SPACE\n", "\n64 down SPACE\n")
        damaged = native.replace("# checksum 600 ", "# checksum 600 zz", 1)
        for label, recording in [("a key line moved", moved), ("a damaged line", damaged)]:
            with self.subTest(label):
                run = self.verdict_of(self.fresh(recording))
                self.assertEqual(run["status"], "refused", run)
                self.assertEqual(run["reason"], self.tool_error(self.fresh(recording)))
                self.assertNotIn("games", run)
        run = self.verdict_of(self.fresh(moved))
        self.assertIn("at frame 600", run["reason"])

        cut = "".join(lines[:12])
        other = native.replace("version=%s " % self.version, "version=0.9.1 ")
        wrong_daily = native.replace("\n", "\n# daily=%s\n" % today().isoformat(), 1)
        for label, recording, expected in [
                ("cut off", cut, "cut off after line 12, frame %s " % lines[11].split()[0]),
                ("another version", other, "recorded by version 0.9.1, this is version"),
                ("a daily run with another seed", wrong_daily,
                 "not that day's seed %d" % hall.daily_seed(today().isoformat())),
                ("a daily line with no real date", native.replace("\n", "\n# daily=2027-02-30\n", 1),
                 "bad recording line 2")]:
            with self.subTest(label):
                run = self.verdict_of(self.fresh(recording))
                self.assertEqual(run["status"], "refused", run)
                self.assertIn(expected, run["reason"])

    def test_bad_submissions_get_one_line_and_store_nothing(self):
        native = read_native().encode()
        cases = [
            ("no name", "/api/runs", native, {}, 400),
            ("empty name", "/api/runs?name=", native, {}, 400),
            ("only spaces", "/api/runs?name=%20%20%20", native, {}, 400),
            ("25 characters", "/api/runs?name=" + "x" * 25, native, {}, 400),
            ("a control character", "/api/runs?name=a%01b", native, {}, 400),
            ("a line break", "/api/runs?name=a%0Ab", native, {}, 400),
            ("not UTF-8", "/api/runs?name=%FF%FE", native, {}, 400),
            ("an empty body", "/api/runs?name=Ann", b"", {}, 400),
            ("not a recording", "/api/runs?name=Ann", b"63 down SPACE\n", {}, 400),
            ("another site's page", "/api/runs?name=Ann", native,
             {"Origin": "http://elsewhere.example"}, 403),
        ]
        _, before = self.server.json("GET", "/api/top?limit=100")
        for label, path, body, headers, expected in cases:
            with self.subTest(label):
                status, _, answer = self.server.request("POST", path, body, headers)
                self.assertEqual(status, expected, answer)
                self.assertEqual(answer.count(b"\n"), 1, answer)
                self.assertTrue(answer.endswith(b"\n"))
        _, after = self.server.json("GET", "/api/top?limit=100")
        self.assertEqual(before, after)

    def test_names_are_trimmed_kept_whole_and_escaped_on_the_page(self):
        server = hall.Server(BIN, os.path.join(self.folder.name, "names"))
        self.addCleanup(stop_if_alive, server)
        name = "<b>Zo\u00eb & 'co\"</b>"
        self.assertEqual(len(name), 17)
        run = self.verdict_of(self.fresh(read_native()), "  " + name + "  ", server)
        self.assertEqual(run["name"], name)
        run24 = self.verdict_of(self.fresh(read_native()), "\u00e9" * 24, server)
        self.assertEqual(run24["name"], "\u00e9" * 24)
        status, headers, page = server.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn("text/html", headers["Content-Type"])
        page = page.decode()
        self.assertIn("&lt;b&gt;Zo\u00eb &amp; &#39;co&quot;&lt;/b&gt;", page)
        self.assertNotIn("<b>Zo", page)

    def test_a_body_over_the_limit_gets_413(self):
        big = (read_native() + "# " + "x" * 300000 + "\n").encode()
        status, _, answer = self.server.request("POST", "/api/runs?name=Big", big)
        self.assertEqual(status, 413, answer)

        def chunks():
            for _ in range(70):
                yield b"# " + b"y" * 4094 + b"\n"
        import http.client
        connection = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=30)
        try:
            connection.request("POST", "/api/runs?name=Big", body=chunks(), encode_chunked=True)
            self.assertEqual(connection.getresponse().status, 413)
        except (BrokenPipeError, ConnectionResetError):
            pass  # refused before the whole body was sent
        finally:
            connection.close()
        self.assertTrue(self.server.alive())

    def test_the_same_bytes_twice_are_one_run(self):
        recording = self.fresh(read_native())
        first = self.verdict_of(recording, "First")
        status, again = self.server.submit(recording, "Second")
        self.assertEqual(status, 200, again)
        self.assertEqual(again["id"], first["id"])
        self.assertEqual(again["name"], "First")
        self.assertEqual(again["status"], "verified")
        status, _, served = self.server.request("GET", "/runs/%d.rec" % first["id"])
        self.assertEqual(status, 200)
        self.assertEqual(served.decode(), recording)

    def test_boards_rank_best_first_and_the_daily_board_holds_that_days_runs(self):
        date = today().isoformat()
        runs = []
        for seed in (11, 12, 13):
            recording = hall.make_recording(BIN, hall.random_keys(seed, 2400), 2400, seed,
                                            self.version, start=unique_start(900 + seed))
            runs.append(self.verdict_of(recording, "Seed %d" % seed))
        daily = hall.make_recording(BIN, hall.random_keys(5, 2400), 2400, hall.daily_seed(date),
                                    self.version, daily=date)
        daily_run = self.verdict_of(daily, "Daily")
        self.assertEqual(daily_run["status"], "verified", daily_run)
        self.assertEqual(daily_run["daily"], date)

        status, board = self.server.json("GET", "/api/top?limit=100")
        self.assertEqual(status, 200)
        self.assertEqual(board["board"], "all")
        scores = [row["score"] for row in board["runs"]]
        self.assertEqual(scores, sorted(scores, reverse=True))
        self.assertEqual([row["rank"] for row in board["runs"]], list(range(1, len(scores) + 1)))
        for run in runs + [daily_run]:
            row = next(row for row in board["runs"] if row["id"] == run["id"])
            self.assertEqual(row["score"], max(game["score"] for game in run["games"]))
            self.assertEqual(row["name"], run["name"])
        status, two = self.server.json("GET", "/api/top?limit=2")
        self.assertEqual(two["runs"], board["runs"][:2])

        status, day = self.server.json("GET", "/api/top?board=daily&date=" + date)
        self.assertEqual([row["id"] for row in day["runs"]], [daily_run["id"]])
        status, same = self.server.json("GET", "/api/top?board=daily")
        self.assertEqual(same["runs"], day["runs"])
        yesterday = (today() - datetime.timedelta(days=1)).isoformat()
        status, other = self.server.json("GET", "/api/top?board=daily&date=" + yesterday)
        self.assertEqual(other["runs"], [])

        tomorrow = (today() + datetime.timedelta(days=1)).isoformat()
        early = hall.make_recording(BIN, hall.random_keys(5, 600), 600,
                                    hall.daily_seed(tomorrow), self.version, daily=tomorrow)
        run = self.verdict_of(early)
        self.assertEqual(run["status"], "refused")
        self.assertIn("has not come yet", run["reason"])

        status, _, page = self.server.request("GET", "/")
        page = page.decode()
        self.assertLess(page.index(">Seed "), page.index("Daily run " + date))
        for query in ["limit=0", "limit=101", "limit=x", "board=weekly", "board=daily&date=2027-13-01",
                      "date=2027-01-01"]:
            with self.subTest(query):
                status, _, answer = self.server.request("GET", "/api/top?" + query)
                self.assertEqual(status, 400, answer)

    @unittest.skipUnless(BIN and os.path.exists(os.path.join(BIN, "varkelo")),
                         "a build without the game")
    def test_the_game_submits_a_run_and_says_its_verdict(self):
        import subprocess
        url = "http://127.0.0.1:%d" % self.server.port

        def submit(recording, name):
            path = os.path.join(self.folder.name, "to-submit.rec")
            with open(path, "w") as file:
                file.write(recording)
            done = subprocess.run([os.path.join(BIN, "varkelo"), "--submit", path, "--server", url,
                                   "--name", name], capture_output=True, text=True, timeout=120)
            return done.returncode, done.stdout + done.stderr
        code, said = submit(self.fresh(read_native()), "From the game")
        self.assertEqual(code, 0, said)
        self.assertIn("verified, 1 game", said)
        self.assertIn("score %d, wave 1" % hall.final_score(BIN, NATIVE), said)
        moved = read_native().replace("\n63 down SPACE\n", "\n64 down SPACE\n")
        code, said = submit(self.fresh(moved), "From the game")
        self.assertEqual(code, 3, said)
        self.assertIn("refused: the recording does not match at frame 600", said)
        code, said = submit(read_native(), "x" * 30)
        self.assertEqual(code, 1, said)
        self.assertIn("(400): the name is longer than 24 characters", said)

    def test_only_get_and_post_and_nothing_unknown(self):
        for method in ["PUT", "DELETE", "PATCH", "OPTIONS", "HEAD"]:
            with self.subTest(method):
                status, headers, _ = self.server.request(method, "/api/top")
                self.assertEqual(status, 405)
                self.assertEqual(headers["Allow"], "GET, POST")
                self.assertNotIn("Access-Control-Allow-Origin", headers)
        for path in ["/api/runs/999999", "/runs/999999.rec", "/nothing", "/api/runs/0",
                     "/../etc/passwd", "/play/index.html"]:
            with self.subTest(path):
                status, _, _ = self.server.request("GET", path)
                self.assertEqual(status, 404)

    def test_fifty_submissions_at_once_all_end_verified_or_refused(self):
        native = read_native()
        recordings = []
        for number in range(50):
            recording = with_start(native, "2027-02-01T00:00:%02d.000Z" % number)
            if number % 5 == 0:
                recording = recording.replace("\n63 down SPACE\n", "\n65 down SPACE\n")
            recordings.append(recording)
        answers = [None] * 50

        def send(number):
            answers[number] = self.server.submit(recordings[number], "Crowd %d" % number)
        threads = [threading.Thread(target=send, args=(n,)) for n in range(50)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        self.assertTrue(all(answer is not None and answer[0] == 202 for answer in answers),
                        answers)
        ids = [answer[1]["id"] for answer in answers]
        self.assertEqual(len(set(ids)), 50)
        for number, run_id in enumerate(ids):
            run = self.server.wait_for_verdict(run_id)
            self.assertEqual(run["status"], "refused" if number % 5 == 0 else "verified", run)
        # Each was claimed by one verifier only: no lease ran out.
        self.assertEqual(set(self.server.column("claim")), {"1"})


class QueueAcrossStops(unittest.TestCase):
    """The queue lives in the database: a kill -9 or a SIGTERM loses
    nothing that was answered 202."""

    long_run = None

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="varkelo-server-queue-")
        self.data = os.path.join(self.folder.name, "data")
        self.version = native_version()
        if QueueAcrossStops.long_run is None:
            # 24,000 frames of random play: a while for one verifier.
            QueueAcrossStops.long_run = hall.make_recording(
                BIN, hall.random_keys(3, 24000), 24000, 3, self.version)

    def tearDown(self):
        self.folder.cleanup()

    def test_runs_queued_when_killed_are_verified_after_the_restart(self):
        recording = self.long_run
        server = hall.Server(BIN, self.data, "--verifiers", "1", "--submit-burst", "100")
        self.addCleanup(stop_if_alive, server)
        ids = []
        # About three seconds of verifying for the one verifier.
        for number in range(20):
            status, answer = server.submit(with_start(recording, unique_start(number)))
            self.assertEqual(status, 202, answer)
            ids.append(answer["id"])
        server.kill()
        left = server.statuses()
        self.assertIn("verifying", left)
        self.assertGreater(left.count("queued"), 0)
        server.start()
        for run_id in ids:
            run = server.wait_for_verdict(run_id, 120)
            self.assertEqual(run["status"], "verified", run)
        self.assertEqual(server.stop(), 0)

    def test_sigterm_finishes_the_answer_in_flight_and_keeps_the_queue(self):
        server = hall.Server(BIN, self.data, "--verifiers", "1", "--submit-burst", "100")
        self.addCleanup(stop_if_alive, server)
        queued = []
        for number in range(20):
            status, answer = server.submit(with_start(self.long_run, unique_start(number)))
            self.assertEqual(status, 202, answer)
            queued.append(answer["id"])
        body = read_native().encode()
        upload = socket.create_connection(("127.0.0.1", server.port), timeout=30)
        upload.sendall(b"POST /api/runs?name=Late HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body) +
                       body[:100])
        time.sleep(0.3)
        server.process.terminate()
        time.sleep(0.3)
        upload.sendall(body[100:])
        answer = b""
        while True:
            data = upload.recv(65536)
            if not data:
                break
            answer += data
        upload.close()
        self.assertTrue(answer.startswith(b"HTTP/1.1 202"), answer)
        late = int(answer.split(b'"id":', 1)[1].split(b",", 1)[0])
        # The stop does not wait for the queue: what is left stays queued,
        # the run being verified included.
        self.assertEqual(server.process.wait(10), 0)
        said = server.process.stdout.read()
        server.process.stdout.close()
        left = int(said.split("stopped; ", 1)[1].split()[0])
        self.assertGreater(left, 0, said)
        self.assertEqual(server.statuses().count("queued"), left)
        server.start()
        run = server.wait_for_verdict(late, 120)
        self.assertEqual(run["status"], "verified")
        self.assertEqual(run["name"], "Late")
        for run_id in queued:
            self.assertEqual(server.wait_for_verdict(run_id, 120)["status"], "verified")
        server.stop()

    def test_too_many_submissions_from_one_address_get_429(self):
        server = hall.Server(BIN, self.data, "--submit-burst", "3", "--submits-per-minute", "1")
        self.addCleanup(stop_if_alive, server)
        native = read_native()
        answers = [server.submit(with_start(native, unique_start(n)))[0] for n in range(5)]
        self.assertEqual(answers, [202, 202, 202, 429, 429])
        status, headers, _ = server.request("POST", "/api/runs?name=A",
                                            with_start(native, unique_start(9)).encode())
        self.assertEqual(headers.get("Retry-After"), "60")
        server.stop()


class Fuzz(unittest.TestCase):
    """Random requests, damaged and cut short, bounded in count and time,
    on 127.0.0.1: the server answers each with a status or closes the
    connection, and goes on answering."""

    def test_random_requests_leave_the_server_answering(self):
        folder = tempfile.TemporaryDirectory(prefix="varkelo-server-fuzz-")
        self.addCleanup(folder.cleanup)
        server = hall.Server(BIN, os.path.join(folder.name, "data"), "--verifiers", "1",
                             "--max-upload", "65536", "--submit-burst", "200")
        self.addCleanup(stop_if_alive, server)
        chance = random.Random(30)
        native = read_native().encode()
        methods = [b"GET", b"POST", b"PUT", b"HEAD", b"BREW", b"G\x00T", b""]
        paths = [b"/", b"/api/runs", b"/api/runs?name=%ZZ", b"/api/runs/1", b"/api/top?limit=-1",
                 b"/runs/1.rec", b"/api/top?board=daily&date=9999-99-99", b"/" + b"a" * 9000,
                 b"/api/runs?name=" + b"%00" * 30, b"*", b"/play/../../x"]
        deadline = time.monotonic() + 30
        statuses = {}
        for number in range(300):
            if time.monotonic() > deadline:
                break
            body = chance.choice([b"", native, native[:chance.randrange(len(native))],
                                  bytes(chance.randrange(256) for _ in range(200))])
            headers = [b"Host: 127.0.0.1"]
            roll = chance.randrange(6)
            if roll == 0:
                headers.append(b"Content-Length: %d" % (len(body) + chance.randrange(50)))
            elif roll == 1:
                headers.append(b"Content-Length: -5")
            elif roll == 2:
                headers.append(b"Transfer-Encoding: chunked")
            elif roll == 3:
                headers.append(b"X-" + b"h" * chance.randrange(10000) + b": 1")
            else:
                headers.append(b"Content-Length: %d" % len(body))
            request = (chance.choice(methods) + b" " + chance.choice(paths) + b" HTTP/1.1\r\n" +
                       b"\r\n".join(headers) + b"\r\nConnection: close\r\n\r\n" + body)
            if chance.randrange(4) == 0:
                request = request[:chance.randrange(len(request))]
            connection = socket.create_connection(("127.0.0.1", server.port), timeout=15)
            try:
                connection.sendall(request)
                connection.shutdown(socket.SHUT_WR)
                answer = connection.recv(64)
            except OSError:  # reset, a broken pipe or the time-out
                answer = b""
            finally:
                connection.close()
            if answer:
                self.assertRegex(answer, rb"^HTTP/1\.1 [1-5]\d\d ")
                statuses[answer[9:12]] = statuses.get(answer[9:12], 0) + 1
        # Recordings damaged at random bytes: each ends verified or refused.
        damaged = []
        for number in range(40):
            text = bytearray(with_start(read_native(), unique_start(number)).encode())
            for _ in range(1 + chance.randrange(4)):
                text[chance.randrange(len(text))] = chance.randrange(256)
            status, answer = server.submit(bytes(text), "Fuzz")
            if status in (200, 202):
                damaged.append(answer["id"])
            else:
                self.assertEqual(status, 400, answer)
        for run_id in damaged:
            self.assertIn(server.wait_for_verdict(run_id)["status"], ("verified", "refused"))
        self.assertTrue(server.alive())
        self.assertNotIn(b"500", statuses)
        status, _, _ = server.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
