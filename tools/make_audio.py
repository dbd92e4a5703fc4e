#!/usr/bin/env python3
"""Writes the three short sounds of the police vehicle as 16-bit mono WAV files:
content/audio/siren1.wav (a slow wail), siren2.wav (a fast yelp) and horn.wav (a two-tone horn).
Pure Python (the wave module), so the files can be made again on any machine:

    python3 tools/make_audio.py
"""

import math
import struct
import wave
from pathlib import Path

RATE = 22050  # samples per second
OUT = Path(__file__).resolve().parent.parent / "content" / "audio"


def write(name, seconds, sample):
    frames = bytearray()
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        # Short fades at both ends keep the loop free of clicks.
        fade = min(1.0, t / 0.01, (seconds - t) / 0.01)
        frames += struct.pack("<h", int(max(-1.0, min(1.0, sample(t) * fade)) * 30000))
    with wave.open(str(OUT / name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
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


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write("siren1.wav", 1.6, sweep(600, 1300, 1.6))
    write("siren2.wav", 1.2, sweep(700, 1500, 0.3))
    write("horn.wav", 0.8, horn)


if __name__ == "__main__":
    main()
