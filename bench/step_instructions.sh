#!/bin/sh
# Instructions per step of every family's object-engine step (StepInjected, the
# step the run driver takes without synaptic-type input) and of its fused
# hand-written loop, counted by callgrind in step_bench: a figure that does not
# depend on the machine's load, beside the times step_bench prints. Both sides
# run the same 40000 steps (two restarts from rest): they walk the same
# trajectory and call exp as often.
# Usage: bench/step_instructions.sh [BUILD_DIR]   (default: build)
set -eu
bench="${1:-build}/bench/step_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Sum of the inclusive cost and of the calls of the functions matching $2 in
# the callgrind file $1; prints instructions per call.
per_call() {
  callgrind_annotate --tree=calling --inclusive=yes "$1" 2>/dev/null |
    grep -E "^ *[0-9,]+ .*> +\?\?\?:.*$2" |
    sed -E 's/^ *([0-9,]+) .*\(([0-9,]+)x\).*/\1 \2/' | tr -d , |
    awk '{ cost += $1; calls += $2 } END { if (calls > 0) printf "%.0f", cost / calls; else printf "0" }'
}

printf '%-20s %12s %12s %7s\n' "family/order" "object" "fused" "ratio"
for order in 1-point 2-points; do
  for pair in Calmar:TCalmarNrn:FusedCalmar Destexhe:TDestNrn:FusedDestexhe Migliore:TMigliNrn:FusedMigliore \
              Cummins:TCumNrn:FusedCummins Chow:TChowNrn:FusedChow Lyle:TLyleNrn:FusedLyle \
              Passive:TPassiveNrn:FusedPassive; do
    family=${pair%%:*}
    rest=${pair#*:}
    neuron=${rest%%:*}
    fused=${rest#*:}
    # The bench says on stderr where a fused loop ends on another V than its
    # engine step: the counts then compare different trajectories.
    valgrind --tool=callgrind --log-file=/dev/null --dump-instr=no --callgrind-out-file="$out/cg" "$bench" \
      --benchmark_filter="^(fused|object)/$family/$order(/|\$)" --steps=40000 2>&1 >/dev/null |
      grep 'ends at' >&2 || true
    object_n=$(per_call "$out/cg" "hhlab::$neuron::StepInjected\(")
    fused_n=$(per_call "$out/cg" "FusedStep<hhlab::bench::$fused,")
    printf '%-20s %12s %12s %7s\n' "$family/$order" "$object_n" "$fused_n" \
      "$(awk -v a="$object_n" -v b="$fused_n" 'BEGIN { if (b > 0) printf "%.3f", a / b }')"
  done
done
