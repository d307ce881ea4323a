#!/bin/sh
# What help2man runs in place of a program (named in TAVRIN_MANUAL_PROGRAM): the program's
# own --help or --version text, in the layout help2man turns into man page sections. A
# usage of several forms continues with "or:" lines, which help2man puts in the SYNOPSIS,
# and the paragraph that "Exit status:" starts becomes an EXIT STATUS section of its own.
set -e
text=$("$TAVRIN_MANUAL_PROGRAM" "$@")
printf '%s\n' "$text" |
    sed -e '/^Usage:/,/^$/s/^  *\([^ ]\)/   or: \1/' -e 's/^Exit status:\( \|$\)/*Exit status*\n/'
