#!/usr/bin/env python3
"""Synthesises the game's short sound effects into assets/sounds/ (16-bit mono WAV, 22.05 kHz)."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(freqs, seconds, volume=0.5, attack=0.004, decay=None):
    """Notes played one after another; each note fades out exponentially."""
    out = []
    per = seconds / len(freqs)
    n = int(per * RATE)
    for f in freqs:
        for i in range(n):
            t = i / RATE
            env = min(1.0, t / attack) * math.exp(-t / (decay or per / 3))
            # A little second harmonic keeps tiny speakers from sounding thin.
            s = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
            out.append(volume * env * s / 1.3)
    return out


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets" / "sounds")
    out.mkdir(parents=True, exist_ok=True)
    write(out / "click.wav", tone([1400], 0.05, 0.45, decay=0.012))
    write(out / "win.wav", tone([523.25, 659.25, 783.99, 1046.5], 0.48, 0.5))
    write(out / "panel.wav", tone([660, 880], 0.14, 0.4))
    write(out / "wrong.wav", tone([220, 180], 0.2, 0.4))
    # Coins landing on the counter: two bright, quick notes.
    write(out / "coin.wav", tone([1568, 2093], 0.16, 0.4, decay=0.03))


if __name__ == "__main__":
    main()
