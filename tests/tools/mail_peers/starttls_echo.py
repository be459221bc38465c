"""A line server that starts in plain text and switches to TLS, for the connection tests.

usage: starttls_echo.py PORT CERT KEY

It greets with "220 plain greeting", answers "STARTTLS" with "220 go ahead" and starts TLS;
"STARTTLS INJECT" gets "ECHO injected" in plain text right after the go-ahead, as a
man in the middle would add it.
Then, line by line: "QUIT" is answered "221 bye" and the TLS session is closed properly;
"DROP" closes the socket without a close-notify; "SEND n" sends n bytes of "x" and a line
end; any other line comes back as "ECHO " and the line.
"""
import socketserver
import ssl
import sys


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        self.request.sendall(b"220 plain greeting\r\n")
        command = self.rfile.readline().strip().upper()
        if command not in (b"STARTTLS", b"STARTTLS INJECT"):
            self.request.sendall(b"500 STARTTLS expected\r\n")
            return
        injected = b"ECHO injected\r\n" if command.endswith(b"INJECT") else b""
        self.request.sendall(b"220 go ahead\r\n" + injected)
        tls = CONTEXT.wrap_socket(self.request, server_side=True)
        lines = tls.makefile("rb")
        for line in lines:
            command = line.rstrip(b"\r\n")
            if command == b"QUIT":
                tls.sendall(b"221 bye\r\n")
                tls.unwrap().close()
                return
            if command == b"DROP":
                tls.close()
                return
            if command.startswith(b"SEND "):
                tls.sendall(b"x" * int(command[5:]) + b"\r\n")
                continue
            tls.sendall(b"ECHO " + command + b"\r\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


if __name__ == "__main__":
    CONTEXT = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    CONTEXT.load_cert_chain(sys.argv[2], sys.argv[3])
    with Server(("127.0.0.1", int(sys.argv[1])), Handler) as server:
        print("READY", flush=True)
        server.serve_forever()
