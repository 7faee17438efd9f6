#!/bin/bash
# A 10 s run of the squid-axon (Calmar) neuron at 300 pA, dt 0.05 ms: the
# whole `hhlab run` process against NEURON's continuerun() alone on the same
# neuron (bench/neuron_calmar.py says how it is matched). REPS alternating
# repetitions (default 7); the medians of the wall-clock times and their
# ratio are printed, with the spike counts of both as a check that they ran
# the same neuron. The floor is printed beside them: the fused Na-K-leak loop
# (fused_run_bench, the same run timed alone, no process start) - NEURON's
# time over it is the best ratio the present equations allow. NEURON is a peer simulator used here for measuring only
# (Debian: apt-get install neuron python3-neuron); the project never needs it.
# Usage: bench/neuron_compare.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
hhlab=$build/app/cli/hhlab
reps=${REPS:-7}
python=${PYTHON:-python3}
[ -x /usr/bin/python3 ] && [ -z "${PYTHON:-}" ] && python=/usr/bin/python3  # Debian's python3-neuron lives there

fused=$build/bench/fused_run_bench
[ -x "$hhlab" ] || { echo "no hhlab at $hhlab: build the target hhlab first" >&2; exit 1; }
[ -x "$fused" ] || { echo "no fused_run_bench at $fused: build the target fused_run_bench first" >&2; exit 1; }
if ! "$python" -c "import neuron" > /dev/null 2>&1; then
  echo "NEURON is not installed for $python (Debian: apt-get install neuron python3-neuron):" >&2
  echo "no comparison was made." >&2
  exit 3
fi

t_end_s=10 amp_pA=300 dt_s=5e-5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_hhlab() {
  local start=$EPOCHREALTIME
  "$hhlab" run -p "$here/examples/calmar_spikes.id" --set Iind=$amp_pA --set t_IindShift=0 \
    --set t_Iind=$t_end_s --set t_end=$t_end_s --set dt=$dt_s --dir "$work" --json > "$work/hhlab.json"
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

run_fused() {
  "$fused" "$here/examples/calmar_spikes.id" Iind=$amp_pA t_IindShift=0 t_Iind=$t_end_s t_end=$t_end_s dt=$dt_s \
    > "$work/fused.txt"
  awk '{ print $2 }' "$work/fused.txt"
}

run_neuron() {
  # ms and nA in NEURON.
  "$python" "$here/bench/neuron_calmar.py" $((t_end_s * 1000)) 0.$amp_pA 0.05 2> /dev/null | grep '^seconds' \
    > "$work/neuron.txt"
  awk '{ print $2 }' "$work/neuron.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/h"; : > "$work/n"; : > "$work/f"
for _ in $(seq "$reps"); do
  run_hhlab >> "$work/h"
  run_neuron >> "$work/n"
  run_fused >> "$work/f"
done
h=$(median < "$work/h")
n=$(median < "$work/n")
f=$(median < "$work/f")
spikes_fused=$(awk '{ print $4 }' "$work/fused.txt")
spikes_hhlab=$(sed -n 's/.*"nSpikes":\([0-9]*\).*/\1/p' "$work/hhlab.json")
spikes_neuron=$(awk '{ print $4 }' "$work/neuron.txt")
echo "Calmar neuron, ${t_end_s} s at ${amp_pA} pA, dt 0.05 ms; medians of $reps alternating runs (wall clock)"
echo "hhlab run, whole process:   $h s   ($spikes_hhlab spikes)   $hhlab"
echo "NEURON continuerun() only:  $n s   ($spikes_neuron spikes)   $("$python" -c 'import neuron; print("NEURON", neuron.__version__)' 2>/dev/null)"
echo "fused Na-K-leak loop alone: $f s   ($spikes_fused spikes)   $fused"
echo "NEURON / hhlab:             $(awk -v a="$n" -v b="$h" 'BEGIN { printf "%.2f", a / b }')   (target >= 10)"
echo "NEURON / fused loop:        $(awk -v a="$n" -v b="$f" 'BEGIN { printf "%.2f", a / b }')   (the floor of the present equations)"
echo "hhlab / fused loop:         $(awk -v a="$h" -v b="$f" 'BEGIN { printf "%.2f", a / b }')"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
