"""Decodes the PNG files that Chromium and rsvg-convert write (8-bit RGB or
RGBA, not interlaced), enough to count the pixels of a colour in a
screenshot or a rendered picture."""
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def pixels(data):
    """(width, height, rows): each row a bytes object of RGB(A) samples."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unsupported PNG layout")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                row[i] = (row[i] + _paeth(left, up, corner)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, step, rows


def count_colour(data, rgb, tolerance=12):
    """How many pixels are within `tolerance` of `rgb` in each sample, and in
    how many distinct columns they stand."""
    width, height, step, rows = pixels(data)
    count, columns = 0, set()
    for row in rows:
        for x in range(width):
            r, g, b = row[x * step:x * step + 3]
            if (abs(r - rgb[0]) <= tolerance and abs(g - rgb[1]) <= tolerance
                    and abs(b - rgb[2]) <= tolerance):
                count += 1
                columns.add(x)
    return count, len(columns)
