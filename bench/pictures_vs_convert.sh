#!/usr/bin/env bash
# tbxpict png beside ImageMagick's convert on each bitmap picture of the
# outside fixtures, in one run: the best of N runs of each, and the ratio.
# Usage: bench/pictures_vs_convert.sh [TBXPICT] [RUNS]
#   TBXPICT defaults to the release build's tool (make bench builds it).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$here/build-release/tools/tbxpict}
runs=${2:-5}
fixtures=$here/../shared/fixtures/pict
convert=/usr/bin/convert
[ -x "$tool" ] || { echo "no tbxpict at $tool" >&2; exit 1; }
[ -x "$convert" ] || { echo "no $convert (install imagemagick)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The best wall time of `runs` runs of a command, in milliseconds.
best() {
  local best_ms=
  for _ in $(seq "$runs"); do
    local start end ms
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000 ))
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
  done
  echo "$best_ms"
}

printf '%-16s %12s %12s %8s\n' picture 'tbxpict us' 'convert us' ratio
for f in 16bit.pict 32bit.pict mire16.pict mire32.pict BLK.PCT FLAG_B24.PCT TRU256.PCT VENUS.PCT J19.pict; do
  ours=$(best "$tool" png "$fixtures/$f" "$out/ours.png")
  theirs=$(best "$convert" "PICT:$fixtures/$f" "$out/theirs.png")
  ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
  printf '%-16s %12s %12s %7sx\n' "$f" "$ours" "$theirs" "$ratio"
done
