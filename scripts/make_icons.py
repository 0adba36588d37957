#!/usr/bin/env python3
"""Draws the program's icons and writes them as PNG files into src/images/.

Only the standard library is used (zlib for the PNG data), so the pictures can
be redrawn anywhere:  python3 scripts/make_icons.py

Every picture is built from a few filled shapes, each given as a test of
whether a point lies inside it; a pixel's coverage is the share of a grid of
sample points inside the shape, which gives smooth edges.
"""

import math
import os
import struct
import zlib

SAMPLES = 5  # sample points per pixel in each direction


# --- shapes: functions (x, y) -> bool, in pixel units ---------------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y):
                t = (y - ay) / (by - ay)
                if x < ax + t * (bx - ax):
                    hit = not hit
        return hit
    return inside


def line(x0, y0, x1, y1, width):
    """A thick segment with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    half = width / 2.0

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def arc(cx, cy, r, width, start_deg, end_deg):
    """A ring segment, angles counted clockwise from twelve o'clock."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2.0:
            return False
        a = math.degrees(math.atan2(x - cx, -(y - cy))) % 360.0
        if start_deg <= end_deg:
            return start_deg <= a <= end_deg
        return a >= start_deg or a <= end_deg
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def rotated(shape, cx, cy, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + c * dx + s * dy, cy - s * dx + c * dy)
    return inside


# --- colours ---------------------------------------------------------------

def rgb(hex_text, alpha=255):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, alpha)


def vgrad(top, bottom, y0, y1):
    """A colour that runs from top (at y0) to bottom (at y1)."""
    def colour(x, y):
        t = max(0.0, min(1.0, (y - y0) / float(y1 - y0)))
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return colour


def radial(inner, outer, cx, cy, r):
    def colour(x, y):
        t = max(0.0, min(1.0, math.hypot(x - cx, y - cy) / r))
        return tuple(round(a + (b - a) * t) for a, b in zip(inner, outer))
    return colour


# --- the canvas ----------------------------------------------------------------

class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def fill(self, shape, colour):
        paint = colour if callable(colour) else (lambda x, y, c=colour: c)
        step = 1.0 / SAMPLES
        offsets = [(i + 0.5) * step for i in range(SAMPLES)]
        total = SAMPLES * SAMPLES
        for py in range(self.h):
            for px in range(self.w):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if shape(px + ox, py + oy):
                            hits += 1
                if not hits:
                    continue
                r, g, b, a = paint(px + 0.5, py + 0.5)
                a = a / 255.0 * hits / total
                self._over(px, py, r / 255.0, g / 255.0, b / 255.0, a)

    def _over(self, x, y, r, g, b, a):
        dr, dg, db, da = self.px[y][x]
        out = a + da * (1.0 - a)
        if out <= 0.0:
            return
        self.px[y][x] = (
            (r * a + dr * da * (1.0 - a)) / out,
            (g * a + dg * da * (1.0 - a)) / out,
            (b * a + db * da * (1.0 - a)) / out,
            out,
        )

    def rgba_rows(self):
        rows = []
        for row in self.px:
            out = bytearray()
            for r, g, b, a in row:
                out += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
            rows.append(bytes(out))
        return rows


# --- PNG files -------------------------------------------------------------------

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_rgba_png(path, canvas):
    raw = b"".join(b"\x00" + row for row in canvas.rgba_rows())
    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", header))
        f.write(_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(_chunk(b"IEND", b""))


def write_palette_png(path, canvas, colours, backdrop):
    """An indexed picture of at most `colours` colours; index 0 is transparent.

    Edge pixels are blended over `backdrop` (a light window colour) so that
    the picture keeps smooth edges with on/off transparency.
    """
    pixels = []
    for row in canvas.px:
        out = []
        for r, g, b, a in row:
            if a < 0.35:
                out.append(None)
            else:
                out.append(tuple(round((c * a + k / 255.0 * (1.0 - a)) * 255) for c, k in zip((r, g, b), backdrop)))
        pixels.append(out)
    opaque = [p for row in pixels for p in row if p is not None]
    palette = _kmeans(opaque, colours - 1)
    index_rows = []
    for row in pixels:
        out = bytearray()
        for p in row:
            out.append(0 if p is None else 1 + min(range(len(palette)), key=lambda i: _dist(p, palette[i])))
        index_rows.append(bytes(out))
    plte = bytes(backdrop) + b"".join(bytes(c) for c in palette)
    raw = b"".join(b"\x00" + row for row in index_rows)
    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 3, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", header))
        f.write(_chunk(b"PLTE", plte))
        f.write(_chunk(b"tRNS", b"\x00"))
        f.write(_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(_chunk(b"IEND", b""))


def _dist(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def _kmeans(points, k):
    counts = {}
    for p in points:
        counts[p] = counts.get(p, 0) + 1
    unique = sorted(counts, key=lambda p: (-counts[p], p))
    if len(unique) <= k:
        return unique
    # Start from well-spread frequent colours: deterministic, so reruns give
    # the same file.
    centres = [unique[0]]
    while len(centres) < k:
        centres.append(max(unique, key=lambda p: min(_dist(p, c) for c in centres) * counts[p] ** 0.25))
    for _ in range(12):
        sums = [[0, 0, 0, 0] for _ in centres]
        for p, n in counts.items():
            i = min(range(len(centres)), key=lambda j: _dist(p, centres[j]))
            s = sums[i]
            s[0] += p[0] * n
            s[1] += p[1] * n
            s[2] += p[2] * n
            s[3] += n
        centres = [tuple(round(s[c] / s[3]) for c in range(3)) if s[3] else centres[i]
                   for i, s in enumerate(sums)]
    return centres


# --- the pictures ------------------------------------------------------------------

DARK = rgb("#2e3436")
WHITE = rgb("#ffffff")
BLUE_HI, BLUE, BLUE_DARK = rgb("#8fb8e8"), rgb("#3465a4"), rgb("#1f3f6e")
GREEN_HI, GREEN, GREEN_DARK = rgb("#a6e36f"), rgb("#4e9a06"), rgb("#2f5f03")
RED_HI, RED, RED_DARK = rgb("#f57373"), rgb("#cc1f1f"), rgb("#7a0f0f")
ORANGE_HI, ORANGE, ORANGE_DARK = rgb("#fcd17a"), rgb("#e08a00"), rgb("#8a5200")
GREY_HI, GREY, GREY_DARK = rgb("#f4f4f2"), rgb("#babdb6"), rgb("#555753")


def round_badge(size, hi, mid, dark, margin):
    """A shaded disc with a dark rim: the base of the round icons."""
    c = Canvas(size, size)
    r = size / 2.0 - margin
    m = size / 2.0
    c.fill(circle(m, m, r), dark)
    c.fill(circle(m, m, r - max(1.0, size / 24.0)), radial(hi, mid, m - r * 0.35, m - r * 0.45, r * 1.6))
    return c, m, r


def letter_i(c, m, r, colour):
    c.fill(circle(m, m - r * 0.48, r * 0.14), colour)
    c.fill(rrect(m - r * 0.12, m - r * 0.22, m + r * 0.12, m + r * 0.62, r * 0.05), colour)


def info(size):
    c, m, r = round_badge(size, BLUE_HI, BLUE, BLUE_DARK, 0.8)
    letter_i(c, m, r, WHITE)
    return c


def err(size):
    c, m, r = round_badge(size, RED_HI, RED, RED_DARK, 1.0)
    c.fill(rrect(m - r * 0.13, m - r * 0.62, m + r * 0.13, m + r * 0.22, r * 0.1), WHITE)
    c.fill(circle(m, m + r * 0.48, r * 0.14), WHITE)
    return c


def start(size):
    """OK, Yes, Accept: a green tick."""
    c = Canvas(size, size)
    s = size / 24.0
    tick = [(3 * s, 12.5 * s), (9.5 * s, 19 * s), (21 * s, 6 * s)]
    for width, colour in ((5.2 * s, GREEN_DARK), (3.2 * s, GREEN)):
        c.fill(union(line(*tick[0], *tick[1], width), line(*tick[1], *tick[2], width)), colour)
    return c


def stop(size):
    """No, Cancel, Reject: a red disc with a cross."""
    c, m, r = round_badge(size, RED_HI, RED, RED_DARK, 1.0)
    d = r * 0.42
    w = r * 0.26
    c.fill(union(line(m - d, m - d, m + d, m + d, w), line(m - d, m + d, m + d, m - d, w)), WHITE)
    return c


def eye(size):
    c = Canvas(size, size)
    m = size / 2.0
    outline = ellipse(m, m, size * 0.47, size * 0.30)
    c.fill(outline, DARK)
    c.fill(ellipse(m, m, size * 0.40, size * 0.23), WHITE)
    c.fill(circle(m, m, size * 0.21), BLUE)
    c.fill(circle(m, m, size * 0.10), DARK)
    c.fill(circle(m - size * 0.07, m - size * 0.07, size * 0.05), WHITE)
    return c


def properties(size):
    """Change IP: a sheet of settings with a pencil."""
    c = Canvas(size, size)
    s = size / 24.0
    c.fill(rrect(3 * s, 2 * s, 17 * s, 22 * s, 1.2 * s), GREY_DARK)
    c.fill(rect(4 * s, 3 * s, 16 * s, 21 * s), vgrad(WHITE, GREY_HI, 3 * s, 21 * s))
    for i in range(5):
        y = (6.5 + 3 * i) * s
        c.fill(rect(6 * s, y, (14 if i % 2 else 12) * s, y + 1.2 * s), GREY)
    pencil = rotated(rect(10 * s, 11 * s, 26 * s, 15 * s), 18 * s, 13 * s, 50)
    c.fill(pencil, ORANGE_DARK)
    c.fill(rotated(rect(11 * s, 11.8 * s, 25.5 * s, 14.2 * s), 18 * s, 13 * s, 50), ORANGE)
    tip = rotated(polygon([(10 * s, 11 * s), (10 * s, 15 * s), (6.5 * s, 13 * s)]), 18 * s, 13 * s, 50)
    c.fill(tip, rgb("#e9c29a"))
    c.fill(rotated(circle(7.3 * s, 13 * s, 0.9 * s), 18 * s, 13 * s, 50), DARK)
    return c


def gear(c, cx, cy, r_out, r_in, teeth, hole, colour_dark, colour):
    def teeth_shape(rr_out, rr_in):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if d <= rr_in:
                return True
            if d > rr_out:
                return False
            a = (math.atan2(y - cy, x - cx) / (2 * math.pi) * teeth) % 1.0
            return 0.25 <= a <= 0.75
        return inside
    c.fill(minus(teeth_shape(r_out, r_in), circle(cx, cy, hole)), colour_dark)
    k = max(0.9, r_out / 10.0)
    c.fill(minus(teeth_shape(r_out - k, r_in - k), circle(cx, cy, hole + k)),
           radial(colour, rgb("#888a85"), cx - r_out * 0.3, cy - r_out * 0.3, r_out * 1.6))


def preferences(size):
    c = Canvas(size, size)
    m = size / 2.0
    gear(c, m, m, size * 0.48, size * 0.34, 8, size * 0.13, GREY_DARK, rgb("#d3d7cf"))
    return c


def power(size):
    """Reset Switch: the power symbol on an orange disc."""
    c, m, r = round_badge(size, ORANGE_HI, ORANGE, ORANGE_DARK, 0.8)
    c.fill(arc(m, m + r * 0.06, r * 0.5, r * 0.2, 40, 320), WHITE)
    c.fill(line(m, m - r * 0.62, m, m - r * 0.02, r * 0.2), WHITE)
    return c


def table(size):
    c = Canvas(size, size)
    s = size / 24.0
    c.fill(rect(2 * s, 3 * s, 22 * s, 21 * s), GREY_DARK)
    c.fill(rect(3 * s, 4 * s, 21 * s, 20 * s), WHITE)
    c.fill(rect(3 * s, 4 * s, 21 * s, 8 * s), vgrad(BLUE_HI, BLUE, 4 * s, 8 * s))
    for x in (9 * s, 15 * s):
        c.fill(rect(x, 4 * s, x + 1 * s, 20 * s), GREY_DARK)
    for y in (8 * s, 12 * s, 16 * s):
        c.fill(rect(3 * s, y, 21 * s, y + 1 * s), GREY_DARK)
    return c


def chip(size):
    """Firmware: a memory chip with its pins."""
    c = Canvas(size, size)
    s = size / 32.0
    for i in range(6):
        x = (7 + 3.6 * i) * s
        c.fill(rect(x, 3 * s, x + 1.8 * s, 29 * s), GREY)
    c.fill(rrect(4 * s, 7 * s, 28 * s, 25 * s, 2 * s), DARK)
    c.fill(rrect(5 * s, 8 * s, 27 * s, 24 * s, 1.5 * s), vgrad(rgb("#6b6f6a"), rgb("#3a3d3b"), 8 * s, 24 * s))
    c.fill(circle(8.5 * s, 11.5 * s, 1.5 * s), GREY_DARK)
    c.fill(rect(10 * s, 15 * s, 24 * s, 16.5 * s), GREY)
    c.fill(rect(10 * s, 19 * s, 20 * s, 20.5 * s), GREY)
    return c


def exit_door(size):
    c = Canvas(size, size)
    s = size / 32.0
    c.fill(rect(4 * s, 3 * s, 20 * s, 29 * s), rgb("#5c3a1a"))
    c.fill(rect(5.5 * s, 4.5 * s, 18.5 * s, 27.5 * s), vgrad(rgb("#c17d11"), rgb("#8f5902"), 4 * s, 28 * s))
    c.fill(circle(16 * s, 16 * s, 1.4 * s), rgb("#fce94f"))
    arrow = polygon([(14 * s, 13.5 * s), (23 * s, 13.5 * s), (23 * s, 9 * s), (30.5 * s, 16 * s),
                     (23 * s, 23 * s), (23 * s, 18.5 * s), (14 * s, 18.5 * s)])
    c.fill(arrow, RED_DARK)
    inner = polygon([(15.2 * s, 14.6 * s), (24.1 * s, 14.6 * s), (24.1 * s, 11.6 * s), (28.9 * s, 16 * s),
                     (24.1 * s, 20.4 * s), (24.1 * s, 17.4 * s), (15.2 * s, 17.4 * s)])
    c.fill(inner, RED)
    return c


def connect(size):
    """Direct connection: a plug going into a unit's socket."""
    c = Canvas(size, size)
    s = size / 48.0
    # The unit.
    c.fill(rrect(22 * s, 8 * s, 45 * s, 40 * s, 3 * s), BLUE_DARK)
    c.fill(rrect(23.5 * s, 9.5 * s, 43.5 * s, 38.5 * s, 2 * s), vgrad(BLUE_HI, BLUE, 9 * s, 39 * s))
    c.fill(rect(27 * s, 17 * s, 40 * s, 31 * s), DARK)
    c.fill(rect(30 * s, 29 * s, 37 * s, 31 * s), GREY_DARK)
    for x in (29, 32, 35, 38):
        c.fill(rect(x * s - 0.6 * s, 18 * s, x * s + 0.6 * s, 21 * s), rgb("#fce94f"))
    c.fill(circle(40 * s, 13 * s, 1.8 * s), GREEN_HI)
    # The cable and its plug.
    c.fill(line(2 * s, 30 * s, 12 * s, 24 * s, 4.5 * s), DARK)
    c.fill(rrect(10 * s, 18 * s, 23 * s, 30 * s, 1.5 * s), GREY_DARK)
    c.fill(rrect(11 * s, 19 * s, 22 * s, 29 * s, 1 * s), vgrad(WHITE, GREY, 19 * s, 29 * s))
    c.fill(rect(19 * s, 20 * s, 21 * s, 22 * s), rgb("#c4a000"))
    # The arrow of the connection.
    c.fill(polygon([(4 * s, 9 * s), (13 * s, 9 * s), (13 * s, 5 * s), (20 * s, 11.5 * s),
                    (13 * s, 18 * s), (13 * s, 14 * s), (4 * s, 14 * s)]), GREEN_DARK)
    c.fill(polygon([(5.2 * s, 10.2 * s), (14.2 * s, 10.2 * s), (14.2 * s, 7.8 * s), (18.3 * s, 11.5 * s),
                    (14.2 * s, 15.2 * s), (14.2 * s, 12.8 * s), (5.2 * s, 12.8 * s)]), GREEN)
    return c


def globe(size):
    """The network, over the command column."""
    c = Canvas(size, size)
    m = size / 2.0
    r = size * 0.44
    c.fill(circle(m, m, r), BLUE_DARK)
    c.fill(circle(m, m, r - 1.5), radial(BLUE_HI, BLUE, m - r * 0.35, m - r * 0.4, r * 1.6))
    w = max(1.2, size / 32.0)
    meridians = union(
        lambda x, y: abs(((x - m) / (r * 0.45)) ** 2 + ((y - m) / r) ** 2 - 1.0) < w / (r * 0.45) and
        (x - m) ** 2 + (y - m) ** 2 < (r - 1.5) ** 2,
        lambda x, y: abs(x - m) < w / 2 and (x - m) ** 2 + (y - m) ** 2 < (r - 1.5) ** 2,
        lambda x, y: abs(y - m) < w / 2 and (x - m) ** 2 + (y - m) ** 2 < (r - 1.5) ** 2,
        lambda x, y: abs(y - (m - r * 0.5)) < w / 2 and (x - m) ** 2 + (y - m) ** 2 < (r - 1.5) ** 2,
        lambda x, y: abs(y - (m + r * 0.5)) < w / 2 and (x - m) ** 2 + (y - m) ** 2 < (r - 1.5) ** 2,
    )
    c.fill(meridians, rgb("#dbe8f7", 200))
    # Three linked nodes in front: the units on the network.
    nodes = [(m - r * 0.55, m + r * 0.55), (m + r * 0.6, m + r * 0.35), (m + r * 0.05, m - r * 0.6)]
    for (ax, ay), (bx, by) in zip(nodes, nodes[1:] + nodes[:1]):
        c.fill(line(ax, ay, bx, by, w * 1.6), rgb("#fce94f"))
    for x, y in nodes:
        c.fill(circle(x, y, size * 0.09), ORANGE_DARK)
        c.fill(circle(x, y, size * 0.09 - 1.2), rgb("#fce94f"))
    return c


def key(size):
    c = Canvas(size, size)
    s = size / 32.0
    ax, ay, bx, by = 13 * s, 15 * s, 28 * s, 30 * s

    def along(t, off):
        # A point on the shaft at t (0..1), moved off pixels to its lower left.
        return ax + (bx - ax) * t - off * 0.7071, ay + (by - ay) * t + off * 0.7071

    def bit(width):
        shapes = [circle(10 * s, 12 * s, 7.5 * s - (4.5 * s - width) / 2), line(ax, ay, bx, by, width)]
        for t in (0.62, 0.86):
            shapes.append(line(*along(t, 0), *along(t, 4.5 * s), width))
        return union(*shapes)

    c.fill(minus(bit(4.5 * s), circle(8.5 * s, 10.5 * s, 2.4 * s)), ORANGE_DARK)
    c.fill(minus(bit(2.5 * s), circle(8.5 * s, 10.5 * s, 3.4 * s)), radial(ORANGE_HI, ORANGE, 7 * s, 8 * s, 20 * s))
    return c


def clock(size):
    c, m, r = round_badge(size, WHITE, GREY_HI, GREY_DARK, 0.8)
    w = max(1.0, size / 14.0)
    for h in range(12):
        a = math.radians(h * 30)
        x, y = m + math.sin(a) * r * 0.78, m - math.cos(a) * r * 0.78
        c.fill(circle(x, y, w * (0.6 if h % 3 else 0.8)), GREY_DARK)
    c.fill(line(m, m, m, m - r * 0.6, w * 1.2), DARK)
    c.fill(line(m, m, m + r * 0.42, m + r * 0.2, w * 1.2), DARK)
    c.fill(circle(m, m, w * 0.9), RED)
    return c


def kelo(width, height):
    """The unit itself: a blue watchdog box with its two relay lamps."""
    c = Canvas(width, height)
    c.fill(rrect(1, 5, width - 1, height - 3, 5), BLUE_DARK)
    c.fill(rrect(2.5, 6.5, width - 2.5, height - 4.5, 4), vgrad(BLUE_HI, BLUE, 6, height - 4))
    # A "K" on the front panel.
    k = union(rect(9, 12, 14, 33),
              polygon([(14, 22), (22, 12), (28, 12), (18, 24)]),
              polygon([(16, 21.5), (21, 21.5), (28.5, 33), (22.5, 33)]))
    c.fill(k, WHITE)
    # Two relay lamps and a row of ports.
    c.fill(circle(37, 16, 3.6), GREEN_DARK)
    c.fill(circle(37, 16, 2.6), GREEN_HI)
    c.fill(circle(37, 26, 3.6), RED_DARK)
    c.fill(circle(37, 26, 2.6), RED_HI)
    for x in (9, 17, 25, 33):
        c.fill(rect(x, height - 10, x + 5, height - 7), DARK)
    # Two aerials: the watch over the network.
    c.fill(line(10, 5, 7, 1, 1.6), DARK)
    c.fill(line(40, 5, 43, 1, 1.6), DARK)
    return c


ICONS = [
    # name, drawing, palette colours (0: 32-bit with alpha)
    ("Kelo.png", lambda: kelo(50, 44), 32),
    ("connect.png", lambda: connect(48), 0),
    ("default-channel.png", lambda: globe(48), 0),
    ("memory.png", lambda: chip(32), 0),
    ("exit.png", lambda: exit_door(32), 0),
    ("properties.png", lambda: properties(24), 0),
    ("preferences.png", lambda: preferences(24), 0),
    ("stock_disconnect.png", lambda: power(24), 0),
    ("insert-table.png", lambda: table(24), 0),
    ("info.png", lambda: info(24), 0),
    ("start.png", lambda: start(24), 0),
    ("stop.png", lambda: stop(24), 0),
    ("stock-eye-16.png", lambda: eye(16), 0),
    ("err.png", lambda: err(48), 0),
    ("info2.png", lambda: info(48), 0),
    ("change-password-32.png", lambda: key(32), 0),
    ("stock_form-time-field.png", lambda: clock(24), 0),
]


def main():
    images = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "src", "images")
    for name, draw, colours in ICONS:
        canvas = draw()
        path = os.path.join(images, name)
        if colours:
            write_palette_png(path, canvas, colours, (239, 239, 239))
        else:
            write_rgba_png(path, canvas)
        print("%s %dx%d" % (name, canvas.w, canvas.h))


if __name__ == "__main__":
    main()
