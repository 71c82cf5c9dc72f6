#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Qiro Player developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real player under Xvfb, driven by xdotool through every home section and back, into a
detail screen, a player screen and a settings dialog: for each transition, the longest gap between
two GUI-thread frames from the click until the screen is shown (the click to the first frame
counts as a gap: a screen built before anything moves is a stall), and the time from the click to
the end of the stack's animation. Frames are read from Qt's render loop timing log; both clocks are
the boot clock (the log's %{time boot} and CLOCK_BOOTTIME here). Medians over the runs.

Usage: bench/screen_frames.py [RUNS] (after scripts/build; needs Xvfb and xdotool)."""

import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(HERE, "build", "bin")
DISPLAY = ":92"
PORT = int(os.environ.get("QIRO_BENCH_PORT", "47813"))

# The home tiles' centres in the 1280x720 window.
TILES = {"liveTv": 115, "movies": 289, "series": 464, "replay": 639, "playlist": 814, "search": 989, "settings": 1164}
FRAME = re.compile(r"^\s*(\d+\.\d+)\|.*\[gui thread\] polishAndSync: start")
SHOWN = re.compile(r"^\s*(\d+\.\d+)\|.*(?:screen|dialog) shown: (\w+)")


def now():
    return time.clock_gettime(time.CLOCK_BOOTTIME)


class Player:
    def __init__(self, work):
        self.log_path = os.path.join(work, "player.log")
        env = dict(os.environ, DISPLAY=DISPLAY, XDG_DATA_HOME=os.path.join(work, "data"), QIRO_MPV_OPTIONS="ao=null",
                   QT_LOGGING_RULES="qiro.screens.info=true;qt.scenegraph.time.renderloop=true",
                   QT_MESSAGE_PATTERN="%{time boot}|%{category}|%{message}")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([os.path.join(BIN, "qiro-player"), "--config", os.path.join(work, "player.ini")], env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT)

    def lines(self):
        with open(self.log_path, errors="replace") as f:
            return f.readlines()

    def wait_shown(self, name, after, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            for line in self.lines():
                m = SHOWN.match(line)
                if m and m.group(2) == name and float(m.group(1)) >= after:
                    return float(m.group(1))
            time.sleep(0.02)
        raise RuntimeError(f"{name} was not shown")

    def frames(self, start, stop):
        out = []
        for line in self.lines():
            m = FRAME.match(line)
            if m and start <= float(m.group(1)) <= stop:
                out.append(float(m.group(1)))
        return out

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()


def xdo(*args):
    subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=DISPLAY), check=True)


# Frames just after the screen or dialog is shown still belong to its opening (a dialog's content is
# made once it has opened).
AFTER = 0.3


def longest_gap(clicked, frames, shown):
    """The longest time without a GUI-thread frame from the click until a moment after the screen is
    shown (an idle screen draws nothing, so the time after its last frame is no gap)."""
    points = [clicked] + [f for f in frames if f <= shown + AFTER]
    if points[-1] < shown:
        points.append(shown)
    return max(b - a for a, b in zip(points, points[1:])) * 1000


def transition(player, name, action, target, settle=0.4):
    # Taken as xdotool starts, a few milliseconds early: a dialog without an opening animation is
    # shown before xdotool has returned.
    clicked = now()
    action()
    shown = player.wait_shown(target, clicked)
    time.sleep(max(settle, AFTER + 0.1))
    return name, longest_gap(clicked, player.frames(clicked, shown + AFTER), shown), (shown - clicked) * 1000


def one_run(work):
    results = []
    player = Player(work)
    try:
        started = now() - 5
        player.wait_shown("splashScreen", started, 60)
        # The home screen replacing the splash screen.
        requested = None
        end = time.time() + 60
        while requested is None and time.time() < end:
            for line in player.lines():
                if "home requested" in line:
                    requested = float(line.split("|", 1)[0])
            time.sleep(0.05)
        shown = player.wait_shown("homeScreen", requested)
        time.sleep(AFTER + 0.1)
        results.append(("home after the splash", longest_gap(requested, player.frames(requested, shown + AFTER), shown),
                        (shown - requested) * 1000))
        time.sleep(1.5)
        back = lambda: xdo("key", "Escape")
        for name, x in TILES.items():
            screen = {"liveTv": "channelsScreen", "movies": "contentScreen", "series": "contentScreen", "replay": "replyScreen",
                      "playlist": "playlistScreen", "search": "searchScreen", "settings": "settingScreen"}[name]
            results.append(transition(player, f"open {name}", lambda x=x: xdo("mousemove", str(x), "540", "click", "1"), screen, 1.0))
            if name == "settings":
                # The Theme tile's dialog; Escape closes it.
                results.append(transition(player, "open settings dialog", lambda: xdo("mousemove", "530", "390", "click", "1"),
                                          "settingDialog", 0.8))
                xdo("key", "Escape")
                time.sleep(0.8)
            if name == "movies":
                results.append(transition(player, "open detail", lambda: xdo("mousemove", "424", "160", "click", "1"), "detailScreen", 1.0))
                results.append(transition(player, "open player", lambda: xdo("key", "Return"), "playerScreen", 1.5))
                results.append(transition(player, "close player", back, "detailScreen"))
                results.append(transition(player, "close detail", back, "contentScreen"))
            results.append(transition(player, f"close {name}", back, "homeScreen", 0.8))
    finally:
        player.stop()
    return results


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    work = tempfile.mkdtemp()
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x720x24"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    media = os.path.join(HERE, "build", "demo", "media")
    subprocess.run(["bash", os.path.join(HERE, "scripts", "make-media"), media], check=True, stdout=subprocess.DEVNULL)
    server_log = open(os.path.join(work, "devserver.log"), "w")
    server = subprocess.Popen([os.path.join(BIN, "qiro-devserver"), "--port", str(PORT), "--media-dir", media], stdout=server_log,
                              stderr=subprocess.STDOUT)
    base = f"http://127.0.0.1:{PORT}"
    with open(os.path.join(work, "player.ini"), "w") as f:
        f.write(f"""[service]
bootstrap_endpoints={base}/boot1/api, {base}/boot2/api
fallback_endpoints={base}/svc1/api/, {base}/svc2/api/
portal_url={base}/portal
alphabet=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
[parental]
default_pin=8053
""")
    table = {}
    try:
        time.sleep(1)
        for run in range(runs + 1):
            shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
            results = one_run(work)
            if run == 0:
                continue  # warms the devserver and the disk caches
            for name, gap, shown in results:
                table.setdefault(name, ([], []))
                table[name][0].append(gap)
                table[name][1].append(shown)
            print(f"run {run}: " + ", ".join(f"{n} {g:.0f} ms" for n, g, _ in results), flush=True)
    finally:
        server.kill()
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)
    print(f"\n{'transition':<24} {'longest frame gap (median)':>28} {'worst':>8} {'click to shown (median)':>26}")
    for name, (gaps, shown) in table.items():
        click = f"{statistics.median(shown):.0f} ms"
        print(f"{name:<24} {statistics.median(gaps):>25.0f} ms {max(gaps):>5.0f} ms {click:>26}")


if __name__ == "__main__":
    main()
