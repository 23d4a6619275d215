#!/usr/bin/env python3
"""Writes the two feedback sounds (16-bit mono PCM WAV) under src/assets/sounds/."""
import math
import os
import struct
import wave

RATE = 44100


def tone(freq, ms, volume=0.5):
    n = int(RATE * ms / 1000)
    fade = int(RATE * 0.008)
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - i) / fade)
        out.append(volume * env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def silence(ms):
    return [0.0] * int(RATE * ms / 1000)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


here = os.path.dirname(os.path.abspath(__file__))
out_dir = os.path.join(here, "..", "src", "assets", "sounds")
os.makedirs(out_dir, exist_ok=True)
# Success: two rising notes. Error: two low notes.
write(os.path.join(out_dir, "success.wav"), tone(1047, 90) + silence(20) + tone(1319, 140))
write(os.path.join(out_dir, "error.wav"), tone(330, 120) + silence(40) + tone(247, 180))
