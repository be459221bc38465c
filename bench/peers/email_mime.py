#!/usr/bin/env python3
"""The peer of mime_bench in Python's email package: every message of DIR parsed, every
header field of the message decoded, every leaf part's payload decoded. Prints
"mime <seconds>" (best of the runs) and the bytes decoded.

    email_mime.py DIR [RUNS]
"""
import os
import sys
import time
from email import policy
from email.parser import BytesParser


def read_message(parser, data):
    message = parser.parsebytes(data)
    decoded = sum(len(str(value)) for value in message.values())
    for part in message.walk():
        if not part.is_multipart():
            decoded += len(part.get_payload(decode=True) or b'')
    return decoded


def main():
    folder = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    messages = []
    for name in sorted(os.listdir(folder)):
        if name.endswith('.eml'):
            with open(os.path.join(folder, name), 'rb') as f:
                messages.append(f.read())
    parser = BytesParser(policy=policy.default)
    best, decoded = None, 0
    for _ in range(runs):
        start = time.perf_counter()
        decoded = sum(read_message(parser, data) for data in messages)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print('mime %.9f\nmime_decoded %d' % (best, decoded))


if __name__ == '__main__':
    main()
