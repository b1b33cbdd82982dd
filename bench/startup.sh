#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers
#
# bench/startup.sh [BUILD_DIR [RUNS]]: the time from starting the installed
# program until its player window is mapped on screen, and its memory then,
# for a new pupil and for a pupil with a long history (3,000 games of 100
# answers, written beforehand by bench/bench_startup as the program keeps
# them), against a window of the same size that shows one label in the same
# serif face (bench/bare_window), started the same way: medians of RUNS
# starts each (default 31), taken in turns, under Xvfb. Then where the
# program's start-up goes, part by part (bench/bench_startup, medians of the
# same number of runs).
#
# Needs xvfb; run after scripts/run has installed the program into
# BUILD_DIR/_install. The two machine cores are shared, so
# run it while nothing else builds (flock /tmp/vesk-build.lock bench/startup.sh).
# Pss shares each library page among the processes that map it: other Qt
# programs running at the same time lower both Pss figures, so Rss is shown too.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-31}
program="$build/_install/bin/vezezude"
folder="$build/_install/share/vezezude"
bare="$build/bench/bare_window"
breakdown="$build/bench/bench_startup"
watch="$build/bench/map_watch"
[[ -x "$program" && -x "$bare" && -x "$breakdown" && -x "$watch" ]] || { echo "build and install first (scripts/run)"; exit 2; }
command -v Xvfb >/dev/null || { echo "needs: apt-get install xvfb"; exit 2; }

home=$(mktemp -d)
display=$((100 + $$ % 100)) # a display of its own, free of earlier runs
Xvfb ":$display" -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
export DISPLAY=":$display" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home"

# Each pupil's data folder: the new pupil's is empty; the other pupil's user
# hive holds a long history.
new_pupil="$home/new"
long_pupil="$home/long"
history_games=3000
mkdir -p "$new_pupil" "$long_pupil/vezezude"
"$breakdown" --history "$long_pupil/vezezude/registry.sqlite" "$history_games"
history_mib=$(du -m "$long_pupil/vezezude/registry.sqlite" | cut -f1)

# Every window mapped on the display, one "MICROSECONDS TITLE" line each,
# stamped by a small X client the moment the server reports the map: the
# benchmark waits on its lines without polling or starting processes, so its
# own watching takes no processor time from the start-up it measures. Its
# first line says it listens (once the new display is up).
coproc WATCH { "$watch"; }
read -r -t 15 -u "${WATCH[0]}" _ _ || { echo "the map watcher did not start" >&2; exit 1; }

# measure TITLE DATA_FOLDER COMMAND...: prints "milliseconds pss_kib rss_kib"
# for one start with the user's data in DATA_FOLDER: until a window named
# TITLE is mapped, and the memory then.
measure() {
  local title=$1 data=$2; shift 2
  local start pid time name
  start=${EPOCHREALTIME/./}
  XDG_DATA_HOME="$data" "$@" >"$home/last.log" 2>&1 &
  pid=$!
  while :; do
    if ! read -r -t 20 -u "${WATCH[0]}" time name; then
      echo "no window \"$title\" from $1:" >&2; cat "$home/last.log" >&2; exit 1
    fi
    # Windows mapped before this start (a late one of the previous run) are not its own.
    (( time >= start )) && [[ $name == "$title" ]] && break
  done
  local pss rss
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
  rss=$(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v us=$((time - start)) -v pss="$pss" -v rss="$rss" 'BEGIN {printf "%.1f %s %s\n", us / 1000, pss, rss}'
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
column_median() { cut -d' ' -f"$1" | median; }

# Warm up the file cache.
measure "Bare window" "$new_pupil" "$bare" >/dev/null
measure "Select Rezoriraru" "$new_pupil" "$program" >/dev/null
measure "Select Rezoriraru" "$long_pupil" "$program" >/dev/null

program_runs=() long_runs=() bare_runs=()
for _ in $(seq "$runs"); do
  program_runs+=("$(measure "Select Rezoriraru" "$new_pupil" "$program")")
  long_runs+=("$(measure "Select Rezoriraru" "$long_pupil" "$program")")
  bare_runs+=("$(measure "Bare window" "$new_pupil" "$bare")")
done
p_ms=$(printf '%s\n' "${program_runs[@]}" | column_median 1)
p_pss=$(printf '%s\n' "${program_runs[@]}" | column_median 2)
p_rss=$(printf '%s\n' "${program_runs[@]}" | column_median 3)
l_ms=$(printf '%s\n' "${long_runs[@]}" | column_median 1)
l_pss=$(printf '%s\n' "${long_runs[@]}" | column_median 2)
l_rss=$(printf '%s\n' "${long_runs[@]}" | column_median 3)
b_ms=$(printf '%s\n' "${bare_runs[@]}" | column_median 1)
b_pss=$(printf '%s\n' "${bare_runs[@]}" | column_median 2)
b_rss=$(printf '%s\n' "${bare_runs[@]}" | column_median 3)
echo "player window on screen, new pupil:            median $p_ms ms, Pss $p_pss KiB (Rss $p_rss KiB)"
echo "player window on screen, $history_games games ($history_mib MiB):  median $l_ms ms, Pss $l_pss KiB (Rss $l_rss KiB)"
echo "bare window on screen:                         median $b_ms ms, Pss $b_pss KiB (Rss $b_rss KiB)"
awk -v a="$p_ms" -v b="$b_ms" -v c="$p_pss" -v d="$b_pss" -v e="$p_rss" -v f="$b_rss" \
  'BEGIN {printf "time ratio %.2f (target <= 1.3), Pss ratio %.2f (target <= 1.4), Rss ratio %.2f\n", a / b, c / d, e / f}'
awk -v a="$l_ms" -v b="$p_ms" -v n="$history_games" \
  'BEGIN {printf "%d games against a new pupil: time ratio %.2f (target <= 1.10)\n", n, a / b}'

# The breakdown: each part's median time and added Pss, in start-up order.
echo
echo "where the program's start-up goes (medians of $runs runs of bench_startup):"
for _ in $(seq "$runs"); do "$breakdown" "$folder" 2>/dev/null; done |
  awk -F'\t' '
    !($1 in seen) { seen[$1] = 1; order[++parts] = $1 }
    { n = ++count[$1]; ms[$1, n] = $2; pss[$1, n] = $3 }
    function median(values, part, n,   i, j, t, a) {
      for (i = 1; i <= n; i++) a[i] = values[part, i]
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      printf "  %-42s %8s %10s\n", "part", "ms", "+Pss KiB"
      for (i = 1; i <= parts; i++) {
        p = order[i]
        t = median(ms, p, count[p]); m = median(pss, p, count[p])
        if (p !~ /^\(/) { total_ms += t; total_pss += m }
        printf "  %-42s %8.2f %10d\n", p, t, m
      }
      printf "  %-42s %8.2f %10d\n", "start-up from main (sum, brackets left out)", total_ms, total_pss
    }'
