#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qiro Player developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole processes on the same guide files: `qiro-tool guide FILE` against @iptv/xmltv on node,
# median wall time of 5 runs each, with the channel and programme counts each printed, then the CPU
# time and peak memory of one more run, and the load average before and after. The guides
# are the one xmltv_bench reads (5,000 channels, about 114 MB) and one of 1,000 channels (about
# 23 MB). Needs build/bin/qiro-tool and xmltv_bench; installs the npm package into build/bench-npm.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
npm_dir="$here/build/bench-npm"
if [ ! -d "$npm_dir/node_modules/@iptv/xmltv" ]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --silent --no-audit --no-fund @iptv/xmltv@1.0.1 >/dev/null)
fi
cp bench/xmltv_npm.mjs "$npm_dir/"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bin/xmltv_bench --write "$work/large.xml" 5000
build/bin/xmltv_bench --write "$work/medium.xml" 1000

# Prints "<median seconds> <last output>" of 5 runs of a command.
median_of_5() {
  local times=() out=""
  for _ in 1 2 3 4 5; do
    local a b
    a=$(date +%s%N)
    out=$("$@")
    b=$(date +%s%N)
    times+=("$(( (b - a) / 1000000 ))")
  done
  local m
  m=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  echo "$(awk -v m="$m" 'BEGIN { printf "%.2f", m / 1000 }') s  ($out)"
}

# Prints the CPU time (user + system) and the peak resident memory of one more run.
cpu_and_memory() {
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null
  awk '{ printf "%.2f s CPU, %d MB", $1 + $2, $3 / 1024 }' "$work/time"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for g in medium large; do
  f="$work/$g.xml"
  echo "== $g guide: $(( $(stat -c %s "$f") / 1048576 )) MB"
  echo "qiro-tool guide:       $(median_of_5 bash -c "build/bin/qiro-tool guide '$f' | awk '/^channels: /{c=\$2} /^programmes: /{p=\$2} END{print \"channels \" c \", programmes \" p}'")"
  echo "                       $(cpu_and_memory build/bin/qiro-tool guide "$f")"
  echo "@iptv/xmltv on node:   $(median_of_5 bash -c "cd '$npm_dir' && node xmltv_npm.mjs '$f' | awk '{print \"channels \" \$1 \", programmes \" \$2}'")"
  echo "                       $(cd "$npm_dir" && cpu_and_memory node xmltv_npm.mjs "$f")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
