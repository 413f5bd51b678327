#pragma once
// Small synthesis toolkit for the build-time sound generator: oscillators, envelopes,
// filters, delay/chorus and a WAV writer. Everything is deterministic: noise comes from a
// seeded xorshift, never from the clock.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

constexpr int SampleRate = 44100;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline int Samples(double seconds) { return static_cast<int>(std::lround(seconds * SampleRate)); }

class Rng {
public:
    explicit Rng(uint64_t seed) : _s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (_s == 0) _s = 1;
    }
    uint64_t Next() {
        _s ^= _s << 13;
        _s ^= _s >> 7;
        _s ^= _s << 17;
        return _s;
    }
    double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0,1)
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    int Index(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t _s;
};

// Linear attack, exponential-ish decay to sustain, linear release after `gate` seconds.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double At(double t, double gate) const {
        auto held = [&](double x) {
            if (x < attack) return attack > 0 ? x / attack : 1.0;
            x -= attack;
            if (x < decay) {
                double u = x / decay;
                return sustain + (1.0 - sustain) * (1.0 - u) * (1.0 - u);
            }
            return sustain;
        };
        if (t < 0) return 0.0;
        if (t < gate) return held(t);
        double r = t - gate;
        if (r >= release) return 0.0;
        return held(gate) * (1.0 - r / release);
    }
    double Length(double gate) const { return gate + release; }
};

// Percussive envelope: attack then exponential decay with time constant tau.
inline double Perc(double t, double attack, double tau) {
    if (t < 0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Band-limited-ish oscillators driven by a running phase in cycles.
struct Phase {
    double p = 0;
    double Step(double hz) {
        p += hz / SampleRate;
        p -= std::floor(p);
        return p;
    }
};

inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double Saw(double phase, double hz) {
    double dt = hz / SampleRate;
    return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
}

inline double Pulse(double phase, double hz, double width = 0.5) {
    double dt = hz / SampleRate;
    double v = phase < width ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    double q = phase - width;
    q -= std::floor(q);
    v -= PolyBlep(q, dt);
    return v;
}

inline double Tri(double phase) { return 1.0 - 4.0 * std::fabs(phase - 0.5); }
inline double Sine(double phase) { return std::sin(TwoPi * phase); }

// Topology-preserving state-variable filter; the cutoff may change every sample.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double lp = 0, bp = 0, hp = 0;
    void Run(double x, double cutoffHz, double q) {
        cutoffHz = std::fmin(std::fmax(cutoffHz, 10.0), SampleRate * 0.45);
        double g = std::tan(Pi * cutoffHz / SampleRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        lp = v2;
        bp = v1;
        hp = x - k * v1 - v2;
    }
    double Low(double x, double f, double q = 0.707) { Run(x, f, q); return lp; }
    double High(double x, double f, double q = 0.707) { Run(x, f, q); return hp; }
    double Band(double x, double f, double q = 1.0) { Run(x, f, q); return bp; }
};

struct OnePole {
    double z = 0;
    double Low(double x, double hz) {
        double a = std::exp(-TwoPi * hz / SampleRate);
        z = x + a * (z - x);
        return z;
    }
};

using Mono = std::vector<float>;

struct Stereo {
    Mono l, r;
    explicit Stereo(size_t n = 0) : l(n, 0.f), r(n, 0.f) {}
    size_t size() const { return l.size(); }
    void resize(size_t n) { l.resize(n, 0.f); r.resize(n, 0.f); }
};

// Mixes src into dst at offset, wrapping around the end when wrap is set (seamless loops).
inline void MixInto(Mono& dst, const Mono& src, long offset, double gain = 1.0, bool wrap = false) {
    long n = static_cast<long>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        long j = offset + static_cast<long>(i);
        if (wrap) {
            j %= n;
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        dst[j] += static_cast<float>(src[i] * gain);
    }
}

inline void MixPanned(Stereo& dst, const Mono& src, long offset, double gain, double pan, bool wrap) {
    // Equal-power pan, pan in [-1, 1].
    double a = (pan + 1.0) * 0.25 * Pi;
    MixInto(dst.l, src, offset, gain * std::cos(a), wrap);
    MixInto(dst.r, src, offset, gain * std::sin(a), wrap);
}

// Feedback delay over a circular buffer: the signal is run twice so the echo tail of the
// end of the loop rings into its start. For one-shots (circular = false) it runs once.
inline void PingPongDelay(Stereo& s, double seconds, double feedback, double mix, double damp, bool circular) {
    int d = Samples(seconds);
    size_t n = s.size();
    std::vector<float> bl(d, 0.f), br(d, 0.f);
    Stereo out(n);
    OnePole fl, fr;
    int passes = circular ? 2 : 1;
    int w = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            double el = bl[w], er = br[w];
            double inl = s.l[i], inr = s.r[i];
            // Cross-feed for the ping-pong image.
            bl[w] = static_cast<float>(fl.Low(inr * 0.5 + inl * 0.5 + er * feedback, damp));
            br[w] = static_cast<float>(fr.Low(el * feedback, damp));
            w = (w + 1) % d;
            if (pass == passes - 1) {
                out.l[i] = static_cast<float>(inl + el * mix);
                out.r[i] = static_cast<float>(inr + er * mix);
            }
        }
    }
    s = std::move(out);
}

// Stereo chorus: two modulated short delays of a mono source.
inline Stereo Chorus(const Mono& in, double depthMs, double rateHz, double mix, bool circular) {
    size_t n = in.size();
    Stereo out(n);
    auto at = [&](double idx) -> double {
        if (circular) {
            double m = std::fmod(idx, static_cast<double>(n));
            if (m < 0) m += n;
            size_t i0 = static_cast<size_t>(m);
            size_t i1 = (i0 + 1) % n;
            double f = m - i0;
            return in[i0] * (1 - f) + in[i1] * f;
        }
        if (idx < 0) return 0.0;
        size_t i0 = static_cast<size_t>(idx);
        if (i0 + 1 >= n) return 0.0;
        double f = idx - i0;
        return in[i0] * (1 - f) + in[i0 + 1] * f;
    };
    double base = 0.012 * SampleRate, depth = depthMs * 0.001 * SampleRate;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double dl = base + depth * (0.5 + 0.5 * std::sin(TwoPi * rateHz * t));
        double dr = base + depth * (0.5 + 0.5 * std::sin(TwoPi * rateHz * t + Pi * 0.5));
        double dry = in[i];
        out.l[i] = static_cast<float>(dry * (1 - mix * 0.5) + at(i - dl) * mix);
        out.r[i] = static_cast<float>(dry * (1 - mix * 0.5) + at(i - dr) * mix);
    }
    return out;
}

// Crossfades the `fade` samples past the loop end into its head so the loop joins without a click.
inline Mono MakeSeamless(const Mono& in, size_t loopLength) {
    size_t fade = in.size() - loopLength;
    Mono out(in.begin(), in.begin() + loopLength);
    for (size_t i = 0; i < fade && i < loopLength; ++i) {
        double u = static_cast<double>(i) / fade;
        double a = std::sin(0.5 * Pi * u), b = std::cos(0.5 * Pi * u);
        out[i] = static_cast<float>(in[i] * a + in[loopLength + i] * b);
    }
    return out;
}

// Removes DC (a 20 Hz one-pole high-pass). For loops the filter runs twice so its state at the
// loop's head is the one left by its end.
inline void DcBlock(Mono& m, bool circular) {
    const double r = std::exp(-TwoPi * 20.0 / SampleRate);
    double x1 = 0, y1 = 0;
    Mono out(m.size());
    int passes = circular ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < m.size(); ++i) {
            double y = m[i] - x1 + r * y1;
            x1 = m[i];
            y1 = y;
            out[i] = static_cast<float>(y);
        }
    }
    m = std::move(out);
}

// Soft saturation, then normalisation to the given peak (linear, below full scale).
inline void SoftClip(Mono& m, double drive) {
    double norm = std::tanh(drive);
    for (auto& x : m) x = static_cast<float>(std::tanh(x * drive) / norm);
}

inline double Peak(const Mono& m) {
    double p = 0;
    for (float x : m) p = std::fmax(p, std::fabs(x));
    return p;
}

inline void Normalize(Mono& m, double peak) {
    double p = Peak(m);
    if (p <= 0) return;
    double g = peak / p;
    for (auto& x : m) x = static_cast<float>(x * g);
}

inline void Normalize(Stereo& s, double peak) {
    double p = std::fmax(Peak(s.l), Peak(s.r));
    if (p <= 0) return;
    double g = peak / p;
    for (auto& x : s.l) x = static_cast<float>(x * g);
    for (auto& x : s.r) x = static_cast<float>(x * g);
}

// Short fades at both ends so one-shots never start or stop with a click.
inline void FadeEdges(Mono& m, double inSec, double outSec) {
    size_t a = std::min(m.size(), static_cast<size_t>(Samples(inSec)));
    size_t b = std::min(m.size(), static_cast<size_t>(Samples(outSec)));
    for (size_t i = 0; i < a; ++i) m[i] *= static_cast<float>(static_cast<double>(i) / a);
    for (size_t i = 0; i < b; ++i) m[m.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / b);
}

// Drops trailing near-silence (keeps clip lengths honest for the release timing).
inline void TrimTail(Mono& m, double threshold) {
    size_t end = m.size();
    while (end > 1 && std::fabs(m[end - 1]) < threshold) --end;
    size_t keep = std::min(m.size(), end + static_cast<size_t>(Samples(0.01)));
    m.resize(keep);
}

bool WriteWav(const std::string& path, const Mono& m);
bool WriteWav(const std::string& path, const Stereo& s);

}  // namespace sfx
