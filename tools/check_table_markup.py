#!/usr/bin/env python3
"""The rule for table markup: the table engine (src/tables/) writes no table
markup of its own; the table writers of src/output/ do (see "The table
engine" in ARCHITECTURE.md).  Every string literal of src/tables/, as it is
written in the source and with comments skipped, is searched for the
beginnings of HTML table elements and RTF table control words; one found is
named with its file and line.

Usage: check_table_markup.py [ROOT]   (ROOT holds src/; the default is the
folder above this script's)
Exit status: 0 when no literal holds table markup, 1 when one does, 2 when
src/tables is missing.
"""

import os
import sys

from cpp_source import literals

FOLDER = "tables"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
# As written in a literal: "\\cell" is the text \cell.
MARKUP = ("<TABLE", "<TR", "<TD", "<TH", "</T", "<CAPTION", "\\\\trowd", "\\\\cell", "\\\\row")


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "src", FOLDER)
    if not os.path.isdir(folder):
        print(f"check_table_markup: src/{FOLDER} is no folder under {root}")
        return 2
    found = 0
    for base, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            shown = os.path.relpath(path, root)
            for literal, line in literals(text):
                for markup in MARKUP:
                    if markup in literal:
                        print(f"{shown}:{line}: table markup {markup} in {literal}")
                        found += 1
                        break
    if found:
        print(f"check_table_markup: {found} literal(s) of src/{FOLDER}/ hold table markup; "
              "the table writers of src/output/ write it")
        return 1
    print(f"check_table_markup: no literal of src/{FOLDER}/ holds table markup")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
