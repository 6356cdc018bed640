#!/usr/bin/env python3
"""Writes samples/DIGITOS.pad: ten clearly drawn digits 0-9 as a pattern file.

A pattern file is ten 54-byte records, digit 0 first; each record is the
6x9 grid row by row from the top, 0x01 for ink and 0xFF for background.
Run from anywhere: scripts/make-sample-patterns.py [output]
"""
import os
import sys

# Six columns by nine rows each; '#' is ink.
DIGITS = [
    """
    .####.
    #....#
    #....#
    #....#
    #....#
    #....#
    #....#
    #....#
    .####.
    """,
    """
    ..##..
    .###..
    ..##..
    ..##..
    ..##..
    ..##..
    ..##..
    ..##..
    .####.
    """,
    """
    .####.
    #....#
    .....#
    ....#.
    ...#..
    ..#...
    .#....
    #.....
    ######
    """,
    """
    .####.
    #....#
    .....#
    .....#
    ..###.
    .....#
    .....#
    #....#
    .####.
    """,
    """
    ....#.
    ...##.
    ..#.#.
    .#..#.
    #...#.
    ######
    ....#.
    ....#.
    ....#.
    """,
    """
    ######
    #.....
    #.....
    #####.
    .....#
    .....#
    .....#
    #....#
    .####.
    """,
    """
    .####.
    #.....
    #.....
    #####.
    #....#
    #....#
    #....#
    #....#
    .####.
    """,
    """
    ######
    .....#
    ....#.
    ....#.
    ...#..
    ...#..
    ..#...
    ..#...
    ..#...
    """,
    """
    .####.
    #....#
    #....#
    #....#
    .####.
    #....#
    #....#
    #....#
    .####.
    """,
    """
    .####.
    #....#
    #....#
    #....#
    .#####
    .....#
    .....#
    #....#
    .####.
    """,
]


def record(drawing: str) -> bytes:
    rows = [line.strip() for line in drawing.strip().splitlines()]
    assert len(rows) == 9 and all(len(r) == 6 and set(r) <= set(".#") for r in rows), rows
    return bytes(0x01 if ch == "#" else 0xFF for row in rows for ch in row)


def main() -> None:
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples", "DIGITOS.pad")
    data = b"".join(record(d) for d in DIGITS)
    assert len(data) == 540
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
