#!/usr/bin/env python3
"""Writes the game's sound effects and music loop to resources/Sound/.

Everything is synthesised here (sine tones, envelopes and seeded noise), so the
files can be rebuilt at any time and come out byte-identical:

    python3 tools/gen_sounds.py [output_dir]

22050 Hz mono 16-bit keeps the whole set well under a megabyte. Effects peak
at about -3 dBFS (two at once still fit under full scale), start and end at
silence, and last at most a second and a half; the music loop peaks at about
-9 dBFS and its notes are written round the end of the buffer, so the seam is
seamless. tests/resources/SoundFilesTest.cpp holds the shipped files to that.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


# Named pitches used below (equal temperament around A4 = 440 Hz).
C4, D4, E4, F4, G4, A4, B4 = (note(n) for n in (-9, -7, -5, -4, -2, 0, 2))
C5, D5, E5, G5, A5, C6 = (note(n) for n in (3, 5, 7, 10, 12, 15))
A2, F2, C3, G2 = (note(n) for n in (-24, -28, -21, -26))


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(i, n, attack, release):
    """Linear attack, exponential-ish release, in samples."""
    a = min(1.0, i / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / release) if release > 0 else 1.0
    return a * r * r


def tone(freq, seconds, amp=0.5, attack=0.005, release=0.05, harmonics=((1, 1.0),), decay=0.0):
    n = int(seconds * RATE)
    att, rel = int(attack * RATE), int(release * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(w * math.sin(2 * math.pi * freq * h * t) for h, w in harmonics)
        d = math.exp(-decay * t) if decay else 1.0
        out.append(amp * d * envelope(i, n, att, rel) * s)
    return out


def mix_into(buf, part, at_seconds, wrap=False):
    start = int(at_seconds * RATE)
    for i, v in enumerate(part):
        j = start + i
        if wrap:
            j %= len(buf)
        elif j >= len(buf):
            buf.extend([0.0] * (j - len(buf) + 1))
        buf[j] += v
    return buf


def fade_out(samples, seconds):
    """A short linear fade to silence at the end, so a clip never stops on a step."""
    n = min(len(samples), int(seconds * RATE))
    for k in range(n):
        samples[len(samples) - n + k] *= (n - 1 - k) / max(1, n - 1)
    return samples


def normalise(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))


def click():
    # A very short, bright tick: a fast-decaying high sine with a pinch of noise,
    # faded in over a millisecond so that it starts without a step.
    rng = random.Random(1)
    n = int(0.035 * RATE)
    att = int(0.001 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        d = math.exp(-t * 180.0) * min(1.0, i / att)
        out.append(d * (0.8 * math.sin(2 * math.pi * 2400 * t) + 0.2 * rng.uniform(-1, 1)))
    return normalise(fade_out(out, 0.004), 0.6)


def coin():
    # Two quick bell notes, the second a fourth above, ringing out.
    buf = silence(0.45)
    mix_into(buf, tone(E5 * 2, 0.12, 0.6, 0.002, 0.02, BELL, decay=18), 0.0)
    mix_into(buf, tone(A5 * 2, 0.36, 0.6, 0.002, 0.2, BELL, decay=9), 0.07)
    return normalise(buf, 0.7)


def crash():
    # A burst of low-passed noise with a falling thump underneath.
    rng = random.Random(7)
    n = int(0.7 * RATE)
    out, lp = [], 0.0
    for i in range(n):
        t = i / RATE
        lp += 0.25 * (rng.uniform(-1, 1) - lp)
        thump = math.sin(2 * math.pi * (90 - 50 * t) * t) * math.exp(-t * 8)
        out.append((0.8 * lp * math.exp(-t * 5.5) + 0.6 * thump) * envelope(i, n, 20, int(0.1 * RATE)))
    # No louder than the other effects, so two at once still fit under full scale.
    return normalise(out, 0.7)


def upgrade():
    # A rising major arpeggio, each note a little louder.
    buf = silence(0.75)
    for k, f in enumerate((C5, E5, G5, C6)):
        mix_into(buf, tone(f, 0.3, 0.4 + 0.1 * k, 0.004, 0.15, BELL, decay=6), k * 0.09)
    return normalise(buf, 0.7)


def unlock():
    # A bright fanfare: a quick upward run landing on a held chord.
    buf = silence(1.0)
    for k, f in enumerate((G4, C5, E5)):
        mix_into(buf, tone(f, 0.12, 0.5, 0.003, 0.05, BELL, decay=10), k * 0.07)
    for f in (C5, E5, G5, C6):
        mix_into(buf, tone(f, 0.75, 0.35, 0.01, 0.45, BELL, decay=3), 0.21)
    return normalise(buf, 0.7)


def levelup():
    # The biggest moment: a quick pick-up into a held major chord with a
    # sparkle of high notes ringing over it.
    buf = silence(1.4)
    for k, f in enumerate((G4, C5)):
        mix_into(buf, tone(f, 0.14, 0.5, 0.003, 0.06, BELL, decay=9), k * 0.08)
    for f in (C5, E5, G5, C6):
        mix_into(buf, tone(f, 1.15, 0.3, 0.01, 0.6, BELL, decay=2.2), 0.16)
    for k, f in enumerate((E5 * 2, G5 * 2, C6 * 2)):
        mix_into(buf, tone(f, 0.4, 0.18, 0.002, 0.25, BELL, decay=8), 0.3 + k * 0.07)
    return normalise(fade_out(buf, 0.05), 0.7)


def reward():
    # Coins pouring in: a dozen small bell blips on the notes of a major chord,
    # close together and fading.
    rng = random.Random(11)
    buf = silence(0.75)
    notes = (C6, E5 * 2, G5 * 2, C6 * 2)
    for k in range(12):
        at = k * 0.042 + rng.uniform(0.0, 0.012)
        amp = 0.5 * (1.0 - k / 16.0)
        mix_into(buf, tone(rng.choice(notes), 0.16, amp, 0.002, 0.08, BELL, decay=22), at)
    return normalise(fade_out(buf, 0.05), 0.65)


def spin_tick():
    # The wheel's peg passing the pointer: a short, soft wooden knock.
    rng = random.Random(3)
    n = int(0.03 * RATE)
    att = int(0.001 * RATE)
    out, lp = [], 0.0
    for i in range(n):
        t = i / RATE
        lp += 0.35 * (rng.uniform(-1, 1) - lp)
        d = math.exp(-t * 160.0) * min(1.0, i / att)
        out.append(d * (0.7 * math.sin(2 * math.pi * 1150 * t) + 0.5 * lp))
    return normalise(fade_out(out, 0.004), 0.5)


def spin_stop():
    # The wheel comes to rest: a soft knock and a bright two-note ding.
    buf = silence(0.7)
    mix_into(buf, [v * 1.2 for v in spin_tick()], 0.0)
    mix_into(buf, tone(G5, 0.2, 0.45, 0.003, 0.08, BELL, decay=12), 0.02)
    mix_into(buf, tone(C6, 0.62, 0.5, 0.003, 0.35, BELL, decay=5), 0.1)
    return normalise(fade_out(buf, 0.05), 0.7)


def bgm():
    # A calm 12 s loop: four soft pad chords of 3 s with a slow arpeggio on top.
    # Notes are written round the end of the buffer, so the loop point is seamless.
    seconds, bar = 12.0, 3.0
    buf = silence(seconds)
    pad = ((1, 1.0), (2, 0.18), (3, 0.05))
    chords = (
        (A2, (A4 / 2, C4, E4)),   # Am
        (F2, (F4 / 2, A4 / 2, C4)),  # F
        (C3, (C4, E4, G4)),      # C
        (G2, (G4 / 2, B4 / 2, D4)),  # G
    )
    for b, (root, triad) in enumerate(chords):
        at = b * bar
        # Pads overlap the next bar a little so the chords blend into each other.
        mix_into(buf, tone(root, bar + 0.6, 0.35, 0.6, 1.0, pad), at, wrap=True)
        for f in triad:
            mix_into(buf, tone(f, bar + 0.6, 0.16, 0.8, 1.0, pad), at, wrap=True)
        for k, f in enumerate(triad + (triad[1] * 2,)):
            mix_into(buf, tone(f * 2, 0.9, 0.09, 0.01, 0.7, BELL, decay=2.5), at + k * 0.75, wrap=True)
    # Quiet on purpose: music sits under the effects.
    return normalise(buf, 0.35)


SOUNDS = {
    "click": click,
    "coin": coin,
    "crash": crash,
    "upgrade": upgrade,
    "unlock": unlock,
    "levelup": levelup,
    "reward": reward,
    "spin_tick": spin_tick,
    "spin_stop": spin_stop,
    "bgm": bgm,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Sound")
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    for name, make in SOUNDS.items():
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, make())
        size = os.path.getsize(path)
        total += size
        print(f"{path}: {size} bytes")
    print(f"total: {total} bytes")


if __name__ == "__main__":
    main()
