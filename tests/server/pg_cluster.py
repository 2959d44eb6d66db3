"""A throwaway PostgreSQL cluster for the hall of fame's tests: made with
initdb in a temporary folder, listening on a port of its own on 127.0.0.1
only, run by an unprivileged user when the tests run as root (PostgreSQL
refuses root), and removed whole by stop()."""

import glob
import os
import pwd
import shutil
import socket
import subprocess
import tempfile


def _bin_dir():
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
    if not found:
        raise RuntimeError("no PostgreSQL server: scripts/setup.sh --tests installs postgresql")
    return os.path.dirname(found[-1])


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Cluster:
    def __init__(self):
        self.bin = _bin_dir()
        self.folder = tempfile.mkdtemp(prefix="varkelo-pg-")
        self.data = os.path.join(self.folder, "data")
        self.port = _free_port()
        self.as_user = []
        if os.geteuid() == 0:
            user = "postgres"
            try:
                pwd.getpwnam(user)
            except KeyError:
                user = "nobody"
            entry = pwd.getpwnam(user)
            os.chown(self.folder, entry.pw_uid, entry.pw_gid)
            self.as_user = ["runuser", "-u", user, "--"]
        self.databases = 0
        try:
            self._run("initdb", "-D", self.data, "-U", "postgres", "--auth=trust", "-E", "UTF8",
                      "--locale=C", "--no-sync")
            self.start()
        except BaseException:
            shutil.rmtree(self.folder, ignore_errors=True)
            raise

    def _run(self, program, *args):
        done = subprocess.run(self.as_user + [os.path.join(self.bin, program)] + list(args),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=120)
        if done.returncode != 0:
            raise RuntimeError("%s failed: %s" % (program, done.stdout))
        return done.stdout

    def start(self):
        options = "-c listen_addresses=127.0.0.1 -p %d -k %s -c max_connections=200" % (
            self.port, self.folder)
        self._run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-o",
                  options, "-w", "-t", "60", "start")

    def stop(self, mode="fast"):
        """mode immediate: as if the machine lost power (recovery at the next start)."""
        self._run("pg_ctl", "-D", self.data, "-m", mode, "-w", "-t", "60", "stop")

    def remove(self):
        try:
            self.stop()
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)

    def url(self, database):
        return "postgresql://postgres@127.0.0.1:%d/%s" % (self.port, database)

    def new_database(self):
        self.databases += 1
        name = "hall%d" % self.databases
        self.query("postgres", "CREATE DATABASE %s" % name)
        return name

    def query(self, database, sql):
        """The rows as lists of text."""
        out = subprocess.run([os.path.join(self.bin, "psql"), "-X", "-q", "-At", "-F", "\t",
                              "-h", "127.0.0.1", "-p", str(self.port), "-U", "postgres", "-d",
                              database, "-v", "ON_ERROR_STOP=1", "-c", sql],
                             capture_output=True, text=True, timeout=60, check=True).stdout
        return [line.split("\t") for line in out.splitlines()]
