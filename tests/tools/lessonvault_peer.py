#!/usr/bin/env python3
"""A stand-in for the Lessonvault service over HTTPS on 127.0.0.1, for the connector's tests.

    lessonvault_peer.py OUTDIR NAME=PORT:CERTFILE:KEYFILE...

Every POST is read back with urllib.parse.parse_qs, as a real form reader would, and its
fields are written byte for byte (latin-1 round-trips every byte) to OUTDIR/received/NAME,
with the request's user agent and content type; OUTDIR/count counts the requests that
reached the handler. The reply is OUTDIR/reply when it exists: its first line the status,
the second a pause in milliseconds, the rest the body, in chunks split at 0x1F with the
pause between them (the connection closes after the body, which has no length). A 0x1E in
the body announces the whole body's length and drops the connection there: a reply cut short.
Prints READY once every server listens.
"""
import os
import shutil
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "mail_peers"))
from https_server import https_server  # noqa: E402

OUT = sys.argv[1]
lock = threading.Lock()


def scripted_reply():
    try:
        with open(os.path.join(OUT, "reply"), "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return 200, 0, b"0"
    status, pause, body = data.split(b"\n", 2)
    return int(status), int(pause), body


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with lock:
            received = os.path.join(OUT, "received")
            shutil.rmtree(received, ignore_errors=True)
            os.makedirs(received)
            fields = urllib.parse.parse_qs(body.decode("ascii"), keep_blank_values=True,
                                           strict_parsing=True, encoding="latin-1")
            for name, values in fields.items():
                with open(os.path.join(received, name), "wb") as f:
                    f.write("\n".join(values).encode("latin-1"))
            with open(os.path.join(received, "@path"), "w") as f:
                f.write(self.path)
            with open(os.path.join(received, "@user_agent"), "w") as f:
                f.write(self.headers.get("User-Agent", ""))
            with open(os.path.join(received, "@content_type"), "w") as f:
                f.write(self.headers.get("Content-Type", ""))
            count_file = os.path.join(OUT, "count")
            count = int(open(count_file).read()) if os.path.exists(count_file) else 0
            with open(count_file, "w") as f:
                f.write(str(count + 1))
        status, pause, body = scripted_reply()
        sent, cut, rest = body.partition(b"\x1e")
        self.send_response(status)
        if status == 407:
            self.send_header("Proxy-Authenticate", 'Basic realm="lessonvault"')
        if cut:
            self.send_header("Content-Length", str(len(sent.replace(b"\x1f", b"")) + len(rest)))
        self.end_headers()
        for i, chunk in enumerate(sent.split(b"\x1f")):
            if i:
                self.wfile.flush()
                time.sleep(pause / 1000)
            self.wfile.write(chunk)
        if cut:
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True

    def log_message(self, *args):
        pass


def main():
    os.makedirs(OUT, exist_ok=True)
    servers = []
    for spec in sys.argv[2:]:
        _, rest = spec.split("=", 1)
        port, cert, key = rest.split(":", 2)
        servers.append(https_server(int(port), cert, key, Handler))
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("READY", flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
