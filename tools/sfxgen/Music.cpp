// The music: a small sequencer over hand-written parts (drums, bass, chords, arpeggio, lead)
// rendered into buses, with sidechain pumping, chorus on the chords and ping-pong delay on the
// lead. Loops render circularly (notes and echoes that run past the end wrap to the start), so
// they join without a seam.
#include "Effects.h"
#include "Voices.h"

namespace sfx {
namespace {

// Times are in beats from the start of the clip and become seconds in Render, so a tempo change
// moves notes without touching the parts. The phrase tables fill this by position: beat, len,
// midi, then an optional vel.
struct Note {
    double beat, len;
    int midi;
    double vel = 1.0;
};
// A hit carries no length because each drum fixes its own ring time in seconds, whatever the
// tempo.
struct Hit {
    double beat, vel;
};
// The notes start and stop together as one pad voice. The list must not be empty, because Pad
// divides by its size.
struct Chord {
    double beat, len;
    std::vector<int> notes;
    double vel = 1.0;
};

struct Arrangement {
    double bpm = 128;
    int bars = 8;
    bool loop = true;
    double tail = 0;  // seconds of ring-out after the last bar (jingles)
    std::vector<Hit> kick, snare, clap, hat, openHat, crash, tom;
    std::vector<Note> bass, arp, lead, bell, brass;
    std::vector<Chord> pad;
    // Fraction of level removed at the deepest point of the duck: 0.55 leaves a gain of 0.45, and
    // 0 turns the ducking off.
    double pumpDepth = 0.55;
    // These set balance rather than loudness, since Render normalises the mix. Bells and brass
    // have no field here: their gains, 0.35 and 0.5, are fixed in Render.
    double leadGain = 0.55, padGain = 0.35, bassGain = 0.6, arpGain = 0.22, drumGain = 0.9;
    bool leadVibrato = true;
    double brassVibrato = 0.005;  // relative pitch swing of the brass
    double peak = 0.89;  // output peak; clips played together with others leave room for them
    // At 128 bpm a beat is 0.469 s, so 32 bars of four beats come to exactly 60 s.
    double Sec(double beat) const { return beat * 60.0 / bpm; }
};

// ---- instruments (each adds one note into a bus)

void Kick(Mono& m, double t, double vel, bool wrap, Rng& rng) {
    // The pitch falls from 170 Hz towards 48 Hz; after 35 ms it is near 93 Hz. The noise burst
    // that follows adds the click of the beater.
    AddThud(m, t, 170, 48, 0.035, 0.45, vel, 0.2, wrap);
    AddNoise(m, t, 0.006, 0.3 * vel, 4000, 2000, Filter::Band, 0.8, 0.0003, 0.002, rng, wrap);
}

void Snare(Mono& m, double t, double vel, bool wrap, Rng& rng) {
    AddThud(m, t, 240, 185, 0.02, 0.2, 0.45 * vel, 0.06, wrap);
    AddNoise(m, t, 0.25, 0.6 * vel, 5000, 2500, Filter::High, 0.7, 0.0008, 0.07, rng, wrap);
}

// Three 12 ms bursts start 9 ms apart and so overlap slightly, like several hands. The longer
// burst at 27 ms, where a fourth would fall, supplies the tail.
void Clap(Mono& m, double t, double vel, bool wrap, Rng& rng) {
    for (int k = 0; k < 3; ++k)
        AddNoise(m, t + k * 0.009, 0.012, 0.4 * vel, 1300, 1300, Filter::Band, 1.5, 0.0005, 0.004, rng, wrap);
    AddNoise(m, t + 0.027, 0.2, 0.5 * vel, 1300, 1100, Filter::Band, 1.2, 0.0005, 0.06, rng, wrap);
}

// tau sets the length as well as the decay: Render's 0.018 gives 90 ms of noise for a closed hat
// and its 0.07 gives 350 ms for an open one.
void Hat(Mono& m, double t, double vel, double tau, bool wrap, Rng& rng) {
    AddNoise(m, t, tau * 5, 0.35 * vel, 9000, 8000, Filter::High, 0.8, 0.0005, tau, rng, wrap);
    // A metallic edge from inharmonic FM.
    AddBell(m, t, 5200, tau * 3, 0.05 * vel, 1.47, 5.0, tau, wrap);
}

void Crash(Mono& m, double t, double vel, bool wrap, Rng& rng) {
    AddNoise(m, t, 3.5, 0.35 * vel, 7000, 5000, Filter::High, 0.6, 0.002, 0.6, rng, wrap);
    AddBell(m, t, 3100, 2.5, 0.06 * vel, 1.53, 6.0, 0.5, wrap);
}

void Tom(Mono& m, double t, double vel, bool wrap, Rng& rng) {
    AddThud(m, t, 180, 90, 0.08, 0.5, vel * 0.8, 0.18, wrap);
    AddNoise(m, t, 0.05, 0.2 * vel, 2000, 800, Filter::Low, 0.8, 0.0005, 0.02, rng, wrap);
}

// The note sounds for dur and then fades over another 30 ms. The level decays from 1 towards 0.75,
// which is also where the release starts.
void Bass(Mono& m, double t, double dur, int midi, double vel, bool wrap) {
    double hz = MidiToHz(midi);
    long off = Samples(t);
    int n = Samples(dur + 0.03);
    Phase a, b;
    Svf f;
    for (int i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / SampleRate;
        double env = s < dur ? std::fmin(1.0, s / 0.003) * (0.75 + 0.25 * std::exp(-s / 0.08))
                             : 0.75 * (1.0 - (s - dur) / 0.03);
        // Velocity opens the filter as well as scaling the level: the cutoff starts at 1580 Hz for
        // vel 1 but at 1230 Hz for 0.75, so softer notes are duller too.
        double cut = 180 + 1400 * std::exp(-s / 0.07) * vel;
        // The sine runs an octave below the saw to give weight under the filtered edge.
        double y = 0.7 * Saw(a.Step(hz), hz) + 0.6 * Sine(b.Step(hz * 0.5));
        y = f.Low(y, cut, 2.2);
        Put(m, off + i, y * env * vel, wrap);
    }
}

// Each note uses three saws, two of them detuned by about 8 cents up and down. The whole chord
// then shares one filter and one envelope, so it moves as a single voice.
void Pad(Mono& m, double t, double dur, const std::vector<int>& notes, double vel, bool wrap) {
    long off = Samples(t);
    double rel = 0.25;
    // The buffer span includes the release, and the same rel goes into the envelope, so the two
    // must stay equal or the tail would be cut off.
    int n = Samples(dur + rel);
    std::vector<Phase> ph(notes.size() * 3);
    // Start phases spread so the detuned saws do not line up.
    for (size_t k = 0; k < ph.size(); ++k) ph[k].p = 0.137 * k - std::floor(0.137 * k);
    Svf f;
    Adsr env{0.08, 0.4, 0.8, rel};
    for (int i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / SampleRate;
        double y = 0;
        for (size_t k = 0; k < notes.size(); ++k) {
            double hz = MidiToHz(notes[k]);
            const double det[3] = {1.0, 1.0046, 0.9954};
            for (int d = 0; d < 3; ++d) y += Saw(ph[k * 3 + d].Step(hz * det[d]), hz * det[d]);
        }
        // Dividing by the number of saws keeps a two-note chord and a four-note chord at a similar
        // level.
        y /= static_cast<double>(notes.size() * 3);
        // Brightness follows loudness: an envelope value of 0.8 puts the cutoff at 1940 Hz, and it
        // sinks towards 900 Hz as the chord dies away.
        double cut = 900 + 1300 * env.At(s, dur);
        y = f.Low(y, cut, 0.9);
        Put(m, off + i, y * env.At(s, dur) * vel, wrap);
    }
}

// There is no duration argument: a pluck lasts 0.3 s, so the len of arp notes has no effect. At
// 128 bpm sixteenths are 0.117 s apart, so neighbouring plucks overlap.
void Pluck(Mono& m, double t, int midi, double vel, bool wrap) {
    double hz = MidiToHz(midi);
    long off = Samples(t);
    int n = Samples(0.3);
    Phase p;
    Svf f;
    for (int i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / SampleRate;
        double y = Pulse(p.Step(hz), hz, 0.25);
        y = f.Low(y, 600 + 4500 * std::exp(-s / 0.05), 1.5);
        // The second factor is a straight fade over the last 5 ms, so the fixed cut at 0.3 s does
        // not click.
        double env = Perc(s, 0.001, 0.09) * std::fmin(1.0, (n - i) / double(Samples(0.005)));
        Put(m, off + i, y * env * vel, wrap);
    }
}

void Lead(Mono& m, double t, double dur, int midi, double vel, bool vibrato, bool wrap) {
    double hz = MidiToHz(midi);
    long off = Samples(t);
    double rel = 0.08;
    int n = Samples(dur + rel);
    Phase a, b, lfo;
    Svf f;
    Adsr env{0.006, 0.15, 0.7, rel};
    for (int i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / SampleRate;
        // Vibrato waits 0.18 s and reaches its full 0.6 percent swing at 0.38 s, so held notes
        // sing while short ones stay almost straight. A half-beat note at 128 bpm lasts 0.234 s
        // and gets to about a quarter of the depth before its release.
        double vib = vibrato ? 1.0 + 0.006 * std::fmin(1.0, std::fmax(0.0, (s - 0.18) / 0.2)) *
                                         Sine(lfo.Step(5.5))
                             : 1.0;
        double h = hz * vib;
        double y = 0.55 * Pulse(a.Step(h), h, 0.5) + 0.45 * Saw(b.Step(h * 1.003), h * 1.003);
        double e = env.At(s, dur);
        // The two constants add up to a floor of 2000 Hz; the envelope and the 0.4 s decay open
        // the filter above that.
        y = f.Low(y, 1200 + 3800 * e * std::exp(-s / 0.4) + 800, 1.1);
        Put(m, off + i, y * e * vel, wrap);
    }
}

void Brass(Mono& m, double t, double dur, int midi, double vel, double vibratoDepth, bool wrap) {
    double hz = MidiToHz(midi);
    long off = Samples(t);
    double rel = 0.2;
    int n = Samples(dur + rel);
    Phase a, b, c, lfo;
    Svf f;
    Adsr env{0.03, 0.2, 0.8, rel};
    for (int i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / SampleRate;
        double vib = 1.0 + vibratoDepth * std::fmin(1.0, s / 0.4) * Sine(lfo.Step(5.0));
        double h = hz * vib;
        // The third saw is an octave down at half level. The weights sum to 2.5, so the 0.4
        // applied at the filter brings the total back to about 1.
        double y = Saw(a.Step(h), h) + Saw(b.Step(h * 1.004), h * 1.004) + 0.5 * Saw(c.Step(h * 0.5), h * 0.5);
        double e = env.At(s, dur);
        // The cutoff takes 80 ms to open and also follows the envelope, which gives the blare that
        // swells just after the attack.
        y = f.Low(y * 0.4, 400 + 3000 * std::fmin(1.0, s / 0.08) * e, 1.0);
        Put(m, off + i, y * e * vel, wrap);
    }
}

// ---- rendering

Stereo Render(const Arrangement& a, uint64_t seed) {
    // One generator feeds the drums in the order of the loops below. The result is repeatable for
    // a seed, but adding a single kick changes the noise of the drums rendered after it.
    Rng rng(seed);
    bool wrap = a.loop;
    // A loop must be exactly its bars long to repeat in time, so tail is ignored there. The winner
    // jingle has 8 beats at 140 bpm, 3.43 s, plus 1.8 s of tail.
    double len = a.Sec(a.bars * 4.0) + (a.loop ? 0.0 : a.tail);
    size_t n = static_cast<size_t>(Samples(len));
    // Each bus has the same n samples, which the mixing loops rely on. The parts stay apart until
    // the mix because ducking, chorus, delay and panning differ between them.
    Mono kick(n, 0.f), snare(n, 0.f), hats(n, 0.f), crash(n, 0.f), bass(n, 0.f), pad(n, 0.f), arp(n, 0.f),
        lead(n, 0.f), bells(n, 0.f), brass(n, 0.f);
    for (auto& h : a.kick) Kick(kick, a.Sec(h.beat), h.vel, wrap, rng);
    // Toms share the kick bus and so its gain and centre position, but they do not trigger the
    // ducking, which reads a.kick alone.
    for (auto& h : a.tom) Tom(kick, a.Sec(h.beat), h.vel, wrap, rng);
    for (auto& h : a.snare) Snare(snare, a.Sec(h.beat), h.vel, wrap, rng);
    for (auto& h : a.clap) Clap(snare, a.Sec(h.beat), h.vel, wrap, rng);
    for (auto& h : a.hat) Hat(hats, a.Sec(h.beat), h.vel, 0.018, wrap, rng);
    for (auto& h : a.openHat) Hat(hats, a.Sec(h.beat), h.vel, 0.07, wrap, rng);
    for (auto& h : a.crash) Crash(crash, a.Sec(h.beat), h.vel, wrap, rng);
    for (auto& x : a.bass) Bass(bass, a.Sec(x.beat), a.Sec(x.len), x.midi, x.vel, wrap);
    for (auto& c : a.pad) Pad(pad, a.Sec(c.beat), a.Sec(c.len), c.notes, c.vel, wrap);
    for (auto& x : a.arp) Pluck(arp, a.Sec(x.beat), x.midi, x.vel, wrap);
    for (auto& x : a.lead) Lead(lead, a.Sec(x.beat), a.Sec(x.len), x.midi, x.vel, a.leadVibrato, wrap);
    // The extra 0.8 is in seconds, not beats, so a bell rings on past its written length at any
    // tempo.
    for (auto& x : a.bell) AddBell(bells, a.Sec(x.beat), MidiToHz(x.midi), a.Sec(x.len) + 0.8, x.vel, 3.5, 2.0, 0.35, wrap);
    for (auto& x : a.brass) Brass(brass, a.Sec(x.beat), a.Sec(x.len), x.midi, x.vel, a.brassVibrato, wrap);

    // Sidechain: bass and chords duck under each kick.
    std::vector<float> pump(n, 1.f);
    if (!a.kick.empty()) {
        std::vector<double> kt;
        for (auto& h : a.kick) kt.push_back(a.Sec(h.beat));
        std::sort(kt.begin(), kt.end());
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / SampleRate;
            // The huge start value stands for no kick so far. It makes the duck vanish, so a
            // jingle plays at full level until its first kick.
            double since = 1e9;
            for (double k : kt) {
                double d = t - k;
                // In a loop, a kick later in the clip also counts as one from the previous pass,
                // so a kick close to the end still ducks the first samples and the level does not
                // jump at the seam.
                if (wrap && d < 0) d += len;
                if (d >= 0) since = std::fmin(since, d);
            }
            // The duck ramps in over 5 ms to avoid a click, then recovers exponentially. With a
            // depth of 0.55 the gain is 0.45 at 5 ms and back to about 0.80 at 115 ms.
            double shape = since < 0.005 ? since / 0.005 : std::exp(-(since - 0.005) / 0.11);
            pump[i] = static_cast<float>(1.0 - a.pumpDepth * shape);
        }
    }
    // The ducking is applied to the dry pad, before the chorus spreads it to stereo.
    for (size_t i = 0; i < n; ++i) {
        bass[i] *= pump[i];
        pad[i] *= pump[i];
    }

    Stereo mix(n);
    // Constant-power panning, scaled by the root of two so that the centre has unity gain on both
    // sides. A pan of 0.3 gives about 0.74 left and 1.21 right.
    auto addMono = [&](const Mono& m, double gain, double pan) {
        double ang = (pan + 1.0) * 0.25 * Pi;
        double gl = gain * std::cos(ang) * std::sqrt(2.0), gr = gain * std::sin(ang) * std::sqrt(2.0);
        for (size_t i = 0; i < n; ++i) {
            mix.l[i] += static_cast<float>(m[i] * gl);
            mix.r[i] += static_cast<float>(m[i] * gr);
        }
    };
    auto addStereo = [&](const Stereo& s, double gain) {
        for (size_t i = 0; i < n; ++i) {
            mix.l[i] += static_cast<float>(s.l[i] * gain);
            mix.r[i] += static_cast<float>(s.r[i] * gain);
        }
    };
    addMono(kick, a.drumGain, 0.0);
    addMono(snare, a.drumGain * 0.7, 0.05);
    addMono(hats, a.drumGain * 0.5, 0.3);
    addMono(crash, a.drumGain * 0.5, -0.2);
    addMono(bass, a.bassGain, 0.0);
    addStereo(Chorus(pad, 4.0, 0.4, 0.7, wrap), a.padGain);
    {
        Stereo arpBus(n);
        // The bus is already n samples long with its overruns folded in, so this copy needs no
        // wrapping. The delay after it does, because it creates new echoes.
        MixPanned(arpBus, arp, 0, 1.0, -0.35, false);
        // Echoes at three quarters of a beat fall between the sixteenth-note accents, and taking
        // the time from Sec keeps them locked to the tempo.
        PingPongDelay(arpBus, a.Sec(0.75), 0.35, 0.5, 4000, wrap);
        addStereo(arpBus, a.arpGain);
    }
    {
        // Chorus comes before the delay, so the echoes repeat the widened sound.
        Stereo leadBus = Chorus(lead, 1.5, 0.8, 0.25, wrap);
        PingPongDelay(leadBus, a.Sec(0.75), 0.3, 0.35, 3500, wrap);
        addStereo(leadBus, a.leadGain);
    }
    {
        Stereo bellBus(n);
        MixPanned(bellBus, bells, 0, 1.0, 0.25, false);
        PingPongDelay(bellBus, a.Sec(0.5), 0.3, 0.4, 6000, wrap);
        addStereo(bellBus, 0.35);
    }
    addStereo(Chorus(brass, 3.0, 0.5, 0.5, wrap), 0.5);

    // Any constant offset is removed before the peak is measured, since it would use up headroom
    // and make the saturation lopsided.
    DcBlock(mix.l, wrap);
    DcBlock(mix.r, wrap);
    // Gentle bus glue: soft saturation, then normalise below full scale.
    Normalize(mix, 1.0);
    // The clip curve depends on level. Normalising first gives each arrangement the same drive
    // however many parts it has, and the second normalise is needed because clipping changes the
    // peak.
    SoftClip(mix.l, 1.3);
    SoftClip(mix.r, 1.3);
    Normalize(mix, a.peak);
    // Loops skip the trim and fades: a shorter clip would lose time at each repeat, and a fade
    // would be heard as a dip at the seam.
    if (!a.loop) {
        size_t end = n;
        while (end > 1 && std::fabs(mix.l[end - 1]) < 1e-4 && std::fabs(mix.r[end - 1]) < 1e-4) --end;
        // Keeps 50 ms after the last sample above the threshold, but never grows the clip. The
        // fades come afterwards so that they land on the new end.
        mix.resize(std::min(n, end + static_cast<size_t>(Samples(0.05))));
        FadeEdges(mix.l, 0.001, 0.3);
        FadeEdges(mix.r, 0.001, 0.3);
    }
    return mix;
}

// ---- composition helpers

void Transpose(std::vector<Note>& v, int semis) {
    for (auto& x : v) x.midi += semis;
}

// Takes its own copy, so a phrase can be placed several times without changing the source.
std::vector<Note> Shift(std::vector<Note> v, double beats) {
    for (auto& x : v) x.beat += beats;
    return v;
}

// The two vectors must be different objects, because inserting a vector's own range into itself is
// undefined.
void Append(std::vector<Note>& dst, const std::vector<Note>& src) { dst.insert(dst.end(), src.begin(), src.end()); }

// Ornaments a phrase: some long notes become a note and a scale neighbour; deterministic.
std::vector<Note> Vary(const std::vector<Note>& src, const std::vector<int>& scale, Rng& rng, double amount) {
    std::vector<Note> out;
    // Steps by semitones until it meets a pitch class in the scale. In A minor, 76 (E) goes up to
    // 77 and down past 75 to 74. A scale with no other pitch class gives the note back unchanged.
    auto neighbour = [&](int midi, int dir) {
        int pc = ((midi % 12) + 12) % 12;
        for (int step = 1; step < 12; ++step) {
            int cand = midi + dir * step;
            int cpc = ((cand % 12) + 12) % 12;
            for (int s : scale)
                if (s == cpc && cpc != pc) return cand;
        }
        return midi;
    };
    for (auto& x : src) {
        // Notes shorter than a beat draw no random number, so changing a length in a phrase can
        // alter the ornaments after it. A split keeps the total time: {4, 1.5, 77} becomes 77 at
        // beat 4 and 76 or 79 at 4.75, each 0.75 long.
        if (x.len >= 1.0 && rng.Uniform() < amount) {
            double half = x.len * 0.5;
            out.push_back({x.beat, half, x.midi, x.vel});
            out.push_back({x.beat + half, half, neighbour(x.midi, rng.Uniform() < 0.5 ? 1 : -1), x.vel * 0.9});
        } else {
            out.push_back(x);
        }
    }
    return out;
}

// arp needs at least four tones, since the arpeggio patterns index 0 to 3 without a check.
struct Harmony {
    int root;                // bass root (MIDI)
    std::vector<int> chord;  // pad voicing
    std::vector<int> arp;    // arpeggio tones
};

// ---- the race loop: 128 bpm, A minor, 32 bars (60 s): A, B, A' and a breakdown with a build.

Stereo RaceMusic() {
    Arrangement a;
    a.bpm = 128;
    a.bars = 32;
    a.loop = true;
    // Separate from the seed given to Render, so changing the ornaments leaves the drum noise
    // alone.
    Rng rng(9001);
    // Pitch classes, with C as 0, which is the form Vary compares against.
    const std::vector<int> minor = {9, 11, 0, 2, 4, 5, 7};

    Harmony Am{45, {57, 60, 64, 69}, {69, 72, 76, 81}};
    Harmony F{41, {57, 60, 65, 69}, {65, 69, 72, 77}};
    Harmony C{48, {55, 60, 64, 67}, {67, 72, 76, 79}};
    Harmony G{43, {55, 59, 62, 67}, {67, 71, 74, 79}};
    Harmony Em{40, {55, 59, 64, 67}, {64, 67, 71, 76}};
    // Must hold one entry per bar, 32 here, because the bar loop indexes it unchecked.
    std::vector<Harmony> prog;
    for (int r = 0; r < 2; ++r)
        for (auto* h : {&Am, &F, &C, &G}) prog.push_back(*h);  // bars 0-7
    for (int r = 0; r < 2; ++r)
        for (auto* h : {&F, &G, &Em, &Am}) prog.push_back(*h);  // bars 8-15
    for (int r = 0; r < 2; ++r)
        for (auto* h : {&Am, &F, &C, &G}) prog.push_back(*h);  // bars 16-23
    for (int r = 0; r < 2; ++r)
        for (auto* h : {&F, &C, &G, &Am}) prog.push_back(*h);  // bars 24-31

    for (int bar = 0; bar < a.bars; ++bar) {
        double b0 = bar * 4.0;
        const Harmony& h = prog[bar];
        bool breakdown = bar >= 24 && bar < 28;
        bool build = bar >= 28;
        // Drums.
        if (!breakdown) {
            for (int q = 0; q < 4; ++q) {
                // Bars 28 and 29 keep just the kicks on beats 0 and 2; the full four return at bar
                // 30 to push into the restart.
                if (build && bar < 30 && (q == 1 || q == 3)) continue;
                a.kick.push_back({b0 + q, 1.0});
            }
            // A pickup kick half a beat before the next section, in bars 7, 15, 23 and 31.
            if (bar % 8 == 7) a.kick.push_back({b0 + 3.5, 0.7});
        }
        if (!breakdown && !build) {
            a.clap.push_back({b0 + 1, 0.9});
            a.clap.push_back({b0 + 3, 0.9});
            a.snare.push_back({b0 + 1, 0.5});
            a.snare.push_back({b0 + 3, 0.5});
        }
        for (int e = 0; e < 4; ++e) a.openHat.push_back({b0 + e + 0.5, breakdown ? 0.5 : 0.8});
        if (bar >= 8 && !breakdown) {
            for (int s = 0; s < 16; ++s) {
                // These sixteenths fall on the half beats, where the open hat already sounds.
                if (s % 4 == 2) continue;
                a.hat.push_back({b0 + s * 0.25, (s % 2 == 0) ? 0.6 : 0.35});
            }
        }
        if (build) {
            // Snare build: quarters, eighths, sixteenths, rising.
            double step = bar == 28 ? 1.0 : bar == 29 ? 0.5 : 0.25;
            for (double s = 0; s < 4.0; s += step) {
                // Progress through the four build bars: 0 at the start of bar 28, 0.5 at bar 30
                // and 0.98 on the last hit, so velocity climbs from 0.3 to about 0.89.
                double prog01 = ((bar - 28) * 4.0 + s) / 16.0;
                a.snare.push_back({b0 + s, 0.3 + 0.6 * prog01});
            }
        }
        if (bar % 8 == 0 && bar != 24) a.crash.push_back({b0, 1.0});
        // Bass: driving eighths with octave jumps; long notes in the breakdown.
        if (breakdown) {
            a.bass.push_back({b0, 3.8, h.root, 0.6});
        } else {
            const int pat[8] = {0, 0, 12, 0, 0, 12, 0, 7};
            // A length of 0.42 beats leaves a 37 ms gap before the next eighth, enough for the 30
            // ms release of Bass to finish.
            for (int e = 0; e < 8; ++e) a.bass.push_back({b0 + e * 0.5, 0.42, h.root + pat[e], e % 2 ? 0.75 : 1.0});
        }
        // Chords.
        a.pad.push_back({b0, 3.9, h.chord, breakdown ? 1.1 : 0.9});
        // Arpeggio (not in the first four bars, so the loop's head breathes).
        if (bar >= 4) {
            const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            for (int s = 0; s < 16; ++s) {
                // In bars 16 to 23 the second half of each eight-step run jumps an octave: over
                // Am, step 4 picks tone 2, which is 76, and plays 88.
                int tone = h.arp[order[s % 8]] + (bar >= 16 && bar < 24 && s % 8 >= 4 ? 12 : 0);
                // The build drops the arpeggio to 0.6 and raises it by 0.1 per bar, to 0.9 in bar
                // 31.
                double vel = (s % 4 == 0 ? 1.0 : 0.7) * (build ? 0.6 + 0.4 * ((bar - 28) / 4.0) : 1.0);
                a.arp.push_back({b0 + s * 0.25, 0.2, tone, vel});
            }
        }
    }

    // Lead phrases (beats inside four bars).
    std::vector<Note> phraseA = {
        {0, 0.5, 76}, {0.5, 0.5, 72}, {1, 0.5, 69}, {1.5, 0.5, 72}, {2, 1, 76}, {3, 0.5, 79}, {3.5, 0.5, 76},
        {4, 1.5, 77}, {5.5, 0.5, 76}, {6, 0.5, 74}, {6.5, 0.5, 72}, {7, 1, 74},
        {8, 0.5, 76}, {8.5, 0.5, 79}, {9, 1, 84}, {10, 0.5, 83}, {10.5, 0.5, 79}, {11, 1, 76},
        {12, 1.5, 74}, {13.5, 0.5, 76}, {14, 1, 79}, {15, 1, 71}};
    // The 12 counts notes, not beats: they are the first two bars of phraseA. Adding or removing a
    // note there means changing this number, or the new ending overlaps or leaves a hole.
    std::vector<Note> phraseA2(phraseA.begin(), phraseA.begin() + 12);
    Append(phraseA2, {{8, 0.5, 76}, {8.5, 0.5, 79}, {9, 0.5, 84}, {9.5, 0.5, 86}, {10, 1, 88}, {11, 1, 84},
                      {12, 0.5, 83}, {12.5, 0.5, 79}, {13, 1, 74}, {14, 2, 76}});
    std::vector<Note> phraseB = {
        {0, 1, 81}, {1, 1, 79}, {2, 1.5, 77}, {3.5, 0.5, 76},
        {4, 1, 79}, {5, 1, 77}, {6, 1.5, 74}, {7.5, 0.5, 71},
        {8, 1, 76}, {9, 0.5, 79}, {9.5, 0.5, 83}, {10, 2, 83},
        {12, 0.5, 81}, {12.5, 0.5, 79}, {13, 0.5, 76}, {13.5, 0.5, 72}, {14, 2, 76}};
    // The first eight notes again make up two bars; the ending that follows rises higher and holds
    // its last note for a full bar.
    std::vector<Note> phraseB2(phraseB.begin(), phraseB.begin() + 8);
    Append(phraseB2, {{8, 0.5, 83}, {8.5, 0.5, 84}, {9, 1, 86}, {10, 1, 83}, {11, 1, 79}, {12, 4, 81}});
    // Breakdown: a slow counter-melody on bells.
    std::vector<Note> counter = {{0, 2, 81}, {2, 2, 77}, {4, 2, 79}, {6, 2, 76},
                                 {8, 2, 74}, {10, 2, 79}, {12, 3, 76}, {15, 1, 72}};

    // Phrases are four bars long, so the offsets go up in 16s. The lead fills bars 0 to 23, then
    // the bells take over from beat 96.
    Append(a.lead, Shift(phraseA, 0));
    Append(a.lead, Shift(phraseA2, 16));
    Append(a.lead, Shift(phraseB, 32));
    Append(a.lead, Shift(phraseB2, 48));
    // The Vary calls share one generator, so their order decides the ornaments; moving this line
    // below the next would change both phrases.
    auto upA2 = Vary(phraseA2, minor, rng, 0.5);
    Append(a.lead, Shift(Vary(phraseA, minor, rng, 0.5), 64));
    Append(a.lead, Shift(upA2, 80));
    Append(a.bell, Shift(counter, 96));
    auto high = counter;
    Transpose(high, 12);
    Append(a.bell, Shift(Vary(high, minor, rng, 0.7), 112));
    a.leadGain = 0.5;
    return Render(a, 77);
}

// ---- winner dance loop: 120 bpm, C major, 8 bars (16 s), bouncy and bright.

Stereo DanceMusic() {
    Arrangement a;
    a.bpm = 120;
    a.bars = 8;
    a.loop = true;
    a.pumpDepth = 0.45;
    Harmony C{48, {60, 64, 67, 72}, {72, 76, 79, 84}};
    Harmony Am{45, {57, 60, 64, 69}, {69, 72, 76, 81}};
    Harmony F{41, {57, 60, 65, 69}, {65, 69, 72, 77}};
    Harmony G{43, {55, 59, 62, 67}, {67, 71, 74, 79}};
    Harmony prog[8] = {C, Am, F, G, C, Am, F, G};
    for (int bar = 0; bar < 8; ++bar) {
        double b0 = bar * 4.0;
        const Harmony& h = prog[bar];
        for (int q = 0; q < 4; ++q) a.kick.push_back({b0 + q, 1.0});
        a.clap.push_back({b0 + 1, 1.0});
        a.clap.push_back({b0 + 3, 1.0});
        // Closed hats sit on the odd sixteenths, between the kicks on the beat and the open hats
        // on the half beat.
        for (int s = 0; s < 8; ++s) a.hat.push_back({b0 + s * 0.5 + 0.25, 0.5});
        for (int e = 0; e < 4; ++e) a.openHat.push_back({b0 + e + 0.5, 0.7});
        if (bar == 0) a.crash.push_back({b0, 0.8});
        // Funky octave bass with a syncopated push.
        const double at[6] = {0, 0.75, 1.5, 2, 2.75, 3.5};
        const int iv[6] = {0, 12, 0, 0, 12, 7};
        for (int k = 0; k < 6; ++k) a.bass.push_back({b0 + at[k], 0.35, h.root + iv[k], k % 2 ? 0.8 : 1.0});
        // Offbeat chord stabs.
        for (int e = 0; e < 4; ++e) a.pad.push_back({b0 + e + 0.5, 0.3, h.chord, 1.0});
        for (int s = 0; s < 16; s += 2) a.arp.push_back({b0 + s * 0.25, 0.2, h.arp[(s / 2) % 4] + 12, 0.6});
    }
    std::vector<Note> hook = {
        {0, 0.5, 84}, {0.5, 0.5, 83}, {1, 0.5, 84}, {1.5, 0.5, 86}, {2, 1, 88}, {3, 1, 84},
        {4, 0.5, 81}, {4.5, 0.5, 84}, {5, 1, 88}, {6, 1.5, 86}, {7.5, 0.5, 84},
        {8, 0.5, 81}, {8.5, 0.5, 77}, {9, 0.5, 81}, {9.5, 0.5, 84}, {10, 1, 86}, {11, 1, 81},
        {12, 1, 83}, {13, 0.5, 86}, {13.5, 0.5, 83}, {14, 2, 79}};
    // The first 17 notes are three bars of the hook, so only the last bar differs: it climbs to 91
    // instead of falling to 79.
    std::vector<Note> hook2(hook.begin(), hook.begin() + 17);
    Append(hook2, {{12, 0.5, 83}, {12.5, 0.5, 86}, {13, 0.5, 89}, {13.5, 0.5, 88}, {14, 2, 91}});
    Append(a.lead, hook);
    Append(a.lead, Shift(hook2, 16));
    a.leadGain = 0.45;
    a.padGain = 0.45;
    a.peak = 0.55;  // plays at 0.7 under the winner jingle and the fireworks
    return Render(a, 78);
}

// ---- jingles

Stereo WinnerJingle() {
    Arrangement a;
    a.bpm = 140;
    a.bars = 2;
    a.loop = false;
    a.tail = 1.8;
    // Fanfare: pickup triplet, then a held major chord with bells and a timpani roll.
    std::vector<std::pair<double, int>> pick = {{0, 67}, {0.333, 67}, {0.667, 67}, {1, 72}};
    for (auto& [b, n] : pick) {
        a.brass.push_back({b, 0.3, n, 0.9});
        // A second voice a fourth below and quieter thickens the pickup.
        a.brass.push_back({b, 0.3, n - 5, 0.6});
    }
    a.brass.push_back({1.5, 0.45, 71, 0.8});
    a.brass.push_back({2, 0.45, 74, 0.8});
    for (int n : {72, 76, 79, 84}) a.brass.push_back({2.5, 4.5, n, 0.8});
    // Three separate octave pairs rather than one six-note chord: Pad averages within a chord, so
    // split this way they add up to a fuller sound.
    for (int n : {48, 55, 60}) a.pad.push_back({2.5, 4.5, {n, n + 12}, 0.6});
    a.bass.push_back({2.5, 4.0, 36, 0.8});
    // Eight hits with velocity rising from 0.4 to about 0.84. The step is exact in binary, so the
    // roll stops just short of beat 2.5, where the kick lands.
    for (double t = 1.5; t < 2.5; t += 0.125) a.tom.push_back({t, 0.4 + 0.5 * (t - 1.5)});
    a.kick.push_back({2.5, 1.0});
    a.crash.push_back({2.5, 1.0});
    int sparkle[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) a.bell.push_back({2.5 + i * 0.25, 0.5, sparkle[i], 0.5});
    // The kick falls on the same beat as the bass and chord, so ducking would swallow their entry.
    a.pumpDepth = 0;
    a.peak = 0.6;  // full volume over the dance music and the fireworks
    return Render(a, 79);
}

Stereo LoserJingle() {
    Arrangement a;
    a.bpm = 100;
    a.bars = 2;
    a.loop = false;
    a.tail = 1.2;
    a.brassVibrato = 0.025;  // the wobble of a sad trombone
    // The sad slide: four falling notes, the last held with a wide wobble.
    int notes[] = {67, 66, 65, 64};
    // The falling notes start 0.9 beats, or 0.54 s, apart and last 0.75, leaving a small gap that
    // each release fills.
    for (int i = 0; i < 3; ++i) a.brass.push_back({i * 0.9, 0.75, notes[i], 0.8});
    // The final note is held 2.8 beats, long enough for the vibrato to reach full depth, about 43
    // cents each way, with an octave below for body.
    a.brass.push_back({2.7, 2.8, 64, 0.8});
    a.brass.push_back({2.7, 2.8, 52, 0.5});
    for (int i = 0; i < 4; ++i) a.tom.push_back({i * 0.9, 0.5});
    a.pad.push_back({2.7, 2.8, {52, 55, 60}, 0.5});
    a.pumpDepth = 0;
    a.peak = 0.6;
    return Render(a, 80);
}

}  // namespace

// Each call renders the four clips afresh, and the fixed seeds make the result repeatable.
std::vector<StereoClip> StereoClips() {
    std::vector<StereoClip> clips;
    clips.push_back({"race_music.wav", RaceMusic()});
    clips.push_back({"winner_dance_loop.wav", DanceMusic()});
    clips.push_back({"winner_jingle.wav", WinnerJingle()});
    clips.push_back({"loser_jingle.wav", LoserJingle()});
    return clips;
}

}  // namespace sfx
