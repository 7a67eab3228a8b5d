#!/usr/bin/env python3
"""The rule for markup: the table engine (src/tables/) writes no markup of
its own; the writers of src/output/ do (see "The table engine" in
ARCHITECTURE.md).  Every string literal of src/tables/, as it is written in
the source and with comments skipped, is searched for an HTML tag ("<" and a
letter, "/" or "!"), an HTML entity ("&nbsp;", "&#160;") and an RTF control
word ("\\par"); one found is named with its file and line.

The few literals the engine may hold are listed below, each with the reason
it stays: the rules an in-line tag draws where it stands in a cell's text
(the in-line conversion of a line, which is the engine's).  A listed literal
that its file no longer holds is reported too, so that the list stays true.

Usage: check_table_markup.py [ROOT]   (ROOT holds src/; the default is the
folder above this script's)
Exit status: 0 when no literal holds markup beyond the list, 1 when one
does (or a listed one is gone), 2 when src/tables is missing.
"""

import os
import re
import sys

from cpp_source import literals

FOLDER = "tables"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
# As written in a literal: "\\par" is the text \par.
MARKUP = re.compile(r"<[A-Za-z/!]|&[A-Za-z][A-Za-z0-9]*;|&#[0-9]+;|&#[xX][0-9A-Fa-f]+;|\\\\[A-Za-z]")

# (file under src/tables/, the literal as written): why the engine holds it.
ALLOWED = {
    ("cell_tags.cpp", '"<BR><HR NOSHADE"'): "the rule a LINERULE tag draws where it stands in an HTML cell",
    ("cell_tags.cpp", '"\\\\line{\\\\pard\\\\plain \\\\s1\\\\tqr\\\\intbl\\\\tx"'):
        "the rule a LINERULE tag draws where it stands in an RTF cell: a struck-out tab",
    ("cell_tags.cpp", '"\\\\loch\\\\af5\\\\hich\\\\af5\\\\dbch\\\\f16"'):
        "the same rule's Japanese font",
    ("cell_tags.cpp", '"{\\\\strike\\\\tab}\\\\par}"'): "the same rule's struck-out tab and end",
    ("cell_tags.cpp", '"<HR NOSHADE"'): "the rule a TU or TU2 tag draws where it stands in an HTML cell",
}


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "src", FOLDER)
    if not os.path.isdir(folder):
        print(f"check_table_markup: src/{FOLDER} is no folder under {root}")
        return 2
    found = 0
    seen = set()
    for base, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            shown = os.path.relpath(path, root)
            inside = os.path.relpath(path, folder).replace(os.sep, "/")
            for literal, line in literals(text):
                markup = MARKUP.search(literal)
                if not markup:
                    continue
                if (inside, literal) in ALLOWED:
                    seen.add((inside, literal))
                    continue
                print(f"{shown}:{line}: markup {markup.group(0)} in {literal}")
                found += 1
    for inside, literal in sorted(ALLOWED):
        if (inside, literal) not in seen and os.path.isfile(os.path.join(folder, inside)):
            print(f"src/{FOLDER}/{inside}: the listed literal {literal} is gone; take it off the list")
            found += 1
    if found:
        print(f"check_table_markup: {found} literal(s) of src/{FOLDER}/ hold markup; "
              "the writers of src/output/ write it")
        return 1
    print(f"check_table_markup: no literal of src/{FOLDER}/ holds markup beyond the listed ones")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
