#!/bin/sh
# What drawing costs a run, in instructions (callgrind), which the load of a
# shared machine does not change: RunClamp of the drawing-cost benchmark
# (Calmar, n_Draw = 5) run RUNS times on a worker thread without a window
# and clicked RUNS times in the main window.
#   worker: instructions inside RunClamp (the computing thread: the model
#           and, in the window, collecting the points to draw); also against
#           a run without a window that advances every gate, those of the
#           silent channels the gate charts draw too (the cost of drawing
#           alone);
#   total:  instructions of the whole program, every thread, less those of
#           the same program making no run (the window's start-up).
# Usage: bench/gui/draw_cost_callgrind.sh [BUILD_DIR] [T_END_S] [RUNS]
# (HHLAB_DRAW_GATES=hidden in the environment: the gate charts put away, see
# gui_draw_bench.cpp)
set -eu
build=${1:-build}
t_end=${2:-1}
runs=${3:-3}
bench="$build/bench/gui/gui_draw_bench"
out=$(mktemp -d)
export QT_QPA_PLATFORM=offscreen HHLAB_DRAW_T_END="$t_end"
: "${XDG_RUNTIME_DIR:=$out}"; export XDG_RUNTIME_DIR

count() {  # variant runs toggle -> total instructions collected
  file="$out/$1.$2.$3.out"
  case "$3.$1" in
    run.every-gate) toggle="--toggle-collect=*::RunEveryGate(*" ;;
    run.*) toggle="--toggle-collect=hhlab::RunClamp(*" ;;
    *) toggle= ;;
  esac
  HHLAB_DRAW_VARIANT=$1 HHLAB_DRAW_RUNS=$2 valgrind --tool=callgrind $toggle --callgrind-out-file="$file" \
    "$bench" >/dev/null 2>&1
  callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'
}

bare_run=$(count bare "$runs" run)
every_run=$(count every-gate "$runs" run)
window_run=$(count window "$runs" run)
bare_all=$(count bare "$runs" all)
window_all=$(count window "$runs" all)
idle=$(count bare 0 all)
awk -v br="$bare_run" -v er="$every_run" -v wr="$window_run" -v ba="$bare_all" -v wa="$window_all" -v idle="$idle" \
    -v t="$t_end" -v n="$runs" 'BEGIN {
  printf "RunClamp %s s x %d runs (instructions per run)\n", t, n
  printf "  worker: no window %.4g, in window %.4g, ratio %.3f\n", br / n, wr / n, wr / br
  printf "  worker: no window advancing every gate %.4g, in window %.4g, ratio %.3f (the cost of drawing alone)\n", er / n, wr / n, wr / er
  printf "  total:  no window %.4g, in window %.4g, ratio %.3f\n", (ba - idle) / n, (wa - idle) / n, (wa - idle) / (ba - idle)
}'
echo "callgrind files in $out"
