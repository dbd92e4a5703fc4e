#!/usr/bin/env python3
"""Compares two PNG pictures of one size pixel by pixel, or every PNG of one folder with the
one of the same name in another: a pixel differs when any of its red, green and blue channels
differs by more than the tolerance (0-255). Prints the share of differing pixels per picture and
exits with 1 when a share is above --most (a share, 0-1), or when a picture is missing or of
another size.

Usage: tools/compare_pictures.py BEFORE AFTER [--tolerance 8] [--most 0.01]
"""
import argparse
import os
import struct
import sys
import zlib


def read_png(path):
    """Width, height and the RGB bytes of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG file')
    pos, idat = 8, []
    width = height = channels = None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f'{path}: only 8-bit RGB or RGBA without interlacing')
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat.append(body)
        elif kind == b'IEND':
            break
    raw = zlib.decompress(b''.join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + (left + previous[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    rgb = bytearray()
    for line in rows:
        if channels == 3:
            rgb += line
        else:
            for i in range(0, stride, 4):
                rgb += line[i:i + 3]
    return width, height, bytes(rgb)


def differing_share(before, after, tolerance):
    w0, h0, a = read_png(before)
    w1, h1, b = read_png(after)
    if (w0, h0) != (w1, h1):
        raise ValueError(f'{after}: {w1}x{h1}, but {before} is {w0}x{h0}')
    differing = 0
    for i in range(0, len(a), 3):
        if (abs(a[i] - b[i]) > tolerance or abs(a[i + 1] - b[i + 1]) > tolerance
                or abs(a[i + 2] - b[i + 2]) > tolerance):
            differing += 1
    return differing, w0 * h0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('before')
    parser.add_argument('after')
    parser.add_argument('--tolerance', type=int, default=8)
    parser.add_argument('--most', type=float, default=0.01)
    args = parser.parse_args()
    if os.path.isdir(args.before):
        names = sorted(n for n in os.listdir(args.before) if n.endswith('.png'))
        pairs = [(os.path.join(args.before, n), os.path.join(args.after, n)) for n in names]
    else:
        pairs = [(args.before, args.after)]
    worst = 0.0
    failed = False
    for before, after in pairs:
        try:
            differing, pixels = differing_share(before, after, args.tolerance)
        except (OSError, ValueError) as e:
            print(f'{after}: {e}')
            failed = True
            continue
        share = differing / pixels
        worst = max(worst, share)
        print(f'{os.path.basename(after)}: {differing} of {pixels} pixels ({100 * share:.4f} %) '
              f'differ by more than {args.tolerance}')
    print(f'largest share: {100 * worst:.4f} %')
    return 1 if failed or worst > args.most else 0


if __name__ == '__main__':
    sys.exit(main())
