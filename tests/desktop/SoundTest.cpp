// The sounds of audio sources, without a window or an audio device: what the scene's sources
// record becomes voices of the mixer, and the mixer's output follows their volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/backends/desktop/DesktopBackend.h"
#include "platform/backends/desktop/SoundMixer.h"
#include "platform/render/AudioSource.h"
#include "support/TestWorld.h"

namespace {

using Platform::AudioSourceWatcher;
using Platform::SoundMixer;

// Plays clips through scene sources or straight on a mixer, and judges the sound by the voices the
// mixer holds and by the largest absolute sample in a mixed buffer, which this helper returns. In
// the first test a watcher is shown the live sources once a frame and passes the plays it finds to
// the mixer. Mixing moves the voices on, so each peak reading uses up part of a sound and the
// order of the readings matters. The last test is separate: it converts window points to screen
// points and back.
int Peak(SoundMixer& mixer, int samples) {
    std::vector<int16_t> out(static_cast<size_t>(samples));
    mixer.Mix(out.data(), samples);
    int peak = 0;
    // Widened to int first, so that -32768 gives 32768, which an int16_t cannot hold.
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The live sources of the world, as the renderer's walk finds them.
std::vector<Engine::AudioSource*> LiveSources(Engine::World& world) {
    std::vector<Engine::AudioSource*> live;
    for (Engine::AudioSource* s : world.FindObjectsOfType<Engine::AudioSource>())
        if (s->IsActiveAndEnabled()) live.push_back(s);
    return live;
}

TEST(DesktopSound, RecordedPlaysSoundOnlyFromLiveUnmutedSourcesAtTheirVolume) {
    struct Case {
        const char* name;
        std::function<void(Engine::AudioSource&)> before;  // before the play
        std::function<void(Engine::AudioSource&)> after;   // after it, before the frame is looked at
        bool sounds;
    };
    // In the last case `before` disables the source, so the second frame's list leaves it out. The
    // play is made while it is off, and `after` enables it before the third frame looks. The
    // source is live again by then, yet its play has to stay silent.
    const std::vector<Case> cases = {
        {"a live source", {}, {}, true},
        {"a muted source", [](Engine::AudioSource& s) { s.SetMute(true); }, {}, false},
        {"the listener at volume 0",
         [](Engine::AudioSource&) { Engine::AudioListener::SetVolume(0); },
         {},
         false},
        {"the listener paused",
         [](Engine::AudioSource&) { Engine::AudioListener::SetPause(true); },
         {},
         false},
        {"a play made while the source was off, which then comes back",
         [](Engine::AudioSource& s) { s.SetEnabled(false); },
         [](Engine::AudioSource& s) { s.SetEnabled(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestWorld world;
        auto* source = world.CreateGameObject("Speaker")->AddComponent<Engine::AudioSource>();
        // Keeps the source from starting a sound by itself, so that what is heard comes from the
        // PlayOneShot below.
        source->SetPlayOnAwake(false);
        AudioSourceWatcher watcher;
        SoundMixer mixer;
        // The world steps first, so the watcher gets the frame number and the live sources as they
        // stand after that step.
        auto frame = [&] {
            world.RunFrames(1);
            watcher.Frame(
                LiveSources(world), Engine::Time::FrameCount(),
                [&](std::string_view clip, float volume) { mixer.Play(SoundMixer::SoundFor(clip), volume); });
        };
        frame();  // the watcher has met the source
        if (c.before) c.before(*source);
        frame();
        source->PlayOneShot("pop_bubble");
        if (c.after) c.after(*source);
        frame();
        // The voices are counted before Peak, because mixing 2048 samples could end a short one.
        EXPECT_EQ(mixer.SoundingVoices() > 0, c.sounds);
        EXPECT_EQ(Peak(mixer, 2048) > 0, c.sounds);
        frame();
        EXPECT_EQ(mixer.SoundingVoices() > 0, c.sounds) << "one play makes one sound, not one a frame";
    }
}

TEST(DesktopSound, TheMixFollowsTheVolumeAndEnds) {
    // Two mixers play the same sound from its start, so both peaks cover the same 1024 samples and
    // only the volume differs.
    SoundMixer full, half;
    full.Play(SoundMixer::Sound::Blip, 1.0f);
    half.Play(SoundMixer::Sound::Blip, 0.5f);
    const int loud = Peak(full, 1024), quiet = Peak(half, 1024);
    // Keeps the ratio meaningful: with a peak above 1000, rounding a sample by one step shifts it
    // by less than 0.001, far inside the 0.02 allowed.
    ASSERT_GT(loud, 1000);
    EXPECT_NEAR(static_cast<double>(quiet) / loud, 0.5, 0.02);
    const int length = static_cast<int>(full.Samples(SoundMixer::Sound::Blip).size());
    // Called for its effect on the mixer, not its result: 1024 samples are already mixed, and a
    // full length more uses up the rest.
    Peak(full, length);  // past the end of the sound
    EXPECT_EQ(full.SoundingVoices(), 0);
    EXPECT_EQ(Peak(full, 256), 0);
}

TEST(DesktopSound, ClipNamesPickTheSound) {
    // The first entry spells out std::pair because the element type is deduced from it; the bare
    // braces after it could not supply one.
    for (auto [clip, sound] : {std::pair{"PopIt_Bubble", SoundMixer::Sound::Pop},
                               {"click", SoundMixer::Sound::Pop},
                               {"ui_button", SoundMixer::Sound::Blip},
                               {"", SoundMixer::Sound::Blip}})
        EXPECT_EQ(SoundMixer::SoundFor(clip), sound) << clip;
}

TEST(DesktopPointer, WindowPointsBecomeScreenPixelsFromTheBottomLeftAndBack) {
    struct Case {
        float x, y;
        int windowW, windowH, pixelW, pixelH;
        Engine::Vector2 screen;
    };
    // The expected values are the centres of window points, scaled to pixels with y turned over.
    // In the third case x is (100 + 0.5) * 2 = 201 and y is 1600 - (200 + 0.5) * 2 = 1199.
    for (const Case& c :
         {Case{0, 0, 400, 800, 400, 800, {0.5f, 799.5f}},       // top left pixel
          Case{399, 799, 400, 800, 400, 800, {399.5f, 0.5f}},   // bottom right pixel
          Case{100, 200, 400, 800, 800, 1600, {201, 1199}}}) {  // a display at twice the density
        const Engine::Vector2 p =
            Platform::DesktopBackend::ToScreenPoint(c.x, c.y, c.windowW, c.windowH, c.pixelW, c.pixelH);
        EXPECT_FLOAT_EQ(p.x, c.screen.x);
        EXPECT_FLOAT_EQ(p.y, c.screen.y);
        // No case expects -1, so a conversion that left these untouched would fail.
        int x = -1, y = -1;
        Platform::DesktopBackend::ToWindowPoint(p, c.windowW, c.windowH, c.pixelW, c.pixelH, x, y);
        EXPECT_EQ(x, static_cast<int>(c.x));
        EXPECT_EQ(y, static_cast<int>(c.y));
    }
}

}  // namespace
