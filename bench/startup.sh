#!/bin/bash
# Start-up cost of `hhlab run`: the process start, the load of
# examples/calmar_spikes.id and the resting-state preparation, measured on
# two short runs:
#   t_end = 0      refused after loading (exit 2): process start and load only
#   one step       t_end = dt: start, load, preparation of both engines, 1 step
# For each, the instructions counted by callgrind (independent of the load of
# the machine; needs valgrind), the minor page faults and the CPU time (user + sys) per process over
# REPS runs (/usr/bin/time over blocks of ten). Given a second hhlab (an older build, say), both are run
# alternately and the ratio is printed.
# Usage: bench/startup.sh [BUILD_DIR] [OTHER_HHLAB]   (REPS=200 by default)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
hhlab=$build/app/cli/hhlab
other=${2:-}
reps=${REPS:-200}
params=$here/examples/calmar_spikes.id
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$hhlab" ] || { echo "no hhlab at $hhlab: build the target hhlab first" >&2; exit 1; }
[ -z "$other" ] || [ -x "$other" ] || { echo "no hhlab at $other" >&2; exit 1; }

zero=(run -p "$params" --set t_end=0 --dir "$work")
step=(run -p "$params" --set t_end=5e-5 --dir "$work")

# Instructions of one process (all of it: loader, libraries, main).
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" > /dev/null 2> "$work/cg.err" || true
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/cg.err"
}

# CPU seconds (user + sys) of a block of runs of one process, the forks of
# the loop included (the same for every binary).
block=10
cpu_block() {
  /usr/bin/time -f '%U %S' -o "$work/t" \
    bash -c 'for _ in $(seq "$0"); do "$@" > /dev/null 2>&1 || true; done' "$block" "$@"
  awk '{ printf "%.6f\n", $1 + $2 }' "$work/t"
}

# Minor page faults of one process: on a virtual machine each first touch of
# a page can cost tens of microseconds, often more than the instructions of
# a short run.
faults() {
  /usr/bin/time -f '%R' -o "$work/f" "$@" > /dev/null 2>&1 || true
  tail -1 "$work/f"
}

per_run_ms() { awk -v n=$((reps / block * block)) '{ s += $1 } END { printf "%.3f", 1000 * s / n }' "$1"; }

echo "hhlab: $hhlab"
: > "$work/base"
for _ in $(seq $((reps / block))); do cpu_block /bin/true >> "$work/base"; done
echo "process start of /bin/true, for scale: cpu ms/run $(per_run_ms "$work/base")   page faults $(faults /bin/true)"
[ -z "$other" ] || echo "other: $other"
for case in zero step; do
  declare -n args=$case
  label=$([ $case = zero ] && echo "t_end = 0 (refused)" || echo "one step         ")
  if command -v valgrind > /dev/null; then
    line="$label  instructions $(instructions "$hhlab" "${args[@]}")"
    [ -z "$other" ] || line="$line   other $(instructions "$other" "${args[@]}")"
    echo "$line"
  fi
  : > "$work/a"; : > "$work/b"
  for _ in $(seq $((reps / block))); do
    cpu_block "$hhlab" "${args[@]}" >> "$work/a"
    [ -z "$other" ] || cpu_block "$other" "${args[@]}" >> "$work/b"
  done
  line="$label  page faults $(faults "$hhlab" "${args[@]}")"
  [ -z "$other" ] || line="$line   other $(faults "$other" "${args[@]}")"
  echo "$line"
  line="$label  cpu ms/run   $(per_run_ms "$work/a")"
  if [ -n "$other" ]; then
    a=$(per_run_ms "$work/a"); b=$(per_run_ms "$work/b")
    line="$line   other $b   other/this $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", b / a }')"
  fi
  echo "$line   ($((reps / block * block)) runs each, alternating blocks of $block)"
done
