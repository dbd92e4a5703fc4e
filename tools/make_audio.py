#!/usr/bin/env python3
"""Writes the game's sounds as 16-bit mono WAV files in content/audio/: the police vehicle's
siren1.wav (a slow wail), siren2.wav (a fast yelp) and horn.wav (a two-tone horn) at 22 050 Hz,
and the level's event sounds (EFFECTS below) at 16 000 Hz, short and quieter than the siren.
Pure Python (the wave module), so the files can be made again on any machine; the noise comes
from a seeded generator, so the files are the same on every run:

    python3 tools/make_audio.py
"""

import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050  # samples per second
OUT = Path(__file__).resolve().parent.parent / "content" / "audio"


def write(name, seconds, sample, rate=RATE):
    frames = bytearray()
    n = int(seconds * rate)
    for i in range(n):
        t = i / rate
        # Short fades at both ends keep the loop free of clicks.
        fade = min(1.0, t / 0.01, (seconds - t) / 0.01)
        frames += struct.pack("<h", int(max(-1.0, min(1.0, sample(t) * fade)) * 30000))
    with wave.open(str(OUT / name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def sweep(low, high, period):
    """A tone gliding between two pitches and back once per period; returns sample(t)."""
    def sample(t):
        # The phase is the integral of the frequency, so the glide has no jumps.
        k = (high - low) * period / (2 * math.pi)
        phase = 2 * math.pi * (0.5 * (low + high) * t - 0.5 * k * math.cos(2 * math.pi * t / period))
        return 0.6 * math.sin(phase) + 0.2 * math.sin(3 * phase)
    return sample


def horn(t):
    return 0.35 * (math.sin(2 * math.pi * 370 * t) + math.sin(2 * math.pi * 466 * t)) + \
        0.1 * math.sin(2 * math.pi * 740 * t)


# ---------------------------------------------------------------------------------------------
# Event sounds. Their peaks stay at EFFECT_PEAK of full scale (the siren reaches about 0.55),
# so that several at once, under the event sources' lower volume, stay below the siren.

EFFECT_RATE = 16000  # samples per second
EFFECT_PEAK = 0.5


def tone(freq, t, harmonics=(1.0,)):
    return sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))


def noise(seed, cutoff):
    """Noise through a one-pole low-pass filter at `cutoff` Hz; returns sample(t)."""
    rng = random.Random(seed)
    k = 1 - math.exp(-2 * math.pi * cutoff / EFFECT_RATE)
    state = [0.0]

    def sample(t):
        state[0] += k * (rng.uniform(-1, 1) - state[0])
        return state[0]
    return sample


def notes(sequence, length, harmonics=(1.0, 0.3, 0.15), decay=6.0):
    """Notes one after another, each starting every `length` seconds; the last one rings on."""
    def sample(t):
        i = min(int(t / length), len(sequence) - 1)
        local = t - i * length
        return tone(sequence[i], t, harmonics) * math.exp(-decay * local) / sum(harmonics)
    return sample


def coin(t):
    return notes([988, 1319], 0.07, (1.0, 0.2), 9.0)(t)


def protestor_hit():
    rumble = noise(1, 900)

    def sample(t):
        thump = math.sin(2 * math.pi * (140 - 120 * t) * t) * math.exp(-14 * t)
        return 0.7 * thump + 1.6 * rumble(t) * math.exp(-22 * t)
    return sample


def guard_hit():
    click = noise(2, 4000)

    def sample(t):
        ring = sum(a * math.sin(2 * math.pi * f * t) for f, a in ((520, 0.5), (1230, 0.3),
                                                                  (1870, 0.2)))
        return ring * math.exp(-11 * t) + 0.8 * click(t) * math.exp(-60 * t)
    return sample


def crash(seed, cutoff, decay, rumble_hz):
    crunch = noise(seed, cutoff)

    def sample(t):
        body = math.sin(2 * math.pi * rumble_hz * t) * math.exp(-5 * t)
        return 0.5 * body + 2.2 * crunch(t) * math.exp(-decay * t)
    return sample


def chord(freqs, decay):
    def sample(t):
        return sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs) * math.exp(-decay * t)
    return sample


# name: (seconds, sample function)
EFFECTS = {
    "coin.wav": (0.3, lambda: coin),
    "protestor_hit.wav": (0.3, protestor_hit),
    "guard_hit.wav": (0.35, guard_hit),
    "wreck.wav": (0.9, lambda: crash(3, 1500, 4.0, 55)),
    "crash_wall.wav": (0.6, lambda: crash(4, 2500, 7.0, 80)),
    "new_guard.wav": (0.5, lambda: notes([523, 659, 784], 0.12)),
    "finish.wav": (1.2, lambda: notes([523, 659, 784, 1047], 0.14, decay=2.5)),
    "menu_failed.wav": (0.8, lambda: notes([392, 311], 0.25, (1.0, 0.4), 3.0)),
    "menu_success.wav": (0.8, lambda: chord([523, 659, 784], 3.0)),
    "purchase.wav": (0.15, lambda: notes([1568, 2093], 0.05, (1.0,), 18.0)),
}


def write_effect(name, seconds, make):
    """Writes the sound scaled so that its loudest sample is EFFECT_PEAK of full scale."""
    sample = make()
    values = [sample(i / EFFECT_RATE) for i in range(int(seconds * EFFECT_RATE))]
    peak = max(abs(v) for v in values) or 1.0
    write(name, seconds, lambda t: values[min(int(t * EFFECT_RATE + 0.5), len(values) - 1)] *
          EFFECT_PEAK / peak, EFFECT_RATE)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write("siren1.wav", 1.6, sweep(600, 1300, 1.6))
    write("siren2.wav", 1.2, sweep(700, 1500, 0.3))
    write("horn.wav", 0.8, horn)
    for name, (seconds, make) in EFFECTS.items():
        write_effect(name, seconds, make)


if __name__ == "__main__":
    main()
