#!/usr/bin/env python3
"""Draws the tree images of the project and log windows into this folder (RGBA PNG).

    python3 resources/images/draw_tree_images.py

tree-images.png (bitmap 183): 11 images of 16 x 16:
  0 a member profile (a sheet with the program's arrows)   6 Quickstart (a lightning bolt)
  1 the project (a folder holding profiles)                 7 not used (empty)
  2 create new (a blank sheet with a green plus)            8 the log's own lines (a written sheet)
  3 open from file (an open folder)                         9 an ordinary log entry (a pointer)
  4 a recent project (the project with a clock)             10 an error entry (a red disc with a cross)
  5 a recent profile (the profile with a clock)
Images 0 to 6 are also the Quickstart dialog's: 0 the profile section, 1 the project section.

Shapes are in unit coordinates of one image; the shapes, the renderer and the PNG writer are
those of draw_icons.py. The green of the mask colour (0, 255, 0) is never used, since image
lists take it as transparent.
"""
import os

from draw_icons import HERE, OUTLINE, WHITE, disc, hex_colour, polygon, render, rounded_rect, segment, \
    sync_arrows, write_strip_png


def page(lines_colour):
    """A sheet of paper with a folded corner and, when given a colour, lines of text."""
    layers = [
        (polygon([(0.12, 0.04), (0.70, 0.04), (0.90, 0.24), (0.90, 0.96), (0.12, 0.96)]), OUTLINE),
        (polygon([(0.16, 0.08), (0.68, 0.08), (0.86, 0.26), (0.86, 0.92), (0.16, 0.92)]), hex_colour("#fbfbf8")),
        (polygon([(0.68, 0.06), (0.88, 0.26), (0.68, 0.26)]), hex_colour("#c8c8c0")),
    ]
    if lines_colour:
        layers += [(segment(0.28, y, 0.74, y, 0.035), lines_colour) for y in (0.42, 0.58, 0.74)]
    return layers


def profile():
    return page(None) + sync_arrows(hex_colour("#1f8a7a"), cx=0.51, cy=0.6, r_in=0.14, r_out=0.24)


def project():
    return [
        (rounded_rect(0.04, 0.16, 0.46, 0.36, 0.05), hex_colour("#b8860b")),
        (rounded_rect(0.04, 0.26, 0.96, 0.90, 0.06), hex_colour("#8a6408")),
        (rounded_rect(0.07, 0.29, 0.93, 0.87, 0.05), hex_colour("#f0c04a")),
    ] + sync_arrows(hex_colour("#1f6a5e"), cx=0.5, cy=0.58, r_in=0.11, r_out=0.2)


def log_notice():
    return page(hex_colour("#2f6fc8"))


def log_entry():
    return [(polygon([(0.34, 0.24), (0.74, 0.5), (0.34, 0.76)]), hex_colour("#5a6a7a"))]


def log_error():
    return [
        (disc(0.5, 0.5, 0.40), OUTLINE),
        (disc(0.5, 0.5, 0.37), hex_colour("#d0342c")),
        (segment(0.36, 0.36, 0.64, 0.64, 0.07), WHITE),
        (segment(0.64, 0.36, 0.36, 0.64, 0.07), WHITE),
    ]


def create_new():
    green = hex_colour("#2e9e48")
    return page(None) + [
        (disc(0.70, 0.70, 0.27), WHITE),
        (disc(0.70, 0.70, 0.23), green),
        (segment(0.57, 0.70, 0.83, 0.70, 0.045), WHITE),
        (segment(0.70, 0.57, 0.70, 0.83, 0.045), WHITE),
    ]


def open_folder():
    return [
        (rounded_rect(0.04, 0.16, 0.46, 0.36, 0.05), hex_colour("#8a6408")),
        (rounded_rect(0.04, 0.26, 0.84, 0.90, 0.06), hex_colour("#8a6408")),
        (rounded_rect(0.07, 0.29, 0.81, 0.87, 0.05), hex_colour("#f0c04a")),
        (polygon([(0.22, 0.46), (0.98, 0.46), (0.84, 0.90), (0.04, 0.90)]), hex_colour("#8a6408")),
        (polygon([(0.26, 0.50), (0.92, 0.50), (0.81, 0.86), (0.10, 0.86)]), hex_colour("#f8dc8a")),
    ]


def clock(cx=0.72, cy=0.72, r=0.27):
    slate = hex_colour("#3a5a86")
    return [
        (disc(cx, cy, r), slate),
        (disc(cx, cy, r - 0.05), WHITE),
        (segment(cx, cy, cx, cy - r + 0.10, 0.035), slate),
        (segment(cx, cy, cx + r - 0.11, cy + 0.04, 0.035), slate),
    ]


def quickstart():
    return [
        (polygon([(0.58, 0.02), (0.18, 0.56), (0.46, 0.56), (0.36, 0.98), (0.82, 0.40), (0.54, 0.40),
                  (0.70, 0.02)]), hex_colour("#c0392b")),
        (polygon([(0.60, 0.08), (0.26, 0.52), (0.52, 0.52), (0.44, 0.86), (0.74, 0.44), (0.48, 0.44),
                  (0.64, 0.08)]), hex_colour("#f39c12")),
    ]


TREE_IMAGES = {0: profile(), 1: project(), 2: create_new(), 3: open_folder(), 4: project() + clock(),
               5: profile() + clock(), 6: quickstart(), 8: log_notice(), 9: log_entry(), 10: log_error()}


def main():
    write_strip_png(os.path.join(HERE, "tree-images.png"), 16, 16,
                    [render(16, TREE_IMAGES.get(i, [])) for i in range(11)])


if __name__ == "__main__":
    main()
