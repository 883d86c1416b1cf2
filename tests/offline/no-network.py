#!/usr/bin/env python3
"""Runs a command with no route off the machine and a resolver that records every lookup.

usage: no-network.py [--require] COMMAND [ARG...]

The command runs in a network namespace of its own (only loopback, which is up) and a mount
namespace where /etc/resolv.conf names a recording resolver on 127.0.0.1:53 that answers
every query "no such name". The exit status is the command's, or 1 when the command looked
any name up (the names are printed). Where the machine allows no such namespace the command
runs unchecked with a note on stderr; with --require the run is then skipped (status 77).
"""

import fcntl
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading

SKIPPED = 77
INNER = "NO_NETWORK_INNER"


def namespace_refusal():
    """Why this machine gives us no network namespace, or None when it does."""
    try:
        probe = subprocess.run(["unshare", "--net", "--mount", "--map-root-user", "true"],
                               capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired) as e:
        return str(e)
    return None if probe.returncode == 0 else (probe.stderr.strip() or "unshare failed")


def loopback_up():
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(s, SIOCGIFFLAGS, request + b"\0" * 14)[:18])[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH", b"lo", flags | IFF_UP) + b"\0" * 14)


def question_name(query):
    """The name asked for in a DNS query (the first question), dotted."""
    labels, i = [], 12
    while i < len(query) and query[i] != 0 and len(labels) < 128:
        length = query[i]
        labels.append(query[i + 1:i + 1 + length].decode("ascii", "replace"))
        i += 1 + length
    return ".".join(labels), i + 5  # the name's end, its type and class


def no_such_name(query, question_end):
    # Same id and question; response, recursion available, rcode 3 (NXDOMAIN), no answers.
    return query[:2] + struct.pack(">HHHHH", 0x8183, 1, 0, 0, 0) + query[12:question_end]


def record_lookups(names):
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 53))
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.bind(("127.0.0.1", 53))
    tcp.listen(8)

    def serve_udp():
        while True:
            query, peer = udp.recvfrom(4096)
            if len(query) < 12:
                continue
            name, end = question_name(query)
            names.append(name)
            udp.sendto(no_such_name(query, end), peer)

    def serve_tcp():
        while True:
            conn, _ = tcp.accept()
            with conn:
                data = conn.recv(4096)
                if len(data) < 14:
                    continue
                name, end = question_name(data[2:])
                names.append(name)
                answer = no_such_name(data[2:], end)
                conn.sendall(struct.pack(">H", len(answer)) + answer)

    for serve in (serve_udp, serve_tcp):
        threading.Thread(target=serve, daemon=True).start()


def run_inside(command):
    loopback_up()
    with tempfile.NamedTemporaryFile("w", prefix="resolv-", suffix=".conf", delete=False) as conf:
        conf.write("nameserver 127.0.0.1\noptions attempts:1 timeout:1\n")
    try:
        subprocess.run(["mount", "--bind", conf.name, "/etc/resolv.conf"], check=True)
        names = []
        record_lookups(names)
        child = subprocess.Popen(command)
        for sig in (signal.SIGTERM, signal.SIGINT):
            signal.signal(sig, lambda number, _: child.send_signal(number))
        status = child.wait()
    finally:
        os.unlink(conf.name)
    if names:
        print("no-network: the run looked up " + ", ".join(sorted(set(names))), file=sys.stderr)
        return 1
    return 128 - status if status < 0 else status


def main(argv):
    require = bool(argv) and argv[0] == "--require"
    command = argv[1:] if require else argv
    if not command:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if os.environ.get(INNER):
        return run_inside(command)
    why = namespace_refusal()
    if why:
        print(f"no-network: cannot make a network namespace here ({why}); the run is not checked for lookups",
              file=sys.stderr)
        if require:
            return SKIPPED
        os.execvp(command[0], command)
    os.environ[INNER] = "1"
    os.execvp("unshare", ["unshare", "--net", "--mount", "--map-root-user", sys.executable, __file__] + argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
