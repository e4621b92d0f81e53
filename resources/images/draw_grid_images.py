#!/usr/bin/env python3
"""Draws the plan grid's two image strips into this folder as PNG files (RGBA).

    python3 resources/images/draw_grid_images.py

plan-state-images.png (bitmap 168): 10 images of 24 x 16, an entry's protection state. The
left half shows the normal protection rules (a padlock), the right half the exclusion rules
(a barred disc); a rule that is active is drawn in full colour, an inactive one faded:
  0 no rule matches            5 active normal, inactive exclusion (protected)
  1 inactive normal            6 active exclusion
  2 active normal (protected)  7 inactive normal, active exclusion
  3 inactive exclusion         8 active normal and active exclusion (not protected)
  4 inactive normal and        9 not used (empty)
    inactive exclusion

plan-row-images.png (bitmap 139): 30 images of 16 x 16, the row images of the plan grid:
  0 expanded folder      7 copy left to right    12 the plan was executed (column 0's header)
  1 collapsed folder     8 copy right to left    13 prepared (and column 0's header; an unchecked box)
  2 file                 9 equal / database only 17 running
  3 failed, invalid      10 skip, skipped        22 delete on the left (confirmation)
  4 done                 11 cancelled            23 delete on the right (confirmation)
  5 ambiguous            14 protected entries    26 ambiguous entries need the user
  6 delete               (the report's header)  27 something to do (the report's row)
                         15 a box not ticked     28 folder that could not be listed
                         16 a ticked box         the others are not used (empty)
                         24 files and folders
                            together (a sum)
The ticked and the empty box are the project selection's member rows (chosen or not); the
first images are the plan grid's folders, so the boxes lie where no other image is.

Shapes are in pixel coordinates of one image; the shapes, the renderer (4 x 4 samples per
pixel) and the PNG writer are those of draw_icons.py.
"""
import os

from draw_icons import HERE, disc, hex_colour, polygon, render_area, ring_sector, rounded_rect, segment, \
    write_strip_png

def rect(x1, y1, x2, y2):
    return lambda x, y: x1 <= x <= x2 and y1 <= y <= y2


def render(width, height, layers):
    """layers: (shape, rgba) pairs in pixel coordinates."""
    return render_area(width, height, layers, 1)


def faded(colour, on):
    return colour if on else colour[:3] + (85,)


OUTLINE = hex_colour("#303030")
LOCK_BODY = hex_colour("#d9a520")
LOCK_SHACKLE = hex_colour("#707070")
BAR_RED = hex_colour("#d0342c")
WHITE = hex_colour("#ffffff")


# The state images: padlock (normal rules) at the left, barred disc (exclusions) at the right.
def padlock(on):
    return [
        (ring_sector(6.5, 6.5, 2.0, 3.3, 0, 180), faded(LOCK_SHACKLE, on)),
        (rect(3.2, 6.5, 4.5, 8.0), faded(LOCK_SHACKLE, on)),
        (rect(8.5, 6.5, 9.8, 8.0), faded(LOCK_SHACKLE, on)),
        (rounded_rect(1.5, 7.5, 11.5, 15.0, 1.2), faded(OUTLINE, on)),
        (rounded_rect(2.3, 8.3, 10.7, 14.2, 0.8), faded(LOCK_BODY, on)),
        (disc(6.5, 10.8, 1.1), faded(OUTLINE, on)),
    ]


def barred_disc(on):
    return [
        (disc(18.0, 8.0, 5.6), faded(BAR_RED, on)),
        (disc(18.0, 8.0, 3.9), faded(WHITE, on)),
        (segment(15.2, 5.2, 20.8, 10.8, 0.95), faded(BAR_RED, on)),
    ]


def state_image(normal, exclusion):
    """normal, exclusion: None (no such rule), False (inactive) or True (active)."""
    layers = []
    if normal is not None:
        layers += padlock(normal)
    if exclusion is not None:
        layers += barred_disc(exclusion)
    return layers


STATE_IMAGES = [
    state_image(None, None),
    state_image(False, None),
    state_image(True, None),
    state_image(None, False),
    state_image(False, False),
    state_image(True, False),
    state_image(None, True),
    state_image(False, True),
    state_image(True, True),
    [],
]


# The row images.
FOLDER = hex_colour("#e0b040")
FOLDER_DARK = hex_colour("#a87818")
FOLDER_LIGHT = hex_colour("#f4d27a")
PAGE = hex_colour("#fbfbfb")
PAGE_EDGE = hex_colour("#7a7a7a")
BLUE = hex_colour("#2f6fc8")
GREEN = hex_colour("#2e9e48")
ORANGE = hex_colour("#e8871e")
GREY = hex_colour("#8a8a8a")
SLATE = hex_colour("#5a6e86")


def closed_folder():
    return [
        (rounded_rect(1.0, 2.5, 7.0, 6.0, 0.8), FOLDER_DARK),
        (rounded_rect(1.0, 4.0, 15.0, 14.0, 1.0), FOLDER_DARK),
        (rounded_rect(1.8, 4.8, 14.2, 13.2, 0.6), FOLDER),
    ]


def open_folder():
    return [
        (rounded_rect(1.0, 2.5, 7.0, 6.0, 0.8), FOLDER_DARK),
        (rounded_rect(1.0, 4.0, 13.5, 14.0, 1.0), FOLDER_DARK),
        (rounded_rect(1.8, 4.8, 12.7, 13.2, 0.6), FOLDER),
        (polygon([(3.5, 7.0), (15.5, 7.0), (13.2, 14.0), (1.0, 14.0)]), FOLDER_DARK),
        (polygon([(4.1, 7.8), (14.4, 7.8), (12.6, 13.2), (2.2, 13.2)]), FOLDER_LIGHT),
    ]


def file_page():
    return [
        (polygon([(3.0, 1.0), (10.0, 1.0), (13.5, 4.5), (13.5, 15.0), (3.0, 15.0)]), PAGE_EDGE),
        (polygon([(3.8, 1.8), (9.6, 1.8), (12.7, 4.9), (12.7, 14.2), (3.8, 14.2)]), PAGE),
        (polygon([(9.6, 1.8), (9.6, 4.9), (12.7, 4.9)]), PAGE_EDGE),
        (rect(5.5, 7.0, 11.0, 7.6), hex_colour("#b0b0b0")),
        (rect(5.5, 9.0, 11.0, 9.6), hex_colour("#b0b0b0")),
        (rect(5.5, 11.0, 9.5, 11.6), hex_colour("#b0b0b0")),
    ]


def badge(colour):
    return [(disc(8.0, 8.0, 7.2), colour)]


def failed():
    return badge(BAR_RED) + [
        (segment(5.2, 5.2, 10.8, 10.8, 1.1), WHITE),
        (segment(10.8, 5.2, 5.2, 10.8, 1.1), WHITE),
    ]


def done():
    return badge(GREEN) + [
        (segment(4.5, 8.3, 7.0, 10.8, 1.1), WHITE),
        (segment(7.0, 10.8, 11.6, 5.2, 1.1), WHITE),
    ]


def ambiguous():
    return badge(ORANGE) + [
        (ring_sector(8.0, 6.0, 1.4, 3.0, -60, 200), WHITE),
        (segment(9.4, 7.9, 8.0, 9.0, 0.8), WHITE),
        (disc(8.0, 12.0, 1.1), WHITE),
    ]


def delete():
    return [
        (segment(3.0, 3.0, 13.0, 13.0, 1.6), BAR_RED),
        (segment(13.0, 3.0, 3.0, 13.0, 1.6), BAR_RED),
    ]


def arrow(to_right):
    points = [(1.5, 6.0), (8.5, 6.0), (8.5, 2.5), (14.5, 8.0), (8.5, 13.5), (8.5, 10.0), (1.5, 10.0)]
    if not to_right:
        points = [(16.0 - x, y) for x, y in points]
    return [(polygon(points), BLUE)]


def equal():
    return [
        (rounded_rect(2.5, 4.5, 13.5, 6.8, 0.6), GREEN),
        (rounded_rect(2.5, 9.2, 13.5, 11.5, 0.6), GREEN),
    ]


def skip():
    return badge(GREY) + [(rounded_rect(3.8, 6.9, 12.2, 9.1, 0.5), WHITE)]


def cancelled():
    o = [(5.0, 1.0), (11.0, 1.0), (15.0, 5.0), (15.0, 11.0), (11.0, 15.0), (5.0, 15.0), (1.0, 11.0), (1.0, 5.0)]
    return [(polygon(o), ORANGE), (rounded_rect(4.0, 6.9, 12.0, 9.1, 0.5), WHITE)]


def executed():
    return [
        (rounded_rect(2.5, 1.5, 13.5, 15.0, 1.0), SLATE),
        (rounded_rect(3.3, 3.0, 12.7, 14.2, 0.6), PAGE),
        (rounded_rect(5.5, 0.8, 10.5, 3.5, 0.6), SLATE),
        (segment(5.0, 8.8, 7.2, 11.0, 0.9), GREEN),
        (segment(7.2, 11.0, 11.2, 6.0, 0.9), GREEN),
    ]


# An empty ring: prepared, not done yet; also the unchecked box of the filter and report
# dialogs, beside the done image as the checked one.
def prepared():
    return [
        (disc(8.0, 8.0, 7.0), SLATE),
        (disc(8.0, 8.0, 5.6), WHITE),
    ]


def running():
    return badge(BLUE) + [(polygon([(6.0, 4.2), (12.0, 8.0), (6.0, 11.8)]), WHITE)]


def unlistable_folder():
    return closed_folder() + [
        (disc(11.5, 11.5, 4.2), WHITE),
        (disc(11.5, 11.5, 3.5), BAR_RED),
        (rect(9.4, 10.8, 13.6, 12.2), WHITE),
    ]


# The confirmation before a synchronisation: deletes on one side (a bar marks the side) and
# a profile whose ambiguous entries need the user.
def delete_on_side(left):
    bar = rect(1.0, 2.0, 3.2, 14.0) if left else rect(12.8, 2.0, 15.0, 14.0)
    x0, x1 = (5.5, 14.0) if left else (2.0, 10.5)
    return [
        (bar, SLATE),
        (segment(x0, 4.0, x1, 12.5, 1.5), BAR_RED),
        (segment(x1, 4.0, x0, 12.5, 1.5), BAR_RED),
    ]


def intervention():
    return badge(ORANGE) + [
        (rounded_rect(7.0, 3.2, 9.0, 9.8, 0.8), WHITE),
        (disc(8.0, 12.2, 1.2), WHITE),
    ]


# The project selection: a member chosen (a ticked box) or not (an empty box).
def check_box(ticked):
    layers = [
        (rounded_rect(2.0, 2.0, 14.0, 14.0, 1.2), SLATE),
        (rounded_rect(3.1, 3.1, 12.9, 12.9, 0.6), WHITE),
    ]
    if ticked:
        layers += [
            (segment(4.6, 8.2, 7.0, 10.8, 1.15), GREEN),
            (segment(7.0, 10.8, 11.6, 5.0, 1.15), GREEN),
        ]
    return layers


# The report: the protected entries' column, the sum of files and folders, and a profile with
# something to do (arrows both ways on a blue disc).
def protected_entries():
    return [
        (ring_sector(8.0, 6.5, 2.4, 3.8, 0, 180), LOCK_SHACKLE),
        (rect(4.2, 6.5, 5.6, 8.2), LOCK_SHACKLE),
        (rect(10.4, 6.5, 11.8, 8.2), LOCK_SHACKLE),
        (rounded_rect(2.5, 7.5, 13.5, 15.0, 1.2), OUTLINE),
        (rounded_rect(3.3, 8.3, 12.7, 14.2, 0.8), LOCK_BODY),
        (disc(8.0, 11.0, 1.2), OUTLINE),
    ]


def sum_sign():
    return [
        (segment(3.5, 2.5, 12.5, 2.5, 0.9), SLATE),
        (segment(3.5, 2.5, 8.5, 8.0, 0.9), SLATE),
        (segment(8.5, 8.0, 3.5, 13.5, 0.9), SLATE),
        (segment(3.5, 13.5, 12.5, 13.5, 0.9), SLATE),
        (segment(12.5, 2.5, 12.5, 4.5, 0.8), SLATE),
        (segment(12.5, 13.5, 12.5, 11.5, 0.8), SLATE),
    ]


def pending():
    return badge(BLUE) + [
        (polygon([(3.0, 5.6), (7.0, 2.8), (7.0, 4.6), (12.0, 4.6), (12.0, 6.6), (7.0, 6.6), (7.0, 8.4)]), WHITE),
        (polygon([(13.0, 10.4), (9.0, 7.6), (9.0, 9.4), (4.0, 9.4), (4.0, 11.4), (9.0, 11.4), (9.0, 13.2)]), WHITE),
    ]


ROW_IMAGES = {
    0: open_folder(), 1: closed_folder(), 2: file_page(), 3: failed(), 4: done(), 5: ambiguous(),
    6: delete(), 7: arrow(True), 8: arrow(False), 9: equal(), 10: skip(), 11: cancelled(),
    12: executed(), 13: prepared(), 14: protected_entries(), 15: check_box(False), 16: check_box(True),
    17: running(), 22: delete_on_side(True), 23: delete_on_side(False), 24: sum_sign(), 26: intervention(),
    27: pending(), 28: unlistable_folder(),
}


def main():
    write_strip_png(os.path.join(HERE, "plan-state-images.png"), 24, 16,
                [render(24, 16, layers) for layers in STATE_IMAGES])
    write_strip_png(os.path.join(HERE, "plan-row-images.png"), 16, 16,
                [render(16, 16, ROW_IMAGES.get(i, [])) for i in range(30)])


if __name__ == "__main__":
    main()
