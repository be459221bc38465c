#!/usr/bin/env python3
"""Runs every benchmark of the optimised tree beside its peer and prints one line per
figure: ours, the peer's, and the ratio ours/peer of the speeds (above 1: ours is faster),
measured in this run on the same input. Called by scripts/bench.

    run_bench.py BUILD_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PEERS = os.path.join(ROOT, 'tests', 'tools', 'mail_peers', 'peers')
MIB = 1024 * 1024
BUDGET = 1 / 60 / 100  # 1 % of a 60 Hz frame


def figures(command):
    """The "name value" lines a benchmark program prints."""
    result = subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True)
    values = {}
    for line in result.stdout.splitlines():
        name, value = line.split()
        values[name] = float(value)
    return values


def best_of_turns(commands, key, rounds, before=lambda: None):
    """The programs take turns, `rounds` times, and each keeps its best (fewest seconds): a turn
    that the rest of a shared machine slowed is made up by another, for ours and the peer's
    alike. `before` runs ahead of every turn."""
    best = [None] * len(commands)
    for _ in range(rounds):
        for i, command in enumerate(commands):
            before()
            seconds = figures(command)[key]
            best[i] = seconds if best[i] is None else min(best[i], seconds)
    return best


def line(what, ours, peer_name, peer, unit, higher_is_better=True):
    ratio = ours / peer if higher_is_better else peer / ours
    print('%-44s ours %10s  %-14s %10s  %6.2f' % (what, '%.1f %s' % (ours, unit), peer_name,
                                                  '%.1f %s' % (peer, unit), ratio), flush=True)


def mime(build, work, rounds=8):
    corpus = os.path.join(work, 'corpus')
    if not os.path.isdir(corpus):
        subprocess.run([sys.executable, os.path.join(HERE, 'make_corpus.py'), corpus, '3000'], check=True,
                       stdout=subprocess.DEVNULL)
    size = sum(os.path.getsize(os.path.join(corpus, f)) for f in os.listdir(corpus))
    count = len(os.listdir(corpus))
    # the reader and GMime take turns of three runs each
    ours, gmime = best_of_turns([[os.path.join(build, 'mime_bench'), corpus, '3'],
                                 [os.path.join(build, 'gmime_mime'), corpus, '3']], 'mime', rounds)
    python = figures([sys.executable, os.path.join(HERE, 'peers', 'email_mime.py'), corpus, '1'])['mime']
    what = 'MIME parse+decode, %d msgs %.0f MiB' % (count, size / MIB)
    line(what, size / MIB / ours, 'GMime 3', size / MIB / gmime, 'MiB/s')
    line(what, size / MIB / ours, 'Python email', size / MIB / python, 'MiB/s')


def codecs(build):
    ours = figures([os.path.join(build, 'codec_bench'), '5'])
    openssl = figures([os.path.join(build, 'openssl_codecs'), '5'])
    gmime = figures([os.path.join(build, 'gmime_codecs'), '5'])
    size = 64
    memcpy = size / ours['memcpy']
    names = {'b64_encode': 'base64 encode 64 MiB', 'b64_decode': 'base64 decode 64 MiB',
             'b64_decode_lines': 'base64 decode 64 MiB, 76-char lines'}
    for key, what in names.items():
        line(what, size / ours[key], 'OpenSSL EVP', size / openssl[key], 'MiB/s')
        line(what, size / ours[key], 'memcpy', memcpy, 'MiB/s')
    line('quoted-printable encode 64 MiB text', size / ours['qp_encode'], 'GMime QP', size / gmime['qp_encode'],
         'MiB/s')
    line('quoted-printable decode 64 MiB text', size / ours['qp_decode'], 'memcpy', memcpy, 'MiB/s')


def empty_sinks(peers):
    """Removes what the sinks delivered, so that every run meets them as the first did."""
    for folder in ('smtp-out', os.path.join('mail', 'exim', 'new'), os.path.join('mail', 'exim', 'cur')):
        path = os.path.join(peers, folder)
        if os.path.isdir(path):
            for name in os.listdir(path):
                os.remove(os.path.join(path, name))


def smtp(build, work, rounds=3):
    messages = os.path.join(work, 'reports')
    shutil.rmtree(messages, ignore_errors=True)
    os.makedirs(messages)
    subprocess.run([os.path.join(build, 'smtp_bench'), 'compose', messages], check=True)
    peers = os.path.join(work, 'peers')
    subprocess.run(['bash', PEERS, 'start', peers, 'smtp', 'exim'], check=True, stdout=subprocess.DEVNULL)
    try:
        facts = dict(l.strip().split('=', 1) for l in open(os.path.join(peers, 'peers.txt')) if '=' in l)
        for sink, port in (('aiosmtpd', facts['smtp_port']), ('exim', facts['exim_port'])):
            # the two clients take turns, each against emptied sinks
            ours, python = best_of_turns([[os.path.join(build, 'smtp_bench'), 'send', port, '1'],
                                          [sys.executable, os.path.join(HERE, 'peers', 'smtplib_send.py'), messages,
                                           port, '1']], 'smtp', rounds, lambda: empty_sinks(peers))
            line('SMTP 250 report messages to %s' % sink, 250 / ours, 'smtplib', 250 / python, 'msg/s')
    finally:
        subprocess.run(['bash', PEERS, 'stop', peers], check=True)


def full_class(build, work):
    ours = figures([os.path.join(build, 'class_bench'), work, '50'])
    us = 1e6
    for key, what in (('class_read', 'full class read (file and decode)'),
                      ('class_decode', 'full class decode (from memory)'),
                      ('class_recount', 'full class RecountScoresAndGrades'),
                      ('class_write', 'full class write (encode and file)'),
                      ('class_encode', 'full class encode (to memory)')):
        line(what, ours[key] * us, 'budget', BUDGET * us, 'us', higher_is_better=False)


def main():
    build, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    print('%-44s %-15s  %-25s  %s' % ('figure', 'ours', 'peer', 'ours/peer (speed)'))
    mime(build, work)
    codecs(build)
    smtp(build, work)
    full_class(build, work)


if __name__ == '__main__':
    main()
