#!/usr/bin/env python3
"""Draws the help cursor (resource 30000) and writes resources/help.cur.

32 x 32, two colours: a white speech balloon with a black outline and a black
question mark; its tail points to the lower left and ends at the hot spot (3, 28).
Run it again after changing the drawing; the build includes the file it writes.
"""
import os
import struct

W = H = 32
HOT = (3, 28)

# Question mark, 7 x 11, drawn in black inside the balloon.
QUESTION = [
    "..###..",
    ".#####.",
    "##...##",
    ".....##",
    "....##.",
    "...##..",
    "...##..",
    "...##..",
    ".......",
    "...##..",
    "...##..",
]


def inside_balloon(x, y):
    # Ellipse centred at (17.5, 11.5), half-axes 13 and 10.
    dx, dy = (x - 17.5) / 13.0, (y - 11.5) / 10.0
    return dx * dx + dy * dy <= 1.0


def inside_tail(x, y):
    # Triangle (8, 17) - (14, 20) - HOT.
    def side(ax, ay, bx, by):
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax)
    a, b, c = (8, 17), (14, 20), HOT
    s1, s2, s3 = side(*a, *b), side(*b, *c), side(*c, *a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def shape(x, y):
    return 0 <= x < W and 0 <= y < H and (inside_balloon(x, y) or inside_tail(x, y))


def draw():
    """Returns rows of 'T' (transparent), 'B' (black), 'W' (white), top row first."""
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            if not shape(x, y):
                row.append("T")
            elif any(not shape(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row.append("B")
            else:
                row.append("W")
        rows.append(row)
    rows[HOT[1]][HOT[0]] = "B"  # the tail's tip is the hot spot
    ox, oy = 14, 6
    for j, line in enumerate(QUESTION):
        for i, ch in enumerate(line):
            if ch == "#":
                rows[oy + j][ox + i] = "B"
    return rows


def encode(rows):
    xor_rows, and_rows = [], []
    for row in reversed(rows):  # bottom-up
        xor_bits = and_bits = 0
        for x, px in enumerate(row):
            bit = 1 << (31 - x)
            if px == "T":
                and_bits |= bit
            elif px == "W":
                xor_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", W, H, 2, 0, HOT[0], HOT[1], len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "help.cur")
    with open(out, "wb") as f:
        f.write(encode(draw()))
    for row in draw():
        print("".join({"T": ".", "B": "#", "W": " "}[p] for p in row))
