#!/usr/bin/env python3
# Process start to the main menu's "MAIN_MENU_PANEL" trace line, headless, a fresh data folder at
# every launch (the first-launch path), several builds of the app alternately; prints the median
# and the fastest launch of each. Works with any build type (bench/boot-time.sh expects Release's
# 18 frames to the menu).
# Usage: bench/boot-fresh.py ROUNDS APP [APP...]
import subprocess,time,tempfile,statistics,sys
apps=sys.argv[2:]; n=int(sys.argv[1]); res={a:[] for a in apps}
for r in range(n):
    for a in apps:
        d=tempfile.mkdtemp()
        t=time.perf_counter()
        p=subprocess.Popen([a,"--headless","--frames","200","--seed","1","--data-dir",d,"--knob","privacy.pre_accepted=true","--trace","/dev/stdout"],stdout=subprocess.PIPE,stderr=subprocess.DEVNULL)
        w=None
        for line in p.stdout:
            if w is None and b'"MAIN_MENU_PANEL"' in line: w=(time.perf_counter()-t)*1000
        p.wait()
        res[a].append(w)
for a in apps: print(a, "median %.1f ms"%statistics.median(res[a]), "min %.1f"%min(res[a]))
