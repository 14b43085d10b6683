#!/usr/bin/env python3
"""Synthesises the game's sound effects and music into assets/Audio/.

Standard library only and deterministic: the same script writes the same files, so the WAVs in
the repository can be regenerated and diffed. Mono, 22050 Hz, 16-bit.

    python3 tools/make-sounds.py [output-folder]
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi
EFFECT_PEAK = 0.7
EFFECT_RMS = 0.16  # keeps long, dense tones from drowning out the short ones
MUSIC_PEAK = 0.45


def samples(seconds):
    return int(round(seconds * RATE))


def note(name):
    """Frequency of a note name such as "C4", "F#5" or "Bb3" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        steps, rest = steps + 1, rest[1:]
    elif rest[0] == "b":
        steps, rest = steps - 1, rest[1:]
    return 440.0 * 2.0 ** ((steps + 12 * (int(rest) - 4)) / 12.0)


class Noise:
    """xorshift32, so noise does not depend on the interpreter's random module."""

    def __init__(self, seed):
        self.state = seed or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


# --- building blocks -------------------------------------------------------------------------


def sweep(f0, f1, seconds):
    """Per-sample frequencies gliding exponentially from f0 to f1."""
    n = samples(seconds)
    if n <= 1:
        return [f0] * n
    ratio = f1 / f0
    return [f0 * ratio ** (i / (n - 1)) for i in range(n)]


def steady(freq, seconds):
    return [freq] * samples(seconds)


def vibrato(freqs, rate, depth):
    return [f * (1.0 + depth * math.sin(TAU * rate * i / RATE)) for i, f in enumerate(freqs)]


def osc(freqs, partials=((1, 1.0),)):
    """Sum of partials over one phase accumulator, so frequency glides stay click-free. The phase
    is never wrapped: partials need not be whole multiples."""
    out = [0.0] * len(freqs)
    phase = 0.0
    for i, f in enumerate(freqs):
        value = 0.0
        for harmonic, gain in partials:
            if f * harmonic < RATE / 2:
                value += gain * math.sin(harmonic * phase)
        out[i] = value
        phase += TAU * f / RATE
    return out


def perc(count, attack, decay):
    """Linear attack, then exponential decay with time constant `decay` seconds."""
    a = max(1, samples(attack))
    return [i / a if i < a else math.exp(-(i - a) / (decay * RATE)) for i in range(count)]


def gate(count, attack, release):
    """Held level with linear attack and release at both ends."""
    a, r = max(1, samples(attack)), max(1, samples(release))
    return [min(1.0, i / a, (count - 1 - i) / r) for i in range(count)]


def tremolo(sig, rate, depth):
    return [s * (1.0 - depth * 0.5 * (1.0 + math.sin(TAU * rate * i / RATE))) for i, s in enumerate(sig)]


def shape(sig, env):
    return [s * e for s, e in zip(sig, env)]


def noise(seconds, seed):
    source = Noise(seed)
    return [source.next() for _ in range(samples(seconds))]


def lowpass(sig, cutoff):
    """One-pole low-pass; `cutoff` is a number of Hz or a per-sample list."""
    out, y = [], 0.0
    for i, s in enumerate(sig):
        c = cutoff[i] if isinstance(cutoff, list) else cutoff
        k = 1.0 - math.exp(-TAU * c / RATE)
        y += k * (s - y)
        out.append(y)
    return out


def highpass(sig, cutoff):
    return [s - l for s, l in zip(sig, lowpass(sig, cutoff))]


def mix(length_seconds, *parts):
    """Places (start seconds, signal, gain) parts on one track."""
    out = [0.0] * samples(length_seconds)
    for start, sig, gain in parts:
        offset = samples(start)
        for i, s in enumerate(sig[: max(0, len(out) - offset)]):
            out[offset + i] += gain * s
    return out


def bell(freq, seconds, decay):
    """Struck-metal tone: slightly inharmonic partials that die faster the higher they are."""
    n = samples(seconds)
    out = [0.0] * n
    for ratio, gain, speed in ((1.0, 1.0, 1.0), (2.76, 0.35, 1.8), (5.4, 0.15, 3.0)):
        if freq * ratio < RATE / 2:
            tone = osc(steady(freq * ratio, seconds))
            env = perc(n, 0.002, decay / speed)
            for i in range(n):
                out[i] += gain * tone[i] * env[i]
    return out


def pluck(freq, seconds, decay, partials=((1, 1.0), (2, 0.3), (3, 0.1))):
    return shape(osc(steady(freq, seconds), partials), perc(samples(seconds), 0.004, decay))


def beep(freq, seconds, partials=((1, 1.0), (2, 0.15))):
    return shape(osc(steady(freq, seconds), partials), gate(samples(seconds), 0.005, 0.02))


SOFT_SQUARE = ((1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05))
BUZZ = tuple((h, 1.0 / h) for h in range(1, 9))


def finish(sig, edge=0.003):
    """Levels an effect and fades its first and last few milliseconds so nothing clicks."""
    top = max(abs(s) for s in sig) or 1.0
    rms = math.sqrt(sum(s * s for s in sig) / len(sig)) or 1.0
    gain = min(EFFECT_PEAK / top, EFFECT_RMS / rms)
    n, e = len(sig), max(1, samples(edge))
    return [s * gain * min(1.0, i / e, (n - 1 - i) / e) for i, s in enumerate(sig)]


# --- sound effects, one function per key -----------------------------------------------------


def mouse_move():
    return pluck(1318.5, 0.05, 0.012, ((1, 1.0), (2, 0.2)))


def mouse_click():
    return mix(0.11,
               (0.0, pluck(1174.7, 0.06, 0.015), 1.0),
               (0.03, pluck(1568.0, 0.08, 0.02), 0.8))


def cube_pick():
    n = samples(0.15)
    return shape(osc(sweep(330, 660, 0.15), ((1, 1.0), (2, 0.3))), perc(n, 0.005, 0.06))


def cube_drop():
    n = samples(0.2)
    glide = shape(osc(sweep(520, 260, 0.2), ((1, 1.0), (2, 0.25))), perc(n, 0.003, 0.05))
    thump = shape(osc(steady(110, 0.2)), perc(n, 0.002, 0.04))
    return mix(0.2, (0.0, glide, 0.7), (0.0, thump, 1.0))


def cube_error():
    pulse = shape(osc(steady(196, 0.1), SOFT_SQUARE), gate(samples(0.1), 0.005, 0.03))
    return mix(0.26, (0.0, pulse, 1.0), (0.14, pulse, 1.0))


def cube_collide_soft():
    n = samples(0.2)
    burst = shape(lowpass(noise(0.2, 11), 800), perc(n, 0.001, 0.03))
    body = shape(osc(steady(140, 0.2)), perc(n, 0.002, 0.06))
    return mix(0.2, (0.0, burst, 2.0), (0.0, body, 1.0))


def cube_collide_hard():
    n = samples(0.35)
    burst = shape(lowpass(noise(0.35, 12), 3000), perc(n, 0.0005, 0.025))
    body = shape(osc(sweep(120, 70, 0.35)), perc(n, 0.001, 0.1))
    ring = shape(osc(steady(640, 0.35)), perc(n, 0.001, 0.05))
    return mix(0.35, (0.0, burst, 1.2), (0.0, body, 1.0), (0.0, ring, 0.3))


def cube_sound_gold():
    return mix(0.9,
               (0.0, bell(note("E6"), 0.9, 0.3), 1.0),
               (0.07, bell(note("B6"), 0.83, 0.3), 0.8))


def cube_sound_gold_cm():
    return mix(0.75,
               (0.0, bell(note("B5"), 0.4, 0.15), 1.0),
               (0.14, bell(note("E5"), 0.61, 0.2), 1.0))


def cube_sound_wood():
    n = samples(0.15)
    out = [0.0] * n
    for freq, gain, decay in ((520, 1.0, 0.04), (1210, 0.5, 0.02), (2160, 0.25, 0.01)):
        tone = shape(osc(steady(freq, 0.15)), perc(n, 0.001, decay))
        out = [o + gain * t for o, t in zip(out, tone)]
    click = shape(highpass(noise(0.15, 13), 1500), perc(n, 0.0005, 0.004))
    return [o + 0.4 * c for o, c in zip(out, click)]


def cube_sound_water():
    def bubble(base):
        return shape(osc(sweep(base, base * 2.0, 0.05)), perc(samples(0.05), 0.002, 0.02))

    hiss = shape(lowpass(highpass(noise(0.4, 14), 600), 2500), perc(samples(0.4), 0.01, 0.12))
    return mix(0.4,
               (0.0, hiss, 0.6),
               (0.0, bubble(480), 1.0),
               (0.08, bubble(640), 0.8),
               (0.17, bubble(420), 0.7))


def cube_sound_fire():
    n = samples(0.6)
    cutoff = [600 + 1800 * math.exp(-i / (0.15 * RATE)) for i in range(n)]
    roar = shape(lowpass(highpass(noise(0.6, 15), 200), cutoff), perc(n, 0.06, 0.2))
    sparks = Noise(16)
    crackle = [0.0] * n
    for i in range(0, n, samples(0.03)):
        start = i + int((sparks.next() + 1.0) * samples(0.01))
        level = 0.5 + 0.5 * abs(sparks.next())
        for j in range(samples(0.004)):
            if start + j < n:
                crackle[start + j] += level * sparks.next() * math.exp(-j / (0.001 * RATE))
    crackle = highpass(crackle, 2000)
    fade = perc(n, 0.001, 0.25)
    return [r + 1.5 * c * f for r, c, f in zip(roar, crackle, fade)]


def cube_sound_portal():
    freqs = vibrato(sweep(300, 1200, 0.6), 12, 0.03)
    tone = osc(freqs, ((1, 1.0), (1.5, 0.4), (2, 0.2)))
    return shape(tone, gate(len(tone), 0.05, 0.2))


def cube_sound_laser():
    n = samples(0.25)
    return shape(osc(sweep(1800, 300, 0.25), ((1, 1.0), (2, 0.4), (3, 0.2))), perc(n, 0.002, 0.1))


def laser_beam():
    n = samples(0.55)
    hum = osc(vibrato(steady(110, 0.55), 7, 0.02), BUZZ)
    whine = tremolo(osc(steady(1760, 0.55)), 30, 0.8)
    env = gate(n, 0.01, 0.12)
    return shape([h + 0.5 * w for h, w in zip(hum, whine)], env)


def cube_transfer():
    n = samples(0.5)
    low = osc(sweep(880, 1760, 0.5))
    high = osc(sweep(1320, 2640, 0.5))
    swell = [min(1.0, i / samples(0.1)) * math.exp(-max(0, i - samples(0.1)) / (0.12 * RATE)) for i in range(n)]
    return shape(tremolo([a + 0.6 * b for a, b in zip(low, high)], 20, 0.6), swell)


def cube_generate():
    pop = shape(osc(sweep(200, 900, 0.06)), perc(samples(0.06), 0.001, 0.03))
    return mix(0.4,
               (0.0, pop, 1.0),
               (0.05, bell(note("C7"), 0.3, 0.1), 0.5),
               (0.1, bell(note("E7"), 0.3, 0.1), 0.4))


def level_success():
    parts = [(0.12 * k, pluck(note(name), 1.5 - 0.12 * k, 0.5), 1.0)
             for k, name in enumerate(("C5", "E5", "G5", "C6"))]
    parts.append((0.48, bell(note("G6"), 1.02, 0.35), 0.4))
    return mix(1.5, *parts)


def level_failed():
    def sigh(name, seconds):
        freqs = vibrato(steady(note(name), seconds), 5, 0.01)
        return shape(lowpass(osc(freqs, SOFT_SQUARE), 1800), gate(samples(seconds), 0.02, 0.08))

    return mix(1.4,
               (0.0, sigh("A4", 0.28), 1.0),
               (0.3, sigh("F4", 0.28), 1.0),
               (0.6, shape(sigh("D4", 0.8), perc(samples(0.8), 0.01, 0.35)), 1.0))


def time_count_down():
    return beep(note("C6"), 0.09)


def time_zero():
    def buzz(seconds):
        return shape(osc(steady(784, seconds), SOFT_SQUARE), gate(samples(seconds), 0.005, 0.03))

    return mix(0.8, (0.0, buzz(0.14), 1.0), (0.19, buzz(0.14), 1.0), (0.38, buzz(0.42), 1.0))


VOICE = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.1))


def syllable(f0, f1, seconds, partials=VOICE, wobble=0.02):
    freqs = vibrato(sweep(f0, f1, seconds), 9, wobble)
    return shape(osc(freqs, partials), gate(samples(seconds), 0.01, 0.03))


def mok_happy():
    return mix(0.3, (0.0, syllable(700, 1100, 0.08), 1.0), (0.1, syllable(1000, 1500, 0.18), 1.0))


def mok_angry():
    def grumble(f0, f1, seconds):
        return tremolo(syllable(f0, f1, seconds, BUZZ, 0.04), 25, 0.5)

    return lowpass(mix(0.45, (0.0, grumble(180, 150, 0.16), 1.0), (0.2, grumble(170, 130, 0.25), 1.0)), 1500)


def mok_normal():
    return mix(0.32, (0.0, syllable(520, 540, 0.12), 1.0), (0.16, syllable(480, 460, 0.16), 1.0))


EFFECTS = {
    "mouseMove": mouse_move,
    "mouseClick": mouse_click,
    "cubePick": cube_pick,
    "cubeDrop": cube_drop,
    "cubeError": cube_error,
    "cubeCollideSoft": cube_collide_soft,
    "cubeCollideHard": cube_collide_hard,
    "cubeSoundGold": cube_sound_gold,
    "cubeSoundGoldCM": cube_sound_gold_cm,
    "cubeSoundWood": cube_sound_wood,
    "cubeSoundWater": cube_sound_water,
    "cubeSoundFire": cube_sound_fire,
    "cubeSoundPortal": cube_sound_portal,
    "cubeSoundLaser": cube_sound_laser,
    "laserBeam": laser_beam,
    "cubeTransfer": cube_transfer,
    "cubeGenerate": cube_generate,
    "levelSuccess": level_success,
    "levelFailed": level_failed,
    "timeCountDown": time_count_down,
    "timeZero": time_zero,
    "MOK_happy": mok_happy,
    "MOK_angry": mok_angry,
    "MOK_normal": mok_normal,
}

# --- music -----------------------------------------------------------------------------------
#
# A calm waltz at 84 beats a minute: 15750 samples a beat, so bars and the loop are whole
# numbers of samples. The loop is rendered on a ring: a note that rings past the loop's end
# continues at its start, which makes the file exactly one period of the endlessly repeated
# piece and the seam indistinguishable from any other point.

BEAT = RATE * 60 // 84
BAR = 3 * BEAT
LOOP_BARS = 8

# Chord per bar: bass root, then the pad/arpeggio tones.
LOOP_CHORDS = [
    ("C3", ("E4", "G4", "B4", "C5")),
    ("A2", ("E4", "G4", "A4", "C5")),
    ("F2", ("E4", "F4", "A4", "C5")),
    ("G2", ("D4", "G4", "B4", "D5")),
    ("C3", ("E4", "G4", "B4", "C5")),
    ("E2", ("E4", "G4", "B4", "D5")),
    ("F2", ("F4", "A4", "C5", "E5")),
    ("G2", ("D4", "F4", "G4", "B4")),
]
INTRO_CHORDS = [
    ("F2", ("E4", "F4", "A4", "C5")),
    ("G2", ("D4", "F4", "G4", "B4")),
]
# Arpeggio over each bar, in eighths, as indexes into the pad tones (an octave up).
ARPEGGIO = (0, 2, 3, 1, 2, 3)
# A sparse bell melody over the loop: (bar, eighth, note).
MELODY = [(0, 0, "E6"), (1, 0, "C6"), (2, 0, "A5"), (3, 0, "B5"), (3, 4, "D6"),
          (4, 0, "E6"), (5, 0, "G6"), (6, 0, "A6"), (6, 4, "G6"), (7, 0, "F6"), (7, 4, "D6")]


def octave_up(name):
    return name[:-1] + str(int(name[-1]) + 1)


def pad(names, seconds):
    """Two slightly detuned sines per tone, slow to rise and fall."""
    n = samples(seconds + 0.9)
    out = [0.0] * n
    for name in names:
        for detune in (0.9985, 1.0015):
            tone = osc(steady(note(name) * detune, seconds + 0.9), ((1, 1.0), (2, 0.08)))
            out = [o + t for o, t in zip(out, tone)]
    env = [min(1.0, i / samples(0.7)) * min(1.0, (n - 1 - i) / samples(0.9)) for i in range(n)]
    return shape(out, env)


def bass(name, seconds):
    n = samples(seconds)
    tone = osc(steady(note(name), seconds), ((1, 1.0), (2, 0.2)))
    env = [min(1.0, i / samples(0.03)) * math.exp(-i / (1.4 * RATE)) * min(1.0, (n - 1 - i) / samples(0.3))
           for i in range(n)]
    return shape(tone, env)


def arrange(chords, with_melody):
    """The notes of a run of bars as (start sample, signal, gain)."""
    events = []
    eighth = BEAT // 2
    for bar, (root, tones) in enumerate(chords):
        start = bar * BAR
        events.append((start, pad(tones, BAR / RATE), 0.045))
        events.append((start, bass(root, BAR / RATE + 0.3), 0.35))
        for step, index in enumerate(ARPEGGIO):
            freq = note(octave_up(tones[index]))
            events.append((start + step * eighth, pluck(freq, 1.2, 0.35, ((1, 1.0), (2, 0.12))), 0.12))
    if with_melody:
        for bar, step, name in MELODY:
            events.append((bar * BAR + step * eighth, bell(note(name), 2.0, 0.6), 0.1))
    return events


def render_ring(events, length):
    out = [0.0] * length
    for start, sig, gain in events:
        for i, s in enumerate(sig):
            out[(start + i) % length] += gain * s
    return out


def render_intro(events, length):
    """Tails are cut at the end, under a short fade: the loop follows straight after."""
    out = [0.0] * length
    for start, sig, gain in events:
        for i, s in enumerate(sig[: length - start]):
            out[start + i] += gain * s
    rise = samples(1.5)
    fall = samples(0.05)
    return [s * min(1.0, i / rise) * min(1.0, (length - 1 - i) / fall) for i, s in enumerate(out)]


def music():
    loop = render_ring(arrange(LOOP_CHORDS, True), LOOP_BARS * BAR)
    intro = render_intro(arrange(INTRO_CHORDS, False), len(INTRO_CHORDS) * BAR)
    gain = MUSIC_PEAK / max(max(abs(s) for s in loop), max(abs(s) for s in intro))
    return [s * gain for s in intro], [s * gain for s in loop]


# --- output ----------------------------------------------------------------------------------


def write_wav(path, sig):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in sig)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Audio")
    os.makedirs(folder, exist_ok=True)
    for key, make in EFFECTS.items():
        write_wav(os.path.join(folder, key + ".wav"), finish(make()))
    intro, loop = music()
    write_wav(os.path.join(folder, "BGM.wav"), intro)
    write_wav(os.path.join(folder, "BGM_loop.wav"), loop)


if __name__ == "__main__":
    main()
