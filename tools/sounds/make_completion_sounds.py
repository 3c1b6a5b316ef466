#!/usr/bin/python3
"""Writes the two completion sounds: a rising two-tone chime for a finished batch and a falling
one for a batch with errors. 16-bit mono PCM at 44.1 kHz, each under half a second."""

import math
import os
import struct
import sys
import wave

RATE = 44100


def tone(frequency, seconds, volume=0.45):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        # Short attack, exponential decay: a bell rather than a beep.
        envelope = min(1.0, i / (RATE * 0.005)) * math.exp(-4.0 * t / seconds)
        value = math.sin(2 * math.pi * frequency * t) + 0.25 * math.sin(4 * math.pi * frequency * t)
        samples.append(int(max(-1.0, min(1.0, volume * envelope * value / 1.25)) * 32767))
    return samples


def write(path, notes):
    samples = []
    for frequency, seconds in notes:
        samples += tone(frequency, seconds)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "Sounds")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "TranscodingSuccess.wav"), [(880.0, 0.16), (1318.5, 0.28)])
    write(os.path.join(folder, "TranscodingError.wav"), [(440.0, 0.18), (311.1, 0.30)])


if __name__ == "__main__":
    main()
