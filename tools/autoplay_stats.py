#!/usr/bin/env python3
"""Plays offline matches with the autoplay and reports, per map and difficulty, how many it
won within the time limit and the median time of a win (seconds of game time).

    python3 tools/autoplay_stats.py [--seeds N] [--difficulties 0,1,2] [--limit SECONDS]
                                    [--game build/release/apps/dreadmoor]
"""

import argparse
import os
import re
import statistics
import subprocess
import tempfile

MAPS = ["Wiki", "Halloween", "SnowMap", "Underworld"]
WON = re.compile(r"Autoplay: the match was won after ([0-9.]+) seconds")

PROBE = """load MENU
frames 1
call MenuPrincipal.PlayMaps
call @BT_{map}:Button.Click
set MenuPrincipal.Difficulty.value {difficulty}
call MenuPrincipal.SinglePlayer
await scene {map} 10
autoplay on
await scene MENU {limit}
"""


def play(game, folder, map_name, difficulty, seed, limit):
    probe = os.path.join(folder, "match.probe")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(PROBE.format(map=map_name, difficulty=difficulty, limit=limit))
    run = subprocess.run([game, "--headless", "--seed", str(seed), "--fresh-prefs", "--prefs",
                          os.path.join(folder, "prefs.json"), "--script", probe],
                         capture_output=True, text=True, check=False)
    found = WON.search(run.stdout)
    return float(found.group(1)) if found else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", type=int, default=5)
    parser.add_argument("--difficulties", default="0")
    parser.add_argument("--limit", type=float, default=900.0)
    parser.add_argument("--game", default=os.path.join("build", "release", "apps", "dreadmoor"))
    args = parser.parse_args()
    print("| Map | Difficulty | Won | Median time of a win |")
    print("|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for map_name in MAPS:
            for difficulty in [int(d) for d in args.difficulties.split(",")]:
                times = [t for t in (play(args.game, folder, map_name, difficulty, seed, args.limit)
                                     for seed in range(1, args.seeds + 1)) if t is not None]
                median = "%.0f s" % statistics.median(times) if times else "-"
                print("| %s | %d | %d of %d | %s |" % (map_name, difficulty, len(times), args.seeds, median), flush=True)


if __name__ == "__main__":
    main()
