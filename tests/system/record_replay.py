#!/usr/bin/env python3
"""A recorded run plays again to the same end state, and a recording that cannot is refused.

An offline match on Wiki, its first zombies included, is recorded while the autoplay plays
it; the recording is replayed twice, and each replay checks the state against the recorded
checks as it goes. Then the recording is changed in the ways a player's file goes wrong: another
game version, other level data, cut off, without its end mark, a changed byte, and an input
changed behind a repaired checksum (the replay then parts ways, and says where).

Last, a room of two over the in-process service is recorded on the client that joined it (it
receives the zombies, the bananas and the other player as copies), and replayed alone from
what it received: the network client reads the recording instead of a socket.

usage: record_replay.py GAME SCENARIO ROOM_SCENARIO ASSETS WORK
"""
import os
import re
import shutil
import subprocess
import sys

game, scenario, room_scenario, shipped_assets, work = sys.argv[1:6]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
env = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"), XDG_CACHE_HOME=os.path.join(work, "cache"))
recording = os.path.join(work, "match.dmrec")


def run(*args):
    result = subprocess.run([game, "--headless", *args], env=env, capture_output=True, text=True, timeout=300)
    return result.returncode, result.stdout + result.stderr


def fail(message, output=""):
    print(output)
    print("FAIL: " + message)
    sys.exit(1)


def replay_matches(path, label):
    status, output = run("--replay", path)
    found = re.search(r"^dreadmoor: replayed (\d+) frames; the state after frame \1 matches the recording \((.*)\)$",
                      output, re.M)
    if status != 0 or not found:
        fail(f"{label} did not reach the recorded end state", output)
    print(f"{label}: {found.group(0)}")
    return found.group(2)


def expect_refusal(name, contents, message, *extra):
    path = os.path.join(work, name + ".dmrec")
    with open(path, "wb") as out:
        out.write(contents)
    status, output = run("--replay", path, *extra)
    if status == 0 or message not in output:
        fail(f"{name}: expected a refusal naming \"{message}\" (status {status})", output)
    print(f"{name}: refused: {output.strip().splitlines()[-1]}")


def checksum(data):
    h = 14695981039346656037
    for b in data:
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def with_end_mark(body, frames):
    return body + f"end {frames} {checksum(body):016x}\n".encode()


status, output = run("--fresh-prefs", "--prefs", os.path.join(work, "prefs.json"), "--script", scenario,
                     "--record", recording)
if status != 0:
    fail("the recorded run failed", output)
whole = open(recording, "rb").read()
text = whole.decode()
if not re.search(r"^check \d+ [0-9a-f]{16} scene=Wiki .*zombies=[1-9]", text, re.M):
    fail("the recording holds no check of the match with its zombies", text[-2000:])

summaries = [replay_matches(recording, f"replay {attempt}") for attempt in (1, 2)]
if summaries[0] != summaries[1]:
    fail(f"two replays of one recording ended apart: {summaries}")

end = whole.rindex(b"end ")
frames = int(whole[end:].split()[1])
expect_refusal("another-version", re.sub(rb"\ngame [^\n]*", b"\ngame 0.1-old", whole, count=1), "it was recorded by dreadmoor 0.1-old")
assets = os.path.join(work, "assets")
shutil.copytree(shipped_assets, assets)
with open(os.path.join(assets, "scenes.json"), "a") as f:
    f.write("\n")
expect_refusal("other-level-data", whole, "it was recorded over other level data", "--assets", assets)
expect_refusal("cut-in-a-line", whole[:-7], "the file is cut off in the middle of this line (truncated)")
expect_refusal("without-end-mark", whole[:end], f"it ends after frame {frames} without its end mark")
expect_refusal("changed-byte", whole.replace(b"scene=Wiki", b"scene=Wikx", 1), "its checksum differs")

# A crash leaves no end mark; --partial plays what there is.
partial = os.path.join(work, "partial.dmrec")
open(partial, "wb").write(whole[:end])
status, output = run("--replay", partial, "--partial")
if status != 0 or f"replayed {frames} frames" not in output:
    fail("--partial did not play the frames of a recording without its end mark", output)

# The player holds "forward" for ten frames longer than he did: the checks notice it.
lines = whole[:end].split(b"\n")
first_forward = next(i for i, l in enumerate(lines) if l.startswith(b"f ") and b"a=Vertical:" in l)
lines.insert(first_forward, b"f a=Vertical:1p+0")
tampered = os.path.join(work, "tampered.dmrec")
open(tampered, "wb").write(with_end_mark(b"\n".join(lines), frames + 1))
status, output = run("--replay", tampered)
if status == 0 or not re.search(r"the replay differs from the recording after frame \d+: the \w+ is", output):
    fail("a replay that parted from its recording was not reported", output)
print("tampered: " + re.search(r"the replay differs.*", output).group(0))
# A recording from elsewhere runs only the commands a recording writes: no screenshot over a file.
lines = whole[:end].split(b"\n")
lines.insert(lines.index(b"start") + 1, b"do screenshot%20" + os.path.join(work, "overwritten").encode())
expect_refusal_at_play = os.path.join(work, "foreign-command.dmrec")
open(expect_refusal_at_play, "wb").write(with_end_mark(b"\n".join(lines), frames))
status, output = run("--replay", expect_refusal_at_play)
if status == 0 or "a recording runs only load, pref, call, set and web commands" not in output:
    fail("a foreign command in a recording was run", output)
if os.path.exists(os.path.join(work, "overwritten")):
    fail("a recording's screenshot command wrote a file")

room = os.path.join(work, "room.dmrec")
status, output = run("--fresh-prefs", "--prefs", os.path.join(work, "room-prefs.json"), "--clients", "2",
                     "--script", room_scenario, "--record", room)
if status != 0:
    fail("the recorded room failed", output)
room_text = open(room).read()
if not re.search(r"^n \d+ .*p:", room_text, re.M) or not re.search(r"^check .* players=2 ", room_text, re.M):
    fail("the room's recording holds no packets received, or no check with both players", room_text[-2000:])
replay_matches(room, "the room's replay")
print("recordings replay and refuse as they should")
