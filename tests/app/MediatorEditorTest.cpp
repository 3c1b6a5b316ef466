// The editor window and its player are made when the window first asks for them, not at every
// start: what the window relies on before then, and that the first request is served in full.

#include "AnsweringForm.h"
#include "Constants/EffectKeys.h"
#include "Effect/PlayerWidget.h"
#include "FileList/MediaFileListModel.h"
#include "FileListTestSupport.h"
#include "MainWindow/MainForm.h"
#include "Mediators/Mediator.h"
#include "Mediators/PlayerMediator.h"
#include "Mediators/TranscoderMediator.h"
#include "PlayerTestSupport.h"
#include "Utils/HotkeyManagerInstance.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/FileMediaFixture.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

namespace {

int EditorWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        count += qobject_cast<PlayerWidget*>(widget) ? 1 : 0;
    }
    return count;
}

class MediatorEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PlayerTest::UseDummyAudio(); }

    void SetUp() override { mediator = std::make_unique<Mediator>(&form, core, nullptr, ioPath(), nullptr, nullptr); }
    void TearDown() override { mediator.reset(); }

    // The clip listed and analysed; its uid.
    uint32_t ListedClip()
    {
        form.AddFiles({ QString::fromStdString(Zelmar::Test::Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
        EXPECT_TRUE(PumpUntil([&] { return core.GetItemCount() == 1 && core.GetNotReadyItems().empty(); }, 20000));
        const auto item = core.GetItemByIndex(0);
        return item ? item->GetUid() : 0;
    }

    TranscoderModel core;
    MainWindowTest::AnsweringForm form { core };
    std::unique_ptr<Mediator> mediator;
};

// Opened from the row (or the Edit menu), the first time: built, on the row's item, and shown.
// The player's request, after it, reaches the same window.
TEST_F(MediatorEditorTest, TheFirstRequestBuildsTheEditorAndOpensItOnTheCurrentItem)
{
    EXPECT_EQ(mediator->GetPlayerMediator(), nullptr);
    EXPECT_EQ(EditorWindows(), 0);
    const uint32_t uid = ListedClip();
    ASSERT_NE(uid, 0u);
    form.SetCurrentItemUid(uid);
    emit form.ShowEditor();
    PlayerMediator* player = mediator->GetPlayerMediator();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetCurrentItemUid(), uid);
    ASSERT_NE(player->GetPlayerWidget(), nullptr);
    EXPECT_TRUE(player->GetPlayerWidget()->isVisible());
    EXPECT_FALSE(player->GetActiveToolId().empty()) << "the editor opened on no tool";
    player->GetPlayerWidget()->hide();

    emit form.ShowPlayer();
    EXPECT_EQ(mediator->GetPlayerMediator(), player);
    EXPECT_EQ(EditorWindows(), 1);
    EXPECT_TRUE(player->GetPlayerWidget()->isVisible());
    player->GetPlayerWidget()->hide();
}

// "Boost Volume" of a quiet row is a first request too: the audio tool on that row's file.
TEST_F(MediatorEditorTest, TheRowsBoostVolumeBuildsTheEditorOnItsAudioTool)
{
    const uint32_t uid = ListedClip();
    ASSERT_NE(uid, 0u);
    emit mediator->GetTranscoderMediator()->GetListModel()->OpenAudioEditorForItem(uid);
    PlayerMediator* player = mediator->GetPlayerMediator();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetCurrentItemUid(), uid);
    EXPECT_EQ(player->GetActiveToolId(), Ostrel::EffectKeys::GUI_EFFECT_ADJUST_AUDIO);
    player->GetPlayerWidget()->hide();
}

// Before the editor exists, a removed row still stops being the window's current item.
TEST_F(MediatorEditorTest, ARowRemovedBeforeTheEditorIsBuiltLeavesTheWindowsCurrentItem)
{
    form.SetCurrentItemUid(7);
    emit form.WidgetModelItemRemoved(7);
    EXPECT_EQ(form.GetCurrentItemUid(), 0xFFFFFFFFu);
    EXPECT_EQ(mediator->GetPlayerMediator(), nullptr);
}

// The user's shortcut file is read at the start; the editor's keys, made later, still follow it.
TEST_F(MediatorEditorTest, TheEditorsKeysMadeLaterFollowTheShortcutFile)
{
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("Hotkeys.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"Hotkeys": [{"actionId": "ExitFullscreen", "hotkey": "F11"}]})");
    file.close();
    mediator->LoadHotkeys(folder.path());
    mediator->EnsurePlayerMediator();
    const QList<QKeySequence> keys = Ostrel::GetHotkeyManager()->GetSequences("ExitFullscreen");
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.front().toString(QKeySequence::PortableText), QStringLiteral("F11"));
}

} // namespace
