#!/bin/sh
# The frequency-current sweep of examples/calmar_spikes.id, 0..400 pA by 4 pA
# at t_end 0.2 s, as 101 separate `hhlab run` calls (each current on for the
# whole trial, as in the sweep), next to `hhlab fi` on 1 and on 2 threads.
# Usage: bench/sweep_as_runs.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
hhlab=$build/app/cli/hhlab
params=$here/examples/calmar_spikes.id
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s.%N; }

start=$(now)
i=0
while [ $i -le 100 ]; do
  "$hhlab" run -p "$params" --set Iind=$((i * 4)) --set t_Iind=1e8 --set t_end=0.2 --dir "$work" > /dev/null
  i=$((i + 1))
done
runs=$(echo "$(now) - $start" | bc)

start=$(now)
"$hhlab" fi -p "$params" --max 400 --step 4 --t-end 0.2 --threads 1 --dir "$work" > /dev/null
fi1=$(echo "$(now) - $start" | bc)
start=$(now)
"$hhlab" fi -p "$params" --max 400 --step 4 --t-end 0.2 --threads 2 --dir "$work" > /dev/null
fi2=$(echo "$(now) - $start" | bc)

echo "101 x hhlab run:        $runs s"
echo "hhlab fi --threads 1:   $fi1 s"
echo "hhlab fi --threads 2:   $fi2 s"
echo "runs / fi (1 thread):   $(echo "scale=2; $runs / $fi1" | bc)"
