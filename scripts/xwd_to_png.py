#!/usr/bin/env python3
"""Converts an X window dump (the screen file Xvfb keeps with -fbdir) to a PNG.

Usage: xwd_to_png.py SCREEN.xwd OUTPUT.png
Reads 24- and 32-bit TrueColor dumps of either byte order; Python's standard library only.
"""
import struct
import sys
import zlib

HEADER_FIELDS = (
    "header_size file_version pixmap_format pixmap_depth pixmap_width pixmap_height "
    "xoffset byte_order bitmap_unit bitmap_bit_order bitmap_pad bits_per_pixel "
    "bytes_per_line visual_class red_mask green_mask blue_mask bits_per_rgb "
    "colormap_entries ncolors window_width window_height window_x window_y "
    "window_bdrwidth").split()


def shift_of(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def read_xwd(data):
    header = dict(zip(HEADER_FIELDS, struct.unpack(">25I", data[:100])))
    if header["file_version"] != 7 or header["bits_per_pixel"] not in (24, 32):
        raise ValueError("not a 24- or 32-bit X window dump")
    width, height = header["pixmap_width"], header["pixmap_height"]
    stride, step = header["bytes_per_line"], header["bits_per_pixel"] // 8
    start = header["header_size"] + 12 * header["ncolors"]
    order = "<" if header["byte_order"] == 0 else ">"
    masks = [header["red_mask"], header["green_mask"], header["blue_mask"]]
    shifts = [shift_of(m) for m in masks]
    rows = []
    for y in range(height):
        line = data[start + y * stride: start + y * stride + width * step]
        row = bytearray()
        for x in range(0, width * step, step):
            chunk = line[x:x + step]
            if step == 3:
                chunk += b"\0"
            (value,) = struct.unpack(order + "I", chunk)
            row += bytes((value & m) >> s for m, s in zip(masks, shifts))
        rows.append(bytes(row))
    return width, height, rows


def png_chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(png_chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(png_chunk(b"IEND", b""))


def main():
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_xwd(f.read())
    write_png(sys.argv[2], width, height, rows)


if __name__ == "__main__":
    main()
