#!/usr/bin/env bash
# Boot to the main menu as a player's launch does it: from starting the process (loading the
# program and its shared libraries) through the boot to the frame that shows the main menu (its
# "panel" trace line, read from a pipe as it is written), wall time; and the peak resident memory
# of the whole headless run (it stops after FRAMES frames, 60 unless set: the menu shows at frame
# 43 in the current builds, 18 in older ones). Several builds of the app run
# alternately.
#   warm: the program, its libraries and the assets are in the page cache;
#   cold: before each launch their pages are dropped from the page cache (posix_fadvise
#         DONTNEED on every file the launch reads: the program, each library ldd lists, the
#         content folder of the source tree the program was built in), so they are read from
#         the disk again.
# Usage: bench/boot-time.sh [ROUNDS] APP [APP...]   (medians over ROUNDS launches of each)
# COLD=0 leaves the cold launches out (and with them the page-cache drops between launches).
# An APP may carry arguments of its own in the same word: "build/rel/app --knob ads.fill_rate.app_open=0"
# (since the app-open ad, a relaunch shows the ad before the menu unless that ad finds no fill).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
shift
exec python3 - "$rounds" "$@" <<'EOF'
import os, shlex, statistics, subprocess, sys, tempfile, time

rounds, apps = int(sys.argv[1]), sys.argv[2:]

def content_of(program):
    # A build reads the content folder of the source tree it was built in: the nearest folder
    # above the program that holds content/assets (this tree's content when none is found).
    here = os.path.dirname(os.path.realpath(program))
    while True:
        if os.path.isdir(os.path.join(here, "content", "assets")):
            return os.path.join(here, "content")
        parent = os.path.dirname(here)
        if parent == here:
            return "content"
        here = parent

def files_of(app):
    program = shlex.split(app)[0]
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    libs = [p.split("=>")[-1].split("(")[0].strip() for p in out.splitlines()]
    files = [program] + [l for l in libs if l.startswith("/")]
    for root, _, names in os.walk(content_of(program)):
        files += [os.path.join(root, n) for n in names]
    return files

def drop(files):
    for f in files:
        try:
            fd = os.open(f, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)

def launch(app, data):
    cmd = shlex.split(app) + ["--headless", "--frames", os.environ.get("FRAMES", "60"), "--seed", "1", "--data-dir", data,
           "--knob", "privacy.pre_accepted=true", "--trace", "/dev/stdout"]
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    wall = None
    for line in p.stdout:
        if wall is None and b'"MAIN_MENU_PANEL"' in line:
            wall = time.perf_counter() - start
    _, status, usage = os.wait4(p.pid, 0)
    if wall is None:
        sys.exit(f"{app} never showed the main menu")
    if status != 0:
        sys.exit(f"{app} exited with status {status}")
    return wall * 1000, usage.ru_maxrss / 1024

results = {app: {"warm": [], "cold": [], "rss": []} for app in apps}
files = {app: files_of(app) for app in apps}
with tempfile.TemporaryDirectory() as tmp:
    for app in apps:  # a first launch makes the data folder; it is not counted
        launch(app, os.path.join(tmp, str(apps.index(app))))
    for _ in range(rounds):
        for i, app in enumerate(apps):
            data = os.path.join(tmp, str(i))
            ms, rss = launch(app, data)
            results[app]["warm"].append(ms)
            results[app]["rss"].append(rss)
            if os.environ.get("COLD", "1") == "0":
                continue
            drop(files[app])
            ms, _ = launch(app, data)
            results[app]["cold"].append(ms)
print(f"{'app':40} {'warm median':>12} {'cold median':>12} {'peak RSS':>10}")
median = lambda v: statistics.median(v) if v else float("nan")
for app in apps:
    r = results[app]
    print(f"{app:40} {statistics.median(r['warm']):9.1f} ms {median(r['cold']):9.1f} ms"
          f" {statistics.median(r['rss']):7.1f} MB")
EOF
