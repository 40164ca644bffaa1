#!/usr/bin/env bash
# Soak run of tessaline-batch against the real office: many generated files,
# some of them bad, while the offices are killed now and then.
#
# Usage: tools/soak.sh [BUILD_DIR] [FILES]      (defaults: build, 1000)
#   SOAK_SEED=N     the seed of the random choices (printed; default: random)
#   SOAK_DEADLINE=S the longest office call in seconds (default 15): a stopped
#                   office is given up after it
#
# The files (tools/soak.py make): one in a hundred each corrupt, password-
# protected, empty, unreadable and missing, one with three sheets of 50,000
# rows, the rest small three-sheet files; "apple" is replaced by "pear". While
# the batch runs (with its default number of offices), an office is killed
# with SIGKILL at a random moment about every 100 files, the first office
# started after the first kill is killed while it starts, and once an office is
# stopped with SIGSTOP and left to the call deadline (a file whose load it was
# is given up then, not loaded again). An office is hit only once
# it has finished a file, so that no file meets two hits. Only processes this
# script started are signalled: the batch, and offices whose parent is the
# batch. Afterwards every output is checked against what the replacement must
# give, every input against its digest, every bad file for its reason, and the
# temporary folder and the pipes for anything left behind; in the output folder
# every name that is not the output of a file reported "ok" is a leftover.
#
# Prints one summary line; exits 1 when a file was lost, wrong or changed, or
# something was left behind.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
files=${2:-1000}
batch="$build/bin/tessaline-batch"
seed=${SOAK_SEED:-$((RANDOM * 32768 + RANDOM))}
deadline=${SOAK_DEADLINE:-15}
[[ -x $batch ]] || { echo "no $batch: build the tessaline-batch target first" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed to make the files" >&2; exit 2; }
RANDOM=$((seed % 32768))

work=$(mktemp -d /tmp/tessaline-soak-XXXXXX)
batch_pid=""
keep=${SOAK_KEEP:-0}
cleanup() {
  # Only what this script started, by its id; the batch's offices end with it.
  if [[ -n $batch_pid ]] && kill -0 "$batch_pid" 2>/dev/null; then
    kill -KILL "$batch_pid" 2>/dev/null || true
  fi
  chmod -R u+rwX "$work" 2>/dev/null || true
  if ((keep)); then
    echo "soak: the files, the batch's output and its report are kept in $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

python3 tools/soak.py make "$work" "$files" "$seed"
mkdir -p "$work/out" "$work/tmp" "$work/report"

# Run as an ordinary user, so that an unreadable file is unreadable to it.
run_as=()
pipe_uid=$(id -u)
if [[ $(id -u) -eq 0 ]]; then
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  pipe_uid=$(id -u nobody)
  chmod 755 "$work" "$work/in"
  chmod 1777 "$work/out" "$work/tmp" "$work/report"
fi

# The office processes of the batch: living children named soffice.bin (an
# office that has ended but was not yet collected by the batch is left out).
offices() {
  local ids state
  ids=$(cat /proc/"$batch_pid"/task/*/children 2>/dev/null || true)
  for id in $ids; do
    [[ $(cat /proc/"$id"/comm 2>/dev/null) == soffice.bin ]] || continue
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$id/stat" 2>/dev/null || echo Z)
    [[ $state != Z && $state != X ]] && echo "$id"
  done
  return 0
}
# The pipe an office listens on, as a file (empty while it does not listen).
pipe_of() {
  local name
  name=$( (tr '\0' '\n' <"/proc/$1/cmdline") 2>/dev/null | sed -n 's/^--accept=pipe,name=\([^;]*\);.*/\1/p')
  [[ -n $name && -S /tmp/OSL_PIPE_${pipe_uid}_$name ]] && echo "/tmp/OSL_PIPE_${pipe_uid}_$name"
  return 0
}
rss_kb() { awk '/^VmRSS:/ { kb = $2 } END { print kb + 0 }' "/proc/$1/status" 2>/dev/null || echo 0; }

start=$(date +%s.%N)
"${run_as[@]}" env TMPDIR="$work/tmp" TESSALINE_OFFICE_DEADLINE="$deadline" \
  "$batch" --files-from "$work/list.txt" --find apple --replace pear \
  --output "$work/out" --report "$work/report/report.jsonl" --verbose >"$work/batch.log" \
  2>"$work/batch.err" &
batch_pid=$!

declare -A listening=() seen=()
peak_kb=0 kills=0 start_kills=0 stops=0 stopped=""
next_kill=$((20 + RANDOM % 61))
stop_at=$((files * 3 / 5))
watch_start=0
while kill -0 "$batch_pid" 2>/dev/null; do
  done_files=$(grep -c '^\[' "$work/batch.log" 2>/dev/null || true)
  total_kb=0
  mapfile -t now < <(offices)
  for id in "${now[@]}"; do
    total_kb=$((total_kb + $(rss_kb "$id")))
    if [[ -z ${seen[$id]:-} ]]; then
      seen[$id]=1
      # The first office started after the first kill dies while it starts.
      if ((watch_start == 1)) && [[ -z $(pipe_of "$id") ]]; then
        kill -KILL "$id" 2>/dev/null && start_kills=$((start_kills + 1)) &&
          echo "$done_files files done: killed office $id while it starts" >>"$work/events.log"
        watch_start=2
        continue
      fi
    fi
    [[ -n $(pipe_of "$id") ]] && listening[$id]=1
  done
  ((total_kb > peak_kb)) && peak_kb=$total_kb
  # An office may be hit once it has finished a file of its own: the file it
  # works on then is on its first attempt, never one that an earlier hit
  # already made the run process again (a file is processed again once).
  declare -A finished=()
  for id in $(grep -o 'office pid [0-9]*' "$work/batch.log" | cut -d' ' -f3 | sort -u); do
    finished[$id]=1
  done
  ready=()
  for id in "${now[@]}"; do
    [[ -n ${listening[$id]:-} && -n ${finished[$id]:-} && $id != "$stopped" ]] && ready+=("$id")
  done
  if ((done_files >= next_kill && ${#ready[@]} > 0)); then
    sleep "0.$((RANDOM % 10))"
    victim=${ready[RANDOM % ${#ready[@]}]}
    if kill -KILL "$victim" 2>/dev/null; then
      kills=$((kills + 1))
      echo "$done_files files done: killed office $victim" >>"$work/events.log"
      ((watch_start == 0)) && watch_start=1
    fi
    next_kill=$((next_kill + 80 + RANDOM % 41))
  elif ((stops == 0 && done_files >= stop_at && ${#ready[@]} > 0)); then
    victim=${ready[RANDOM % ${#ready[@]}]}
    kill -STOP "$victim" 2>/dev/null && stops=1 && stopped=$victim &&
      echo "$done_files files done: stopped office $victim" >>"$work/events.log"
  fi
  sleep 0.2
done
status=0
wait "$batch_pid" || status=$?
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')

# What is left behind: offices, profiles and the office's temporary files,
# pipes, every name in the output folder that is not an ok file's output
# (temporary copies, the office's lu*.tmp, private store folders), and lock
# files.
leftovers=()
for id in "${!seen[@]}"; do
  [[ -d /proc/$id ]] && [[ $(cat /proc/"$id"/comm 2>/dev/null) == soffice.bin ]] &&
    leftovers+=("office process $id")
done
while IFS= read -r path; do leftovers+=("$path"); done < <(
  find "$work/tmp" -mindepth 1 -maxdepth 1
  find /tmp -maxdepth 1 -name "OSL_PIPE_${pipe_uid}_tessaline_office_${batch_pid}_*"
  python3 tools/soak.py strays "$work"
  find "$work/in" -name '.~lock*'
)
for path in "${leftovers[@]}"; do echo "soak: left behind: $path" >&2; done

declare -A counts=()
for word in $(python3 tools/soak.py check "$work"); do counts[${word%%=*}]=${word#*=}; done
# Offices that did work beyond the first ones: every result line names the
# office that finished the file.
workers=$(($(nproc) < 8 ? $(nproc) : 8))
((workers > files)) && workers=$files
offices_at_work=$(grep -o 'office pid [0-9]*' "$work/batch.log" | sort -u | wc -l)
restarts=$((offices_at_work > workers ? offices_at_work - workers : 0))

# The file whose load met the stopped office is given up after the deadline;
# one such file a stop is no loss, any more are.
given_up=${counts[hung]}
((given_up > stops)) && counts[lost]=$((counts[lost] + given_up - stops))
echo "soak: $files files, ${counts[ok]} ok, ${counts[expected]} failed as expected," \
  "$given_up given up with the stopped office," \
  "${counts[wrong]} wrong, ${counts[lost]} lost, ${counts[changed]} inputs changed," \
  "${#leftovers[@]} leftovers, $restarts office restarts (${counts[retried]} files processed" \
  "again), peak office memory $((peak_kb / 1024)) MB, $seconds s" \
  "[seed $seed, batch exit $status, $kills kills, $start_kills while starting, $stops stopped]"
if ((counts[wrong] + counts[lost] + counts[changed] + ${#leftovers[@]} > 0 || status != 1)); then
  tail -n 5 "$work/batch.err" >&2 || true
  keep=1
  exit 1
fi
