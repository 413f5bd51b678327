/*
 * Tests the sound content that the game loads, both as shipped and with values broken on purpose.
 * Measure and ExpectSeamless read a clip's decoded samples through Whole, which decodes streamed
 * clips once and shares the result between the tests. The first tests check shipped clips for
 * format, loudness, loop joins and variation. The last two write a JSON file to the temp folder,
 * load it while errors are being recorded, then check both the messages and the values that the
 * loader kept.
 */
#include <gtest/gtest.h>

#include "support/DamagedContent.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "LogCapture.h"
#include "game/audio/SoundContent.h"

using namespace skylane;

namespace {

// The samples of a content clip; a streamed one (music) is decoded whole here for the measurement.
const engine::AudioClip& Whole(const engine::AudioClip& c) {
    // Keyed by clip address and kept until the program ends, so Measure and ExpectSeamless on one
    // music clip decode it once, and the returned reference stays valid.
    static std::map<const engine::AudioClip*, std::shared_ptr<engine::AudioClip>> decoded;
    if (!c.streamed()) return c;
    auto& d = decoded[&c];
    if (!d) d = engine::AudioClip::Load(c.path(), engine::AudioClip::Streaming::Never);
    // A failed decode is recorded but not fatal: the caller gets the original clip back, and the
    // null entry makes the next call try again.
    EXPECT_TRUE(d) << c.path();
    return d ? *d : c;
}

struct Level {
    double peak = 0, rms = 0;
};

// Both figures are fractions of full scale, taken over all channels together.
Level Measure(const engine::AudioClip& clip) {
    const engine::AudioClip& c = Whole(clip);
    Level l;
    double sum = 0;
    for (int16_t s : c.data()) {
        // 16384 becomes 0.5 and -32768 exactly 1. Against the 0.99 limit in the tests, a peak of
        // 32440 passes and 32441 fails.
        double x = s / 32768.0;
        l.peak = std::max(l.peak, std::fabs(x));
        sum += x * x;
    }
    // An empty clip yields 0 instead of dividing by zero, and so fails the callers' lower rms
    // limits.
    l.rms = c.data().empty() ? 0 : std::sqrt(sum / c.data().size());
    return l;
}

// The step across the loop point must look like any other step of the clip (no click).
void ExpectSeamless(const engine::AudioClip& clip) {
    const engine::AudioClip& c = Whole(clip);
    const auto& d = c.data();
    int ch = c.channels();
    size_t frames = c.samples();
    // Samples are interleaved, so frame i of channel k sits at i * ch + k. Channels are checked
    // separately because a click may occur in just one. At least two frames are needed to have a
    // step to compare with.
    for (int k = 0; k < ch; ++k) {
        std::vector<double> steps;
        for (size_t i = 1; i < frames; ++i) steps.push_back(std::fabs(d[i * ch + k] - double(d[(i - 1) * ch + k])));
        // Only the element at the 99% position has to be in place, so a full sort is not needed:
        // with 1000 steps that is index 990. Comparing with the maximum instead would let one
        // sharp attack in the clip hide a click at the join.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        double p99 = steps[steps.size() * 99 / 100];
        // Playback wraps from the last frame to the first, so this is the step heard at the loop
        // point.
        double join = std::fabs(d[k] - double(d[(frames - 1) * ch + k]));
        EXPECT_LE(join, p99) << c.name() << " channel " << k;
    }
}

}  // namespace

TEST(SoundContent, EveryEffectHasLoadedClipsWithValidRanges) {
    LogCapture cap;
    SoundContent content = SoundContent::Load();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(cap.Of(engine::LogLevel::Error).empty()) << cap.Of(engine::LogLevel::Error).front();
    const auto& m = content.manager;
    EXPECT_EQ(m.initialPoolSize, 32);  // a full field of racers plays some 25 sounds at once
    EXPECT_TRUE(m.canGrowPool);
    std::map<GameSound, int> clipsPer;
    std::set<std::string> names;
    for (const auto& e : m.soundList) {
        // Fatal, because the lines below dereference the clip.
        ASSERT_NE(e.audioClip, nullptr) << ToString(e.soundType);
        EXPECT_EQ(e.audioClip->channels(), 1) << e.audioClip->name();
        EXPECT_EQ(e.audioClip->frequency(), 44100);
        EXPECT_GT(e.audioClip->length(), 0.05f);
        EXPECT_LE(e.volumeLow, e.volumeHigh);
        EXPECT_LE(e.pitchLow, e.pitchHigh);
        // Fails for a zero bound or a range that crosses zero: -0.5 to 1 gives -0.5.
        EXPECT_GT(e.pitchLow * e.pitchHigh, 0.f);
        Level l = Measure(*e.audioClip);
        EXPECT_LT(l.peak, 0.99) << e.audioClip->name();  // headroom, never clipped
        EXPECT_GT(l.rms, 0.03) << e.audioClip->name();   // audible, not a near-silent file
        ++clipsPer[e.soundType];
        names.insert(e.audioClip->name());
    }
    int withVariants = 0;
    for (GameSound s : AllGameSounds()) {
        if (s == GameSound::None) {
            // count() looks the type up without inserting it. Below, operator[] adds a 0 for a
            // type that has no entry, which then fails the minimum of 1.
            EXPECT_EQ(clipsPer.count(s), 0u);
            continue;
        }
        EXPECT_GE(clipsPer[s], 1) << ToString(s);
        if (clipsPer[s] >= 2) ++withVariants;
    }
    EXPECT_GE(withVariants, 8);
    EXPECT_EQ(clipsPer[GameSound::GameCoinPickup], 3);
    EXPECT_EQ(clipsPer[GameSound::GameObstacleBreak], 3);
}

TEST(SoundContent, MusicAndLoopsHaveTheirShape) {
    const SoundContent& content = SoundContent::Shared();
    struct Case {
        const char* key;
        int channels;
        float minLength, maxLength;
        bool loop;
    };
    const Case cases[] = {
        {"raceMusic", 2, 30.f, 120.f, true},     {"winnerDanceLoop", 2, 8.f, 60.f, true},
        {"winnerJingle", 2, 1.5f, 8.f, false},   {"loserJingle", 2, 1.5f, 8.f, false},
        {"engineLoop", 1, 0.5f, 10.f, true},     {"forceFieldHum", 1, 0.5f, 10.f, true},
        {"crown", 1, 0.3f, 4.f, false},
    };
    for (const auto& c : cases) {
        auto clip = content.Clip(c.key);
        ASSERT_NE(clip, nullptr) << c.key;
        EXPECT_EQ(clip->channels(), c.channels) << c.key;
        EXPECT_GE(clip->length(), c.minLength) << c.key;
        EXPECT_LE(clip->length(), c.maxLength) << c.key;
        Level l = Measure(*clip);
        EXPECT_LT(l.peak, 0.99) << c.key;
        EXPECT_GT(l.rms, 0.05) << c.key;
        // One-shot clips are left out, since their end never has to meet their start.
        if (c.loop) ExpectSeamless(*clip);
    }
}

TEST(SoundContent, RaceMusicIsNotOneRepeatedBar) {
    // Bars two sections apart differ: the loop has real variation, not one pattern tiled.
    auto clip = SoundContent::Shared().Clip("raceMusic");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->streamed()) << "music is played from the file";
    const auto& d = Whole(*clip).data();
    // A beat is 0.46875 s and a bar 1.875 s, or 82687.5 frames, cut to 82687. By bar 24 the lost
    // halves add up to 12 frames.
    size_t bar = static_cast<size_t>(44100 * 60.0 / 128.0 * 4);  // 128 bpm
    // Rms of the difference between two bars relative to the rms of bar a: 0 means identical.
    // Stepping by 2 reads the first channel of the stereo data. Comparing with bar 24 needs a clip
    // of at least 25 bars, about 47 s.
    auto diff = [&](size_t a, size_t b) {
        double s = 0, e = 0;
        for (size_t i = 0; i < bar * 2; i += 2) {
            double x = d[a * bar * 2 + i], y = d[b * bar * 2 + i];
            s += (x - y) * (x - y);
            e += x * x;
        }
        return std::sqrt(s / e);
    };
    EXPECT_GT(diff(0, 8), 0.3);   // verse vs chorus
    EXPECT_GT(diff(0, 24), 0.3);  // verse vs breakdown
    EXPECT_GT(diff(8, 16), 0.3);
}

TEST(SoundContent, BadEntriesAreReportedWithFileEntryAndField) {
    std::string path = ::testing::TempDir() + "bad_sounds.json";
    {
        // The enclosing block closes the stream, so the text is on disk before Load reads it.
        std::ofstream f(path);
        f << R"({"initialPoolSize": -3, "loggingType": "Loud", "soundList": [
              {"soundType": "GameCoinPickup", "audioClip": "coin_pickup_1.wav", "pitchLow": -1, "pitchHigh": 1},
              {"soundType": "NoSuchSound", "audioClip": "coin_pickup_1.wav"},
              {"soundType": "GameFirework", "audioClip": "../../etc/passwd"},
              {"soundType": "GameFirework", "audioClip": "missing.wav", "volumeLow": "loud"}]})";
    }
    LogCapture cap;
    SoundContent c = SoundContent::Load(path, SoundContent::DefaultClipDir());
    auto errors = cap.Of(engine::LogLevel::Error);
    // Matches part of any recorded error, so the order of the messages does not matter.
    auto has = [&](const std::string& part) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has(path + ": sounds: initialPoolSize: is -3"));
    EXPECT_TRUE(has(path + ": sounds: loggingType: \"Loud\" is not one of"));
    EXPECT_TRUE(has(path + ": soundList[0]: pitchLow: is -1"));
    EXPECT_TRUE(has(path + ": soundList[1]: soundType: \"NoSuchSound\" is not one of"));
    EXPECT_TRUE(has(path + ": soundList[2]: audioClip: clip '../../etc/passwd' did not load"));
    EXPECT_TRUE(has(path + ": soundList[3]: volumeLow: must be a number"));
    ASSERT_EQ(c.manager.soundList.size(), 3u);  // the unknown type is skipped
    EXPECT_EQ(c.manager.initialPoolSize, 10);
    // Indexes here count kept entries, while the messages count entries in the file: with entry 1
    // dropped, file entries 2 and 3 are soundList[1] and [2].
    EXPECT_FLOAT_EQ(c.manager.soundList[0].pitchLow, 1.f);
    EXPECT_NE(c.manager.soundList[0].audioClip, nullptr);
    EXPECT_EQ(c.manager.soundList[1].audioClip, nullptr);  // never read outside the sounds folder
    EXPECT_EQ(c.manager.soundList[2].audioClip, nullptr);
}

TEST(SoundContent, DamagedValuesAreErrorsNamingFileEntryAndField) {
    const std::string original = damaged::ReadText(SoundContent::DefaultContentPath());
    // Each case damages one place in the shipped JSON, so the rest of the file stays valid. The
    // list of 257 elements is one over the limit.
    const damaged::Damage cases[] = {
        {"/soundList/0/volumeHigh", "50", "soundList[0]: volumeHigh: is 50, must lie in 0..1"},
        {"/soundList/0/volumeLow", "1e400", "soundList[0]: volumeLow: number beyond the range"},
        {"/soundList/0/audioClip", "", "soundList[0]: audioClip: is missing"},
        {"/soundList/0/pitchLow", "1.5", "soundList[0]: pitchLow: is 1.5, above pitchHigh"},
        {"/soundList/0/pitchHihg", "1", "soundList[0]: pitchHihg: is not a known field"},
        {"/initialPoolSize", "2000000000", "sounds: initialPoolSize: is 2000000000, must lie in 0..64"},
        {"/clips/raceMusic", "7", "clips: raceMusic: must be a string"},
        {"/soundList", damaged::Repeat(R"({"soundType": "GameFirework", "audioClip": "crown_1.wav"})", 257),
         "sounds: soundList: holds 257 elements, at most 256"},
    };
    for (const auto& d : cases) {
        // Created anew for each case and before Load, so errors from an earlier case cannot
        // satisfy this one.
        damaged::Errors log;
        const std::string path = damaged::Write("sounds.json", damaged::Apply(original, d));
        // The JSON comes from the temp folder but clips still come from the shipped one, so
        // undamaged entries can find their files.
        SoundContent c = SoundContent::Load(path, SoundContent::DefaultClipDir());
        EXPECT_TRUE(log.Has(path, d.message)) << d.message << "\n" << log.All();
        // Reporting is not enough: a rejected value such as volume 50 must not reach the kept
        // entries either. An empty list passes.
        for (const SoundEntity& e : c.manager.soundList) {
            EXPECT_LE(e.volumeHigh, 1.f);
            EXPECT_LE(e.pitchLow, e.pitchHigh);
            EXPECT_GT(e.pitchLow, 0.f);
        }
    }
}
