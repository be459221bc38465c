#!/usr/bin/env python3
"""Draws the program's document icon, its four cursors and the About picture.

Usage: make_images.py OUTPUT_FOLDER
Writes DocIcon.ico, PickCursor.cur, HandCursor.cur, DragCursor.cur, CopyCursor.cur and
Splash.bmp in the formats the resource compiler takes (Python's standard library only).
"""
import os
import struct
import sys

SIZE = 32

# Cursors are drawn as text: X black, . white, anything else transparent.
PICK = """
      XX
     X..X
     X..X
     X..X
     X..XXX
     X..X..XXX
     X..X..X..XX
  XX X..X..X..X.X
 X..XX........X.X
 X...X..........X
  X.............X
   X............X
   X...........X
    X..........X
    X.........X
     X........X
     X........X
     XXXXXXXXXX
"""

HAND = """
        XX
    XX X..XXX
   X..XX..X..X
   X..XX..X..X XX
    X..X..X..XX..X
    X..X..X..X..X
  XX X........X..X
 X..XX...........X
 X...X..........X
  X.............X
   X............X
   X...........X
    X..........X
    X.........X
     X........X
     X........X
     XXXXXXXXXX
"""

DRAG = """



    XX XX XX
   X..X..X..XX
   X.........X.X
  XX...........X
 X..X..........X
 X.............X
  X............X
   X...........X
   X...........X
    X..........X
    X.........X
     X........X
     X........X
     XXXXXXXXXX
"""

COPY_MARK = """
                 XXXXXXXXX
                 X.......X
                 X...X...X
                 X...X...X
                 X.XXXXX.X
                 X...X...X
                 X...X...X
                 X.......X
                 XXXXXXXXX
"""


def art_rows(art):
    rows = art.split("\n")[1:]
    return (rows + [""] * SIZE)[:SIZE]


def overlay(base, top, down):
    rows = [list(r.ljust(SIZE)) for r in art_rows(base)]
    for y, line in enumerate(art_rows(top)):
        for x, ch in enumerate(line):
            if ch in "X." and y + down < SIZE:
                rows[y + down][x] = ch
    return "\n" + "\n".join("".join(r) for r in rows)


def bitmap_header(width, height, bits, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0, 0, 0)


def one_bit_plane(is_set):
    """1 bit per pixel, bottom row first, rows padded to 4 bytes."""
    data = bytearray()
    for y in reversed(range(SIZE)):
        row = 0
        for x in range(SIZE):
            if is_set(x, y):
                row |= 1 << (SIZE - 1 - x)
        data += row.to_bytes(4, "big")
    return bytes(data)


def and_mask(opaque):
    """The AND mask: a set bit is transparent."""
    return one_bit_plane(lambda x, y: not opaque(x, y))


def cursor_file(art, hotspot):
    rows = [r.ljust(SIZE)[:SIZE] for r in art_rows(art)]
    xor = one_bit_plane(lambda x, y: rows[y][x] == ".")
    mask = and_mask(lambda x, y: rows[y][x] in "X.")
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = bitmap_header(SIZE, SIZE * 2, 1, len(xor) + len(mask)) + palette + bytes(xor) + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hotspot[0], hotspot[1], len(image), 22)
    return directory + entry + image


def icon_pixel(x, y):
    """The document icon: a ruled page with a folded corner and a green check mark."""
    if x < 5 or x > 26 or y < 2 or y > 29:
        return None
    fold = x - 20 > y - 2          # the cut-off top right corner
    if fold and x - 20 > y - 1:
        return None
    if fold or x - 20 == y - 2:
        return (128, 128, 128)
    if x in (5, 26) or y in (2, 29) or (x >= 20 and x - 20 == y - 2):
        return (64, 64, 64)
    # check mark
    if 9 <= x <= 13 and abs((y - 18) - (x - 9)) <= 1:
        return (0, 150, 0)
    if 13 <= x <= 22 and abs((y - 22) + (x - 13)) <= 1:
        return (0, 150, 0)
    if y % 4 == 0 and 8 <= x <= 23:
        return (90, 130, 220)
    return (255, 255, 255)


def icon_file():
    pixels = bytearray()
    for y in reversed(range(SIZE)):
        for x in range(SIZE):
            colour = icon_pixel(x, y)
            if colour is None:
                pixels += b"\0\0\0\0"
            else:
                r, g, b = colour
                pixels += bytes((b, g, r, 255))
    mask = and_mask(lambda x, y: icon_pixel(x, y) is not None)
    image = bitmap_header(SIZE, SIZE * 2, 32, len(pixels) + len(mask)) + bytes(pixels) + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + entry + image


def splash_file(width=360, height=220):
    """A calm blue gradient with an open book; the program writes its version over it."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            t = y / (height - 1)
            r, g, b = int(40 + 150 * t), int(70 + 140 * t), int(150 + 100 * t)
            # the book: two pages either side of the spine, above the text lines
            cx, top = width // 2, 24
            if top <= y <= top + 60 and abs(x - cx) <= 70:
                page_top = top + (70 - abs(x - cx)) // 10   # pages dip into the spine
                if y >= page_top:
                    r, g, b = (250, 248, 240) if abs(x - cx) > 1 else (120, 90, 60)
                    if abs(x - cx) > 10 and (y - page_top) % 8 == 6 and abs(x - cx) < 62:
                        r, g, b = (150, 170, 210)
            row += bytes((b, g, r))
        data += row + b"\0" * (row_size - len(row))
    info = bitmap_header(width, height, 24, len(data))
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + bytes(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "DocIcon.ico": icon_file(),
        "PickCursor.cur": cursor_file(PICK, (7, 1)),
        "HandCursor.cur": cursor_file(HAND, (9, 8)),
        "DragCursor.cur": cursor_file(DRAG, (9, 8)),
        "CopyCursor.cur": cursor_file(overlay(DRAG, COPY_MARK, 16), (9, 8)),
        "Splash.bmp": splash_file(),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
