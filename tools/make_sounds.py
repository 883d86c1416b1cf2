#!/usr/bin/env python3
"""Writes the game's placeholder sounds: one WAV under assets/ for every clip that
assets/assets.json lists with a .wav file, synthesised from the clip's name and as long as the
length the list gives it (footsteps per ground, breathing and gasps, hurt and jump grunts,
zombie screams, groans, grunts and steps, the hit tick, the pistol, the knife, ambience loops and the menu music).

Pure python, no downloads, and the same bytes on every run: each clip's noise is seeded by
its name. Run it again after adding a clip to assets.json."""

import json
import math
import random
import struct
import sys
from pathlib import Path

RATE = 16000
ASSETS = Path(__file__).resolve().parent.parent / "assets"


# ----- Building blocks ---------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    """One-pole low-pass filter."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def envelope(samples, attack, decay, curve=4.0):
    """Rises over `attack` seconds, then falls exponentially over `decay` seconds."""
    out = []
    for i, x in enumerate(samples):
        t = i / RATE
        if t < attack:
            g = t / attack
        else:
            g = math.exp(-curve * (t - attack) / max(decay, 1e-3))
        out.append(x * g)
    return out


def tone(freq_at, seconds, shape="sine", phase=0.0):
    """An oscillator whose frequency follows freq_at(t)."""
    out = []
    for i in range(int(seconds * RATE)):
        phase += freq_at(i / RATE) / RATE
        p = phase % 1.0
        if shape == "sine":
            out.append(math.sin(2 * math.pi * p))
        elif shape == "saw":
            out.append(2.0 * p - 1.0)
        elif shape == "triangle":
            out.append(4.0 * abs(p - 0.5) - 1.0)
        else:  # square
            out.append(1.0 if p < 0.5 else -1.0)
    return out


def mix(*parts, length=None):
    n = length if length is not None else max(len(p) for p, _, _ in parts)
    out = [0.0] * n
    for samples, gain, start in parts:
        offset = int(start * RATE)
        for i, x in enumerate(samples):
            if 0 <= offset + i < n:
                out[offset + i] += x * gain
    return out


def fit(samples, seconds):
    n = int(seconds * RATE)
    return (samples + [0.0] * n)[:n]


def normalise(samples, peak=0.8):
    top = max((abs(x) for x in samples), default=0.0)
    return [x * peak / top for x in samples] if top > 0 else samples


LOOP_FADE = 0.25


def loopable(samples):
    """Loops without a click: given LOOP_FADE seconds more than the clip's length, drops that
    much from the start and crossfades the end into what was dropped, so the last sample runs
    on into the first."""
    n = int(LOOP_FADE * RATE)
    out = samples[n:]
    for i in range(n):
        t = i / n
        j = len(out) - n + i
        out[j] = out[j] * (1 - t) + samples[i] * t
    return out


def drive(samples, amount):
    return [math.tanh(x * amount) for x in samples]


# ----- The sounds --------------------------------------------------------------------------------

def footstep(rng, ground, seconds):
    colour = {"dirt": (700, 0.09), "concrete": (3000, 0.05), "wood": (1500, 0.07), "snow": (2500, 0.18)}[ground]
    hit = envelope(lowpass(noise(rng, seconds), colour[0]), 0.004, colour[1])
    parts = [(hit, 1.0, 0.0)]
    if ground == "wood":
        parts.append((envelope(tone(lambda t: 190, 0.2), 0.002, 0.12), 0.6, 0.0))
    if ground == "snow":  # the crunch: a second, grainy layer
        parts.append((envelope(highpass(noise(rng, 0.3), 1800), 0.02, 0.2, 3), 0.5, 0.03))
    thud = envelope(tone(lambda t: 70, 0.15), 0.002, 0.08)
    parts.append((thud, 0.5, 0.0))
    return mix(*parts, length=int(seconds * RATE))


def breath(rng, seconds, gasp=False):
    base = lowpass(highpass(noise(rng, seconds), 300), 1800)
    out = []
    cycles = 1 if gasp else max(1, round(seconds / 1.0))
    for i, x in enumerate(base):
        t = i / len(base)
        if gasp:  # one sharp inhale, then a long shaky exhale
            g = (t / 0.12) if t < 0.12 else math.exp(-3 * (t - 0.12)) * (0.7 + 0.3 * math.sin(2 * math.pi * 9 * t))
        else:
            g = math.sin(math.pi * ((t * cycles) % 1.0)) ** 2
        out.append(x * g)
    return out


def grunt(rng, seconds, pitch, fall):
    voice = tone(lambda t: pitch * (1 - fall * t / seconds), seconds, "saw")
    voice = lowpass(lowpass(voice, 900), 1400)
    rough = lowpass(noise(rng, seconds), 1200)
    return envelope(mix((voice, 1.0, 0.0), (rough, 0.25, 0.0)), 0.02, seconds * 0.7, 2.5)


def scream(rng, seconds, index):
    start = 300 + 35 * index
    vibrato = 5 + index % 4

    def pitch(t):
        return start * (1.0 - 0.45 * t / seconds) * (1 + 0.04 * math.sin(2 * math.pi * vibrato * t))

    voice = drive(lowpass(tone(pitch, seconds, "saw"), 2500), 2.5)
    rasp = highpass(noise(rng, seconds), 1500)
    body = mix((voice, 0.8, 0.0), (rasp, 0.25, 0.0))
    return envelope(body, 0.08, seconds * 0.9, 1.5)


def groan(rng, seconds, index):
    """A low, wet moan that sags in pitch: a zombie's idle breath, heard before it is seen."""
    base = 70.0 + 12.0 * index

    def pitch(t):
        return base * (1.0 + 0.25 * math.sin(math.pi * t / seconds) - 0.15 * t / seconds)
    voice = mix((tone(pitch, seconds, "saw"), 0.6, 0.0), (tone(lambda t: pitch(t) * 2.01, seconds), 0.25, 0.0))
    rough = lowpass(noise(rng, seconds), 700)
    body = lowpass(mix((voice, 1.0, 0.0), (rough, 0.35, 0.0)), 900)
    return envelope(body, 0.35, seconds, curve=2.0)


def shot(rng, seconds):
    crack = envelope(noise(rng, seconds), 0.001, 0.06, 5)
    boom = envelope(lowpass(noise(rng, seconds), 400), 0.002, 0.25, 4)
    thump = envelope(tone(lambda t: 90 * math.exp(-8 * t) + 40, seconds), 0.001, 0.15)
    return drive(mix((crack, 0.9, 0.0), (boom, 1.2, 0.0), (thump, 0.8, 0.0)), 1.8)


def click(rng, seconds, freq):
    return envelope(highpass(noise(rng, seconds), freq), 0.001, 0.03, 6)


def whoosh(rng, seconds, low, high):
    base = noise(rng, seconds)
    out, y, n = [], 0.0, len(base)
    for i, x in enumerate(base):
        t = i / n
        cutoff = low + (high - low) * math.sin(math.pi * t)
        a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
        y += a * (x - y)
        out.append(y * math.sin(math.pi * t) ** 2)
    return out


def knife_hit(rng, seconds):
    thud = envelope(lowpass(noise(rng, seconds), 500), 0.002, 0.12)
    squelch = envelope(lowpass(tone(lambda t: 220 - 300 * t, seconds, "saw"), 600), 0.01, 0.2)
    return mix((thud, 1.0, 0.0), (squelch, 0.4, 0.02), length=int(seconds * RATE))


def zombie_step(rng, seconds):
    drag = envelope(lowpass(noise(rng, seconds), 500), 0.06, seconds * 0.6, 2)
    thud = envelope(tone(lambda t: 55, 0.3), 0.003, 0.15)
    return mix((drag, 0.6, 0.0), (thud, 1.0, 0.0), length=int(seconds * RATE))


def wind(rng, seconds, brightness, gust_rate):
    base = noise(rng, seconds)
    out, y = [], 0.0
    for i, x in enumerate(base):
        t = i / RATE
        # Whole cycles over the clip, so the gusts loop too.
        cycles = max(1, round(seconds * gust_rate))
        g = 0.55 + 0.45 * math.sin(2 * math.pi * cycles * t / seconds)
        a = 1.0 - math.exp(-2.0 * math.pi * (brightness * (0.5 + g)) / RATE)
        y += a * (x - y)
        out.append(y * g)
    return out


def crickets(rng, seconds):
    out = silence(seconds)
    t = 0.0
    while t < seconds - 0.3:
        chirp = envelope(tone(lambda _: 4400, 0.05), 0.005, 0.04)
        for k in range(3):
            for i, x in enumerate(chirp):
                j = int((t + k * 0.07) * RATE) + i
                if j < len(out):
                    out[j] += 0.25 * x
        t += rng.uniform(0.5, 1.2)
    return mix((out, 1.0, 0.0), (wind(rng, seconds, 300, 0.2), 0.5, 0.0))


def drone(rng, seconds):
    low = tone(lambda t: 55, seconds, "triangle")
    beat = tone(lambda t: 55.7, seconds, "triangle")
    growl = lowpass(noise(rng, seconds), 150)
    return mix((low, 0.5, 0.0), (beat, 0.5, 0.0), (growl, 1.5, 0.0))


def menu_music(rng, seconds):
    """A slow minor arpeggio over a pad: A minor, F major, C major, E major."""
    chords = [(220.0, 261.6, 329.6), (174.6, 220.0, 261.6), (196.0, 261.6, 329.6), (164.8, 207.7, 246.9)]
    bar = seconds / len(chords)
    out = silence(seconds)
    for c, chord in enumerate(chords):
        pad = envelope(mix(*[(tone(lambda t, f=f: f / 2, bar, "triangle"), 0.25, 0.0) for f in chord]), 0.6, bar, 1.2)
        for i, x in enumerate(pad):
            j = int(c * bar * RATE) + i
            if j < len(out):
                out[j] += x
        step = bar / 8
        for n in range(8):
            f = chord[[0, 1, 2, 1, 0, 2, 1, 2][n]] * (2 if n in (2, 5) else 1)
            note = envelope(tone(lambda t, f=f: f, step * 1.8, "sine"), 0.01, step * 1.6, 3)
            for i, x in enumerate(note):
                j = int((c * bar + n * step) * RATE) + i
                if j < len(out):
                    out[j] += 0.35 * x
    return lowpass(out, 3000)


def synthesise(name, seconds):
    rng = random.Random(name)
    if name.startswith("ambience_") or name == "menu_music":
        seconds += LOOP_FADE
    if name.startswith("footstep_"):
        return footstep(rng, name[len("footstep_"):], seconds)
    if name == "breath":
        return breath(rng, seconds)
    if name == "gasp":
        return breath(rng, seconds, gasp=True)
    if name.startswith("hurt"):
        return grunt(rng, seconds, 180 + 20 * int(name[4:] or 1), 0.35)
    if name.startswith("jump"):
        return mix((grunt(rng, seconds, 150, 0.1), 0.7, 0.0), (whoosh(rng, seconds, 300, 1500), 0.3, 0.0))
    if name.startswith("scream"):
        return scream(rng, seconds, int(name[6:] or 1))
    if name == "killenter":
        return mix((whoosh(rng, seconds, 100, 800), 0.8, 0.0), (drone(rng, seconds), 0.3, 0.0))
    if name == "killexit":
        return envelope(mix((drone(rng, seconds), 0.6, 0.0), (whoosh(rng, seconds, 800, 150), 0.6, 0.0)), 0.01, seconds)
    if name == "pistol_shot":
        return shot(rng, seconds)
    if name == "pistol_dry":
        return click(rng, seconds, 3500)
    if name == "flashlight_click":
        return mix((click(rng, 0.05, 4000), 1.0, 0.0), (click(rng, 0.05, 2500), 0.6, 0.05), length=int(seconds * RATE))
    if name == "mag_out":
        return mix((click(rng, 0.1, 2500), 0.8, 0.0), (lowpass(noise(rng, 0.2), 900), 0.15, 0.05),
                   length=int(seconds * RATE))
    if name == "mag_in":
        return mix((lowpass(noise(rng, 0.2), 900), 0.15, 0.0), (click(rng, 0.1, 3000), 1.0, seconds * 0.5),
                   length=int(seconds * RATE))
    if name == "pistol_bolt":
        return mix((click(rng, 0.1, 4000), 0.9, 0.0), (click(rng, 0.1, 3000), 0.8, seconds * 0.45),
                   length=int(seconds * RATE))
    if name in ("pistol_draw", "knife_draw"):
        return mix((whoosh(rng, seconds, 300, 2500 if name == "knife_draw" else 1200), 0.5, 0.0),
                   (click(rng, 0.1, 3000), 0.5, seconds * 0.7), length=int(seconds * RATE))
    if name == "knife_swing":
        return whoosh(rng, seconds, 400, 4000)
    if name == "knife_hit":
        return knife_hit(rng, seconds)
    if name == "zombie_step":
        return zombie_step(rng, seconds)
    if name == "hit_tick":
        return mix((click(rng, 0.06, 5200), 1.0, 0.0), (click(rng, 0.06, 2600), 0.5, 0.01), length=int(seconds * RATE))
    if name.startswith("zombie_groan"):
        return groan(rng, seconds, int(name[len("zombie_groan"):] or 1))
    if name == "zombie_grunt":
        return mix((grunt(rng, seconds, 95, 0.5), 1.0, 0.0), (lowpass(noise(rng, seconds), 500), 0.25, 0.0))
    if name == "ambience_wind":
        return loopable(wind(rng, seconds, 500, 0.15))
    if name == "ambience_night":
        return loopable(crickets(rng, seconds))
    if name == "ambience_blizzard":
        return loopable(mix((wind(rng, seconds, 1400, 0.3), 1.0, 0.0), (wind(rng, seconds, 400, 0.1), 0.6, 0.0)))
    if name == "ambience_bloody":
        return loopable(drone(rng, seconds))
    if name == "menu_music":
        return loopable(menu_music(rng, seconds))
    return None


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(x * 32767)))) for x in samples)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(frames), b"WAVE", b"fmt ", 16, 1, 1, RATE,
                         RATE * 2, 2, 16, b"data", len(frames))
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(header + frames)


def main():
    clips = json.loads((ASSETS / "assets.json").read_text(encoding="utf-8"))["clip"]
    unknown = []
    for clip in clips:
        if not clip.get("file", "").endswith(".wav"):
            continue
        seconds = float(clip["length"])
        samples = synthesise(clip["name"], seconds)
        if samples is None:
            unknown.append(clip["name"])
            continue
        write_wav(ASSETS / clip["file"], normalise(fit(samples, seconds)))
        print(f"wrote {clip['file']} ({seconds:g} s)")
    if unknown:
        sys.exit("no recipe for: " + ", ".join(unknown) + " (add one to tools/make_sounds.py)")


if __name__ == "__main__":
    main()
