#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qiro Player developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The player's first start against the devserver with a catalogue of 100,000 movies, 10,000 series
# and 20,000 channels, under Xvfb: the gaps between the GUI thread's frames while the splash
# animation runs and the catalogue arrives over 127.0.0.1 (no cache: a fresh data folder each run),
# read from Qt's render loop timing log, from the splash screen's first frames to the moment the
# home screen is asked for (its building and first drawing come after, and are reported apart).
# Prints each run's worst gaps and the process's memory before and after, then the gaps' medians
# and worst.
# Usage: bench/splash_frames.sh [RUNS] [--from-cache] (after scripts/build). With --from-cache the
# data folder is kept between runs, so every run after the first (untimed) one starts from the
# catalogue cached by the one before, as a user's daily start does. QIRO_BENCH_CATALOGUE sets the
# devserver's catalogue size; set it to "" for the demo's small catalogue, which gives the memory
# of the player without a large catalogue (the base of the memory figures).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
fromCache=${2:-}
work=$(mktemp -d)
display=:93
port=${QIRO_BENCH_PORT:-47812}
Xvfb $display -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
server=""
trap 'kill $xvfb $server 2>/dev/null || true; rm -rf "$work"' EXIT
catalogue=${QIRO_BENCH_CATALOGUE---movies 100000 --series 10000 --channels 20000}
# shellcheck disable=SC2086 # the size is a list of options
"$here/build/bin/qiro-devserver" --port "$port" $catalogue > "$work/devserver.log" 2>&1 &
server=$!
for _ in $(seq 1 600); do grep -q listening "$work/devserver.log" 2>/dev/null && break; sleep 0.1; done
base="http://127.0.0.1:$port"
cat > "$work/player.ini" <<INI
[service]
bootstrap_endpoints=$base/boot1/api, $base/boot2/api
fallback_endpoints=$base/svc1/api/, $base/svc2/api/, $base/svc3/api/, $base/svc4/api/, $base/svc5/api/
portal_url=$base/portal
alphabet=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
[parental]
default_pin=8053
INI
worst=()
homes=()
for run in $(seq 0 "$runs"); do
  [ "$fromCache" = "--from-cache" ] || rm -rf "$work/data"
  mkdir -p "$work/data"
  log="$work/run$run.log"
  XDG_DATA_HOME="$work/data" QIRO_MPV_OPTIONS=ao=null DISPLAY=$display \
    QT_LOGGING_RULES="qiro.screens.info=true;qt.scenegraph.time.renderloop=true" \
    "$here/build/bin/qiro-player" --config "$work/player.ini" > "$log" 2>&1 &
  player=$!
  # The process's memory before the catalogue (the splash screen shown) and holding it (the home
  # screen shown, two seconds later).
  kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$player/status" 2>/dev/null || echo 0; }
  for _ in $(seq 1 1200); do grep -q "screen shown: splashScreen" "$log" 2>/dev/null && break; sleep 0.05; done
  before=$(kb VmRSS)
  for _ in $(seq 1 1200); do grep -q "screen shown: homeScreen" "$log" 2>/dev/null && break; sleep 0.1; done
  sleep 2
  held=$(kb VmRSS)
  peak=$(kb VmHWM)
  anon=$(kb RssAnon)
  files=$(kb RssFile)
  kill $player 2>/dev/null || true
  wait $player 2>/dev/null || true
  # The first start (run 0) only warms the devserver, which makes each list once.
  [ "$run" = 0 ] && continue
  # The first frames after the splash appears wait for the renderer to start (shaders, textures):
  # they are left out. The animation itself draws a frame every 30 ms.
  gaps=$(awk '/screen shown: splashScreen/{s=1; n=0} /home requested/{s=0; h=1} /screen shown: homeScreen/{h=0}
    /gui thread\] polishAndSync: start, elapsed since last call/ {
      v = 0; for (i = 1; i <= NF; i++) if ($i == "call:") v = $(i + 1) + 0
      if (s && ++n > 3 && v > m) m = v
      if (h && v > t) t = v }
    END { print m + 0, t + 0 }' "$log")
  gap=${gaps% *}
  home=${gaps#* }
  echo "run $run: longest gap between GUI-thread frames while loading: $gap ms; while the home screen is built and first drawn: $home ms"
  echo "  memory: $((before / 1024)) MB at the splash screen, $((held / 1024)) MB holding the catalogue on the home screen (heap and other anonymous memory $((anon / 1024)) MB, mapped files $((files / 1024)) MB), peak $((peak / 1024)) MB"
  homes+=("$home")
  worst+=("$gap")
done
sorted=$(printf '%s\n' "${worst[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
max=$(echo "$sorted" | tail -1)
echo "longest gap between GUI-thread frames while the catalogue loads from the devserver: median $median ms, worst $max ms"
hsorted=$(printf '%s\n' "${homes[@]}" | sort -n)
echo "longest gap while the home screen is built and first drawn: median $(echo "$hsorted" | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}') ms, worst $(echo "$hsorted" | tail -1) ms"
