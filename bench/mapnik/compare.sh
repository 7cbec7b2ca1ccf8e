#!/bin/bash
# Side-by-side timing: our full render of Monaco 480x640 at 2 m/px
# (BM_RenderMap480 of an already built <checkout>/build/bench/bench/bench_sample)
# against Mapnik on the same extent (render.py).
# Builds nothing. Interleaves ROUNDS rounds, each: ours (median of 15
# repetitions, CPU time) then Mapnik (median of REPS renders, CPU time), both
# pinned to core CORE; prints each round's ratio and the median ratio ours/Mapnik.
#
#   compare.sh [<checkout> ...]     env: ROUNDS=5 CORE=7 REPS=60 DATA=build/mapnik-data
# Without a checkout, this one. Several checkouts are timed in the same rounds
# (one Mapnik timing per round), so that their ratios can be compared.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROUNDS=${ROUNDS:-5}; CORE=${CORE:-7}; REPS=${REPS:-60}
DATA=${DATA:-$HERE/../../build/mapnik-data}
[ $# -ge 1 ] || set -- "$(cd "$HERE/../.." && pwd)"
for w in "$@"; do
  b="$w/build/bench/bench/bench_sample"
  [ -x "$b" ] || { echo "no $b (build it: see $HERE/README.md)" >&2; exit 2; }
  "$b" --benchmark_list_tests=true | grep -qx BM_RenderMap480 || { echo "$b lacks BM_RenderMap480" >&2; exit 2; }
done
[ -f "$DATA/roads.shp" ] || { echo "no data: run $HERE/prepare_data.sh" >&2; exit 2; }

ours_ms() {  # median CPU ms of BM_RenderMap480 over 15 repetitions
  taskset -c "$CORE" "$1/build/bench/bench/bench_sample" --benchmark_filter='^BM_RenderMap480$' \
    --benchmark_repetitions=15 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        f = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        print("%.4f" % (b["cpu_time"] * f))'
}
mapnik_ms() { taskset -c "$CORE" /usr/bin/python3 "$HERE/render.py" --data "$DATA" --reps "$REPS" | awk '/^mapnik_ms/ {print $2}'; }

declare -A ratios
echo "load: $(uptime)"
for r in $(seq 1 "$ROUNDS"); do
  line="round $r:"
  declare -A ours
  for w in "$@"; do ours[$w]=$(ours_ms "$w"); done
  m=$(mapnik_ms)
  for w in "$@"; do
    q=$(/usr/bin/python3 -c "print('%.4f' % (${ours[$w]} / $m))")
    ratios[$w]="${ratios[$w]:-} $q"
    line="$line  $(basename "$w") ${ours[$w]} ms"
  done
  echo "$line  mapnik $m ms  ratios:$(for w in "$@"; do printf ' %s' "$(echo ${ratios[$w]} | awk '{print $NF}')"; done)"
done
echo "load: $(uptime)"
for w in "$@"; do
  echo "$w: median ratio ours/mapnik = $(/usr/bin/python3 -c "import statistics,sys; print('%.4f' % statistics.median(map(float, sys.argv[1:])))" ${ratios[$w]})  (rounds:${ratios[$w]})"
done
