#!/usr/bin/env bash
# Measures the CPU that the idle program uses while it polls the unit
# simulator. Usage: tools/bench/idle-cpu.sh [build-dir] [seconds]
# Extra settings lines (name=value, one a line) may come in IDLE_SETTINGS,
# e.g. IDLE_SETTINGS='ScheduleOn=True' to measure with the scheduler running.
set -euo pipefail
build=${1:-build}
secs=${2:-60}
work=$(mktemp -d)
trap 'kill $simpid $apppid 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/ports" "$work/config/Velmo"
printf '[FormInit]\nComPort= 1\n%s\n' "${IDLE_SETTINGS:-}" > "$work/config/Velmo/Quindle.ini"
mkfifo "$work/simctl"
"$build/tools/unitsim/unitsim" --ports-dir "$work/ports" --com 1 < "$work/simctl" > "$work/sim.out" &
simpid=$!
exec 3> "$work/simctl"
for _ in $(seq 50); do grep -q READY "$work/sim.out" 2>/dev/null && break; sleep 0.1; done

XDG_CONFIG_HOME="$work/config" TAVRIX_COM_DIR="$work/ports" QT_QPA_PLATFORM=offscreen \
    "$build/tavrix" > "$work/app.log" 2>&1 &
apppid=$!
sleep 5 # start-up and the first polls

ticks() { awk '{print $14 + $15}' "/proc/$apppid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$secs"
t1=$(ticks)
echo "$secs s idle polling: $(( t1 - t0 )) clock ticks of $hz/s" \
     "= $(awk -v d=$(( t1 - t0 )) -v hz="$hz" -v s="$secs" 'BEGIN{printf "%.2f", 100*d/hz/s}') % of one core"
exec 3>&-
