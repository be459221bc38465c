#!/usr/bin/env python3
"""The MIME corpus of the benchmark: the messages of the tests' generator
(tests/tools/mime_roundtrip.py) and the awkward messages of tests/fixtures/mime, then
generated messages in the same style until there are COUNT: nested multiparts, attachments
in base64 and quoted-printable, encoded header fields, several character sets.

    make_corpus.py DIR [COUNT]

Writes DIR/NNNNN.eml; the same COUNT always gives the same bytes.
"""
import os
import random
import sys
from email import policy
from email.message import EmailMessage, MIMEPart

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, 'tests', 'tools'))
import mime_roundtrip  # noqa: E402

SEED = 20261213
NAMES = ['Élodie Moreau', 'Jürgen Groß', 'Ольга Петрова', 'Zoë Brontë', 'Ana Muñoz', 'Sam Lee',
         'Łukasz Żak', '田中 太郎', 'Chris O\'Neil', 'Maëlle Dupré']
WORDS = ('grade report term assignment average science history algebra essay quiz lab '
         'attendance comment notes résumé Übung élève Ноябрь 成績 😀').split()
CHARSETS = [('utf-8', None), ('iso-8859-1', 'latin-1'), ('windows-1252', 'cp1252'), ('iso-8859-2', None),
            ('koi8-r', None)]


def sentence(rng, count):
    return ' '.join(rng.choice(WORDS) for _ in range(count))


def text_for(rng, charset, codec):
    lines = []
    for _ in range(rng.randrange(5, 60)):
        line = sentence(rng, rng.randrange(3, 18))
        try:
            line.encode(codec or charset)
        except UnicodeEncodeError:
            line = line.encode('ascii', 'ignore').decode()
        lines.append(line)
    return '\n'.join(lines) + '\n'


def attachment(rng, message, index):
    kind = rng.randrange(3)
    name = '%s %d.%s' % (rng.choice(['bulletin', 'Übung', 'relevé', 'notes', 'оценки']), index,
                         ['pdf', 'txt', 'csv'][kind])
    if kind == 0:
        data = rng.randbytes(rng.randrange(1000, 40000))
        message.add_attachment(data, maintype='application', subtype='pdf', filename=name)
    else:
        text = '\n'.join(','.join(sentence(rng, 2) for _ in range(6)) for _ in range(rng.randrange(20, 150)))
        # text attachments go as quoted-printable: many 8-bit characters and long lines
        message.add_attachment(text, subtype='csv' if kind == 2 else 'plain', filename=name,
                               cte='quoted-printable')


def generated(rng):
    charset, codec = rng.choice(CHARSETS)
    m = EmailMessage()
    m['From'] = '%s <teacher%d@example.org>' % (rng.choice(NAMES), rng.randrange(100))
    m['To'] = ', '.join('%s <p%d@example.net>' % (rng.choice(NAMES), rng.randrange(1000))
                        for _ in range(rng.randrange(1, 4)))
    m['Subject'] = sentence(rng, rng.randrange(3, 12))
    m['X-Note'] = sentence(rng, rng.randrange(2, 8))
    m.set_content(text_for(rng, charset, codec), charset=charset,
                  cte=rng.choice(['quoted-printable', 'base64', '8bit']))
    if rng.random() < 0.5:
        m.add_alternative('<html><body><p>%s</p><table>%s</table></body></html>\n' %
                          (sentence(rng, 30), ''.join('<tr><td>%s</td><td>%d</td></tr>' %
                                                      (sentence(rng, 2), rng.randrange(100))
                                                      for _ in range(rng.randrange(5, 50)))),
                          subtype='html', cte='quoted-printable')
        if rng.random() < 0.4:
            m.get_payload()[1].add_related(rng.randbytes(rng.randrange(500, 20000)), 'image', 'png',
                                           cid='<logo%d@example.org>' % rng.randrange(1000))
    for i in range(rng.choice([0, 0, 1, 1, 2, 3])):
        attachment(rng, m, i)
    if rng.random() < 0.15:
        inner = MIMEPart()
        inner.set_content(text_for(rng, 'utf-8', None))
        for level in range(rng.randrange(1, 5)):
            outer = MIMEPart()
            outer.make_mixed()
            outer.attach(inner)
            outer.add_attachment(rng.randbytes(300), maintype='application', subtype='octet-stream',
                                 filename='level%d.dat' % level)
            inner = outer
        if m.get_content_subtype() != 'mixed':
            m.make_mixed()
        m.attach(inner)
    return m.as_bytes(policy=policy.SMTP)


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    os.makedirs(out, exist_ok=True)
    messages = [data for _, data in mime_roundtrip.python_messages()]
    fixtures = os.path.join(ROOT, 'tests', 'fixtures', 'mime')
    for name in sorted(os.listdir(fixtures)):
        if name.endswith('.eml'):
            with open(os.path.join(fixtures, name), 'rb') as f:
                messages.append(f.read())
    rng = random.Random(SEED)
    while len(messages) < count:
        messages.append(generated(rng))
    for i, data in enumerate(messages[:count]):
        with open(os.path.join(out, '%05d.eml' % i), 'wb') as f:
            f.write(data)
    print('%d messages, %d bytes' % (count, sum(len(m) for m in messages[:count])))


if __name__ == '__main__':
    main()
