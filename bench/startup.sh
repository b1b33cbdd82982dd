#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers
#
# bench/startup.sh [BUILD_DIR]: the time from starting the installed program
# until its player window is on screen, and its memory (Pss) at that moment,
# against a bare Qt Widgets window of the same size started the same way.
# Medians of 10 runs each, under Xvfb. Needs xvfb and xdotool; run after
# scripts/run has installed the program into BUILD_DIR/_install.
set -euo pipefail
build=$(realpath "${1:-build}")
program="$build/_install/bin/vezezude"
bare="$build/bench/bare_window"
[[ -x "$program" && -x "$bare" ]] || { echo "build and install first (scripts/run)"; exit 2; }
command -v xdotool >/dev/null && command -v Xvfb >/dev/null || { echo "needs: apt-get install xvfb xdotool"; exit 2; }

home=$(mktemp -d)
display=$((100 + $$ % 100)) # a display of its own, free of earlier runs
Xvfb ":$display" -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
export DISPLAY=":$display" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home"
until xdotool getdisplaygeometry >/dev/null 2>&1; do sleep 0.05; done

# measure TITLE COMMAND: prints "milliseconds pss_kib" for one start.
measure() {
  local title=$1; shift
  local start end pid pss
  start=$(date +%s%N)
  "$@" >"$home/last.log" 2>&1 &
  pid=$!
  # Poll often: xdotool's own --sync waits half a second between looks.
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended early:" >&2; cat "$home/last.log" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $pss"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

program_runs=() bare_runs=()
for _ in $(seq 10); do
  program_runs+=("$(measure "Select Rezoriraru" "$program")")
  bare_runs+=("$(measure "Bare window" "$bare")")
done
p_ms=$(printf '%s\n' "${program_runs[@]}" | cut -d' ' -f1 | median)
p_pss=$(printf '%s\n' "${program_runs[@]}" | cut -d' ' -f2 | median)
b_ms=$(printf '%s\n' "${bare_runs[@]}" | cut -d' ' -f1 | median)
b_pss=$(printf '%s\n' "${bare_runs[@]}" | cut -d' ' -f2 | median)
echo "player window visible: median $p_ms ms, Pss $p_pss KiB"
echo "bare window visible:   median $b_ms ms, Pss $b_pss KiB"
awk -v a="$p_ms" -v b="$b_ms" -v c="$p_pss" -v d="$b_pss" \
  'BEGIN {printf "time ratio %.2f (target <= 1.3), memory ratio %.2f (target <= 1.3)\n", a / b, c / d}'
