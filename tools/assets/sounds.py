"""Music and sound effects, synthesised in plain Python into 16-bit mono WAV
and encoded to Ogg Vorbis with oggenc.

The three music pieces are short loops (a lead melody, a bass line and
drums); notes that ring past the end of a loop wrap round to its start, so
the loop has no seam. Effects are a few tenths of a second long. Every
random choice (noise) comes from a fixed seed and oggenc gets a fixed
stream serial, so the files are the same on every run.
"""

import array
import math
import os
import random
import subprocess
import tempfile
import wave
import zlib

RATE = 22050
TABLE = 2048


def _table(kind):
    out = []
    for i in range(TABLE):
        t = i / float(TABLE)
        if kind == "sine":
            v = math.sin(2 * math.pi * t)
        elif kind == "triangle":
            v = 4 * t - 1 if t < 0.5 else 3 - 4 * t
        elif kind == "square":   # softened: a few odd harmonics only
            v = sum(math.sin(2 * math.pi * t * k) / k for k in (1, 3, 5, 7)) * 0.9
        elif kind == "saw":
            v = sum(math.sin(2 * math.pi * t * k) / k * (-1) ** (k + 1) for k in range(1, 9)) * 0.6
        else:
            raise KeyError(kind)
        out.append(v)
    return out


WAVES = {k: _table(k) for k in ("sine", "triangle", "square", "saw")}


def freq(note):
    """MIDI note number to hertz (69 = A4 = 440 Hz)."""
    return 440.0 * 2 ** ((note - 69) / 12.0)


def tone(buf, start, dur, f, wave_kind, gain, attack=0.005, release=0.08, slide=0.0, wrap=True):
    """Add one note to buf (a list of floats) from sample `start` for `dur` seconds."""
    table = WAVES[wave_kind]
    n = int(dur * RATE)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    total = len(buf)
    ph = 0.0
    step = f * TABLE / RATE
    dstep = slide * TABLE / RATE / max(1, n)
    for i in range(n + r):
        if i < a:
            env = i / float(a)
        elif i < n:
            env = 1.0 - 0.3 * (i - a) / float(max(1, n - a))
        else:
            env = 0.7 * (1.0 - (i - n) / float(r))
        k = start + i
        if k >= total:
            if not wrap:
                break
            k %= total
        buf[k] += table[int(ph) & (TABLE - 1)] * env * gain
        ph += step
        step += dstep


def noise(buf, start, dur, gain, rng, decay=1.0, lowpass=0.0, wrap=True):
    """A burst of noise fading out; `lowpass` 0..0.99 darkens it."""
    n = int(dur * RATE)
    total = len(buf)
    prev = 0.0
    for i in range(n):
        v = rng.uniform(-1.0, 1.0)
        prev = prev * lowpass + v * (1.0 - lowpass)
        env = (1.0 - i / float(n)) ** decay
        k = start + i
        if k >= total:
            if not wrap:
                break
            k %= total
        buf[k] += prev * env * gain


def kick(buf, start, gain=0.9):
    n = int(0.16 * RATE)
    ph = 0.0
    total = len(buf)
    for i in range(n):
        t = i / float(n)
        f = 110.0 * (1 - t) + 45.0 * t
        ph += f / RATE
        buf[(start + i) % total] += math.sin(2 * math.pi * ph) * (1 - t) ** 2 * gain


# ---------------------------------------------------------------- music

def song(bpm, bars, melody, bass, lead="square", bass_wave="triangle", drums="rock", seed="song"):
    """melody and bass: lists of (beat, length in beats, MIDI note or None)."""
    beat = 60.0 / bpm
    length = int(round(bars * 4 * beat * RATE))
    buf = [0.0] * length
    for b, ln, note in melody:
        if note is not None:
            tone(buf, int(b * beat * RATE), ln * beat * 0.92, freq(note), lead, 0.22, release=0.06)
            tone(buf, int(b * beat * RATE), ln * beat * 0.92, freq(note) * 1.005, "sine", 0.08, release=0.1)
    for b, ln, note in bass:
        if note is not None:
            tone(buf, int(b * beat * RATE), ln * beat * 0.85, freq(note), bass_wave, 0.30, release=0.04)
    rng = random.Random("korvanta:" + seed)
    for k in range(bars * 4):
        t = int(k * beat * RATE)
        if drums == "rock":
            if k % 2 == 0:
                kick(buf, t)
            else:
                noise(buf, t, 0.12, 0.35, rng, decay=2.0, lowpass=0.3)
        elif drums == "march":
            kick(buf, t, 0.8)
            if k % 4 == 2:
                noise(buf, t, 0.15, 0.35, rng, decay=2.0, lowpass=0.2)
        for half in (0, 1):
            noise(buf, t + int(half * beat * 0.5 * RATE), 0.03, 0.10, rng, decay=3.0)
    return buf


def _pattern(notes, start_beat, step):
    """Notes one after another, each `step` beats long; None is a rest."""
    return [(start_beat + i * step, step, n) for i, n in enumerate(notes)]


def main_ui_music():
    # C major, heroic and bright; 8 bars at 132 bpm (about 14.5 s)
    mel = _pattern([72, None, 76, 79, 81, 79, 76, 74, 72, 74, 76, 79, 74, None, None, None,
                    77, None, 81, 84, 83, 81, 79, 77, 76, 77, 79, 76, 72, None, None, None,
                    72, None, 76, 79, 81, 79, 76, 74, 72, 74, 76, 79, 81, 83, 84, None,
                    83, 81, 79, 77, 76, 74, 72, 74, 76, None, 74, None, 72, None, None, None], 0, 0.5)
    roots = [48, 48, 53, 53, 48, 48, 43, 48]
    bass = []
    for bar, r in enumerate(roots):
        bass += _pattern([r, r + 12, r + 7, r + 12], bar * 4, 1.0)
    return song(132, 8, mel, bass, seed="mainui")


def level_music():
    # A minor, driving; 8 bars at 150 bpm (12.8 s)
    mel = _pattern([69, 72, 76, 72, 74, 76, 77, 76, 74, 72, 71, 72, 69, None, 64, None,
                    69, 72, 76, 79, 77, 76, 74, 72, 71, 72, 74, 71, 68, None, None, None,
                    69, 72, 76, 72, 74, 76, 77, 79, 81, 79, 77, 76, 74, 72, 71, None,
                    72, 71, 69, 71, 72, 74, 76, 74, 72, 71, 68, 71, 69, None, None, None], 0, 0.5)
    roots = [45, 45, 41, 40, 45, 43, 41, 40]
    bass = []
    for bar, r in enumerate(roots):
        bass += _pattern([r, r, r + 12, r, r + 7, r, r + 12, r], bar * 4, 0.5)
    return song(150, 8, mel, bass, lead="square", bass_wave="saw", seed="level")


def boss_music():
    # D minor, low ostinato with a rising alarm line; 8 bars at 128 bpm (15 s)
    mel = []
    line = [74, None, 73, None, 74, None, 77, 76, 74, None, 73, None, 70, None, 69, None]
    for rep in range(4):
        mel += _pattern([n + (0 if rep < 2 else 5) if n is not None else None for n in line], rep * 8, 0.5)
    bass = []
    for bar in range(8):
        r = [38, 38, 34, 36, 38, 38, 41, 40][bar]
        bass += _pattern([r, r, r + 1, r, r, r + 3, r + 1, r], bar * 4, 0.5)
    return song(128, 8, mel, bass, lead="saw", bass_wave="square", drums="march", seed="boss")


# ---------------------------------------------------------------- effects

def click():
    buf = [0.0] * int(0.06 * RATE)
    tone(buf, 0, 0.015, 1800, "sine", 0.6, attack=0.001, release=0.03, wrap=False)
    tone(buf, 0, 0.01, 900, "square", 0.25, attack=0.001, release=0.02, wrap=False)
    return buf


def fire():
    buf = [0.0] * int(0.14 * RATE)
    tone(buf, 0, 0.08, 1400, "square", 0.35, attack=0.002, release=0.05, slide=-1000, wrap=False)
    noise(buf, 0, 0.05, 0.25, random.Random("korvanta:fire"), decay=2.0, wrap=False)
    return buf


def explosion(length, darkness, seed):
    buf = [0.0] * int((length + 0.1) * RATE)
    rng = random.Random("korvanta:" + seed)
    noise(buf, 0, length, 0.9, rng, decay=1.6, lowpass=darkness, wrap=False)
    tone(buf, 0, length * 0.5, 70, "sine", 0.6, attack=0.002, release=length * 0.4, slide=-40, wrap=False)
    return buf


def item():
    buf = [0.0] * int(0.45 * RATE)
    for k, note in enumerate((76, 81, 84, 88)):
        tone(buf, int(k * 0.06 * RATE), 0.09, freq(note), "triangle", 0.35, release=0.12, wrap=False)
    return buf


def warning():
    buf = [0.0] * int(2.0 * RATE)
    for k in range(4):
        tone(buf, int(k * 0.5 * RATE), 0.22, 880, "square", 0.28, release=0.02, wrap=False)
        tone(buf, int((k * 0.5 + 0.25) * RATE), 0.22, 660, "square", 0.28, release=0.02, wrap=False)
    return buf


# ---------------------------------------------------------------- files

def _normalise(buf, peak=0.85):
    top = max(1e-6, max(abs(v) for v in buf))
    k = peak * 32767 / top
    return array.array("h", (int(max(-32767, min(32767, v * k))) for v in buf))


def encode(buf, out_path, name):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    pcm = _normalise(buf)
    with tempfile.TemporaryDirectory(prefix="korvanta-sound-") as tmp:
        wav_path = os.path.join(tmp, "sound.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        serial = zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF
        subprocess.run(["oggenc", "-Q", "-q", "0", "--serial", str(serial), "-o", out_path, wav_path], check=True)


def writer(paint):
    def write(abs_path, rel_path):
        encode(paint(), abs_path, rel_path)
    return write


FILES = {
    "sounds/MainUI.ogg": writer(main_ui_music),
    "sounds/Level01.ogg": writer(level_music),
    "sounds/Boss01.ogg": writer(boss_music),
    "sounds/Click_01.ogg": writer(click),
    "sounds/Fire01.ogg": writer(fire),
    "sounds/Explode01.ogg": writer(lambda: explosion(0.6, 0.5, "explode01")),
    "sounds/Explode02.ogg": writer(lambda: explosion(0.9, 0.8, "explode02")),
    "sounds/Item01.ogg": writer(item),
    "sounds/Warning.ogg": writer(warning),
}
