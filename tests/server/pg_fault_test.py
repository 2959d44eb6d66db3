"""The hall of fame shared through PostgreSQL by several servers, each in
one role, against a cluster this test starts on 127.0.0.1 and removes: one
front end and three verifiers take 200 submissions and give each its
verdict once; a verifier killed in the middle of a run leaves it to another
when its lease ends; a database restart costs 503s with a retry hint, and
no run that was answered 202.
    pg_fault_test.py BIN_DIR"""

import os
import random
import sys
import tempfile
import threading
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall  # noqa: E402
import pg_cluster  # noqa: E402

BIN = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = os.path.join(SOURCE, "tests", "golden", "native.rec")
LEASE = 3  # seconds: what hall.Server gives every server on PostgreSQL


def setUpModule():
    hall.Server.cluster = pg_cluster.Cluster()


def tearDownModule():
    hall.Server.cluster.remove()
    hall.Server.cluster = None


def read_native():
    with open(NATIVE) as file:
        return file.read()


def with_start(recording, number):
    """The same run with a start time of its own: other bytes, the same frames."""
    head, rest = recording.split("\n", 1)
    start = "2027-03-01T%02d:%02d:%02d.000Z" % (number // 3600 % 24, number // 60 % 60,
                                               number % 60)
    return head.rsplit("start=", 1)[0] + "start=" + start + "\n" + rest


def stop_all(servers):
    for server in servers:
        if server.alive():
            server.stop()


class SharedDatabase(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="varkelo-pg-faults-")
        self.addCleanup(folder.cleanup)
        self.data = os.path.join(folder.name, "data")
        self.servers = []
        self.addCleanup(stop_all, self.servers)

    def start(self, *options):
        server = hall.Server(BIN, self.data, *options)
        self.servers.append(server)
        return server

    def front_end(self):
        return self.start("--role", "web", "--submit-burst", "10000", "--submits-per-minute",
                          "10000", "--max-upload", "262144")

    def claims(self):
        """id -> (status, claim) of every run."""
        rows = hall.Server.cluster.query(self.servers[0].database,
                                         "SELECT id, status, claim FROM runs")
        return {int(row[0]): (row[1], int(row[2])) for row in rows}

    def test_two_hundred_runs_through_three_verifiers_each_get_one_verdict(self):
        web = self.front_end()
        for _ in range(3):
            self.start("--role", "verify", "--verifiers", "1")
        native = read_native()
        chance = random.Random(33)
        submissions = []
        for number in range(200):
            recording = with_start(native, number)
            kind = ("good", "tampered", "damaged")[number % 3]
            if kind == "tampered":
                recording = recording.replace("\n63 down SPACE\n", "\n66 down SPACE\n")
            elif kind == "damaged":
                text = bytearray(recording.encode())
                for _ in range(1 + chance.randrange(3)):
                    text[300 + chance.randrange(len(text) - 300)] = chance.randrange(32, 127)
                recording = bytes(text)
            submissions.append((kind, recording))
        with ThreadPoolExecutor(8) as driver:
            answers = list(driver.map(lambda s: web.submit(s[1], "Load"), submissions))
        accepted = {}
        for (kind, _), (status, answer) in zip(submissions, answers):
            if kind == "damaged" and status == 400:
                continue
            self.assertEqual(status, 202, (kind, answer))
            accepted[answer["id"]] = kind
        self.assertGreater(len(accepted), 150)
        for run_id, kind in accepted.items():
            run = web.wait_for_verdict(run_id, 120)
            expected = {"good": {"verified"}, "tampered": {"refused"},
                        "damaged": {"verified", "refused"}}[kind]
            self.assertIn(run["status"], expected, run)
            games = hall.Server.cluster.query(
                web.database, "SELECT COUNT(*) FROM games WHERE run_id = %d" % run_id)
            self.assertEqual(int(games[0][0]), len(run.get("games", [])), run)
        claims = self.claims()
        self.assertEqual(set(claims), set(accepted))
        # No run was taken twice: nothing died, nothing ran past its lease.
        self.assertEqual({claim for _, claim in claims.values()}, {1})

    def test_a_run_whose_verifier_was_killed_is_verified_by_another_after_the_lease(self):
        web = self.front_end()
        first = self.start("--role", "verify", "--verifiers", "1")
        version = read_native().split("version=", 1)[1].split()[0]
        # 24,000 frames of random play each: long enough that the verifier is
        # in the middle of one at almost any moment.
        long_run = hall.make_recording(BIN, hall.random_keys(8, 24000), 24000, 8, version)
        ids = []
        for number in range(12):
            status, answer = web.submit(with_start(long_run, number), "Long")
            self.assertEqual(status, 202, answer)
            ids.append(answer["id"])
        deadline = time.monotonic() + 60
        while not any(status == "verified" for status, _ in self.claims().values()):
            self.assertLess(time.monotonic(), deadline, "nothing verified")
            time.sleep(0.05)
        first.kill()
        killed_at = time.monotonic()
        held = [run_id for run_id, (status, _) in self.claims().items() if status == "verifying"]
        self.assertEqual(len(held), 1, self.claims())
        others = [self.start("--role", "verify", "--verifiers", "1") for _ in range(2)]
        status = web.wait_for_verdict(held[0], 60)["status"]
        self.assertEqual(status, "verified")
        self.assertGreaterEqual(time.monotonic() - killed_at, LEASE - 1)
        for run_id in ids:
            self.assertEqual(web.wait_for_verdict(run_id, 60)["status"], "verified")
        claims = self.claims()
        self.assertEqual(claims[held[0]][1], 2, claims)
        self.assertEqual([claims[i][1] for i in ids if i != held[0]], [1] * (len(ids) - 1))
        self.assertTrue(all(server.alive() for server in others))

    def test_a_database_restart_costs_503s_and_loses_no_accepted_run(self):
        web = self.front_end()
        verifier = self.start("--role", "verify", "--verifiers", "1")
        native = read_native()
        answers = []
        stop = threading.Event()

        def drive():
            number = 1000
            while not stop.is_set() and number < 3000:
                number += 1
                status, headers, body = web.request(
                    "POST", "/api/runs?name=Restart", with_start(native, number).encode())
                answers.append((time.monotonic(), status, headers.get("Retry-After"), body))
                time.sleep(0.02)
        driver = threading.Thread(target=drive)
        driver.start()
        try:
            time.sleep(1)
            down_at = time.monotonic()
            hall.Server.cluster.stop("immediate")
            time.sleep(2)
            up_at = time.monotonic()
            hall.Server.cluster.start()
            time.sleep(2)
        finally:
            stop.set()
            driver.join(60)
        statuses = {status for _, status, _, _ in answers}
        self.assertLessEqual(statuses, {202, 503}, answers)
        while_down = [a for a in answers if down_at + 0.2 < a[0] < up_at]
        self.assertTrue(while_down)
        self.assertTrue(all(a[1] == 503 and a[2] == "5" for a in while_down), while_down)
        after = [a for a in answers if a[0] > up_at + 1]
        self.assertTrue(after and all(a[1] == 202 for a in after), after)
        import json
        accepted = [json.loads(a[3])["id"] for a in answers if a[1] == 202]
        for run_id in accepted:
            self.assertEqual(web.wait_for_verdict(run_id, 60)["status"], "verified")
        self.assertEqual(len(self.claims()), len(accepted))
        self.assertTrue(web.alive() and verifier.alive())


if __name__ == "__main__":
    unittest.main(verbosity=2)
