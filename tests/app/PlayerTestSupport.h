#pragma once

#include "FileListTestSupport.h"

#include "Effect/PlayerWidget.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "playback/GlVideoRenderer/IVideoPlaybackWindow.h"
#include "support/EventWait.h"
#include "support/MediaFixture.h"
#include "support/TestPattern.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Zelmar {
namespace PlayerTest {

// The player's tests play through SDL without a sound card.
inline void UseDummyAudio()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// MP4 at the source's own size, so both views show the pattern as the file has it.
inline Conf::IPresetPtr Mp4SamePreset()
{
    return FileListTest::PresetFromJson(R"({"$$ID$$": "mp4_h264_same", "$$NAME$$": "MP4 same", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mp4", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264", "encoder": "libx264", "bitrate": 1000000,
         "bitrateMode": "cbr"}},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "aac", "encoder": "aac", "bitrate": 128000,
         "bitrateMode": "cbr"}}]}})");
}

// The list as the player sees it: items by uid.
class ItemSource : public IDataItemSourceChangeable {
public:
    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override
    {
        const auto found = m_items.find(uid);
        return found == m_items.end() ? nullptr : found->second;
    }
    void NotifyItemChanged(std::uint32_t uid) override
    {
        if (onChanged) {
            onChanged(uid);
        }
    }
    // Told of every change the list hears of.
    std::function<void(std::uint32_t)> onChanged;

    // An analysed item of the file; its uid.
    std::uint32_t Add(const std::string& path, Conf::IPresetPtr preset = Mp4SamePreset())
    {
        auto item = std::make_shared<DataItem>(ioPath(path), preset);
        try {
            item->ExtractStreamsInfo();
        } catch (const std::exception&) {
        }
        m_items[item->GetUid()] = item;
        return item->GetUid();
    }
    void Remove(std::uint32_t uid) { m_items.erase(uid); }

private:
    std::map<std::uint32_t, std::shared_ptr<DataItem>> m_items;
};

// Runs the event loop until the condition holds or the time is up.
// Puts the controller's pictures and controls into the editor's player window, as the editor does
// when it opens.
inline void ShowIn(PlayerController& controller, PlayerWidget& window)
{
    controller.SetParentFrame(window.GetPlayerStackedWidget());
    controller.SetControlPanel(window.GetPlaybackControlPanel());
    controller.Initialize();
}

// Suites that play clips they make: the sound goes nowhere, and the clips last as long as the suite.
class PlayingSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
    }
    static void TearDownTestSuite() { media.reset(); }

    inline static std::unique_ptr<Zelmar::Test::MediaFixture> media;
};

// The same, for suites that need just one ordinary clip.
class OneClipSuite : public PlayingSuite {
protected:
    static void SetUpTestSuite()
    {
        PlayingSuite::SetUpTestSuite();
        clip = media->Make(Zelmar::Test::VideoSpec());
    }

    inline static std::string clip;
};

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return Test::ProcessEventsUntil(condition, timeoutMs, 10, 2);
}

// The frame number painted in the picture the video window holds now; -1 for none.
inline int ShownFrameNumber(Player::IVideoPlaybackWindow* window)
{
    if (!window) {
        return -1;
    }
    const Player::PlayerRenderer::Picture picture = window->GetRenderer()->Take();
    return picture.frame ? Test::TestPattern::FrameNumberOf(picture.frame->ToImage()) : -1;
}

} // namespace PlayerTest
} // namespace Zelmar
