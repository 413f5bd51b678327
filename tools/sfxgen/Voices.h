#pragma once
// Building blocks shared by the effects and the music: each adds one voice into a mono
// buffer at a start time (seconds). Gains are linear; the buffers are normalised later.
#include "Dsp.h"

namespace sfx {

enum class Wave { Sine, Tri, Saw, Square, Pulse25 };

inline double Osc(Wave w, double ph, double hz) {
    switch (w) {
        case Wave::Sine: return Sine(ph);
        case Wave::Tri: return Tri(ph);
        case Wave::Saw: return Saw(ph, hz);
        case Wave::Square: return Pulse(ph, hz, 0.5);
        case Wave::Pulse25: return Pulse(ph, hz, 0.25);
    }
    return 0.0;
}

inline void Put(Mono& m, long i, double v, bool wrap = false) {
    long n = static_cast<long>(m.size());
    if (wrap) {
        i %= n;
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    m[i] += static_cast<float>(v);
}

// Two-operator FM bell: bright attack (the modulation index decays faster than the tone).
inline void AddBell(Mono& m, double start, double hz, double dur, double gain, double ratio = 3.5,
                    double index = 3.0, double tau = 0.25, bool wrap = false) {
    long off = Samples(start);
    int n = Samples(dur);
    Phase c, md, c2;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double env = Perc(t, 0.0015, tau);
        double idx = index * Perc(t, 0.001, tau * 0.35);
        double mod = Sine(md.Step(hz * ratio));
        double y = std::sin(TwoPi * c.Step(hz) + idx * mod);
        y += 0.25 * Sine(c2.Step(hz * 2.0)) * Perc(t, 0.001, tau * 0.5);
        int fade = std::max(1, n / 6);
        double tail = (n - i) < fade ? (n - i) / double(fade) : 1.0;
        Put(m, off + i, y * env * gain * tail, wrap);
    }
}

// Pitched blip with an exponential glide from hz0 to hz1 over the blip.
inline void AddBlip(Mono& m, double start, double hz0, double hz1, double dur, double gain, Wave w,
                    double tau = 0.05, double cutoff = 6000) {
    long off = Samples(start);
    int n = Samples(dur);
    Phase p;
    Svf f;
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        double t = static_cast<double>(i) / SampleRate;
        double hz = hz0 * std::pow(hz1 / hz0, u);
        double y = Osc(w, p.Step(hz), hz);
        y = f.Low(y, cutoff, 0.8);
        double env = Perc(t, 0.002, tau) * (1.0 - u * u);
        Put(m, off + i, y * env * gain);
    }
}

enum class Filter { Low, Band, High };

// Noise through a filter whose cutoff glides exponentially from f0 to f1.
inline void AddNoise(Mono& m, double start, double dur, double gain, double f0, double f1, Filter kind,
                     double q, double attack, double tau, Rng& rng, bool wrap = false) {
    long off = Samples(start);
    int n = Samples(dur);
    Svf f;
    for (int i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / n;
        double t = static_cast<double>(i) / SampleRate;
        double hz = f0 * std::pow(f1 / f0, u);
        double x = rng.Bipolar();
        f.Run(x, hz, q);
        double y = kind == Filter::Low ? f.lp : kind == Filter::Band ? f.bp : f.hp;
        double env = Perc(t, attack, tau) * std::fmin(1.0, (n - i) / double(Samples(0.004)));
        Put(m, off + i, y * env * gain, wrap);
    }
}

// Low sine with a falling pitch: the body of kicks, crashes and booms.
inline void AddThud(Mono& m, double start, double hz0, double hz1, double drop, double dur, double gain,
                    double tau, bool wrap = false) {
    long off = Samples(start);
    int n = Samples(dur);
    Phase p;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double hz = hz1 + (hz0 - hz1) * std::exp(-t / drop);
        double env = Perc(t, 0.001, tau) * std::fmin(1.0, (n - i) / double(Samples(0.004)));
        Put(m, off + i, Sine(p.Step(hz)) * env * gain, wrap);
    }
}

// Sparse random clicks (crackle of fire and fireworks), each a tiny filtered impulse.
inline void AddCrackle(Mono& m, double start, double dur, double rate, double gain, double tau, Rng& rng) {
    double t = 0;
    while (t < dur) {
        t += -std::log(1.0 - rng.Uniform()) / rate;
        if (t >= dur) break;
        double fade = std::exp(-t / tau);
        double g = gain * fade * rng.Range(0.3, 1.0);
        AddNoise(m, start + t, 0.012, g, rng.Range(2500, 6000), 1500, Filter::Band, 1.5, 0.0005, 0.003, rng);
    }
}

}  // namespace sfx
