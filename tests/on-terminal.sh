#!/bin/sh
# ctest's launcher for test programs that draw into the console: each run gets
# a pseudo-terminal of its own (the console API needs one), whether or not
# ctest itself has a terminal. What the terminal shows is the console's escape
# sequences, so the result comes back through the program's XML report; the
# exit status is the program's (script -e). Listing the tests needs no
# console and runs as it is.
# Usage: on-terminal.sh RUNNER PROGRAM [ARGUMENTS...]
Runner=$1
Program=$2
shift 2
case " $* " in
  *" --gtest_list_tests "*) exec "$Runner" "$Program" "$@" ;;
esac

# Quotes one word for the shell that script starts.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

Command="$(quote "$Runner") $(quote "$Program")"
for A in "$@"; do Command="$Command $(quote "$A")"; done
# A folder of its own for each run, as tests run side by side. A Windows
# program takes "/x/y" as relative to its drive: the report is named from the
# folder it runs in.
Folder=$(mktemp -d "$(dirname "$Program")/on-terminal.XXXXXX") || exit 1
trap 'rm -rf "$Folder"' EXIT
cd "$Folder" || exit 1
script -qec "$Command --gtest_output=xml:report.xml" /dev/null </dev/null >/dev/null 2>&1
Status=$?
if [ -f report.xml ]; then
  grep -o '<testcase name="[^"]*"[^>]*result="[^"]*"\|<failure message="[^"]*"\|<skipped message="[^"]*"' report.xml |
    sed 's/^<skipped /[  SKIPPED ] /; s/&#x0A;/\n    /g; s/&quot;/"/g; s/&lt;/</g; s/&gt;/>/g; s/&apos;/'"'"'/g; s/&amp;/\&/g'
else
  echo "no report: the program did not run on the terminal (status $Status)"
  [ "$Status" -eq 0 ] && Status=1
fi
exit $Status
