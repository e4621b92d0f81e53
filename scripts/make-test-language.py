#!/usr/bin/env python3
"""Makes a test language from the program's own resource texts: every text of the string
table, the dialogs and the menus in square brackets ("[&File]", "[Save profile changes to %s?]"),
so a look at a window shows which of its texts come from the language file.

Usage: make-test-language.py RESOURCES_DIR OUTPUT [--suffix XX] [--break-string ID]

The file is a language file as the program reads one (the resource text format): string 57344
stays as it is (the program uses only a file made for itself), string 132 names the language.
A text with several lines has each line bracketed, so texts read line by line keep their
lines. Texts that are not shown as words stay as they are: the document types (their
extensions), the about box's links and the saved log's file name. --break-string ID gives that
string a placeholder the built-in text does not have, so the program must keep its own text
for that string only.
"""
import argparse
import pathlib
import re
import sys

# Ids whose text is data rather than words.
KEEP = {57344, 129, 130, 131, 147, 1064, 1065}
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def bracket(text):
    """Each line of an escaped text in brackets; a menu item's key text stays after its tab."""
    lines = text.split('\\n')
    out = []
    for line in lines:
        if not line:
            out.append(line)
            continue
        words, tab, key = line.partition('\\t')
        out.append('[' + words + ']' + tab + key)
    return '\\n'.join(out)


def convert_strings(lines, suffix, broken):
    out = []
    for line in lines:
        m = re.match(r'^(\d+)\t"((?:[^"\\]|\\.)*)"\s*$', line)
        if not m:
            continue
        ident, text = int(m.group(1)), m.group(2)
        if ident == 132:
            text = 'Test language ' + suffix
        elif ident not in KEEP:
            text = bracket(text)
        if ident == broken:
            text += ' %s'
        out.append('%d\t"%s"' % (ident, text))
    return out


def convert_blocks(lines):
    """Dialogs and menus with their quoted texts bracketed; accelerator tables are left out."""
    out = []
    skipping = False
    depth = 0
    for line in lines:
        stripped = line.strip()
        if not stripped or stripped.startswith('#'):
            continue
        first = stripped.split()[0]
        if first == 'accelerators':
            skipping = True
            continue
        if skipping:
            if stripped == 'end':
                skipping = False
            continue
        if re.match(r'^\d+\t', stripped):
            continue  # string lines come from the string table
        if first in ('dialog', 'popup', 'item') or (depth and first not in ('end', 'style', 'font', 'separator')):
            line = QUOTED.sub(lambda m: '"' + (bracket(m.group(1)) if m.group(1) else '') + '"', line, count=1)
        if first in ('dialog', 'menu', 'popup'):
            depth += 1
        elif stripped == 'end':
            depth -= 1
        out.append(line.rstrip())
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('resources')
    parser.add_argument('output')
    parser.add_argument('--suffix', default='XX')
    parser.add_argument('--break-string', type=int, default=None)
    args = parser.parse_args()
    base = pathlib.Path(args.resources)
    read = lambda name: (base / name).read_text(encoding='utf-8').splitlines()
    out = ['# Test language %s: the program\'s texts in brackets (scripts/make-test-language.py).' % args.suffix]
    out += convert_strings(read('strings.txt'), args.suffix, args.break_string)
    out += convert_blocks(read('dialogs.txt'))
    out += convert_blocks(read('menus.txt'))
    pathlib.Path(args.output).write_text('\n'.join(out) + '\n', encoding='utf-8')
    return 0


if __name__ == '__main__':
    sys.exit(main())
