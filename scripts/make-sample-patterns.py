#!/usr/bin/env python3
"""Writes the bundled pattern files: the ten digits 0-9 as three people drew them.

DIGITOS.pad holds ten clearly drawn digits; ANA.pad a narrow, lighter hand
(an open 4, a crossed 7, a 9 with a straight stem); RUI.pad a bold, boxy
hand of strokes two pixels wide. Training on two and testing on the third
(algarismos crossval) shows how far what the network learned carries over
to a hand it never saw.

A pattern file is ten 54-byte records, digit 0 first; each record is the
6x9 grid row by row from the top, 0x01 for ink and 0xFF for background.
Run from anywhere: scripts/make-sample-patterns.py [FOLDER]
(default: the samples folder beside this script).
"""
import os
import sys

# Six columns by nine rows each; '#' is ink.
DIGITOS = [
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


ANA = [
    """
    ..##..
    .#..#.
    #....#
    #....#
    #....#
    #....#
    #....#
    .#..#.
    ..##..
    """,
    """
    ...#..
    ..##..
    .#.#..
    ...#..
    ...#..
    ...#..
    ...#..
    ...#..
    ...#..
    """,
    """
    ..###.
    .#...#
    .....#
    .....#
    ....#.
    ...#..
    ..#...
    .#....
    ######
    """,
    """
    ######
    ....#.
    ...#..
    ..###.
    .....#
    .....#
    .....#
    #....#
    .####.
    """,
    """
    #...#.
    #...#.
    #...#.
    #...#.
    ######
    ....#.
    ....#.
    ....#.
    ....#.
    """,
    """
    .#####
    .#....
    .#....
    .####.
    .....#
    .....#
    .....#
    .#...#
    ..###.
    """,
    """
    ...##.
    ..#...
    .#....
    #.....
    #.###.
    ##...#
    #....#
    #....#
    .####.
    """,
    """
    ######
    .....#
    ....#.
    ...#..
    .#####
    ..#...
    ..#...
    .#....
    .#....
    """,
    """
    ..##..
    .#..#.
    .#..#.
    ..##..
    .#..#.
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
    .....#
    .....#
    """,
]

RUI = [
    """
    ######
    ##..##
    ##..##
    ##..##
    ##..##
    ##..##
    ##..##
    ##..##
    ######
    """,
    """
    ..##..
    .###..
    ####..
    ..##..
    ..##..
    ..##..
    ..##..
    ..##..
    ######
    """,
    """
    #####.
    ....##
    ....##
    ....##
    .####.
    ##....
    ##....
    ##....
    ######
    """,
    """
    #####.
    ....##
    ....##
    ....##
    .####.
    ....##
    ....##
    ....##
    #####.
    """,
    """
    ##..##
    ##..##
    ##..##
    ##..##
    ######
    ....##
    ....##
    ....##
    ....##
    """,
    """
    ######
    ##....
    ##....
    #####.
    ....##
    ....##
    ....##
    ....##
    #####.
    """,
    """
    .####.
    ##....
    ##....
    #####.
    ##..##
    ##..##
    ##..##
    ##..##
    .####.
    """,
    """
    ######
    ....##
    ....##
    ...##.
    ...##.
    ..##..
    ..##..
    ..##..
    ..##..
    """,
    """
    .####.
    ##..##
    ##..##
    ##..##
    .####.
    ##..##
    ##..##
    ##..##
    .####.
    """,
    """
    .####.
    ##..##
    ##..##
    ##..##
    .#####
    ....##
    ....##
    ....##
    .####.
    """,
]

# The files and their digits, the first the set every run starts with.
HANDS = {"DIGITOS.pad": DIGITOS, "ANA.pad": ANA, "RUI.pad": RUI}


def record(drawing: str) -> bytes:
    rows = [line.strip() for line in drawing.strip().splitlines()]
    assert len(rows) == 9 and all(len(r) == 6 and set(r) <= set(".#") for r in rows), rows
    return bytes(0x01 if ch == "#" else 0xFF for row in rows for ch in row)


def main() -> None:
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples")
    for name, digits in HANDS.items():
        assert len(digits) == 10, name
        data = b"".join(record(d) for d in digits)
        assert len(data) == 540
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
