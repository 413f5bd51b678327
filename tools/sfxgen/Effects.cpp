// One-shot effects and the mono loops (engine, force field). Each generator takes a
// variant number; variants differ in pitch, timing and noise seed so repeats do not drone.
#include "Effects.h"

#include "Voices.h"

namespace sfx {
namespace {

// The length is rounded to whole samples: 0.12 s gives 5292 zeros for the voices to be added to.
Mono Blank(double sec) { return Mono(Samples(sec), 0.f); }

// Last stage of the one-shots. The tail is cut where the raw mix falls below 1e-4, keeping up to
// 10 ms more, and the 10 ms fade-out then falls on that remainder. Normalising comes last because
// filtering and fading both change the peak. A silent clip stays silent.
Mono Finish(Mono m, double peak = 0.89) {
    DcBlock(m, false);
    TrimTail(m, 1e-4);
    FadeEdges(m, 0.0005, 0.01);
    Normalize(m, peak);
    return m;
}

// Frequency ratio of n semitones: 12 gives 2, -3 gives about 0.84.
double Semi(int n) { return std::pow(2.0, n / 12.0); }

// ---- UI

Mono TabClick(int v) {
    // Seed bases differ between the noisy effects by at least 10, more than the variant count, so
    // no two clips start from the same seed.
    Rng rng(101 + v);
    Mono m = Blank(0.12);
    AddNoise(m, 0, 0.02, 0.6, 6000, 3000, Filter::High, 0.8, 0.0005, 0.004, rng);
    double hz = v == 0 ? 1400 : 1650;
    // The pitch drops by a fifth of its value, 1400 to 1120 Hz in the first variant; the quieter
    // sine below keeps the same ratio one octave higher.
    AddBlip(m, 0.002, hz, hz * 0.8, 0.06, 0.7, Wave::Tri, 0.02);
    AddBlip(m, 0.002, hz * 2, hz * 1.6, 0.03, 0.15, Wave::Sine, 0.01);
    return Finish(m, 0.7);
}

Mono ItemClick(int v) {
    Rng rng(111 + v);
    Mono m = Blank(0.16);
    double b = v == 0 ? 520 : 600;
    // Unlike the tab click this one rises, 520 to 988 Hz, and the overtone keeps to exactly twice
    // that pitch throughout.
    AddBlip(m, 0, b, b * 1.9, 0.09, 0.9, Wave::Sine, 0.04);
    AddBlip(m, 0, b * 2, b * 3.8, 0.06, 0.2, Wave::Tri, 0.02);
    AddNoise(m, 0, 0.015, 0.25, 4000, 2000, Filter::Band, 1.2, 0.0005, 0.004, rng);
    return Finish(m, 0.75);
}

Mono ItemUse(int v) {
    Mono m = Blank(0.45);
    // The second variant is the same phrase two semitones higher. Notes 76 and 81 are a fourth
    // apart, about 659 and 880 Hz, and the bell doubles the upper one an octave above.
    int t = v == 0 ? 0 : 2;
    AddBlip(m, 0.00, MidiToHz(76 + t), MidiToHz(76 + t), 0.09, 0.6, Wave::Pulse25, 0.05, 3500);
    AddBlip(m, 0.07, MidiToHz(81 + t), MidiToHz(81 + t), 0.12, 0.6, Wave::Pulse25, 0.07, 3500);
    AddBell(m, 0.07, MidiToHz(93 + t), 0.35, 0.25, 2.0, 1.5, 0.12);
    return Finish(m, 0.8);
}

Mono Purchased(int v) {
    Rng rng(131 + v);
    Mono m = Blank(1.1);
    // A major arpeggio over two octaves. The last of the five notes starts at 0.22 s, before the
    // long closing bells at 0.3 s.
    int notes[] = {72, 76, 79, 84, 88};
    int t = v == 0 ? 0 : 2;
    for (int i = 0; i < 5; ++i) {
        double s = i * 0.055;
        AddBlip(m, s, MidiToHz(notes[i] + t), MidiToHz(notes[i] + t), 0.1, 0.45, Wave::Square, 0.05, 4000);
        AddBell(m, s, MidiToHz(notes[i] + 12 + t), 0.3, 0.18, 3.5, 2.0, 0.08);
    }
    AddBell(m, 0.3, MidiToHz(96 + t), 0.8, 0.45, 3.5, 3.0, 0.25);
    AddBell(m, 0.32, MidiToHz(91 + t), 0.7, 0.3, 2.0, 2.0, 0.25);
    AddNoise(m, 0.28, 0.5, 0.12, 9000, 7000, Filter::High, 0.7, 0.002, 0.12, rng);
    return Finish(m);
}

Mono Locked(int v) {
    Mono m = Blank(0.45);
    double a = v == 0 ? 196 : 185;
    for (int k = 0; k < 2; ++k) {
        double s = k * 0.16;
        // A factor of 0.84 is about three semitones down: 196 Hz is followed by roughly 165 Hz.
        double hz = k == 0 ? a : a * 0.84;
        AddBlip(m, s, hz, hz * 0.97, 0.15, 0.5, Wave::Saw, 0.12, 1400);
        // The 1% detuning makes the two waves beat, about twice a second at 196 Hz.
        AddBlip(m, s, hz * 1.01, hz * 0.98, 0.15, 0.4, Wave::Square, 0.12, 900);
    }
    // Saturation depends on the level of the raw mix, so it has to come before Finish rescales the
    // peak.
    SoftClip(m, 2.0);
    return Finish(m, 0.75);
}

Mono Precollect(int v) {
    Rng rng(161 + v);
    Mono m = Blank(1.0);
    AddNoise(m, 0, 0.7, 0.5, 400, 5000, Filter::Band, 2.5, 0.5, 0.3, rng);
    AddBlip(m, 0, 300, 1200, 0.7, 0.4, Wave::Tri, 0.9, 3000);
    int notes[] = {84, 88, 91, 96};
    // The bells start from 0.55 to 0.70 s, overlapping the end of the 0.7 s rise.
    for (int i = 0; i < 4; ++i) AddBell(m, 0.55 + i * 0.05, MidiToHz(notes[i]), 0.4, 0.2, 3.5, 2.0, 0.12);
    return Finish(m);
}

Mono Collect(int v) {
    Rng rng(171 + v);
    Mono m = Blank(1.4);
    // The notes form a major pentatonic scale on the root of the chord below, so whichever ones
    // are drawn fit it. The bound passed to Index must match the table's size.
    int pent[] = {84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 10; ++i) {
        // The jitter stays under 20 ms against a spacing of 70 ms, so the bells keep their order.
        // Time and note are drawn in separate statements; swapping them would change the clip.
        double s = i * 0.07 + rng.Range(0, 0.02);
        int n = pent[rng.Index(8)];
        AddBell(m, s, MidiToHz(n), 0.45, 0.3, 3.5, 2.5, 0.15);
    }
    for (int n : {72, 76, 79}) AddBlip(m, 0, MidiToHz(n), MidiToHz(n), 0.35, 0.2, Wave::Square, 0.2, 3000);
    return Finish(m);
}

// ---- race

Mono Coin(int v) {
    // Two-note chime, the second note a fourth up; variants shift the pair.
    int shift[] = {0, 2, -2};
    // The table has three entries, so v must stay below 3; MonoClips asks for exactly three
    // variants. Variant 0 plays about 988 then 1319 Hz.
    int a = 83 + shift[v], b = 88 + shift[v];
    Mono m = Blank(0.6);
    AddBell(m, 0, MidiToHz(a), 0.08, 0.55, 2.0, 1.2, 0.08);
    AddBell(m, 0.07, MidiToHz(b), 0.5, 0.7, 2.0, 1.8, 0.16);
    AddBell(m, 0.07, MidiToHz(b + 12), 0.3, 0.12, 3.5, 1.0, 0.06);
    return Finish(m, 0.85);
}

Mono BombCountdown(int v) {
    Rng rng(191 + v);
    double len = 2.0;
    // The extra 0.1 s leaves room for a tick that starts just before the 2 s mark.
    Mono m = Blank(len + 0.1);
    // Fuse hiss under accelerating ticks.
    AddNoise(m, 0, len, 0.12, 3000, 5000, Filter::Band, 1.0, 0.05, 100.0, rng);
    AddCrackle(m, 0, len, 25, 0.3, 100.0, rng);
    double t = 0, gap = 0.32;
    while (t < len - 0.03) {
        AddBlip(m, t, 1900, 1850, 0.035, 0.6, Wave::Square, 0.02, 5000);
        AddBlip(m, t, 950, 940, 0.035, 0.3, Wave::Sine, 0.02);
        t += gap;
        // Ticks fall at 0, 0.32, 0.576, 0.781 s and so on. The floor of 0.06 is needed for the
        // loop to end: without it the gaps would add up to no more than 0.32 / (1 - 0.8) = 1.6 s,
        // and t would never reach 1.97.
        gap = std::fmax(0.06, gap * 0.8);
    }
    return Finish(m);
}

Mono BombAttach(int v) {
    Rng rng(201 + v);
    Mono m = Blank(0.7);
    AddBell(m, 0, v == 0 ? 620 : 540, 0.5, 0.6, 1.41, 7.0, 0.1);
    AddBell(m, 0, v == 0 ? 1370 : 1190, 0.3, 0.25, 2.76, 4.0, 0.05);
    AddThud(m, 0, 200, 90, 0.02, 0.25, 0.6, 0.06);
    AddNoise(m, 0, 0.03, 0.4, 5000, 2000, Filter::Band, 1.0, 0.0005, 0.008, rng);
    AddBlip(m, 0.15, 1800, 1800, 0.05, 0.25, Wave::Square, 0.03, 5000);
    return Finish(m);
}

Mono ChestBreak(int v) {
    Rng rng(211 + v);
    Mono m = Blank(0.9);
    AddThud(m, 0, 160, 70, 0.03, 0.4, 0.8, 0.09);
    AddNoise(m, 0, 0.12, 0.6, 2500, 800, Filter::Band, 1.5, 0.0005, 0.04, rng);
    for (int i = 0; i < 7; ++i) {
        // Seven splinters at random times from 0.02 to 0.37 s; the noise burst and the small knock
        // share one start so they are heard as a single piece.
        double s = 0.02 + rng.Range(0, 0.35);
        AddNoise(m, s, 0.05, rng.Range(0.2, 0.45), rng.Range(1200, 3500), 900, Filter::Band, 3.0, 0.0005, 0.012,
                 rng);
        AddThud(m, s, rng.Range(250, 450), 200, 0.01, 0.06, 0.15, 0.02);
    }
    return Finish(m);
}

Mono ChestIntro(int v) {
    Rng rng(221 + v);
    Mono m = Blank(1.8);
    AddNoise(m, 0, 1.3, 0.25, 2000, 9000, Filter::High, 0.7, 1.0, 0.5, rng);
    int pent[] = {67, 69, 72, 74, 76, 79, 81, 84, 86, 88, 91};
    // Eleven steps of 0.1 s, matching the table's size. The level grows from 0.3 to 0.5, and the
    // last bell, started at 1.0 s, has room to ring within the 1.8 s clip.
    for (int i = 0; i < 11; ++i) AddBell(m, i * 0.1, MidiToHz(pent[i]), 0.6, 0.3 + i * 0.02, 3.0, 2.0, 0.2);
    AddBlip(m, 0, 110, 220, 1.2, 0.35, Wave::Saw, 1.5, 900);
    return Finish(m);
}

Mono ChestIntroComplete(int v) {
    Rng rng(231 + v);
    Mono m = Blank(1.5);
    for (int n : {60, 64, 67, 72}) {
        AddBlip(m, 0, MidiToHz(n), MidiToHz(n), 1.1, 0.25, Wave::Saw, 0.45, 2500);
        // A copy of the chord 0.5% sharp thickens it: the lowest note, about 262 Hz, beats at
        // roughly 1.3 Hz.
        AddBlip(m, 0, MidiToHz(n) * 1.005, MidiToHz(n) * 1.005, 1.1, 0.2, Wave::Saw, 0.45, 2000);
    }
    AddBell(m, 0, MidiToHz(84), 1.2, 0.5, 3.5, 3.0, 0.35);
    AddBell(m, 0.02, MidiToHz(91), 1.0, 0.3, 2.0, 2.0, 0.3);
    AddThud(m, 0, 120, 55, 0.04, 0.5, 0.6, 0.15);
    AddNoise(m, 0, 0.8, 0.15, 8000, 6000, Filter::High, 0.7, 0.001, 0.25, rng);
    return Finish(m);
}

Mono ChestOpened(int v) {
    Rng rng(241 + v);
    Mono m = Blank(1.4);
    // Creak: a slow buzzy saw with a wobbling pitch, band-passed like wood.
    {
        // A running phase keeps the wave continuous while the pitch changes; computing it from hz
        // * t would distort the glide.
        Phase p;
        Svf f;
        int n = Samples(0.35);
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / SampleRate;
            double hz = 70 + 25 * std::sin(TwoPi * 7 * t) + 60 * t;
            // Saw needs the same hz that advanced the phase, because it sets the width of the
            // smoothed edge.
            double y = f.Band(Saw(p.Step(hz), hz), 900, 2.0);
            Put(m, i, y * 0.6 * Perc(t, 0.03, 0.2));
        }
    }
    int up[] = {79, 84, 88, 91, 96};
    // The bells begin 50 ms before the creak ends. The variant raises them by two semitones and
    // leaves the creak as it is.
    for (int i = 0; i < 5; ++i) AddBell(m, 0.3 + i * 0.06, MidiToHz(up[i] + (v ? 2 : 0)), 0.6, 0.35, 3.5, 2.5, 0.2);
    AddNoise(m, 0.3, 0.8, 0.12, 9000, 7000, Filter::High, 0.7, 0.01, 0.25, rng);
    return Finish(m);
}

Mono KeysEarned(int v) {
    Rng rng(251 + v);
    Mono m = Blank(1.2);
    for (int i = 0; i < 8; ++i) {
        // Eight untuned jingles are scattered over the first 0.4 s; the two tuned bells, a fifth
        // apart, wait until that stretch is over.
        double s = rng.Range(0, 0.4);
        AddBell(m, s, rng.Range(2200, 3800), 0.25, rng.Range(0.15, 0.3), 2.76, 3.0, 0.05);
    }
    AddBell(m, 0.45, MidiToHz(86), 0.7, 0.5, 2.0, 1.5, 0.2);
    AddBell(m, 0.55, MidiToHz(93), 0.6, 0.5, 2.0, 1.5, 0.22);
    return Finish(m);
}

Mono ObstacleBreak(int v) {
    Rng rng(261 + v);
    // Variants 0, 1 and 2 use ratios 1, 0.84 and 1.19. The ratio scales the thud and the start of
    // the long noise sweep, so the first variant's 140 Hz thud starts near 118 Hz in the second;
    // the crack and debris are not scaled.
    double p = Semi(v == 0 ? 0 : v == 1 ? -3 : 3);
    Mono m = Blank(1.0);
    AddThud(m, 0, 140 * p, 42 * p, 0.05, 0.9, 1.0, 0.16);
    AddNoise(m, 0, 0.5, 0.8, 3000 * p, 250, Filter::Low, 0.9, 0.001, 0.1, rng);
    AddNoise(m, 0, 0.06, 0.5, 5000, 2000, Filter::Band, 1.0, 0.0005, 0.015, rng);
    for (int i = 0; i < 6; ++i) {
        double s = 0.06 + rng.Range(0, 0.4);
        AddNoise(m, s, 0.04, rng.Range(0.1, 0.3), rng.Range(1500, 4000), 1000, Filter::Band, 2.0, 0.0005, 0.01, rng);
    }
    SoftClip(m, 1.5);
    return Finish(m);
}

Mono Explosion(int v) {
    Rng rng(271 + v);
    double p = v == 0 ? 1.0 : 0.85;
    Mono m = Blank(2.2);
    AddThud(m, 0, 90 * p, 28 * p, 0.12, 1.6, 1.0, 0.4);
    AddNoise(m, 0, 2.0, 1.2, 7000, 120, Filter::Low, 1.1, 0.003, 0.45, rng);
    AddNoise(m, 0, 0.15, 0.5, 3000, 1500, Filter::Band, 0.8, 0.0005, 0.04, rng);
    AddCrackle(m, 0.05, 1.2, 30, 0.35, 0.4, rng);
    // The strong drive lifts quieter parts towards the peaks: a sample of 0.5 becomes about 0.86,
    // while 1 stays 1.
    SoftClip(m, 2.5);
    return Finish(m);
}

Mono EasyFirework(int v) {
    Rng rng(281 + v);
    Mono m = Blank(1.8);
    // Whistle up, pop, crackle.
    {
        Phase ph;
        int n = Samples(0.55);
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / SampleRate;
            // The whistle climbs from 1200 to 2640 Hz over 0.55 s with a 1% wobble at 30 Hz.
            double hz = 1200 * std::pow(2.2, t / 0.55) * (1 + 0.01 * std::sin(TwoPi * 30 * t));
            // The level fades in over 50 ms and sinks to 40% by the end, when the pop takes over
            // at 0.55 s.
            Put(m, i, Sine(ph.Step(hz)) * 0.25 * std::fmin(1.0, t / 0.05) * (1 - 0.6 * t / 0.55));
        }
    }
    AddNoise(m, 0, 0.55, 0.1, 2000, 6000, Filter::Band, 2.0, 0.2, 1.0, rng);
    AddThud(m, 0.55, 180, 60, 0.02, 0.3, 0.7, 0.07);
    AddNoise(m, 0.55, 0.2, 0.8, 6000, 800, Filter::Low, 0.8, 0.0005, 0.05, rng);
    AddCrackle(m, 0.6, 1.0, 60, 0.35, 0.35, rng);
    return Finish(m);
}

Mono Firework(int v) {
    Rng rng(291 + v);
    Mono m = Blank(2.6);
    AddNoise(m, 0, 0.6, 0.35, 500, 4000, Filter::Band, 1.5, 0.4, 1.0, rng);
    // The burst layers are timed from t0. The launch noise lasts 0.6 s in both variants, so in the
    // second the burst cuts in 0.1 s before it ends.
    double t0 = v == 0 ? 0.6 : 0.5;
    AddThud(m, t0, 120, 35, 0.06, 1.2, 1.0, 0.3);
    AddNoise(m, t0, 1.5, 1.0, 8000, 200, Filter::Low, 1.0, 0.001, 0.3, rng);
    AddNoise(m, t0, 0.08, 0.4, 4000, 2000, Filter::Band, 1.0, 0.0005, 0.02, rng);
    AddCrackle(m, t0 + 0.1, 1.8, 90, 0.4, 0.6, rng);
    SoftClip(m, 2.0);
    return Finish(m);
}

Mono Crown(int v) {
    Rng rng(301 + v);
    Mono m = Blank(1.6);
    int notes[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i) {
        // Each bell is shortened by its own delay, so all four finish together at 1.2 s.
        AddBell(m, i * 0.08, MidiToHz(notes[i]), 1.2 - i * 0.08, 0.45, 2.0, 2.0, 0.3);
        AddBlip(m, i * 0.08, MidiToHz(notes[i] - 12), MidiToHz(notes[i] - 12), 0.25, 0.18, Wave::Saw, 0.15, 2500);
    }
    AddBell(m, 0.32, MidiToHz(98), 1.0, 0.3, 3.5, 2.0, 0.35);
    AddNoise(m, 0.3, 1.0, 0.1, 9000, 8000, Filter::High, 0.7, 0.05, 0.35, rng);
    return Finish(m);
}

// ---- loops: every periodic part completes whole cycles over the loop; noise is crossfaded.

Mono EngineLoop() {
    Rng rng(401);
    // MakeSeamless takes the extra 0.25 s as its crossfade length, blending what follows the loop
    // end into the head.
    const double loop = 2.0, over = 0.25;
    int n = Samples(loop + over);
    Mono m(n, 0.f);
    Phase a, b, c, d;
    // Each filter carries its own state from sample to sample, so they cannot be shared. The one
    // named whine smooths the whole mix, not just the two high sines.
    Svf roar, body, whine;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        // Flutter at 25 Hz and a slow 0.5 Hz swell (both whole cycles over 2 s).
        double flutter = 1.0 + 0.18 * std::sin(TwoPi * 25 * t);
        double swell = 1.0 + 0.1 * std::sin(TwoPi * 0.5 * t);
        double noise = roar.Band(rng.Bipolar(), 700 + 150 * std::sin(TwoPi * 1.5 * t), 0.9);
        // 82.5 Hz makes 165 whole cycles in 2 s. A new pitch or loop length must keep that product
        // whole or the tone jumps at the seam. The sines below are 16 and 24 times this pitch.
        double hz = 82.5;
        double tone = 0.6 * Saw(a.Step(hz), hz) + 0.4 * Pulse(b.Step(hz * 2), hz * 2, 0.3);
        tone = body.Low(tone, 900, 1.2);
        double w = 0.08 * Sine(c.Step(1320)) + 0.05 * Sine(d.Step(1980));
        double y = (0.9 * noise * flutter + 0.5 * tone) * swell + w;
        m[i] = static_cast<float>(whine.Low(y, 5000, 0.7));
    }
    Mono out = MakeSeamless(m, Samples(loop));
    // The loops bypass Finish: its edge fades would leave a dip at the seam and trimming could
    // change the length. DC removal runs in circular mode for the same reason, and normalising
    // follows it.
    DcBlock(out, true);
    Normalize(out, 0.8);
    return out;
}

Mono ForceFieldHum() {
    Rng rng(411);
    const double loop = 4.0, over = 0.3;
    int n = Samples(loop + over);
    Mono m(n, 0.f);
    Phase p[4];
    // Over 4 s these make 440, 441, 660 and 882 whole cycles. The first two differ by 0.25 Hz, so
    // their slow beat completes exactly once per loop.
    double hz[4] = {110.0, 110.25, 165.0, 220.5};
    Svf f, sh;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        double y = 0;
        for (int k = 0; k < 4; ++k) y += Saw(p[k].Step(hz[k]), hz[k]) * (k == 3 ? 0.3 : 0.5);
        // The cutoff swings between 200 and 1200 Hz, twice per loop. The tremolo and shimmer rates
        // below, 6 and 0.75 Hz, also fit whole cycles into 4 s.
        double cut = 700 + 500 * std::sin(TwoPi * 0.5 * t);
        y = f.Low(y, cut, 3.0);
        double trem = 0.8 + 0.2 * std::sin(TwoPi * 6 * t);
        double shimmer = sh.Band(rng.Bipolar(), 4000, 4.0) * 0.15 * (0.5 + 0.5 * std::sin(TwoPi * 0.75 * t));
        m[i] = static_cast<float>(y * trem + shimmer);
    }
    Mono out = MakeSeamless(m, Samples(loop));
    DcBlock(out, true);
    Normalize(out, 0.8);
    return out;
}

}  // namespace

// Renders the clips in memory, paired with their file names. The noisy generators seed their own
// Rng, so adding or reordering entries leaves the sound of the others unchanged.
std::vector<MonoClip> MonoClips() {
    std::vector<MonoClip> clips;
    auto add = [&](const std::string& base, int variants, Mono (*fn)(int)) {
        // File names count from 1 while generators count from 0: coin_pickup_3.wav comes from
        // Coin(2).
        for (int v = 0; v < variants; ++v) clips.push_back({base + "_" + std::to_string(v + 1) + ".wav", fn(v)});
    };
    add("ui_tab_click", 2, TabClick);
    add("ui_item_click", 2, ItemClick);
    add("ui_item_use", 2, ItemUse);
    add("ui_item_purchased", 2, Purchased);
    add("ui_item_locked", 2, Locked);
    add("ui_finish_precollect", 1, Precollect);
    add("ui_finish_collect", 2, Collect);
    add("coin_pickup", 3, Coin);
    add("bomb_countdown", 1, BombCountdown);
    add("bomb_attach", 2, BombAttach);
    add("chest_break", 2, ChestBreak);
    add("chest_intro", 1, ChestIntro);
    add("chest_intro_complete", 1, ChestIntroComplete);
    add("chest_opened", 2, ChestOpened);
    add("chest_keys_earned", 1, KeysEarned);
    add("obstacle_break", 3, ObstacleBreak);
    add("bomb_explosion", 2, Explosion);
    add("firework_easy", 2, EasyFirework);
    add("firework", 2, Firework);
    add("crown", 1, Crown);
    // The loops take no variant number, so they are added directly and their names carry no
    // suffix.
    clips.push_back({"engine_loop.wav", EngineLoop()});
    clips.push_back({"force_field_hum.wav", ForceFieldHum()});
    return clips;
}

}  // namespace sfx
