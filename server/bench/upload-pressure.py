#!/usr/bin/env python3
"""Uploads that press on the service's parser and memory, for the service benchmark.
  parse PORT COOKIE RUNS: median milliseconds of a 1 MiB upload whose array holds small objects,
    and of a flat body of the same size (one long text), both read by the full JSON parser and
    refused by the same check; prints "objects-ms flat-ms".
  held PORT COOKIE PID COUNT MIB: opens COUNT uploads of MIB MiB each, sends all of each body but
    its last byte and holds them; prints "peak-resident-mib admitted refused" of process PID.
  uploads PORT COOKIE COUNT SECONDS: COUNT clients upload 0.5 MiB object arrays in a loop for
    SECONDS; prints how they were answered."""
import collections
import http.client
import socket
import statistics
import sys
import threading
import time


def body_of_objects(size):
    items = b"{},"
    count = (size - len(b'{"note":[{}]}')) // len(items)
    return b'{"note":[' + items * count + b"{}]}"


def flat_body(size):
    return b'{"note":"' + b"x" * (size - len(b'{"note":""}')) + b'"}'


def upload(port, cookie, body):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    start = time.perf_counter()
    connection.request("POST", "/api/sync/upload", body,
                       {"Content-Type": "application/json", "Cookie": cookie})
    status = connection.getresponse().status
    connection.close()
    return status, (time.perf_counter() - start) * 1000


def parse(port, cookie, runs):
    objects, flat = body_of_objects(1 << 20), flat_body(1 << 20)
    times = {"objects": [], "flat": []}
    for _ in range(runs):
        times["objects"].append(upload(port, cookie, objects)[1])
        times["flat"].append(upload(port, cookie, flat)[1])
    print("%.1f %.1f" % (statistics.median(times["objects"]), statistics.median(times["flat"])))


def peak_resident_mib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return -1


def held(port, cookie, pid, count, mib):
    size = mib << 20
    head = ("POST /api/sync/upload HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            "Cookie: %s\r\nContent-Length: %d\r\n\r\n" % (cookie, size)).encode()
    chunk = b"x" * (1 << 20)
    sockets, admitted, refused = [], 0, 0
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port))
        s.settimeout(30)
        sockets.append(s)
        try:
            s.sendall(head + b'{"note":"')
            # A refusal comes right after the head; an admitted upload gets no answer yet.
            s.settimeout(0.3)
            try:
                if s.recv(1024):
                    refused += 1
                    continue
            except socket.timeout:
                pass
            s.settimeout(30)
            left = size - len(b'{"note":"') - 1
            while left > 0:
                sent = s.send(chunk[:min(left, len(chunk))])
                left -= sent
            admitted += 1
        except OSError:
            refused += 1
    time.sleep(1)
    print("%.1f %d %d" % (peak_resident_mib(pid), admitted, refused))
    for s in sockets:
        s.close()


def uploads(port, cookie, count, seconds):
    body = body_of_objects(1 << 19)
    answers = collections.Counter()
    deadline = time.monotonic() + seconds

    def client():
        while time.monotonic() < deadline:
            try:
                answers[upload(port, cookie, body)[0]] += 1
            except OSError:
                answers["error"] += 1

    threads = [threading.Thread(target=client) for _ in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print("uploads answered: " + ", ".join("%s x%d" % item for item in sorted(answers.items(), key=str)))


command, port, cookie = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if command == "parse":
    parse(port, cookie, int(sys.argv[4]))
elif command == "held":
    held(port, cookie, int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]))
elif command == "uploads":
    uploads(port, cookie, int(sys.argv[4]), float(sys.argv[5]))
