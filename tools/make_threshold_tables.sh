#!/bin/sh
# Regenerates the shipped threshold tables data/set_VTh(dVdt)_Lyle.dat and
# data/set_VTh(dVdt)_Chow.dat with hhlab's own threshold analysis.
# Usage: tools/make_threshold_tables.sh [HHLAB [OUT_DIR]]
#   HHLAB    the built command line (default build/app/cli/hhlab)
#   OUT_DIR  where the tables go (default data)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
hhlab=${1:-$root/build/app/cli/hhlab}
out=${2:-$root/data}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for family in Lyle Chow; do
  lower=$(echo "$family" | tr 'A-Z' 'a-z')
  "$hhlab" threshold -p "$root/examples/${lower}_spikes.id" --max 2000 --step 10 --dir "$work" > /dev/null
  cp "$work/VTh(tAP).dat" "$out/set_VTh(dVdt)_$family.dat"
done
