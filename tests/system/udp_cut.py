#!/usr/bin/env python3
"""A UDP relay on loopback that a test can cut: datagrams from each client go to the server
through a socket of that client's own, and the answers come back, except while the file
CUT exists, when everything is lost both ways (a network that went away).

udp_cut.py SERVER_PORT PORT_FILE CUT: listens on a free loopback port and writes it to
PORT_FILE."""

import os
import selectors
import socket
import sys


def main():
    server_port, port_file, cut = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    front.bind(("127.0.0.1", 0))
    with open(port_file + ".tmp", "w") as f:
        f.write(str(front.getsockname()[1]))
    os.replace(port_file + ".tmp", port_file)
    selector = selectors.DefaultSelector()
    selector.register(front, selectors.EVENT_READ, None)
    upstream = {}  # client address -> its socket towards the server
    while True:
        for key, _ in selector.select():
            sock, client = key.fileobj, key.data
            data, source = sock.recvfrom(65536)
            if os.path.exists(cut):
                continue
            if client is None:
                if source not in upstream:
                    up = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    up.bind(("127.0.0.1", 0))
                    upstream[source] = up
                    selector.register(up, selectors.EVENT_READ, source)
                upstream[source].sendto(data, ("127.0.0.1", server_port))
            else:
                front.sendto(data, client)


if __name__ == "__main__":
    main()
