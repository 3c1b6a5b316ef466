/*
 * Checks the sink's clock and buffer level by writing silence with known timestamps, sleeping for
 * real time and comparing the two readings in microseconds. SDL's dummy driver stands in for a
 * sound card. Upper bounds leave slack for slow machines, while lower bounds follow from the time
 * slept or written. The opening test stays outside the fixture because it needs a process in which
 * SDL has not been loaded yet.
 */
#include "playback/SdlAudioOutput/SdlAudioRenderer.h"
#include "base/RefCount/RefCountImpl.h"
#include "playback/SdlAudioOutput/IAudioOutputDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <thread>

using namespace Zelmar;
using namespace Zelmar::Player;
using namespace std::chrono_literals;

namespace {

Proc::ViewSamplesPtr Silence(avTime time, avTime duration)
{
    // Multiplies before dividing, so durations under a second are not lost; a part of a frame is
    // dropped. One frame holds a sample for each channel, hence the product below.
    const size_t frames = size_t(duration * Proc::ViewSamples::SAMPLE_RATE / AV_TIME_SECOND);
    return Proc::ViewSamples::Create(time, std::vector<float>(frames * Proc::ViewSamples::CHANNELS, 0.0f));
}

// Without a sound card (as here) the sink still keeps the time that real sound would take.
class SdlAudioRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be set before SDL starts its audio; the last argument replaces a value already in
        // the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = CreateAudioOutputDevice();
        sink = device->GetAudioRenderer();
        ASSERT_TRUE(sink->Open());
    }

    std::shared_ptr<IAudioOutputDevice> device;
    IAudioRendererPtr sink;
};

TEST_F(SdlAudioRendererTest, TheClockRunsAtTheSpeedOfSoundOnlyWhileUnpaused)
{
    EXPECT_FALSE(sink->GetPlayingTime()) << "nothing written, no time";
    sink->Write(*Silence(5 * AV_TIME_SECOND, AV_TIME_SECOND));
    // The clock counts from the timestamp of the written sound, not from zero.
    EXPECT_EQ(*sink->GetPlayingTime(), 5 * AV_TIME_SECOND) << "paused, nothing is heard yet";

    sink->SetPaused(false);
    std::this_thread::sleep_for(300ms);
    sink->SetPaused(true);
    // If the clock stands at 5310000, heard is 310000 and 690000 must remain buffered. Both
    // readings can be compared exactly because the sink is paused.
    const avTime heard = *sink->GetPlayingTime() - 5 * AV_TIME_SECOND;
    // At least the time slept; more only by what a loaded machine adds to the sleep.
    EXPECT_GE(heard, 300000);
    EXPECT_LT(heard, 450000);
    EXPECT_EQ(sink->GetBufferedDuration(), AV_TIME_SECOND - heard);

    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(*sink->GetPlayingTime() - 5 * AV_TIME_SECOND, heard) << "the clock moved while paused";

    sink->Flush();
    EXPECT_FALSE(sink->GetPlayingTime());
    EXPECT_EQ(sink->GetBufferedDuration(), 0);
}

TEST_F(SdlAudioRendererTest, SoundThatRanDryIsNotCaughtUpOn)
{
    sink->SetPaused(false);
    // 50 ms of sound against 200 ms of sleep leaves about 150 ms with nothing to play.
    sink->Write(*Silence(0, 50000));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sink->GetBufferedDuration(), 0);
    // The next sound is all still to be heard, not swallowed for the silence before it.
    sink->Write(*Silence(50000, 500000));
    // Charging those 150 ms to the new sound would leave only 350000 here.
    EXPECT_GT(sink->GetBufferedDuration(), 400000);
    EXPECT_GT(*sink->GetPlayingTime(), 0);
    // The new sound starts at 50000, whereas a clock that ran on through the gap would be near
    // 200000.
    EXPECT_LT(*sink->GetPlayingTime(), 150000);
}

bool SdlMapped()
{
    // RTLD_NOLOAD yields a handle only if the library is already mapped, so asking does not load
    // it.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (library) {
        // A successful dlopen adds a reference even with RTLD_NOLOAD; it is given back here.
        dlclose(library);
    }
    return library != nullptr;
}

// Every start of the program makes a player; its sound library and device wait for its first sound.
TEST(SdlAudioRendererOpening, TheSoundLibraryIsMappedWithTheFirstSoundNotWithTheOpening)
{
    if (SdlMapped()) {
        GTEST_SKIP() << "an earlier test of this process has loaded SDL";
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::shared_ptr<IAudioOutputDevice> device = CreateAudioOutputDevice();
    const IAudioRendererPtr sink = device->GetAudioRenderer();
    ASSERT_TRUE(sink->Open());
    // Asked before there is any sound, so the sink has to remember it until the first Write.
    sink->SetPaused(false);
    EXPECT_FALSE(SdlMapped()) << "opened and playing, but no sound has come yet";
    sink->Write(*Silence(0, 500000));
    EXPECT_TRUE(SdlMapped());
    std::this_thread::sleep_for(100ms);
    // About 400000 should be left after 100 ms; a sink still paused would show the full 500000.
    EXPECT_LT(sink->GetBufferedDuration(), 450000) << "the first sound is heard at once: playing was asked before it";
    EXPECT_GT(*sink->GetPlayingTime(), 0);
}

TEST_F(SdlAudioRendererTest, TheVolumeIsKeptWithinItsRange)
{
    IVolumeControl& volume = device->GetVolumeControl();
    EXPECT_EQ(volume.GetVolume(), 100);
    volume.SetVolume(35);
    EXPECT_EQ(volume.GetVolume(), 35);
    // Values outside 0 to 100 are clamped to the nearer end, not refused.
    volume.SetVolume(250);
    EXPECT_EQ(volume.GetVolume(), 100);
    volume.SetVolume(-5);
    EXPECT_EQ(volume.GetVolume(), 0);
}

} // namespace
