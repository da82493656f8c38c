#!/usr/bin/env python3
"""Synthesises the game's short sound clips into assets/audio/ (WAV, mono).

Every clip is built from sine, square and noise voices under simple envelopes, so the files are
reproducible from this script alone: run it again after changing a recipe and commit the output.
Each file stays under 100 KB.
"""
import math
import os
import random
import struct
import sys
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "audio")
MAX_BYTES = 100 * 1024


def sine(f, t):
    return math.sin(2 * math.pi * f * t)


def square(f, t):
    return 1.0 if math.sin(2 * math.pi * f * t) >= 0 else -1.0


def envelope(t, length, attack=0.005, release=None):
    """Linear attack, exponential-ish decay to silence at `length`."""
    if t < attack:
        return t / attack
    release = release if release is not None else length
    x = max(0.0, 1.0 - (t - attack) / max(release - attack, 1e-6))
    return x * x


class Clip:
    def __init__(self, seconds, rate=22050):
        self.rate = rate
        self.samples = [0.0] * int(seconds * rate)

    def add(self, start, length, voice, gain=1.0, attack=0.005):
        """Adds voice(t) (t from the voice's start) under an envelope, from `start` for `length` s."""
        first = int(start * self.rate)
        count = int(length * self.rate)
        for i in range(count):
            j = first + i
            if j >= len(self.samples):
                break
            t = i / self.rate
            self.samples[j] += gain * envelope(t, length, attack) * voice(t)

    def tone(self, start, length, freq, gain=0.5, shape=sine, glide_to=None, attack=0.005):
        if glide_to is None:
            self.add(start, length, lambda t: shape(freq, t), gain, attack)
            return
        # Integrate the changing frequency so the glide has no clicks.
        def voice(t, f0=freq, f1=glide_to, d=length):
            phase = f0 * t + (f1 - f0) * t * t / (2 * d)
            return shape(1.0, phase)
        self.add(start, length, voice, gain, attack)

    def noise(self, start, length, gain=0.5, seed=1, smooth=0.0):
        rng = random.Random(seed)
        state = [0.0]

        def voice(_t):
            v = rng.uniform(-1.0, 1.0)
            state[0] = smooth * state[0] + (1.0 - smooth) * v
            return state[0]
        self.add(start, length, voice, gain, 0.002)

    def write(self, name, bits=16):
        peak = max(1e-9, max(abs(s) for s in self.samples))
        scale = 0.89 / peak
        path = os.path.join(ROOT, name + ".wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(bits // 8)
            w.setframerate(self.rate)
            if bits == 16:
                data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in self.samples)
            else:
                data = bytes(int((max(-1.0, min(1.0, s * scale)) + 1.0) * 127.5) for s in self.samples)
            w.writeframes(data)
        size = os.path.getsize(path)
        if size >= MAX_BYTES:
            sys.exit(f"{name}.wav is {size} bytes; keep it under {MAX_BYTES}")
        return size


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12)


def music(name, melody, bass, step, rate=11025):
    """A short loop: square-wave melody over a sine bass, one note per step."""
    clip = Clip(step * len(melody), rate)
    for i, (m, b) in enumerate(zip(melody, bass)):
        if m:
            clip.tone(i * step, step * 0.9, note(m), 0.25, square)
        if b:
            clip.tone(i * step, step * 0.95, note(b), 0.45, sine, attack=0.01)
    return clip.write(name, bits=8)


def build():
    os.makedirs(ROOT, exist_ok=True)
    made = {}

    c = Clip(0.06)
    c.tone(0, 0.06, 1800, 0.6, square)
    made["click"] = c.write("click")

    c = Clip(0.9)
    for i, n in enumerate([72, 76, 79, 84]):
        c.tone(i * 0.12, 0.5, note(n), 0.4, square)
    made["game_complete"] = c.write("game_complete")

    c = Clip(0.9)
    for i, n in enumerate([67, 63, 60]):
        c.tone(i * 0.2, 0.35, note(n), 0.5, square)
    c.tone(0.6, 0.3, note(48), 0.4, sine)
    made["game_over"] = c.write("game_over")

    c = Clip(0.5)
    c.tone(0, 0.2, 880, 0.5, sine)
    c.tone(0.22, 0.25, 660, 0.5, sine)
    made["parking"] = c.write("parking")

    c = Clip(0.35)
    c.tone(0, 0.1, note(83), 0.5, square)
    c.tone(0.09, 0.25, note(88), 0.5, square)
    made["buy"] = c.write("buy")

    c = Clip(0.3)
    c.tone(0, 0.3, 300, 0.6, sine, glide_to=900)
    c.tone(0, 0.15, 1200, 0.2, sine)
    made["ball_merge"] = c.write("ball_merge")

    c = Clip(0.3)
    c.tone(0, 0.3, 700, 0.6, sine, glide_to=200)
    made["ball_unmerge"] = c.write("ball_unmerge")

    c = Clip(0.12)
    c.tone(0, 0.12, 140, 0.7, sine, glide_to=60)
    c.noise(0, 0.04, 0.3, seed=3, smooth=0.6)
    made["ball_hit"] = c.write("ball_hit")

    c = Clip(0.6)
    c.noise(0, 0.6, 0.6, seed=7, smooth=0.0)
    for i, f in enumerate([2400, 3100, 3900, 4700]):
        c.tone(i * 0.03, 0.3, f, 0.15, sine)
    made["glass_break"] = c.write("glass_break")

    c = Clip(0.7)
    c.noise(0, 0.7, 0.7, seed=11, smooth=0.85)
    c.tone(0, 0.25, 500, 0.2, sine, glide_to=150)
    made["fell_in_water"] = c.write("fell_in_water")

    c = Clip(0.15)
    c.tone(0, 0.15, 600, 0.6, sine, glide_to=1400)
    made["popup"] = c.write("popup")

    c = Clip(0.5)
    c.noise(0, 0.5, 0.7, seed=5, smooth=0.5)
    c.tone(0, 0.3, 90, 0.6, square, glide_to=40)
    made["wall_breaking"] = c.write("wall_breaking")

    c = Clip(1.0)
    for i, n in enumerate([67, 72, 76, 79, 84]):
        c.tone(i * 0.1, 0.55, note(n), 0.35, sine)
    made["rolling_ball_win"] = c.write("rolling_ball_win")

    c = Clip(0.2)
    c.tone(0, 0.07, note(88), 0.5, square)
    c.tone(0.06, 0.14, note(93), 0.5, square)
    made["rolling_ball_coin"] = c.write("rolling_ball_coin")

    c = Clip(0.15)
    c.noise(0, 0.1, 0.5, seed=13, smooth=0.3)
    c.tone(0, 0.15, 220, 0.5, sine, glide_to=90)
    made["rolling_ball_hit"] = c.write("rolling_ball_hit")

    # C - Am - F - G, eight steps each.
    melody = [72, 76, 79, 76, 72, 76, 79, 84, 69, 72, 76, 72, 69, 72, 76, 81,
              65, 69, 72, 69, 65, 69, 72, 77, 67, 71, 74, 71, 67, 71, 74, 79]
    bass = [48, 0, 0, 0, 55, 0, 0, 0, 45, 0, 0, 0, 52, 0, 0, 0,
            41, 0, 0, 0, 48, 0, 0, 0, 43, 0, 0, 0, 50, 0, 0, 0]
    made["background_music"] = music("background_music", melody, bass, 0.2)

    melody2 = [64, 67, 71, 67, 64, 67, 71, 76, 62, 65, 69, 65, 62, 65, 69, 74]
    bass2 = [40, 0, 47, 0, 40, 0, 47, 0, 38, 0, 45, 0, 38, 0, 45, 0]
    made["rolling_ball_music"] = music("rolling_ball_music", melody2 * 2, bass2 * 2, 0.18)

    for name, size in sorted(made.items()):
        print(f"{name}.wav {size} bytes")


if __name__ == "__main__":
    build()
