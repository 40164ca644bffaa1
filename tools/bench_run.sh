#!/usr/bin/env bash
# Benchmark of the replacement run (prints figures; not a test).
#
# 1. Throughput: tessaline-batch with --jobs 1, --jobs 2 (and --jobs 4 where
#    there are 4 cores) against the office's own converter on the same small
#    multi-sheet files: one `soffice --headless --convert-to ods` on all of
#    them, and the ceiling of two offices, two converters with profiles of
#    their own on the two halves of the files at once. The configurations
#    run in turn, round after round, so that a change in the machine's load
#    touches all of them alike; each gets the median of its rounds. Every run
#    starts fresh offices with fresh profiles (start-up included). Printed per
#    configuration: wall time, time per file, files per second, processor time
#    per file (all processes, offices included: where the time goes), the
#    office deaths survived, and the ratios. Goals on two cores: --jobs 2 at
#    least 1.7 times the files per second of --jobs 1, and no more than 5%
#    slower than the two-converter ceiling.
# 2. Memory of the parallel offices: one more untimed run per --jobs setting,
#    sampling every office the batch started: the peak of their resident
#    sizes added up, and of their proportional set sizes (shared pages counted
#    once), which is what they take together.
# 3. Memory over a long run: the resident size of the one office of a
#    --jobs 1 run after 200 and after 1000 files (and every 100 on the way).
#    Goal: flat.
#
# Measure on a quiet machine: the load average is printed before and after.
#
# Usage: tools/bench_run.sh [BUILD_DIR]     (default: build)
#   FILES=200 ROUNDS=3 LONG_FILES=1000 SHEETS=3 ROWS=20 tools/bench_run.sh build
#   (LONG_FILES=0 skips the long memory run)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
batch="$build/bin/tessaline-batch"
files=${FILES:-200}
rounds=${ROUNDS:-3}
long_files=${LONG_FILES:-1000}
sheets=${SHEETS:-3}
rows=${ROWS:-20}
soffice=${SOFFICE:-$(command -v soffice || echo /usr/lib/libreoffice/program/soffice)}
cores=$(nproc)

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
trap 'exit 130' INT
trap 'exit 143' TERM

load() { cut -d' ' -f1-3 /proc/loadavg; }
now() { date +%s.%N; }

# Starts a command in a process group of its own; its id is in $group_pid.
start_group() {
  setsid "$@" &
  group_pid=$!
  started+=("$group_pid")
}

# Sleeps a little without starting a process (a read that times out on a
# pipe of our own), so that waiting costs no processor time worth counting.
mkfifo "$work/tick"
exec 9<>"$work/tick"
pause() { read -r -t "$1" -u 9 || true; }

# Waits for a group started by start_group, ending it by its id when it
# overstays. Only builtins run meanwhile.
wait_group() {
  local pid=$1 limit=$2
  local deadline=$((SECONDS + limit))
  while kill -0 "$pid" 2>/dev/null; do
    if ((SECONDS > deadline)); then
      echo "ending pid $pid after ${limit}s" >&2
      kill -- "-$pid" 2>/dev/null || true
      break
    fi
    pause 0.02
  done
  wait "$pid" 2>/dev/null || true
}

# Processor seconds (user + system) of every finished child of this shell
# so far, with everything they waited for (the offices too). `times` must
# run in this shell itself, not in a subshell.
mark_cpu() { times >"$work/times"; }
read_cpu() {
  awk 'function secs(t, p) { split(t, p, "m"); sub("s", "", p[2]); return p[1] * 60 + p[2] }
       NR == 2 { printf "%.3f\n", secs($1) + secs($2) }' "$work/times"
}

echo "Machine: $cores cores; load average before: $(load)"
awk -v l="$(load | cut -d' ' -f1)" 'BEGIN { if (l > 0.7) print "warning: the machine is busy (load above 0.7); figures are not reliable" }'
echo "Generating $files files ($sheets sheets, $rows rows each) ..."
python3 tools/make_spreadsheets.py --count "$files" --sheets "$sheets" --rows "$rows" "$work/in" \
  >/dev/null
mapfile -t inputs < <(find "$work/in" -name '*.ods' | sort)
half=$(((${#inputs[@]} + 1) / 2))

# --- the configurations -------------------------------------------------------
run_batch() { # jobs
  rm -rf "$work/out" && mkdir -p "$work/out"
  start_group "$batch" "$work/in" --jobs "$1" --quiet --report "$work/report.jsonl" \
    --find apple --replace pear --output "$work/out" >"$work/batch.log" 2>&1
  wait_group "$group_pid" 1800
}

converter() { # profile outdir files...: starts one office converting the files
  local profile=$1 out=$2
  shift 2
  start_group env LC_ALL=C.UTF-8 "$soffice" "-env:UserInstallation=file://$profile" --headless \
    --norestore --nologo --nolockcheck --convert-to ods --outdir "$out" "$@" >/dev/null 2>&1
}

run_convert() { # converters (1 or 2)
  rm -rf "$work/out" "$work/profile"* && mkdir -p "$work/out"
  if (($1 == 1)); then
    converter "$work/profile1" "$work/out" "${inputs[@]}"
    wait_group "$group_pid" 1800
  else
    converter "$work/profile1" "$work/out" "${inputs[@]:0:half}"
    local first=$group_pid
    converter "$work/profile2" "$work/out" "${inputs[@]:half}"
    local second=$group_pid
    wait_group "$first" 1800
    wait_group "$second" 1800
  fi
}

# What a run left behind: files written, files failed, offices that died.
outcome_batch() {
  local totals
  totals=$(tail -1 "$work/report.jsonl" 2>/dev/null || echo '{}')
  jq -r '"\(.ok // 0) \(.failed // "?") \(.retried // "?")"' <<<"$totals"
}
outcome_convert() { echo "$(find "$work/out" -name '*.ods' | wc -l) - -"; }

configs=("jobs 1" "jobs 2")
((cores >= 4)) && configs+=("jobs 4")
configs+=("convert x1" "convert x2")

declare -A walls cpus written failed retried
for ((round = 1; round <= rounds; round++)); do
  echo "Round $round of $rounds (load $(load)) ..."
  for config in "${configs[@]}"; do
    read -r kind n <<<"$config"
    mark_cpu
    c0=$(read_cpu)
    t0=$(now)
    if [[ $kind == jobs ]]; then run_batch "$n"; else run_convert "${n#x}"; fi
    t1=$(now)
    mark_cpu
    c1=$(read_cpu)
    wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    cpu=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.3f", b - a }')
    if [[ $kind == jobs ]]; then
      read -r ok bad died <<<"$(outcome_batch)"
    else
      read -r ok bad died <<<"$(outcome_convert)"
    fi
    walls[$config]+="$wall "
    cpus[$config]+="$cpu "
    written[$config]+="$ok "
    failed[$config]+="$bad "
    retried[$config]+="$died "
    printf "  %-12s %7.2f s  %7.2f s processor  %s written\n" "$config" "$wall" "$cpu" "$ok"
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

label() {
  case $1 in
    "jobs "*) echo "tessaline-batch --${1/ / }" ;;
    "convert x1") echo "soffice --convert-to, 1" ;;
    "convert x2") echo "soffice --convert-to, 2 (ceiling)" ;;
  esac
}

echo
echo "== Throughput ($files files, $sheets sheets x $rows rows; median of $rounds rounds, interleaved; start-up included)"
printf "%-34s %8s %9s %8s %11s %10s %14s\n" "" "seconds" "ms/file" "files/s" "cpu ms/file" "written" "office deaths"
declare -A rate
for config in "${configs[@]}"; do
  wall=$(median <<<"${walls[$config]}")
  cpu=$(median <<<"${cpus[$config]}")
  rate[$config]=$(awk -v w="$wall" -v n="$files" 'BEGIN { printf "%.3f", n / w }')
  deaths=$(tr ' ' '\n' <<<"${retried[$config]}" | grep -v '^$' | paste -sd/ -)
  printf "%-34s %8.2f %9.1f %8.2f %11.1f %10s %14s\n" "$(label "$config")" "$wall" \
    "$(awk -v w="$wall" -v n="$files" 'BEGIN { print 1000 * w / n }')" "${rate[$config]}" \
    "$(awk -v c="$cpu" -v n="$files" 'BEGIN { print 1000 * c / n }')" \
    "$(tr ' ' '\n' <<<"${written[$config]}" | grep -v '^$' | paste -sd/ -)" "$deaths"
done
echo
awk -v j1="${rate[jobs 1]}" -v j2="${rate[jobs 2]}" -v c1="${rate[convert x1]}" \
  -v c2="${rate[convert x2]}" 'BEGIN {
    printf "jobs 1 / one converter:      %.2f   (files/s; 1.00 is as fast as the office converts)\n", j1 / c1
    printf "jobs 2 / jobs 1:             %.2f   (goal: at least 1.70)  %s\n", j2 / j1, (j2 / j1 >= 1.7 ? "met" : "MISSED")
    printf "jobs 2 / two converters:     %.2f   (goal: at least 0.95)  %s\n", j2 / c2, (j2 / c2 >= 0.95 ? "met" : "MISSED")
    printf "two converters / one:        %.2f   (what a second office can give here)\n", c2 / c1
  }'
if [[ -n ${rate[jobs 4]:-} ]]; then
  awk -v j1="${rate[jobs 1]}" -v j4="${rate[jobs 4]}" 'BEGIN { printf "jobs 4 / jobs 1:             %.2f\n", j4 / j1 }'
fi
echo "load average after: $(load)"

# --- 2. memory of the parallel offices -------------------------------------------
# The offices are the children of the batch process; their sizes are added up.
offices_of() { # batch pid
  local children
  children=$(cat "/proc/$1/task/"*/children 2>/dev/null || true)
  for pid in $children; do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == soffice.bin ]] && echo "$pid"
  done
}
sizes_kb() { # pids... -> "rss pss"
  local rss=0 pss=0 r p
  for pid in "$@"; do
    # One reading for both figures, so that they belong together.
    read -r r p < <(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r + 0, p + 0 }' \
      "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0 0)
    rss=$((rss + ${r:-0}))
    pss=$((pss + ${p:-0}))
  done
  echo "$rss $pss"
}

echo
echo "== Memory of all offices together ($files files, sampled 4 times a second)"
printf "%-34s %8s %16s %16s\n" "" "offices" "peak RSS sum MB" "peak PSS sum MB"
for config in "${configs[@]}"; do
  [[ $config == jobs* ]] || continue
  n=${config#jobs }
  rm -rf "$work/out" && mkdir -p "$work/out"
  start_group "$batch" "$work/in" --jobs "$n" --quiet --find apple --replace pear \
    --output "$work/out" >/dev/null 2>&1
  pid=$group_pid
  peak_rss=0 peak_pss=0 most=0
  while kill -0 "$pid" 2>/dev/null; do
    mapfile -t offices < <(offices_of "$pid")
    if ((${#offices[@]})); then
      read -r rss pss <<<"$(sizes_kb "${offices[@]}")"
      ((rss > peak_rss)) && peak_rss=$rss
      ((pss > peak_pss)) && peak_pss=$pss
      ((${#offices[@]} > most)) && most=${#offices[@]}
    fi
    pause 0.25
  done
  wait "$pid" || true
  printf "%-34s %8d %16.1f %16.1f\n" "$(label "$config")" "$most" "$(awk -v k="$peak_rss" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$peak_pss" 'BEGIN { print k / 1024 }')"
done

# --- 3. memory over a long run ---------------------------------------------------
if ((long_files <= 0)); then exit 0; fi
echo
echo "Generating $((long_files + 1)) files for the long memory run ..."
rm -rf "$work/in" "$work/out"
mkdir -p "$work/out"
python3 tools/make_spreadsheets.py --count "$((long_files + 1))" --sheets "$sheets" \
  --rows "$rows" "$work/in" >/dev/null

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo "?"; }

echo "tessaline-batch --jobs 1 --verbose on $((long_files + 1)) files, sampling the office ..."
start_group "$batch" "$work/in" --jobs 1 --find apple --replace pear --output "$work/out" \
  --verbose >"$work/long.log" 2>&1
long_pid=$group_pid
next=100
echo
echo "== Office memory over a long run (resident size of the one office of --jobs 1)"
printf "%8s  %8s  %10s\n" "files" "pid" "RSS (MB)"
while kill -0 "$long_pid" 2>/dev/null && ((next <= long_files)); do
  done_files=$(grep -c '^\[[0-9]*/[0-9]*\] \(ok\|failed\) ' "$work/long.log" || true)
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
  pause 0.05
done
wait "$long_pid" || true
grep '^Done: ' "$work/long.log" || true
grep '^\[[0-9]*/[0-9]*\] failed ' "$work/long.log" | head -5 || true
echo "files processed again after the office died: $(grep -c 'processed again' "$work/long.log" || true)"
echo "office processes used: $(grep -o 'office pid [0-9]*' "$work/long.log" | sort -u | wc -l)"
