#!/usr/bin/env bash
# Benchmark of the replacement run (prints figures; not a test).
#
# 1. Time per file: tessaline-batch (load hidden, one replace-all, store as
#    .ods, close) against the office's own `soffice --headless --convert-to
#    ods` on the same small multi-sheet files, each with a fresh private
#    profile, as totals, per file and as a ratio. Goal: ratio at most 1.15.
# 2. Memory: the resident size of the office process the batch started, after
#    200 and after 1000 files (and every 100 files on the way). Goal: flat.
#
# Usage: tools/bench_run.sh [BUILD_DIR]     (default: build)
#   FILES=200 LONG_FILES=1000 SHEETS=3 ROWS=20 tools/bench_run.sh build-run
#   (LONG_FILES=0 skips the memory run)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
batch="$build/bin/tessaline-batch"
files=${FILES:-200}
long_files=${LONG_FILES:-1000}
sheets=${SHEETS:-3}
rows=${ROWS:-20}
soffice=${SOFFICE:-$(command -v soffice || echo /usr/lib/libreoffice/program/soffice)}

[[ -x $batch ]] || { echo "no $batch: build the tessaline-batch target first" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed to generate the files" >&2; exit 2; }

work=$(mktemp -d)
started=()
cleanup() {
  # Only what this script started, by its id (a process group of our own).
  for pid in "${started[@]}"; do
    kill -- "-$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
per_file_ms() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.1f", 1000 * t / n }'; }

# Runs a command in a process group of its own and waits for it, ending the
# group by its id when it overstays.
run_group() {
  local limit=$1
  shift
  setsid "$@" &
  local pid=$!
  started+=("$pid")
  local waited=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    if ((waited > limit * 10)); then
      echo "ending $1 (pid $pid) after ${limit}s" >&2
      kill -- "-$pid" 2>/dev/null || true
      break
    fi
  done
  wait "$pid" || true
}

echo "Generating $files files ($sheets sheets, $rows rows each) ..."
python3 tools/make_spreadsheets.py --count "$files" --sheets "$sheets" --rows "$rows" "$work/in"

# --- 1. time per file --------------------------------------------------------
mkdir -p "$work/out-batch" "$work/out-convert"

echo "tessaline-batch on $files files ..."
t0=$(now)
run_group 1800 "$batch" "$work/in" --find apple --replace pear --output "$work/out-batch" \
  >"$work/batch.log" 2>&1
t1=$(now)
batch_ok=$(grep -c '^ok ' "$work/batch.log" || true)

echo "soffice --convert-to ods on the same $files files ..."
t2=$(now)
run_group 1800 env LC_ALL=C.UTF-8 "$soffice" "-env:UserInstallation=file://$work/profile" \
  --headless --norestore --nologo --nolockcheck --convert-to ods --outdir "$work/out-convert" \
  "$work"/in/*.ods >"$work/convert.log" 2>&1
t3=$(now)
convert_ok=$(find "$work/out-convert" -name '*.ods' | wc -l)

batch_total=$(seconds "$t0" "$t1")
convert_total=$(seconds "$t2" "$t3")
echo
echo "== Time ($files files, fresh office and profile each, start-up included)"
printf "%-28s %8s s  %8s ms/file  (%s files written)\n" "tessaline-batch" "$batch_total" \
  "$(per_file_ms "$batch_total" "$files")" "$batch_ok"
printf "%-28s %8s s  %8s ms/file  (%s files written)\n" "soffice --convert-to ods" \
  "$convert_total" "$(per_file_ms "$convert_total" "$files")" "$convert_ok"
awk -v a="$batch_total" -v b="$convert_total" \
  'BEGIN { printf "ratio batch / convert-to:    %.2f   (goal: at most 1.15)\n", a / b }'
echo "files processed again after the office died: $(grep -c 'processed again' "$work/batch.log" || true)"
grep -v '^ok ' "$work/batch.log" | head -5 || true

# --- 2. memory -----------------------------------------------------------------
if ((long_files <= 0)); then exit 0; fi
echo
echo "Generating $((long_files + 1)) files for the memory run ..."
rm -rf "$work/in" "$work/out-batch"
mkdir -p "$work/out-batch"
python3 tools/make_spreadsheets.py --count "$((long_files + 1))" --sheets "$sheets" \
  --rows "$rows" "$work/in"

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo "?"; }

echo "tessaline-batch --verbose on $((long_files + 1)) files, sampling the office ..."
setsid "$batch" "$work/in" --find apple --replace pear --output "$work/out-batch" --verbose \
  >"$work/long.log" 2>&1 &
long_pid=$!
started+=("$long_pid")
next=100
echo
echo "== Office memory (resident size of the soffice.bin the batch started)"
printf "%8s  %8s  %10s\n" "files" "pid" "RSS (MB)"
while kill -0 "$long_pid" 2>/dev/null && ((next <= long_files)); do
  done_files=$(grep -c '^\(ok\|failed\) ' "$work/long.log" || true)
  if ((done_files >= next)); then
    # The office is at work on the next file: the pid of the last line is alive.
    office_pid=$(grep -o 'office pid [0-9]*' "$work/long.log" | tail -1 | awk '{ print $3 }')
    rss=$(rss_kb "$office_pid")
    mark=""
    if ((next == 200 || next == long_files)); then mark="  <-"; fi
    awk -v n="$done_files" -v p="$office_pid" -v r="$rss" -v m="$mark" \
      'BEGIN { printf "%8d  %8s  %10s%s\n", n, p, (r == "?" ? "?" : sprintf("%.1f", r / 1024)), m }'
    next=$((next + 100))
  fi
  sleep 0.05
done
wait "$long_pid" || true
tail -1 "$work/long.log"
grep '^failed ' "$work/long.log" | head -5 || true
echo "files processed again after the office died: $(grep -c 'processed again' "$work/long.log" || true)"
echo "office processes used: $(grep -o 'office pid [0-9]*' "$work/long.log" | sort -u | wc -l)"
