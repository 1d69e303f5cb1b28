#!/usr/bin/env python3
"""A DNS server for a private network namespace: answers NAME with 127.0.0.1 after DELAY ms
(AAAA with no address, after the same delay), anything else with NXDOMAIN at once."""
import socket, struct, sys, threading, time

name, delay = sys.argv[1].lower().rstrip("."), float(sys.argv[2]) / 1000.0
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("127.0.0.1", 53))

def answer(query, peer):
    ident, flags, qd = struct.unpack("!HHH", query[:6])
    at, labels = 12, []
    while query[at]:
        labels.append(query[at + 1:at + 1 + query[at]].decode(errors="replace"))
        at += 1 + query[at]
    question = query[12:at + 5]
    qtype = struct.unpack("!H", query[at + 1:at + 3])[0]
    asked = ".".join(labels).lower()
    if asked == name:
        time.sleep(delay)
        records = b""
        count = 0
        if qtype == 1:
            records = b"\xc0\x0c" + struct.pack("!HHIH", 1, 1, 60, 4) + socket.inet_aton("127.0.0.1")
            count = 1
        reply = struct.pack("!HHHHHH", ident, 0x8180, 1, count, 0, 0) + question + records
    else:
        reply = struct.pack("!HHHHHH", ident, 0x8183, 1, 0, 0, 0) + question
    sock.sendto(reply, peer)

print("ready", flush=True)
while True:
    data, peer = sock.recvfrom(512)
    threading.Thread(target=answer, args=(data, peer), daemon=True).start()
