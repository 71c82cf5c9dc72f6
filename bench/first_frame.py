#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Qiro Player developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Open to first frame, ours beside the mpv program, in one run on the same clips from the devserver
(720p H.264 + AAC as TS, MP4 and HLS, made by playback_bench): ours is playback_bench (from the open
to the first frame shown, libmpv made on a worker included) on the software path (offscreen) and
through OpenGL (Xvfb, Mesa's software GL); mpv is Debian's mpv from its own start to its "first
video frame after restart shown", without video output and with its GPU output on the same Xvfb
(X11 with EGL, its software renderer allowed).
mpv runs bare: no configuration, no scripts, no youtube-dl hook. The opens are taken in rounds that
alternate the four columns, so that a change of the machine's load falls on all of them; medians.

Usage: bench/first_frame.py [OPENS [ROUNDS]] (after building playback_bench and qiro-devserver;
needs Xvfb and mpv). Defaults: 15 opens per clip and column, in 3 rounds. QIRO_BENCH_MEDIA=DIR keeps
the clips in DIR for the next run; QIRO_BENCH_BIN=DIR takes playback_bench and qiro-devserver from DIR
(another build, for a before and after)."""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("QIRO_BENCH_BIN", os.path.join(HERE, "build", "bin"))
CLIPS = {"TS": "/files/clip.ts", "MP4": "/files/clip.mp4", "HLS": "/files/hls/index.m3u8"}
COLUMNS = ["ours, software path", "mpv, no video output", "ours, OpenGL", "mpv, GPU (software GL)"]
OURS_RUN = re.compile(r"^\s+(TS|MP4|HLS) run \d+: (\d+) ms")
MPV_SHOWN = re.compile(r"^\[\s*([\d.]+)\].*first video frame after restart shown")


def start_xvfb():
    """An X server on a free display; the server and its display name."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return xvfb, ":" + f.readline().strip()


DISPLAY = None


def ours(path, media, runs):
    env = dict(os.environ, QIRO_BENCH_RUNS=str(runs), QIRO_BENCH_VERBOSE="1", QIRO_BENCH_MEDIA=media)
    if path == "gl":
        env["DISPLAY"] = DISPLAY
    out = subprocess.run([os.path.join(BIN, "playback_bench"), path], env=env, capture_output=True, text=True, check=True).stdout
    times = {name: [] for name in CLIPS}
    for line in out.splitlines():
        m = OURS_RUN.match(line)
        if m:
            times[m.group(1)].append(float(m.group(2)))
    return times


def mpv_once(url, gpu):
    args = ["mpv", "--no-config", "--load-scripts=no", "--ytdl=no", "--msg-level=all=no,cplayer=v", "--msg-time", "--ao=null",
            "--hwdec=no", "--frames=1"] + (["--vo=gpu", "--gpu-context=x11egl", "--gpu-sw=yes"] if gpu else ["--vo=null"]) + [url]
    env = dict(os.environ, DISPLAY=DISPLAY, LIBGL_ALWAYS_SOFTWARE="1")
    out = subprocess.run(args, env=env, capture_output=True, text=True, timeout=60)
    for line in (out.stdout + out.stderr).splitlines():
        m = MPV_SHOWN.match(line)
        if m:
            return float(m.group(1)) * 1000
    raise RuntimeError(f"mpv showed no frame of {url}:\n{out.stderr[-2000:]}")


def mpv(base, gpu, runs):
    return {name: [mpv_once(base + path, gpu) for _ in range(runs)] for name, path in CLIPS.items()}


def main():
    opens = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    per_round = max(1, opens // rounds)
    if not shutil.which("mpv"):
        sys.exit("mpv is not installed (scripts/setup installs it)")
    kept = os.environ.get("QIRO_BENCH_MEDIA")
    media = kept or tempfile.mkdtemp()
    global DISPLAY
    xvfb, DISPLAY = start_xvfb()
    server = None
    table = {column: {name: [] for name in CLIPS} for column in COLUMNS}
    load_before = os.getloadavg()
    try:
        # The first run makes the clips; the devserver for mpv serves them afterwards.
        first = ours("sw", media, per_round)
        server = subprocess.Popen([os.path.join(BIN, "qiro-devserver"), "--port", "0", "--media-dir", media], stdout=subprocess.PIPE,
                                  text=True)
        base = server.stdout.readline().split("listening on ", 1)[1].strip()
        for r in range(rounds):
            results = [first if r == 0 else ours("sw", media, per_round), mpv(base, False, per_round), ours("gl", media, per_round),
                       mpv(base, True, per_round)]
            for column, times in zip(COLUMNS, results):
                for name in CLIPS:
                    table[column][name] += times[name]
            print(f"round {r + 1} of {rounds} done, load {os.getloadavg()[0]:.2f}", file=sys.stderr, flush=True)
    finally:
        if server:
            server.kill()
        xvfb.terminate()
        xvfb.wait()
        if not kept:
            shutil.rmtree(media, ignore_errors=True)
    load_after = os.getloadavg()

    print(f"open to first frame, medians of {per_round * rounds} opens (load average {load_before[0]:.2f} before, "
          f"{load_after[0]:.2f} after)")
    print("| clip | " + " | ".join(COLUMNS) + " |")
    print("|---" * (len(COLUMNS) + 1) + "|")
    for name in CLIPS:
        cells = []
        for i, column in enumerate(COLUMNS):
            m = statistics.median(table[column][name])
            if column.startswith("mpv"):
                ratio = statistics.median(table[COLUMNS[i - 1]][name]) / m
                cells.append(f"{m:.0f} ms (ours ×{ratio:.2f})")
            else:
                cells.append(f"{m:.0f} ms")
        print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
