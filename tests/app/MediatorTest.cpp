/*
 * Checks two things a Mediator does around start-up: laying the user's shortcut file over the
 * default keys, and announcing once that the application has started. A hotkey case writes its
 * Hotkeys.json, or none, into a temporary folder, has a new mediator load it, then reads the keys
 * of Convert from the shared hotkey manager and the errors from a captured log. The start test
 * shows the form twice, pumping events in between, and counts the signal.
 */
#include "Mediators/Mediator.h"

#include "FileListTestSupport.h"
#include "MainWindow/MainForm.h"
#include "Utils/HotkeyManagerInstance.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/LogCapture.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace Zelmar;

namespace {

struct HotkeyFileCase {
    const char* name;
    const char* content; // null: no file
    int contentLength; // -1: up to the first NUL
    const char* convertKeys; // the keys of Convert afterwards
    const char* errorLine; // the start of the ERROR line logged, "" for none
};

class MediatorHotkeyTest : public ::testing::TestWithParam<HotkeyFileCase> {
protected:
    TranscoderModel core;
    MainForm form { core, nullptr };
};

TEST_P(MediatorHotkeyTest, TheShortcutFileOverridesTheDefaultsOrLeavesThem)
{
    // The hotkey manager is reached through a global function, so a case must not inherit keys
    // from the one before: Missing follows two cases that set F9 and still expects Ctrl+F5.
    Mediator mediator(&form, core, nullptr, ioPath(), nullptr, nullptr);
    QTemporaryDir folder;
    const HotkeyFileCase& c = GetParam();
    if (c.content) {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("Hotkeys.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The case with a NUL inside gives its length, as qstrlen would stop there and the garbage
        // would not reach the file.
        file.write(c.content, c.contentLength < 0 ? qstrlen(c.content) : c.contentLength);
    }
    TestSupport::LogCapture log;
    mediator.LoadHotkeys(folder.path());

    const QList<QKeySequence> keys = Ostrel::GetHotkeyManager()->GetSequences("Convert");
    QStringList shown;
    for (const QKeySequence& key : keys) {
        shown << key.toString(QKeySequence::PortableText);
    }
    EXPECT_EQ(shown.join(QStringLiteral("; ")), QString::fromLatin1(c.convertKeys));
    bool logged = false;
    for (const auto& line : log.Lines()) {
        // This is a "starts with" test. An empty errorLine matches any ERROR line, so the cases
        // that expect none fail on whatever error is logged.
        if (line.severity == google::GLOG_ERROR && line.text.rfind(c.errorLine, 0) == 0) {
            logged = true;
        }
    }
    EXPECT_EQ(logged, *c.errorLine != '\0');
}

// The text after a NUL byte is not read.
const char WithNul[] = "{\"Hotkeys\": [{\"actionId\": \"Convert\", \"hotkey\": \"F9\"}]}\0 garbage {";

INSTANTIATE_TEST_SUITE_P(Files, MediatorHotkeyTest,
    ::testing::Values(
        HotkeyFileCase { "Replaces", R"({"Hotkeys": [{"actionId": "Convert", "hotkey": "F9"}]})", -1, "F9", "" },
        HotkeyFileCase { "StopsAtNul", WithNul, int(sizeof(WithNul) - 1), "F9", "" },
        HotkeyFileCase { "Missing", nullptr, 0, "Ctrl+F5", "Can not load hotkeys from the Hotkeys.json file" },
        HotkeyFileCase { "Broken", "{\"Hotkeys\": [", -1, "Ctrl+F5",
            "Failed to load hotkeys from the Hotkeys.json file, reason: " }),
    [](const ::testing::TestParamInfo<HotkeyFileCase>& info) { return std::string(info.param.name); });

TEST(MediatorStart, TheFirstShowAnnouncesTheStartEvenWithNothingQueued)
{
    TranscoderModel core;
    MainForm form(core, nullptr);
    Mediator mediator(&form, core, nullptr, ioPath(), nullptr, nullptr);
    int started = 0;
    QObject::connect(&mediator, &Mediator::ApplicationStarted, [&] { ++started; });
    form.show();
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return started > 0; }));
    form.hide();
    form.show();
    // Gives a second announcement the time to arrive before the count is read.
    FileListTest::Pump();
    EXPECT_EQ(started, 1) << "only the first show starts the application";
}

} // namespace
