#!/usr/bin/python3
"""SMTP servers on 127.0.0.1 for what a real MTA will not do on request (aiosmtpd).

    smtp_scenarios.py OUTDIR CERT KEY NAME=PORT...

NAME is one of:
  normal    STARTTLS, AUTH PLAIN, LOGIN and CRAM-MD5 (user tbmail, password below); a
            recipient whose local part starts with "refuse" gets 550, one that starts with
            "slow" gets its answer after 20 seconds. Each accepted message is written to
            OUTDIR as NAME.eml (the bytes as received, dot-stuffing undone) with NAME.json
            (envelope, login, TLS).
  refusing  greets with 554 and closes.
  silent    accepts the connection and never says anything.
  middata   accepts the transaction, answers DATA with 354, reads two lines of the message
            and closes the connection.
  plainlogin  no STARTTLS, and only AUTH PLAIN and LOGIN (same account), which put the
            password on the connection as it is.
  tlsplainlogin  STARTTLS, and only after it AUTH, with just PLAIN and LOGIN (same account):
            a client that took the connection for plain text would withhold every login.
  offers-MECH+MECH  no STARTTLS, and AUTH with just these mechanisms (of PLAIN, LOGIN,
            CRAM-MD5, DIGEST-MD5; same account; DIGEST-MD5 is announced but always fails);
            offers-none has no AUTH line at all.
  drops     as normal, but closes the connection once it has accepted the second message of
            the connection.
  recorded  no STARTTLS (454 to it), AUTH PLAIN, LOGIN and CRAM-MD5 (same account); every byte
            its clients send is appended to OUTDIR/recorded.received.
Prints READY once every server listens; ends on SIGTERM.
"""
import warnings

warnings.simplefilter("ignore")

import asyncio
import hmac
import json
import os
import secrets
import signal
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, MISSING

USER, PASSWORD = "tbmail", "tb-mail-pw"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == USER \
        and auth_data.password.decode() == PASSWORD
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@")[0].lower()
        if local.startswith("refuse"):
            return "550 5.1.1 No such user here"
        if local.startswith("slow"):
            await asyncio.sleep(20)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        name = "%d-%s" % (time.time_ns(), secrets.token_hex(4))
        meta = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                "auth": session.auth_data.login.decode()
                if isinstance(session.auth_data, LoginPassword) else session.auth_data,
                "tls": session.ssl is not None}
        path = os.path.join(self.outdir, name)
        with open(path + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content)
        with open(path + ".json", "w") as f:
            json.dump(meta, f, default=str)
        os.rename(path + ".eml.tmp", path + ".eml")
        return "250 OK queued as " + name

    async def _cram_md5(self, server, args):
        challenge = ("<%s.%d@localhost>" % (secrets.token_hex(8), time.time_ns())).encode()
        response = await server.challenge_auth(challenge)
        if response is MISSING:
            return AuthResult(success=False, handled=False)
        try:
            user, digest = response.decode().rsplit(" ", 1)
        except ValueError:
            return AuthResult(success=False, handled=False)
        ok = user == USER and hmac.compare_digest(
            hmac.new(PASSWORD.encode(), challenge, "md5").hexdigest(), digest)
        return AuthResult(success=ok, handled=False, auth_data=user)


setattr(Handler, "auth_CRAM-MD5", Handler._cram_md5)  # the mechanism is the text after "auth_"


class DigestHandler(Handler):
    """Announces DIGEST-MD5, which the client under test does not speak."""

    async def _digest_md5(self, server, args):
        return AuthResult(success=False, handled=False)


setattr(DigestHandler, "auth_DIGEST-MD5", DigestHandler._digest_md5)
MECHANISMS = ["PLAIN", "LOGIN", "CRAM-MD5", "DIGEST-MD5"]


class RefusingSMTP(SMTP):
    def connection_made(self, transport):
        transport.write(b"554 5.3.2 No service for you\r\n")
        transport.close()


class SilentSMTP(SMTP):
    def connection_made(self, transport):
        self.silent_transport = transport  # kept open, never answered

    def data_received(self, data):
        pass

    def eof_received(self):
        return False

    def connection_lost(self, error):
        pass


class MidDataSMTP(SMTP):
    async def smtp_DATA(self, arg):
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        for _ in range(2):
            await self._reader.readuntil(b"\r\n")
        self.transport.close()


class DroppingSMTP(SMTP):
    """Accepts two messages, then drops the connection without a word."""
    accepted = 0

    async def smtp_DATA(self, arg):
        await super().smtp_DATA(arg)
        self.accepted += 1
        if self.accepted == 2:
            self.transport.close()


class RecordingSMTP(SMTP):
    """Appends every byte a client sends to the file named by `record`."""
    record = None

    def data_received(self, data):
        with open(self.record, "ab") as f:
            f.write(data)
        super().data_received(data)


class ScenarioController(Controller):
    def __init__(self, smtp_class, *args, **kwargs):
        self.smtp_class = smtp_class
        super().__init__(*args, **kwargs)

    def factory(self):
        return self.smtp_class(self.handler, **self.SMTP_kwargs)


def main():
    outdir, cert, key = sys.argv[1:4]
    os.makedirs(outdir, exist_ok=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    RecordingSMTP.record = os.path.join(outdir, "recorded.received")
    classes = {"normal": SMTP, "refusing": RefusingSMTP, "silent": SilentSMTP, "middata": MidDataSMTP,
               "plainlogin": SMTP, "tlsplainlogin": SMTP, "offers": SMTP, "recorded": RecordingSMTP,
               "drops": DroppingSMTP}
    controllers = []
    for entry in sys.argv[4:]:
        name, port = entry.split("=")
        extra = {}
        handler = Handler(outdir)
        if name.startswith("offers-"):
            offered = name[len("offers-"):].split("+")
            handler = DigestHandler(outdir)
            if offered == ["none"]:
                # AUTH is announced only on TLS, which this server never starts
                extra = dict(authenticator=authenticator, auth_require_tls=True)
            else:
                extra = dict(authenticator=authenticator, auth_require_tls=False,
                             auth_exclude_mechanism=[m for m in MECHANISMS if m not in offered])
            name = "offers"
        elif name in ("normal", "drops"):
            extra = dict(tls_context=context, authenticator=authenticator, require_starttls=False,
                         auth_required=False, auth_require_tls=False)
        elif name == "plainlogin":
            extra = dict(authenticator=authenticator, auth_require_tls=False,
                         auth_exclude_mechanism=["CRAM-MD5"])
        elif name == "tlsplainlogin":
            extra = dict(tls_context=context, authenticator=authenticator, require_starttls=False,
                         auth_required=False, auth_require_tls=True, auth_exclude_mechanism=["CRAM-MD5"])
        elif name == "recorded":
            extra = dict(authenticator=authenticator, auth_require_tls=False)
        controller = ScenarioController(classes[name], handler, hostname="127.0.0.1", port=int(port),
                                        server_hostname="localhost", ready_timeout=10, **extra)
        controllers.append(controller)
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
    for controller in controllers:
        controller.start()
    print("READY", flush=True)
    signal.sigwait({signal.SIGTERM, signal.SIGINT})
    for controller in controllers:
        controller.stop()


if __name__ == "__main__":
    main()
