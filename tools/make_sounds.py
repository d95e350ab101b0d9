#!/usr/bin/env python3
"""Synthesises the game's sound effects into resources/assets/sfx. Every sound is made here from
pulses, noise, oscillators and filters; nothing is recorded or sampled. docs/sound.md explains
each recipe and which numbers to turn.

The engine loops are rendered as one period of a periodic signal (firings wrap around the loop's
end, filters run two laps and keep the second), so the last sample leads straight into the
first; each is turned to begin on the rising zero crossing whose seam survives encoding best.
The beeper's loop begins and ends in silence; the one-shot sounds start and end at zero.

The script writes WAV itself; the .ogg files are encoded with sox (Debian: sox libsox-fmt-all),
which only this script needs. The seeds are fixed, so the sound comes out the same each time
(the .ogg bytes differ, as their stream serial number is random).

examples:
  tools/make_sounds.py                              every sound
  tools/make_sounds.py --only gear2 "loud crash" --wav /tmp/wav
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DEFAULT_OUT = os.path.join(ROOT, "resources", "assets", "sfx")
# Vorbis quality for sox -C: about 45 kbit/s for 22 kHz mono, clean for these sounds.
OGG_QUALITY = 4


# ---------------------------------------------------------------- building blocks

class Biquad:
    """One second-order section (RBJ cookbook); keeps its state between calls."""

    def __init__(self, kind, freq, q=0.707, gain_db=0.0):
        w = 2.0 * math.pi * freq / RATE
        cw, sw = math.cos(w), math.sin(w)
        alpha = sw / (2.0 * q)
        if kind == "lowpass":
            b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
            a = [1 + alpha, -2 * cw, 1 - alpha]
        elif kind == "highpass":
            b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
            a = [1 + alpha, -2 * cw, 1 - alpha]
        elif kind == "bandpass":  # 0 dB at the centre
            b = [alpha, 0.0, -alpha]
            a = [1 + alpha, -2 * cw, 1 - alpha]
        elif kind == "peak":
            g = 10 ** (gain_db / 40.0)
            b = [1 + alpha * g, -2 * cw, 1 - alpha * g]
            a = [1 + alpha / g, -2 * cw, 1 - alpha / g]
        else:
            raise ValueError(kind)
        self.b0, self.b1, self.b2 = b[0] / a[0], b[1] / a[0], b[2] / a[0]
        self.a1, self.a2 = a[1] / a[0], a[2] / a[0]
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def run(self, xs):
        b0, b1, b2, a1, a2 = self.b0, self.b1, self.b2, self.a1, self.a2
        x1, x2, y1, y2 = self.x1, self.x2, self.y1, self.y2
        out = [0.0] * len(xs)
        for i, x in enumerate(xs):
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
        self.x1, self.x2, self.y1, self.y2 = x1, x2, y1, y2
        return out


def chain(xs, *stages):
    """Runs xs through filters given as (kind, freq, q[, gain_db]) tuples, in order."""
    for st in stages:
        xs = Biquad(*st).run(xs)
    return xs


def sweep_bandpass(xs, freqs, q):
    """A state-variable band-pass whose centre follows freqs (one value per sample)."""
    low = band = 0.0
    damp = 1.0 / q
    out = [0.0] * len(xs)
    for i, x in enumerate(xs):
        f = 2.0 * math.sin(math.pi * min(freqs[i], RATE / 6.0) / RATE)
        # Two passes per sample keep the simple form stable up to a sixth of the rate.
        for _ in range(2):
            high = x - low - damp * band
            band += f * 0.5 * high
            low += f * 0.5 * band
        out[i] = band
    return out


def mix(*parts):
    n = max(len(p) for _, p in parts)
    out = [0.0] * n
    for gain, p in parts:
        for i, v in enumerate(p):
            out[i] += gain * v
    return out


def soft_clip(xs, drive):
    """tanh saturation that keeps small signals at unit gain; rounds off the peaks of loud ones."""
    k = math.tanh(drive)
    return [math.tanh(drive * x) / k for x in xs]


def normalise(xs, peak_db):
    peak = max(abs(v) for v in xs) or 1.0
    g = 10 ** (peak_db / 20.0) / peak
    return [v * g for v in xs]


def remove_dc(xs):
    mean = sum(xs) / len(xs)
    return [v - mean for v in xs]


def fade_ends(xs, fade_in, fade_out):
    """Raised-cosine fades (in seconds), so a one-shot starts and ends at exactly zero."""
    n = len(xs)
    fi, fo = int(fade_in * RATE), int(fade_out * RATE)
    out = list(xs)
    for i in range(fi):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(fo):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    out[0] = out[-1] = 0.0
    return out


def periodic(n, render):
    """A loop of n samples from render(), which runs two laps of the same excitation: the filters
    settle in the first lap and the second is kept."""
    return render()[n:]


def zero_crossings(xs, count, reach=32):
    """Where a loop may begin: rising zero crossings, best first. Among the gentlest tenth, the
    ones whose nearest reach samples either side are quietest come first, as the encoder smears
    least across a seam there."""
    n = len(xs)
    sq = [v * v for v in xs]
    window = sum(sq[i % n] for i in range(-reach, reach))
    crossings = []
    for i in range(n):
        a, b = xs[i - 1], xs[i]
        if a < 0.0 <= b:
            crossings.append((abs(a) + abs(b), window, i))
        window += sq[(i + reach) % n] - sq[(i - reach) % n]
    crossings.sort()
    gentle = sorted(crossings[: max(count, len(crossings) // 10)], key=lambda c: c[1])
    return [c[2] for c in gentle[:count]]


def turned(xs, start):
    return xs[start:] + xs[:start]


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ---------------------------------------------------------------- the diesel engine

# Relative strength of the six cylinders in firing order: no two are alike, which gives the
# engine its lope at the rate of a full cycle.
CYLINDERS = [1.0, 0.86, 0.95, 0.80, 1.04, 0.90]


def engine_events(times, rng, jitter, spread):
    """(sample position, strength) for each firing; jitter is a fraction of a firing period."""
    events = []
    for k, (t, period) in enumerate(times):
        pos = t + rng.gauss(0.0, jitter * period)
        amp = CYLINDERS[k % len(CYLINDERS)] * (1.0 + rng.gauss(0.0, spread))
        events.append((pos, amp))
    return events


def engine_excitation(n, events, rng, wrap):
    """Four excitation tracks from the firings: a soft thump (the combustion's pressure pulse),
    a sharper crack of the same (what rings the block), a short burst of noise (the exhaust's
    roar) and a tick (the injection knock that makes a diesel clatter). With wrap, events past
    the end continue at the start."""
    thump, crack, roar, knock = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
    thump_len = int(0.003 * RATE)
    crack_len = int(0.004 * RATE)
    crack_tau = 0.0003 * RATE
    roar_len = int(0.030 * RATE)
    roar_tau = 0.007 * RATE
    for pos, amp in events:
        base = int(math.floor(pos))

        def put(track, i, v):
            j = base + i
            if wrap:
                track[j % n] += v
            elif 0 <= j < n:
                track[j] += v

        for i in range(thump_len):
            put(thump, i, amp * math.sin(math.pi * i / thump_len) ** 2)
        # A sudden rise and a quick fall: no gaps in its spectrum, unlike a symmetric pulse.
        put(crack, 0, 0.5 * amp)
        for i in range(1, crack_len):
            put(crack, i, amp * math.exp(-(i - 1) / crack_tau))
        for i in range(roar_len):
            put(roar, i, amp * rng.uniform(-1, 1) * math.exp(-i / roar_tau))
        # The knock lands a little after the pressure rise.
        delay = int(0.0015 * RATE)
        put(knock, delay, amp * (1.0 + rng.gauss(0, 0.2)))
        put(knock, delay + 1, -0.6 * amp)
    return thump, crack, roar, knock


def engine_voice(thump, crack, roar, knock, rumble, tone):
    """Shapes the excitation into the engine's sound. tone: load (0 idle .. 1 pulling),
    exhaust (Hz of the pipe's resonance), block (Hz of the block's ring), and the gains."""
    load, exhaust, block = tone["load"], tone["exhaust"], tone["block"]
    body = mix(
        (1.0, chain(thump, ("lowpass", 200.0, 0.7))),
        (0.9, chain(thump, ("bandpass", exhaust, 3.0))),
    )
    # The firing's overtones through the block: what a small loudspeaker still plays.
    ring = mix(
        (1.0, chain(crack, ("bandpass", block, 1.6))),
        (0.6, chain(crack, ("bandpass", 1.9 * block, 2.2))),
    )
    roar = chain(roar, ("bandpass", 520.0 + 300.0 * load, 0.8), ("lowpass", 2000.0, 0.7))
    clatter = chain(knock, ("bandpass", 2300.0, 2.5), ("bandpass", 2300.0, 1.2))
    rumble = chain(rumble, ("lowpass", 90.0, 0.7), ("lowpass", 90.0, 0.7))
    out = mix((1.0, body), (tone["ring"], ring), (tone["roar"], roar), (tone["clatter"], clatter),
              (0.5, rumble))
    out = soft_clip(out, 1.2 + 0.6 * load)
    # Off with the sub-audio drift and with the top octaves, which only tire the ear.
    return chain(out, ("highpass", 28.0, 0.7), ("lowpass", 4200.0, 0.7), ("lowpass", 5000.0, 0.6))


# Speed steps: samples per firing (a whole number, so a loop holds whole engine cycles), engine
# cycles in the loop, timing and strength scatter of the firings, peak level, and the tone. The
# ring, roar and clatter gains set how much of each reaches the mix.
ENGINE_STEPS = {
    "idle": dict(period=630, cycles=24, jitter=0.018, spread=0.10, peak=-4.0,
                 tone=dict(load=0.0, exhaust=95.0, block=620.0, ring=0.85, roar=0.3, clatter=1.6)),
    "gear1": dict(period=459, cycles=32, jitter=0.012, spread=0.08, peak=-3.0,
                  tone=dict(load=0.45, exhaust=110.0, block=680.0, ring=0.9, roar=0.4, clatter=1.3)),
    "gear2": dict(period=357, cycles=40, jitter=0.010, spread=0.07, peak=-2.0,
                  tone=dict(load=0.75, exhaust=125.0, block=740.0, ring=0.95, roar=0.48, clatter=1.1)),
    "gear3": dict(period=290, cycles=48, jitter=0.008, spread=0.06, peak=-1.5,
                  tone=dict(load=1.0, exhaust=140.0, block=800.0, ring=1.0, roar=0.55, clatter=0.9)),
}


def engine_loop(name, seed):
    step = ENGINE_STEPS[name]
    period = step["period"]
    count = step["cycles"] * len(CYLINDERS)
    n = period * count
    rng = random.Random(seed)
    events = engine_events([(k * period, period) for k in range(count)], rng, step["jitter"], step["spread"])
    tracks = engine_excitation(n, events, rng, wrap=True) + (noise(rng, n),)
    out = periodic(n, lambda: engine_voice(*(t * 2 for t in tracks), step["tone"]))
    return normalise(remove_dc(out), step["peak"])


def engine_start(seed):
    """The starter turns the engine over three compressions, it catches, flares up and settles
    towards idle. The idle loop starts 0.4 s in, under this sound, so the tail fades out."""
    rng = random.Random(seed)
    length = 1.9
    n = int(length * RATE)
    t_catch, t_flare, t_settle = 0.42, 0.66, 1.35
    idle_rate = RATE / ENGINE_STEPS["idle"]["period"]

    def firing_rate(t):
        if t < t_catch:
            return 0.0
        if t < t_flare:
            u = (t - t_catch) / (t_flare - t_catch)
            return 18.0 + (62.0 - 18.0) * math.sin(0.5 * math.pi * u)
        u = min(1.0, (t - t_flare) / (t_settle - t_flare))
        return idle_rate + (62.0 - idle_rate) * math.exp(-4.0 * u)

    times, phase = [], 0.0
    for i in range(n):
        rate = firing_rate(i / RATE)
        if rate <= 0.0:
            continue
        phase += rate / RATE
        if phase >= 1.0:
            phase -= 1.0
            times.append((i, RATE / rate))
    events = engine_events(times, rng, 0.01, 0.12)
    tracks = engine_excitation(n, events, rng, wrap=False)
    tone = dict(ENGINE_STEPS["gear1"]["tone"], load=0.7)
    engine = engine_voice(*tracks, noise(rng, n), tone)
    env = []
    for i in range(n):
        t = i / RATE
        if t < t_catch:
            env.append(0.0)
        elif t < t_flare:
            env.append(0.6 + 0.4 * (t - t_catch) / (t_flare - t_catch))
        else:
            env.append(math.exp(-(t - t_flare) / 0.45))
    engine = [e * v for e, v in zip(env, engine)]

    # The starter motor: a geared whine whose pitch sags at each compression and which winds
    # down once it lets go.
    crank_rate = 7.5
    starter = [0.0] * n
    phase = 0.0
    t_release = t_catch + 0.06
    for i in range(n):
        t = i / RATE
        if t > t_release + 0.25:
            break
        sag = 1.0 - 0.18 * (0.5 + 0.5 * math.cos(2 * math.pi * crank_rate * t))
        spin_up = min(1.0, t / 0.08)
        wind_down = 1.0 if t < t_release else math.exp(-(t - t_release) / 0.07)
        f = 260.0 * sag * (0.6 + 0.4 * spin_up) * (0.5 + 0.5 * wind_down)
        phase += f / RATE
        p = 2 * math.pi * phase
        v = math.sin(p) + 0.45 * math.sin(2 * p) + 0.2 * math.sin(3 * p) + 0.1 * math.sin(5 * p)
        starter[i] = v * sag * spin_up * wind_down
    starter = chain(starter, ("bandpass", 700.0, 0.6))
    # Each compression: a dull thud from the block.
    thuds = [0.0] * n
    for k in range(int(t_catch * crank_rate) + 1):
        at = int((0.06 + k / crank_rate) * RATE)
        for i in range(int(0.01 * RATE)):
            if at + i < n:
                thuds[at + i] += math.sin(math.pi * i / (0.01 * RATE)) ** 2
    thuds = chain(thuds, ("bandpass", 85.0, 2.5), ("lowpass", 300.0, 0.7))
    # The solenoid's clack as the key turns.
    clack = [0.0] * n
    for i in range(int(0.012 * RATE)):
        clack[i] = rng.uniform(-1, 1) * math.exp(-i / (0.002 * RATE))
    clack = chain(clack, ("bandpass", 1500.0, 1.5))

    out = mix((1.0, engine), (0.22, starter), (1.6, thuds), (0.25, clack))
    out = chain(out, ("highpass", 30.0, 0.7), ("lowpass", 5000.0, 0.7))
    out = fade_ends(remove_dc(out), 0.002, 0.25)
    return normalise(out, -3.0)


# ---------------------------------------------------------------- the other sounds

def backing_beeper():
    """The reversing alarm: a 1 kHz beep with a few odd harmonics, half a second on, half off.
    Soft edges, so it never clicks, and no shrill top."""
    n = RATE  # one second, one beep
    freq = 1000.0
    # A short silence first keeps the encoder's smear of the onset off the loop's first sample.
    lead = int(0.04 * RATE)
    on = int(0.46 * RATE)
    edge = int(0.012 * RATE)
    out = [0.0] * n
    for i in range(on):
        env = 1.0
        if i < edge:
            env = 0.5 - 0.5 * math.cos(math.pi * i / edge)
        elif i > on - edge:
            env = 0.5 - 0.5 * math.cos(math.pi * (on - i) / edge)
        p = 2 * math.pi * freq * i / RATE
        out[lead + i] = env * (math.sin(p) + 0.14 * math.sin(3 * p) + 0.04 * math.sin(5 * p))
    # A touch of the cab around it: the beeper is outside, behind the driver.
    out = chain(out, ("lowpass", 3500.0, 0.7), ("peak", 1000.0, 2.0, 2.0))
    # The filters' ringing has died long before the loop's end, which must be silence.
    out[-int(0.05 * RATE):] = [0.0] * int(0.05 * RATE)
    return normalise(out, -6.0)


BRAKES = {
    # length (s), peak dBFS, hiss centre at the start and at the end (Hz), strength of the valve's thud
    "brake_0": dict(length=0.55, peak=-6.0, start=3800.0, end=2400.0, thud=0.3, seed=201),
    "brake_1": dict(length=0.85, peak=-5.0, start=3500.0, end=2100.0, thud=0.5, seed=202),
    "brake_2": dict(length=1.20, peak=-4.0, start=3300.0, end=1800.0, thud=0.7, seed=203),
}


def air_brake(name):
    """Air let out of the brake chamber: a burst of noise whose pitch falls as the pressure does,
    with the valve's dull thud at the start."""
    b = BRAKES[name]
    rng = random.Random(b["seed"])
    n = int(b["length"] * RATE)
    env, freqs = [], []
    for i in range(n):
        t = i / RATE
        u = t / b["length"]
        attack = min(1.0, t / 0.005)
        # A first spurt as the valve opens, then the chamber empties: loud for most of the
        # sound, then quickly gone.
        spurt = 0.6 + 0.4 * math.exp(-t / 0.03)
        env.append(attack * spurt * (1.0 - u * u) ** 2)
        freqs.append(b["end"] + (b["start"] - b["end"]) * (1.0 - u) ** 1.5)
    hiss = sweep_bandpass(noise(rng, n), freqs, 1.6)
    hiss = [e * v for e, v in zip(env, hiss)]
    hiss = chain(hiss, ("highpass", 700.0, 0.7), ("lowpass", 6500.0, 0.7))
    hiss = soft_clip(normalise(hiss, 0.0), 1.5)
    thud = [0.0] * n
    for i in range(int(0.008 * RATE)):
        thud[i] = math.sin(math.pi * i / (0.008 * RATE)) ** 2
    thud = chain(thud, ("bandpass", 140.0, 3.0))
    thud = normalise(thud, 0.0)
    out = mix((1.0, hiss), (b["thud"], thud))
    out = fade_ends(remove_dc(out), 0.002, min(0.12, b["length"] / 4))
    return normalise(out, b["peak"])


CRUNCH, GRIT, DEBRIS = 18.0, 2.0, 1.0


def crash():
    """A rig hitting something: a heavy thump, a crunch of sheet metal (a handful of inharmonic
    modes rung by a noise burst) and bits rattling after it."""
    rng = random.Random(301)
    length = 1.3
    n = int(length * RATE)
    # The thump: a low sine that drops in pitch as the impact spends itself.
    thump, phase = [0.0] * n, 0.0
    for i in range(n):
        t = i / RATE
        f = 42.0 + 55.0 * math.exp(-t / 0.06)
        phase += f / RATE
        thump[i] = math.sin(2 * math.pi * phase) * min(1.0, t / 0.002) * math.exp(-t / 0.16)
    # The crunch.
    # The sheet crumples in a few jolts.
    burst = [0.0] * n
    for at, level in [(0.0, 1.0), (0.018, 0.7), (0.041, 0.55), (0.077, 0.35)]:
        start = int(at * RATE)
        for i in range(int(0.03 * RATE)):
            burst[start + i] += level * rng.uniform(-1, 1) * math.exp(-i / (0.008 * RATE))
    modes = [(185, 0.30, 0.8), (248, 0.28, 0.8), (320, 0.35, 1.0), (455, 0.30, 0.8), (690, 0.25, 0.9), (1040, 0.22, 0.7),
             (1390, 0.18, 0.5), (1930, 0.14, 0.45), (2640, 0.10, 0.35), (3480, 0.08, 0.25)]
    crunch = [0.0] * n
    for f, decay, level in modes:
        q = math.pi * f * decay / 2.0
        rung = Biquad("bandpass", f * (1 + rng.uniform(-0.03, 0.03)), q).run(burst)
        for i in range(n):
            crunch[i] += level * rung[i]
    grit = chain(burst, ("bandpass", 1200.0, 0.7))
    # Debris: small knocks at random moments, ever fainter.
    debris = [0.0] * n
    at = 0.09
    for k in range(7):
        at += rng.uniform(0.04, 0.12)
        start = int(at * RATE)
        level = 0.5 * math.exp(-k / 2.5)
        for i in range(int(0.02 * RATE)):
            if start + i < n:
                debris[start + i] += level * rng.uniform(-1, 1) * math.exp(-i / (0.004 * RATE))
    debris = chain(debris, ("bandpass", 1800.0, 1.2))
    out = mix((0.8, thump), (CRUNCH, crunch), (GRIT, grit), (DEBRIS, debris))
    out = soft_clip(out, 1.6)
    out = chain(out, ("highpass", 30.0, 0.7), ("lowpass", 6500.0, 0.7))
    out = fade_ends(remove_dc(out), 0.001, 0.3)
    return normalise(out, -2.0)


def coin_chime():
    """Two bell-like notes a fourth apart, the second held longer: a bright, short reward."""
    n = int(0.75 * RATE)
    out = [0.0] * n
    # (start s, fundamental Hz, level, decay s)
    notes = [(0.0, 987.8, 0.7, 0.12), (0.075, 1318.5, 1.0, 0.30)]
    # Partials: ratio, level, share of the note's decay; the inharmonic one gives the metal.
    partials = [(1.0, 1.0, 1.0), (2.0, 0.30, 0.55), (2.76, 0.10, 0.35), (4.07, 0.04, 0.25)]
    for start, f0, level, decay in notes:
        s = int(start * RATE)
        for i in range(n - s):
            t = i / RATE
            attack = min(1.0, t / 0.003)
            v = 0.0
            for ratio, pl, share in partials:
                v += pl * math.sin(2 * math.pi * f0 * ratio * t) * math.exp(-t / (decay * share))
            out[s + i] += level * attack * v
    out = fade_ends(out, 0.001, 0.15)
    return normalise(out, -5.0)


# ---------------------------------------------------------------- files

# base name -> (maker, file extension, loops). An engine loop is turned to begin at a zero
# crossing; the beeper's loop begins and ends in silence.
SOUNDS = {
    "engine_start2": (lambda: engine_start(101), "ogg", False),
    "idle": (lambda: engine_loop("idle", 111), "ogg", True),
    "gear1": (lambda: engine_loop("gear1", 112), "ogg", True),
    "gear2": (lambda: engine_loop("gear2", 113), "ogg", True),
    "gear3": (lambda: engine_loop("gear3", 114), "ogg", True),
    "brake_0": (lambda: air_brake("brake_0"), "ogg", False),
    "brake_1": (lambda: air_brake("brake_1"), "ogg", False),
    "brake_2": (lambda: air_brake("brake_2"), "ogg", False),
    "backing": (backing_beeper, "ogg", True),
    "loud crash": (crash, "wav", False),
    "coin": (coin_chime, "ogg", False),
}


def write_wav(path, xs):
    frames = bytearray()
    for v in xs:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def encode_ogg(wav, target):
    subprocess.run(["sox", wav, "-C", str(OGG_QUALITY), target], check=True)


def decoded(path):
    raw = subprocess.run(["sox", path, "-t", "s16", "-"], check=True, capture_output=True).stdout
    return struct.unpack("<%dh" % (len(raw) // 2), raw)


def seam(xs):
    """How far the decoded loop is from a clean rising zero crossing at its seam (16-bit units);
    a seam that does not cross zero going up counts as worse than any that does."""
    crossing = xs[-1] < 0 <= xs[0]
    return abs(xs[-1]) + abs(xs[0]) + abs(xs[0] - xs[-1]) + (0 if crossing else 100000)


# Loop starts tried for each engine loop: the encoder's error at the file's edges differs from
# one start to the next, so the cleanest decoded seam is kept.
SEAM_TRIALS = 32


def write_loop_ogg(xs, wav, target, tmp):
    best = None
    for start in zero_crossings(xs, SEAM_TRIALS):
        trial_wav = os.path.join(tmp, "trial.wav")
        trial_ogg = os.path.join(tmp, "trial.ogg")
        write_wav(trial_wav, turned(xs, start))
        encode_ogg(trial_wav, trial_ogg)
        score = seam(decoded(trial_ogg))
        if best is None or score < best[0]:
            best = (score, start)
    write_wav(wav, turned(xs, best[1]))
    encode_ogg(wav, target)
    return best[0]


def main(argv):
    head, _, rest = __doc__.partition("\n\n")
    ap = argparse.ArgumentParser(description=head, epilog=rest, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", metavar="DIR", default=DEFAULT_OUT,
                    help="where the sound files go (default resources/assets/sfx)")
    ap.add_argument("--wav", metavar="DIR", default=None,
                    help="also keep every sound as a 16-bit WAV here, to listen to or inspect")
    ap.add_argument("--only", metavar="NAME", nargs="+", default=None,
                    help='make only these sounds, by file base name (gear1 "loud crash")')
    ap.add_argument("--list", action="store_true", help="print the sounds and their files, then stop")
    args = ap.parse_args(argv)
    if args.list:
        for name, (_, ext, loops) in SOUNDS.items():
            print(f"{name}.{ext}{'  (loops)' if loops else ''}")
        return 0
    names = args.only or list(SOUNDS)
    unknown = [n for n in names if n not in SOUNDS]
    if unknown:
        print("unknown sound: " + ", ".join(unknown), file=sys.stderr)
        return 2
    if any(SOUNDS[n][1] == "ogg" for n in names) and not shutil.which("sox"):
        print("sox is needed to encode .ogg: apt-get install sox libsox-fmt-all", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    if args.wav:
        os.makedirs(args.wav, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            make, ext, loops = SOUNDS[name]
            samples = make()
            wav = os.path.join(args.wav or tmp, name + ".wav")
            target = os.path.join(args.out, f"{name}.{ext}")
            note = ""
            if ext == "ogg" and name in ENGINE_STEPS:
                note = f", seam {write_loop_ogg(samples, wav, target, tmp)}"
            else:
                write_wav(wav, samples)
                if ext == "wav":
                    if os.path.abspath(wav) != os.path.abspath(target):
                        shutil.copyfile(wav, target)
                else:
                    encode_ogg(wav, target)
            print(f"{target}: {len(samples) / RATE:.3f} s{note}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
