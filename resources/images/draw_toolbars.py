#!/usr/bin/env python3
"""Draws the main window's five toolbar strips into this folder as PNG files (RGBA).

    python3 resources/images/draw_toolbars.py

Each strip is a row of 16 x 16 button pictures, in the order of the buttons in
main_window.txt. The pictures are made of the shapes of draw_icons.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_icons import (HERE, WHITE, disc, hex_colour, polygon, render, ring_sector,  # noqa: E402
                        rounded_rect, segment, write_strip_png)

SIZE = 16
INK = hex_colour("#303030")
BLUE = hex_colour("#2f6fc0")
GREEN = hex_colour("#2e9a48")
RED = hex_colour("#c8322c")
AMBER = hex_colour("#d89a1c")
GREY = hex_colour("#8a8a8a")
PAPER = hex_colour("#fbfbf4")
FOLDER = hex_colour("#e8b64a")
PURPLE = hex_colour("#7a4fb0")


def page(colour=PAPER):
    return [(polygon([(0.2, 0.06), (0.66, 0.06), (0.82, 0.22), (0.82, 0.94), (0.2, 0.94)]), INK),
            (polygon([(0.26, 0.12), (0.62, 0.12), (0.76, 0.26), (0.76, 0.88), (0.26, 0.88)]), colour)]


def plus(cx, cy, r, colour):
    return [(segment(cx - r, cy, cx + r, cy, 0.07), colour), (segment(cx, cy - r, cx, cy + r, 0.07), colour)]


def folder():
    return [(polygon([(0.06, 0.24), (0.38, 0.24), (0.46, 0.34), (0.94, 0.34), (0.94, 0.86), (0.06, 0.86)]), INK),
            (polygon([(0.12, 0.3), (0.35, 0.3), (0.43, 0.4), (0.88, 0.4), (0.88, 0.8), (0.12, 0.8)]), FOLDER)]


def disk(colour=BLUE):
    return [(rounded_rect(0.1, 0.1, 0.9, 0.9, 0.08), colour),
            (rounded_rect(0.26, 0.12, 0.74, 0.42, 0.02), WHITE),
            (rounded_rect(0.24, 0.58, 0.76, 0.88, 0.02), hex_colour("#d9e4f2"))]


def arrow(x1, x2, y, colour, half=0.07):
    """A horizontal arrow from x1 to x2 (its head at x2)."""
    d = 0.18 if x2 > x1 else -0.18
    return [(segment(x1, y, x2 - d * 0.6, y, half), colour),
            (polygon([(x2, y), (x2 - d, y - 0.16), (x2 - d, y + 0.16)]), colour)]


def magnifier(colour=INK):
    return [(ring_sector(0.42, 0.42, 0.2, 0.3, 0, 360), colour), (segment(0.62, 0.62, 0.88, 0.88, 0.08), colour)]


def cross(colour=RED, cx=0.5, cy=0.5, r=0.3):
    return [(segment(cx - r, cy - r, cx + r, cy + r, 0.09), colour), (segment(cx + r, cy - r, cx - r, cy + r, 0.09), colour)]


def curved(clockwise, colour=BLUE):
    if clockwise:
        return [(ring_sector(0.5, 0.58, 0.22, 0.34, 0, 180), colour),
                (polygon([(0.9, 0.58), (0.62, 0.58), (0.76, 0.82)]), colour)]
    return [(ring_sector(0.5, 0.58, 0.22, 0.34, 0, 180), colour),
            (polygon([(0.1, 0.58), (0.38, 0.58), (0.24, 0.82)]), colour)]


def sides(left_colour, right_colour):
    return [(rounded_rect(0.06, 0.2, 0.44, 0.8, 0.05), left_colour), (rounded_rect(0.56, 0.2, 0.94, 0.8, 0.05), right_colour)]


def tree_lines():
    return [(segment(0.2, 0.15, 0.2, 0.85, 0.05), INK), (segment(0.2, 0.35, 0.5, 0.35, 0.05), INK),
            (segment(0.2, 0.7, 0.5, 0.7, 0.05), INK), (rounded_rect(0.52, 0.25, 0.9, 0.45, 0.03), BLUE),
            (rounded_rect(0.52, 0.6, 0.9, 0.8, 0.03), BLUE)]


def dot(colour):
    return [(disc(0.5, 0.5, 0.3), INK), (disc(0.5, 0.5, 0.25), colour)]


def select(colour):
    """A row marked with a colour chip: the selection of one action code."""
    return [(rounded_rect(0.08, 0.3, 0.92, 0.7, 0.04), hex_colour("#c8d8f0")), (disc(0.3, 0.5, 0.15), colour)]


def funnel(colour=PURPLE):
    return [(polygon([(0.1, 0.15), (0.9, 0.15), (0.58, 0.55), (0.58, 0.88), (0.42, 0.8), (0.42, 0.55)]), colour)]


def star(colour=AMBER):
    return [(polygon([(0.5, 0.06), (0.62, 0.38), (0.95, 0.38), (0.68, 0.58), (0.78, 0.92), (0.5, 0.72),
                      (0.22, 0.92), (0.32, 0.58), (0.05, 0.38), (0.38, 0.38)]), colour)]


def window_box(bar_left):
    frame = [(rounded_rect(0.06, 0.12, 0.94, 0.88, 0.05), INK), (rounded_rect(0.12, 0.26, 0.88, 0.82, 0.02), WHITE)]
    if bar_left:
        return frame + [(rounded_rect(0.12, 0.26, 0.38, 0.82, 0.02), BLUE)]
    return frame + [(rounded_rect(0.12, 0.6, 0.88, 0.82, 0.02), GREEN)]


BUTTONS = {
    "new": page() + plus(0.68, 0.72, 0.2, GREEN),
    "open": folder(),
    "save": disk(),
    "save-all": [(rounded_rect(0.02, 0.02, 0.62, 0.62, 0.06), GREY), (rounded_rect(0.3, 0.3, 0.98, 0.98, 0.06), WHITE),
                 (rounded_rect(0.34, 0.34, 0.96, 0.96, 0.06), BLUE), (rounded_rect(0.48, 0.36, 0.82, 0.56, 0.02), WHITE)],
    "scan": page() + magnifier(BLUE),
    "binary-scan": page(hex_colour("#e8eef8")) + magnifier(PURPLE),
    "sync": arrow(0.1, 0.9, 0.34, GREEN) + arrow(0.9, 0.1, 0.68, BLUE),
    "about": [(disc(0.5, 0.5, 0.44), BLUE), (disc(0.5, 0.28, 0.08), WHITE), (segment(0.5, 0.45, 0.5, 0.76, 0.08), WHITE)],
    "project-new": folder() + plus(0.72, 0.7, 0.18, GREEN),
    "project-open": folder() + arrow(0.3, 0.8, 0.6, BLUE, 0.06),
    "project-sync": folder() + arrow(0.2, 0.8, 0.6, GREEN, 0.06),
    "project-scan": folder() + magnifier(BLUE),
    "project-report": page() + [(segment(0.34, 0.36, 0.66, 0.36, 0.04), INK), (segment(0.34, 0.52, 0.66, 0.52, 0.04), INK),
                                (segment(0.34, 0.68, 0.56, 0.68, 0.04), INK)],
    "select-subtree": tree_lines(),
    "select-ambiguous": select(AMBER),
    "select-skip": select(GREY),
    "select-delete-left": select(RED),
    "select-delete-right": select(hex_colour("#e0706a")),
    "select-copy-right": select(GREEN),
    "select-copy-left": select(BLUE),
    "select-filter": funnel(),
    "undo": curved(False),
    "redo": curved(True),
    "best-choice": star(),
    "global-best-choice": star(hex_colour("#e06a1c")) + [(disc(0.5, 0.55, 0.1), WHITE)],
    "skip": [(segment(0.15, 0.5, 0.85, 0.5, 0.09), GREY), (segment(0.72, 0.3, 0.85, 0.5, 0.07), GREY),
             (segment(0.72, 0.7, 0.85, 0.5, 0.07), GREY)],
    "delete-left": sides(RED, hex_colour("#d8d8d8")) + cross(WHITE, 0.25, 0.5, 0.12),
    "delete-right": sides(hex_colour("#d8d8d8"), RED) + cross(WHITE, 0.75, 0.5, 0.12),
    "copy-right": arrow(0.1, 0.9, 0.5, GREEN),
    "copy-left": arrow(0.9, 0.1, 0.5, BLUE),
    "dominate-left": sides(GREEN, hex_colour("#d8d8d8")) + arrow(0.3, 0.8, 0.5, INK, 0.05),
    "dominate-right": sides(hex_colour("#d8d8d8"), BLUE) + arrow(0.7, 0.2, 0.5, INK, 0.05),
    "switch-sides": arrow(0.15, 0.85, 0.32, INK, 0.05) + arrow(0.85, 0.15, 0.68, INK, 0.05),
    "hide-harmless": [(rounded_rect(0.08, 0.2, 0.92, 0.8, 0.05), hex_colour("#d8d8d8"))] + cross(GREY, 0.5, 0.5, 0.2),
    "hide-unselected": [(rounded_rect(0.08, 0.2, 0.92, 0.8, 0.05), hex_colour("#c8d8f0"))] + cross(BLUE, 0.5, 0.5, 0.2),
    "project-window": window_box(True),
    "log-window": window_box(False),
}

STRIPS = {
    "toolbar-main.png": ["new", "open", "save", "save-all", "scan", "binary-scan", "sync", "about"],
    "toolbar-project.png": ["project-new", "project-open", "project-scan", "project-sync", "project-report"],
    "toolbar-select.png": ["select-subtree", "select-ambiguous", "select-skip", "select-delete-left",
                           "select-delete-right", "select-copy-right", "select-copy-left", "select-filter"],
    "toolbar-edit.png": ["undo", "redo", "best-choice", "global-best-choice", "skip", "delete-left", "delete-right",
                         "copy-right", "copy-left", "dominate-left", "dominate-right", "switch-sides"],
    "toolbar-view.png": ["hide-harmless", "hide-unselected", "project-window", "log-window"],
}


def main():
    for name, buttons in STRIPS.items():
        write_strip_png(os.path.join(HERE, name), SIZE, SIZE, [render(SIZE, BUTTONS[b]) for b in buttons])


if __name__ == "__main__":
    main()
