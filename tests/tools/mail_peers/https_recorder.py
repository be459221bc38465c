"""An HTTPS server that records every request and answers with a reply the test chose.

usage: https_recorder.py PORT CERT KEY DIR

Each request is recorded under DIR/requests as NNNN.head (request line and headers) and
NNNN.body (the body as received). A multipart/form-data body is also split into its parts,
NNNN.parts/NAME holding each part's value; a file part's value that is a zlib stream is
inflated into NNNN.parts/NAME.inflated.

The reply to a request for ".../NAME" (query ignored) is the file DIR/replies/NAME when
it exists, else "ok". A line "--PAUSE--" in the reply file splits the reply into pieces
sent half a second apart. A first line "--STATUS NNN--" answers with that status instead of
200. The reply has no length and ends when the connection closes, except that a line
"--CUT--" announces the whole reply's length and drops the connection where it stands, so
the client sees a reply cut short.
"""
import email.parser
import email.policy
import http.server
import itertools
import os
import re
import socket
import sys
import threading
import time
import urllib.parse
import zlib

from https_server import https_server

PAUSE = b"\n--PAUSE--\n"
CUT = b"\n--CUT--\n"
STATUS = re.compile(rb"--STATUS (\d{3})--\n")
COUNTER = itertools.count(1)
LOCK = threading.Lock()


def split_form(content_type, body, folder):
    match = re.search(r"boundary=([^;,\s]+)", content_type)
    if not match:
        return
    os.makedirs(folder, exist_ok=True)
    # the portal's form writes a comma where MIME has a semicolon
    header = "Content-Type: multipart/form-data; boundary=" + match.group(1) + "\r\n\r\n"
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(header.encode() + body)
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        value = part.get_payload(decode=True) or b""
        with open(os.path.join(folder, name), "wb") as f:
            f.write(value)
        if part.get_param("filename", header="content-disposition") is not None:
            try:
                inflated = zlib.decompress(value)
            except zlib.error:
                continue
            with open(os.path.join(folder, name + ".inflated"), "wb") as f:
                f.write(inflated)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length) if length else b""
        with LOCK:
            number = next(COUNTER)
        base = os.path.join(DIR, "requests", "%04d" % number)
        with open(base + ".body", "wb") as f:
            f.write(body)
        if "multipart/form-data" in self.headers.get("Content-Type", ""):
            split_form(self.headers["Content-Type"], body, base + ".parts")
        # the head last: a test that sees it finds the body and parts complete
        with open(base + ".head.tmp", "w", encoding="latin-1") as f:
            f.write(self.requestline + "\n" + str(self.headers))
        os.replace(base + ".head.tmp", base + ".head")

    def answer(self):
        self.record()
        name = urllib.parse.urlsplit(self.path).path.rsplit("/", 1)[-1]
        reply_file = os.path.join(DIR, "replies", name)
        reply = b"ok"
        if name and os.path.isfile(reply_file):
            with open(reply_file, "rb") as f:
                reply = f.read()
        status = STATUS.match(reply)
        if status:
            reply = reply[status.end():]
        sent, cut, rest = reply.partition(CUT)
        self.send_response(int(status.group(1)) if status else 200)
        self.send_header("Content-Type", "text/html")
        if cut:
            self.send_header("Content-Length", str(len(sent) + len(rest)))
        self.send_header("Connection", "close")
        self.end_headers()
        pieces = sent.split(PAUSE)
        for i, piece in enumerate(pieces):
            self.wfile.write(piece)
            self.wfile.flush()
            if i + 1 < len(pieces):
                time.sleep(0.5)
        if cut:
            # no TLS close_notify either: the connection just ends
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True

    do_GET = answer
    do_POST = answer


if __name__ == "__main__":
    port, cert, key, DIR = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    os.makedirs(os.path.join(DIR, "requests"), exist_ok=True)
    os.makedirs(os.path.join(DIR, "replies"), exist_ok=True)
    https_server(port, cert, key, Handler, http.server.ThreadingHTTPServer).serve_forever()
