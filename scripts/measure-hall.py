#!/usr/bin/env python3
"""What the hall of fame's server does on this machine, on SQLite or on a
throwaway PostgreSQL cluster on 127.0.0.1 (started and removed here):

  verify  runs verified an hour by one verifier pinned to one core, for
          one-hour and ten-minute recordings of random play, and the
          database's share of the processor time;
  load    a fixed number of requests from several client processes, reads
          of the hall page (GET /) and submissions together, against one
          front end with no verifier: requests a second, the 50th and 99th
          percentile times of each kind, and the database's share.

  measure-hall.py BIN_DIR verify|load [--backend sqlite|postgresql]
                  [--core N] [--runs N] [--requests N] [--clients N]

Talks to 127.0.0.1 only; not part of the test command's pass or fail."""

import argparse
import http.client
import multiprocessing
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "server"))
import hall  # noqa: E402
import pg_cluster  # noqa: E402

NATIVE = os.path.join(HERE, "..", "tests", "golden", "native.rec")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pids):
    """User and system time of the processes, their own threads included."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / TICKS


def database_pids(cluster):
    """The cluster's postmaster and every backend it started."""
    if cluster is None:
        return []
    with open(os.path.join(cluster.data, "postmaster.pid")) as file:
        postmaster = int(file.readline())
    children = subprocess.run(["pgrep", "-P", str(postmaster)], capture_output=True,
                              text=True).stdout.split()
    return [postmaster] + [int(pid) for pid in children]


def with_start(recording, number):
    head, rest = recording.split("\n", 1)
    start = "2026-%02d-%02dT%02d:%02d:%02d.000Z" % (
        1 + number // 2678400 % 12, 1 + number // 86400 % 28, number // 3600 % 24,
        number // 60 % 60, number % 60)
    return head.rsplit("start=", 1)[0] + "start=" + start + "\n" + rest


def queued(server):
    return sum(1 for status in server.statuses() if status in ("queued", "verifying"))


def measure_verify(bin_dir, cluster, folder, core, runs):
    version = open(NATIVE).read().split("version=", 1)[1].split()[0]
    for label, frames in [("one-hour", 216000), ("ten-minute", 36000)]:
        data = os.path.join(folder, label)
        web = hall.Server(bin_dir, data, "--role", "web", "--submit-burst", "100000")
        count = runs if frames == 216000 else runs * 4
        # One recording of each length, sent with other start times: other
        # bytes, the same frames to verify.
        recording = hall.make_recording(bin_dir, hall.random_keys(7, frames), frames, 7, version)
        for number in range(count):
            status, answer = web.submit(with_start(recording, number))
            assert status == 202, answer
        role = ["--role", "verify"] if cluster else ["--role", "both"]
        began = time.monotonic()
        verifier = subprocess.Popen(
            ["taskset", "-c", str(core), os.path.join(bin_dir, "varkelo-server"), "--listen",
             "127.0.0.1:0", "--data", data, "--verifiers", "1"] + role +
            (web.options[:2] if cluster else []),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=bin_dir)
        database_before = cpu_seconds(database_pids(cluster))
        while queued(web) > 0:
            time.sleep(0.05)
        elapsed = time.monotonic() - began
        verifier_cpu = cpu_seconds([verifier.pid])
        database_cpu = cpu_seconds(database_pids(cluster)) - database_before
        verifier.terminate()
        verifier.wait()
        web.stop()
        share = database_cpu / (database_cpu + verifier_cpu) if cluster else float("nan")
        print("%s runs: %d verified in %.2f s on core %d: %.0f an hour; verifier %.2f s of "
              "processor, database %.2f s (%.1f%%)" % (
                  label, count, elapsed, core, count / elapsed * 3600, verifier_cpu,
                  database_cpu, 100 * share))


def client(arguments):
    port, requests, submit_every, first, recording = arguments
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    times = {"page": [], "submit": []}
    statuses = {}
    for number in range(requests):
        began = time.perf_counter()
        if number % submit_every == submit_every - 1:
            kind = "submit"
            connection.request("POST", "/api/runs?name=Load",
                               with_start(recording, first + number).encode())
        else:
            kind = "page"
            connection.request("GET", "/")
        response = connection.getresponse()
        response.read()
        times[kind].append(time.perf_counter() - began)
        statuses[response.status] = statuses.get(response.status, 0) + 1
        if response.getheader("Connection") == "close":
            connection.close()
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.close()
    return times, statuses


def percentile(values, share):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * share))] if values else float("nan")


def measure_load(bin_dir, cluster, folder, requests, clients):
    native = open(NATIVE).read()
    data = os.path.join(folder, "load")
    # Two thousand verified runs on the boards first.
    both = hall.Server(bin_dir, data, "--submit-burst", "100000", "--submits-per-minute",
                       "100000")
    for number in range(2000):
        status, answer = both.submit(with_start(native, number), "Player %d" % number)
        assert status == 202, answer
    while queued(both) > 0:
        time.sleep(0.1)
    both.stop()
    web = hall.Server(bin_dir, data, "--role", "web", "--submit-burst", "100000",
                      "--submits-per-minute", "100000")
    each = requests // clients
    work = [(web.port, each, 10, 100000 + c * each, native) for c in range(clients)]
    front_before = cpu_seconds([web.process.pid])
    database_before = cpu_seconds(database_pids(cluster))
    began = time.monotonic()
    with multiprocessing.Pool(clients) as pool:
        results = pool.map(client, work)
    elapsed = time.monotonic() - began
    front_cpu = cpu_seconds([web.process.pid]) - front_before
    database_cpu = cpu_seconds(database_pids(cluster)) - database_before
    web.stop()
    statuses = {}
    times = {"page": [], "submit": []}
    for kind_times, kind_statuses in results:
        for kind in times:
            times[kind] += kind_times[kind]
        for status, count in kind_statuses.items():
            statuses[status] = statuses.get(status, 0) + count
    total = sum(len(t) for t in times.values())
    print("%d requests from %d clients in %.2f s: %.0f a second; answers %s" % (
        total, clients, elapsed, total / elapsed, statuses))
    for kind, values in times.items():
        print("  %-6s %6d: 50th percentile %.2f ms, 99th %.2f ms" % (
            kind, len(values), 1000 * percentile(values, 0.5), 1000 * percentile(values, 0.99)))
    if cluster is None:
        print("  processor: front end %.2f s, SQLite's work included" % front_cpu)
        return
    print("  processor: front end %.2f s, database %.2f s (%.1f%% of the two)" % (
        front_cpu, database_cpu,
        100 * database_cpu / (front_cpu + database_cpu) if front_cpu + database_cpu else 0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("bin_dir")
    parser.add_argument("what", choices=["verify", "load"])
    parser.add_argument("--backend", choices=["sqlite", "postgresql"], default="postgresql")
    parser.add_argument("--core", type=int, default=3)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--requests", type=int, default=20000)
    parser.add_argument("--clients", type=int, default=8)
    arguments = parser.parse_args()
    bin_dir = os.path.abspath(arguments.bin_dir)
    # A time-out's SIGTERM still removes the cluster.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    cluster = pg_cluster.Cluster() if arguments.backend == "postgresql" else None
    hall.Server.cluster = cluster
    try:
        with tempfile.TemporaryDirectory(prefix="varkelo-measure-") as folder:
            if arguments.what == "verify":
                measure_verify(bin_dir, cluster, folder, arguments.core, arguments.runs)
            else:
                measure_load(bin_dir, cluster, folder, arguments.requests, arguments.clients)
    finally:
        if cluster is not None:
            cluster.remove()


if __name__ == "__main__":
    main()
