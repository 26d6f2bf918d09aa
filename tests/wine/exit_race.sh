#!/bin/sh
# Usage: exit_race.sh WINE-RUN EXIT_RACE_EXE [RUNS]
# Runs exit_race.exe RUNS times without and RUNS times with the wait, beside a
# CPU-bound process, and counts the runs that did not end with status 0.
Run=$1 Exe=$2 Runs=${3:-300}
sh -c 'while :; do :; done' &
Hog=$!
trap 'kill $Hog' EXIT
Plain=0 Waited=0 I=0
while [ $I -lt "$Runs" ]; do
  "$Run" "$Exe" 8 >/dev/null 2>&1 || Plain=$((Plain + 1))
  "$Run" "$Exe" 8 wait >/dev/null 2>&1 || Waited=$((Waited + 1))
  I=$((I + 1))
done
echo "$Runs runs each: $Plain failed without the wait, $Waited with it"
[ "$Waited" -eq 0 ]
