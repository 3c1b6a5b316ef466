#include "MainWindow/MainForm.h"
#include "Utils/HotkeyManagerInstance.h"

#include "base/AppPaths/AppLocations.h"
#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertySerializer.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <set>
#include <string>

using namespace Zelmar;

namespace {

// The shortcut file the program ships, read the way the window's mediator reads it.
Core::Property ShippedHotkeys()
{
    const std::string path = (Core::AppLocations::GetLocations().GetApplicationFolder() / "Hotkeys.json").ToUtf8();
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path;
    Core::Property tree;
    Core::PropertySerializer::Deserialize(
        tree, Core::DataInputString::Create(file.readAll().toStdString()), Core::PropertySerializer::FORMAT_JSON);
    return tree;
}

// The real main window with the shared hotkey manager serving it, shown and active.
class MainWindowHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(1000, 700);
        form.installEventFilter(manager.get());
        manager->InitHotkeysFromQWidget(&form);
        manager->Enable(true);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        list = form.findChild<QListView*>(QStringLiteral("files"));
        ASSERT_NE(list, nullptr);
    }

    TranscoderModel model;
    MainForm form { model, nullptr };
    std::shared_ptr<App::HotkeyManager> manager = Ostrel::GetHotkeyManager();
    QListView* list = nullptr;
};

} // namespace

TEST_F(MainWindowHotkeysTest, TheShippedFileNamesOnlyKnownCommandsAndLoadsWhole)
{
    const Core::Property tree = ShippedHotkeys();
    ASSERT_GT(tree.Count(), 0u);
    ASSERT_NO_THROW(manager->SetHotkeys(tree, false));
    // Commands that windows other than this one register (the player's full-screen exit).
    const std::set<std::string> elsewhere { "ExitFullscreen" };
    for (const Core::Property& entry : tree) {
        const std::string id = entry.Child("actionId").GetString();
        if (elsewhere.count(id) == 0) {
            EXPECT_FALSE(manager->GetName(id).isEmpty()) << "the window has no command " << id;
        }
        EXPECT_EQ(manager->GetSequences(id),
            App::HotkeyManager::ParseSequences(QString::fromStdString(entry.Child("hotkey").GetString())))
            << id;
    }
}

namespace {

struct WindowKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* signal;
    int runs;
};

void PrintTo(const WindowKeyCase& value, std::ostream* os)
{
    *os << value.name;
}

class MainWindowKeyTest : public MainWindowHotkeysTest, public ::testing::WithParamInterface<WindowKeyCase> { };

} // namespace

// The keys work with the focus in the file list; Convert, offered twice (the action and the
// CONVERT button), is off while there is nothing to convert. (With files it runs once: the
// end-to-end test counts the batches a Ctrl+F5 starts.)
TEST_P(MainWindowKeyTest, TheKeyRunsTheWindowsCommandWhenItIsOn)
{
    const int index = form.metaObject()->indexOfSignal(GetParam().signal);
    ASSERT_GE(index, 0) << GetParam().signal;
    QSignalSpy emitted(&form, form.metaObject()->method(index));
    list->setFocus();
    QTest::keyClick(list, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(emitted.count(), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Keys, MainWindowKeyTest,
    ::testing::Values(
        WindowKeyCase { "ConvertWithEmptyList", Qt::Key_F5, Qt::ControlModifier, "ConvertStartClicked()", 0 },
        WindowKeyCase { "Remove", Qt::Key_Delete, Qt::NoModifier, "RemoveSelectedFilesClicked()", 1 },
        WindowKeyCase { "Duplicate", Qt::Key_D, Qt::ControlModifier, "DuplicateRowsTriggered()", 1 },
        WindowKeyCase { "RemoveAll", Qt::Key_Delete, Qt::ShiftModifier, "RemoveAllFilesClicked(bool)", 1 }),
    [](const ::testing::TestParamInfo<WindowKeyCase>& info) { return std::string(info.param.name); });
