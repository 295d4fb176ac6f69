#!/usr/bin/env python3
# What a headless run maps and keeps resident: for each app, a 3 s headless run in real time on a
# data folder made by a first run; after 1.5 s the shared objects in /proc/PID/smaps and their
# resident pages (file-backed and other), and the peak so far (VmHWM).
# Usage: bench/headless-maps.py APP [APP...]   (an APP may carry arguments in the same word)
import os, shlex, subprocess, sys, tempfile, time
for app in sys.argv[1:]:
    with tempfile.TemporaryDirectory() as d:
        cmd = shlex.split(app) + ["--headless", "--realtime", "--seconds", "3", "--seed", "1", "--data-dir", d,
               "--knob", "privacy.pre_accepted=true"]
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # makes the folder
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        libs = set(); rss_file = 0; rss_anon = 0; cur = None; total = 0
        with open(f"/proc/{p.pid}/smaps") as f:
            for line in f:
                parts = line.split()
                if '-' in parts[0] and len(parts) >= 5 and ':' in parts[3]:
                    cur = parts[5] if len(parts) > 5 else ""
                    if ".so" in cur: libs.add(cur)
                elif parts[0] == "Rss:":
                    kb = int(parts[1]); total += kb
                    if cur and cur.startswith("/"): rss_file += kb
                    else: rss_anon += kb
        with open(f"/proc/{p.pid}/status") as f:
            hwm = [l for l in f if l.startswith("VmHWM")][0].split()[1]
        p.wait()
        print(f"{app}: {len(libs)} shared objects mapped, RSS {total/1024:.1f} MB "
              f"(file-backed {rss_file/1024:.1f} MB, other {rss_anon/1024:.1f} MB), peak so far {int(hwm)/1024:.1f} MB")
        if "-v" in os.environ.get("MAPS_VERBOSE", ""): print("  " + "\n  ".join(sorted(libs)))
