#!/usr/bin/env python3
"""Draws the drag images of the project window into this folder (RGBA PNG).

    python3 resources/images/draw_drag_images.py

drag-images.png (bitmap 189): 4 images of 32 x 32:
  0 not used (empty)
  1 one member profile dragged (a sheet with the program's arrows)
  2 several member profiles dragged (three sheets stacked)
  3 no place to drop on (a red ring with a bar)

Shapes are in unit coordinates of one image; the shapes, the renderer and the PNG writer are
those of draw_icons.py. The blue of the mask colour (0, 0, 255) is never used, since image
lists take it as transparent.
"""
import os

from draw_icons import HERE, OUTLINE, WHITE, disc, hex_colour, polygon, render, segment, sync_arrows, \
    write_strip_png


def sheet(dx, dy, scale):
    """A sheet of paper with a folded corner, moved by (dx, dy) and scaled."""
    def at(points):
        return [(dx + x * scale, dy + y * scale) for x, y in points]
    return [
        (polygon(at([(0.12, 0.04), (0.70, 0.04), (0.90, 0.24), (0.90, 0.96), (0.12, 0.96)])), OUTLINE),
        (polygon(at([(0.16, 0.08), (0.68, 0.08), (0.86, 0.26), (0.86, 0.92), (0.16, 0.92)])), hex_colour("#fbfbf8")),
        (polygon(at([(0.68, 0.06), (0.88, 0.26), (0.68, 0.26)])), hex_colour("#c8c8c0")),
    ]


def one_member():
    return sheet(0.0, 0.0, 1.0) + sync_arrows(hex_colour("#1f8a7a"), cx=0.51, cy=0.6, r_in=0.14, r_out=0.24)


def several_members():
    layers = []
    for step in (0.0, 0.12, 0.24):
        layers += sheet(step, step, 0.74)
    return layers + sync_arrows(hex_colour("#1f8a7a"), cx=0.24 + 0.38, cy=0.24 + 0.44, r_in=0.1, r_out=0.18)


def no_drop():
    return [
        (disc(0.5, 0.5, 0.42), OUTLINE),
        (disc(0.5, 0.5, 0.40), hex_colour("#d0342c")),
        (disc(0.5, 0.5, 0.29), WHITE),
        (segment(0.30, 0.30, 0.70, 0.70, 0.06), hex_colour("#d0342c")),
    ]


DRAG_IMAGES = {1: one_member(), 2: several_members(), 3: no_drop()}


def main():
    write_strip_png(os.path.join(HERE, "drag-images.png"), 32, 32,
                    [render(32, DRAG_IMAGES.get(i, [])) for i in range(4)])


if __name__ == "__main__":
    main()
