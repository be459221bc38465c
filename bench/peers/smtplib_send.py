#!/usr/bin/env python3
"""The peer of smtp_bench send: Python's smtplib sending the same messages (DIR/*.eml, as
smtp_bench compose wrote them) over one connection to the same sink, From and To as the
messages give them. Prints "smtp <seconds>" (best of the runs).

    smtplib_send.py DIR PORT [RUNS]
"""
import os
import smtplib
import sys
import time
from email.parser import BytesHeaderParser
from email.utils import getaddresses


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    messages = []
    for name in sorted(os.listdir(folder)):
        if name.endswith('.eml'):
            with open(os.path.join(folder, name), 'rb') as f:
                data = f.read()
            header = BytesHeaderParser().parsebytes(data)
            sender = getaddresses([header['From']])[0][1]
            recipients = [a for _, a in getaddresses(header.get_all('To', []))]
            messages.append((sender, recipients, data))
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        with smtplib.SMTP('127.0.0.1', port, local_hostname='bench.example.org') as smtp:
            for sender, recipients, data in messages:
                smtp.sendmail(sender, recipients, data)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print('smtp %.9f' % best)


if __name__ == '__main__':
    main()
