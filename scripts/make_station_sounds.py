#!/usr/bin/env python3
"""Writes the production station's two sounds into res/sounds/: a bright rising pair of
tones for a passed chip, and three low buzzes for a failed one. 16 kHz, 16-bit mono; each
tone fades in and out so that it does not click."""
import math
import pathlib
import struct
import wave

RATE = 16000
FADE = 0.01  # seconds


def tone(frequency, seconds, square=False):
    count = int(RATE * seconds)
    fade = int(RATE * FADE)
    samples = []
    for i in range(count):
        wave_value = math.sin(2 * math.pi * frequency * i / RATE)
        if square:
            wave_value = 0.6 * math.copysign(1, wave_value) + 0.4 * wave_value
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        samples.append(0.5 * wave_value * envelope)
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(32767 * s)) for s in samples))


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "res" / "sounds"
    folder.mkdir(exist_ok=True)
    write(folder / "passed.wav", tone(880, 0.1) + silence(0.03) + tone(1320, 0.15))
    buzz = tone(220, 0.15, square=True) + silence(0.06)
    write(folder / "failed.wav", buzz * 3)


if __name__ == "__main__":
    main()
