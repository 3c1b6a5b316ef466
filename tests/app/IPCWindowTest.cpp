// Another program (the peer test client, a process of its own) drives this one's window through
// the endpoint: files it hands over end up in the file list, and the preset browser's tab follows
// its request.

#include "IPCTestSupport.h"

#include "FileList/MediaFileListModel.h"
#include "FileListTestSupport.h"
#include "IPC/FileStorageHolder.h"
#include "IPC/FileStorageProxy.h"
#include "IPC/FileStorageStub.h"
#include "IPC/ReceivedFilesAdder.h"
#include "MainWindow/MainForm.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Presets/PresetsTabSwitcher.h"
#include "Presets/PresetsWidget.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/FreshProcess.h"
#include "support/MediaFixture.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Zelmar;
using namespace Zelmar::IpcTest;
using namespace Zelmar::FileListTest;

namespace {

// The fixture is built on the first call and shared by the tests that run in this process, so a
// skipped run never builds it.
Zelmar::Test::MediaFixture& Media()
{
    static Zelmar::Test::MediaFixture fixture;
    return fixture;
}

class IPCWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef OSTREL_IPC_TEST_CLIENT
        // Skipping returns from SetUp at once, which leaves the controller, storage, adder and
        // mediator null. TearDown still runs after that, hence its null checks.
        GTEST_SKIP() << "the peer test client was not built";
#endif
        ASSERT_TRUE(folder.isValid());
        mediator = std::make_unique<Mediator>(&form, core, nullptr, ioPath(), nullptr, nullptr);
        controller = std::make_shared<Ostrel::IPCController>(managers.customization, managers.lookAndFeel,
            managers.links, nullptr, nullptr, App::CreateApplicationRegistryProvider(App::ParsingOptions {}));
        storage = std::make_shared<Ostrel::FileStorageProxy>(
            controller, managers.customization, managers.lookAndFeel, nullptr);
        presets = std::make_shared<PresetsTabSwitcher>(form.GetPresetsPanel());
        controller->SetPresetsController(presets);
        // QPointer turns null when the form is destroyed, so the callback held by the adder cannot
        // reach a deleted window.
        QPointer<MainForm> window(&form);
        adder = std::make_unique<Ostrel::ReceivedFilesAdder>([window](const QStringList& paths) {
            if (window) {
                window->AddFiles(paths);
            }
        });
        storage->AddObserver(adder.get());
        // The endpoint starts last, when the tab switcher and the observer are already in place,
        // so a peer's first request finds both connected.
        StartOnOwnSocket(*controller, folder);
    }

    // Takes things down in the reverse of their use: the endpoint stops first so no new request
    // comes in, then the observer is unregistered while it still exists, since the storage was
    // given a bare pointer to it. The mediator goes while the form and core it was built on are
    // still alive.
    void TearDown() override
    {
        if (controller) {
            controller->StopCommunication();
        }
        if (storage && adder) {
            storage->RemoveObserver(adder.get());
        }
        adder.reset();
        mediator.reset();
    }

    // Runs the peer without blocking this (GUI) thread, as a real program would meet it.
    int RunPeer(const QStringList& arguments, QByteArray* output = nullptr)
    {
#ifdef OSTREL_IPC_TEST_CLIENT
        QProcess peer;
        // Error output joins standard output, so the tests find the peer's text whichever channel
        // it was written to.
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(QStringLiteral(OSTREL_IPC_TEST_CLIENT),
            QStringList { controller->GetProtocol()->GetServerName(), QStringLiteral("1.0.0.0") } + arguments);
        EXPECT_TRUE(ProcessEventsUntil([&] { return peer.state() == QProcess::NotRunning; }, 20000));
        // Each run replaces the whole content, so a caller can pass the same array to several runs
        // and never match text left by an earlier one.
        if (output) {
            *output = peer.readAll();
        }
        // A crashed peer has no exit code worth comparing, so it becomes -1, which differs from
        // both codes the tests expect, 0 and 2.
        return peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -1;
#else
        Q_UNUSED(arguments);
        Q_UNUSED(output);
        return -1;
#endif
    }

    // The model is reached through the mediator, so this must not be called after TearDown has
    // reset it.
    MediaFileListModel* List() const
    {
        return mediator->GetTranscoderMediator()->GetListModel();
    }

    QTemporaryDir folder;
    Managers managers;
    TranscoderModel core;
    // Declared after core because the form is constructed from it; members are built in order of
    // declaration and destroyed in reverse.
    MainForm form { core, nullptr };
    std::unique_ptr<Mediator> mediator;
    std::shared_ptr<Ostrel::IPCController> controller;
    std::shared_ptr<Ostrel::FileStorageProxy> storage;
    std::shared_ptr<PresetsTabSwitcher> presets;
    std::unique_ptr<Ostrel::ReceivedFilesAdder> adder;
};

// Separates three answers of the peer run: exit code 0 says the call went through, accepted=1 that
// the command was taken, and result whether what was sent could be added. A file that is turned
// down changes the result alone.
TEST_F(IPCWindowTest, FilesFromAnotherProgramReachTheListAndWhatIsNoMediaIsLeftOutAndAnsweredFalse)
{
    const QString clip = QString::fromStdString(Media().Path(Zelmar::Test::Clip::Mp4H264Aac));
    const QString audio = QString::fromStdString(Media().Path(Zelmar::Test::Clip::Mp3));
    const QString missing = folder.filePath(QStringLiteral("never-written.mp4"));
    // The name has a media extension but the content is plain text, so the file has to be refused
    // for what is in it.
    QFile notes(folder.filePath(QStringLiteral("notes.mkv")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("a shopping list, not a film\n");
    notes.close();

    QByteArray output;
    ASSERT_EQ(RunPeer({ QStringLiteral("OnAddFiles"), clip }, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("accepted=1 result=1")) << output.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 1; }, 20000));

    // What did not reach the list is an error to the peer, and no "Cannot Open" row appears.
    for (const QString& sent : { notes.fileName(), missing, QString(), audio + QLatin1Char(';') + missing }) {
        // The last value sent holds two paths separated by a semicolon, one good and one missing.
        // It is answered with result=0 although the audio file is still added.
        ASSERT_EQ(RunPeer({ QStringLiteral("OnAddFiles"), sent }, &output), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("accepted=1 result=0")) << sent.toStdString() << ": " << output.toStdString();
    }
    // Two rows are expected: the clip from the first call and the audio file from the mixed one.
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2; }, 20000));
    // The wait above ends the moment the second row appears; pumping once more gives an unwanted
    // third row the chance to show before the final count.
    Pump();
    EXPECT_EQ(List()->rowCount(), 2) << "the audio file of the mixed call came; the text file did not";
}

// The switcher and the widget have separate tab enums, so both are checked after each switch. The
// peer's name PhotoTab corresponds to ImagesTab in both.
TEST_F(IPCWindowTest, AnotherProgramSwitchesThePresetTabAndHearsOfAnUnknownOne)
{
    QByteArray output;
    ASSERT_EQ(RunPeer({ QStringLiteral("OnSwitchPresetTab"), QStringLiteral("AudioTab") }, &output), 0);
    EXPECT_TRUE(output.contains("accepted=1 result=1")) << output.toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return presets->GetCurrentTab() == PresetsTabSwitcher::AudioTab; }));
    EXPECT_EQ(form.GetPresetsPanel()->GetCurrentTab(), PresetsWidget::AudioTab);
    ASSERT_EQ(RunPeer({ QStringLiteral("OnSwitchPresetTab"), QStringLiteral("PhotoTab") }), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return presets->GetCurrentTab() == PresetsTabSwitcher::ImagesTab; }));
    EXPECT_EQ(form.GetPresetsPanel()->GetCurrentTab(), PresetsWidget::ImagesTab);

    // The images tab chosen just before is the baseline: an unknown name is answered with result=0
    // and must leave that tab in place.
    ASSERT_EQ(RunPeer({ QStringLiteral("OnSwitchPresetTab"), QStringLiteral("DevicesTab") }, &output), 0);
    EXPECT_TRUE(output.contains("accepted=1 result=0")) << output.toStdString();
    Pump();
    EXPECT_EQ(form.GetPresetsPanel()->GetCurrentTab(), PresetsWidget::ImagesTab);
}

TEST_F(IPCWindowTest, PeerIsToldOfAnUnknownCommand)
{
    QByteArray output;
    // An unknown command ends the peer with 2, unlike a known command that is refused, which ends
    // with 0 and prints result=0.
    EXPECT_EQ(RunPeer({ QStringLiteral("OnEraseEverything") }, &output), 2) << output.toStdString();
    EXPECT_TRUE(output.contains("unknown command")) << output.toStdString();
}

} // namespace

namespace {

// The outputs of a batch, put in the shared storage, come back through the add-media menu's
// library entry, which shows only while the storage holds files. The storage is the process's,
// with its one attempt at a proxy: in a process of its own, which leaves this one's as it was.
void LibraryEntryAppearsWithStoredFilesAndAddsThem()
{
    Ostrel::FileStorageHolder& holder = Ostrel::FileStorageHolder::Instance();
    // Holds as long as no proxy has been created in this process; the checks on the empty menu
    // below depend on starting from the stub.
    ASSERT_NE(std::dynamic_pointer_cast<Ostrel::FileStorageStub>(holder.GetStorage()), nullptr);
    TranscoderModel core;
    MainForm form(core, nullptr);
    auto mediator = std::make_unique<Mediator>(&form, core, nullptr, ioPath(), nullptr, nullptr);
    QMenu* menu = form.findChild<QMenu*>(QStringLiteral("m_addMediaMenu"));
    ASSERT_NE(menu, nullptr);
    // Emitting aboutToShow runs the handlers that opening the menu would run, without showing it.
    // Each call looks the entry up again, so the result reflects the storage at that moment, and
    // null means there is no entry.
    const auto libraryEntry = [menu] {
        emit menu->aboutToShow();
        return menu->findChild<QAction*>(QStringLiteral("addFilesStorageAction"));
    };
    EXPECT_EQ(libraryEntry(), nullptr) << "the stub holds no files";

    QTemporaryDir folder;
    Managers managers;
    auto controller = std::make_shared<Ostrel::IPCController>(managers.customization, managers.lookAndFeel,
        managers.links, nullptr, nullptr, App::CreateApplicationRegistryProvider(App::ParsingOptions {}));
    holder.CreateProxy(controller, managers.customization, managers.lookAndFeel, nullptr);
    // Fetched again after CreateProxy, because the pointer the holder gave earlier was the stub.
    const auto storage = holder.GetStorage();
    ASSERT_NE(std::dynamic_pointer_cast<Ostrel::FileStorageProxy>(storage), nullptr);
    QPointer<MainForm> window(&form);
    Ostrel::ReceivedFilesAdder adder([window](const QStringList& paths) {
        if (window) {
            window->AddFiles(paths);
        }
    });
    storage->AddObserver(&adder);
    StartOnOwnSocket(*controller, folder);
    EXPECT_EQ(libraryEntry(), nullptr) << "nothing stored yet";

    storage->AddFiles({ ioPath(Media().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    QAction* entry = libraryEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Add files from the library"));
    entry->trigger();
    MediaFileListModel* list = mediator->GetTranscoderMediator()->GetListModel();
    EXPECT_TRUE(PumpUntil([&] { return list->rowCount() == 1; }, 20000));

    // The adder lives on this function's stack while the holder belongs to the process, so it has
    // to be unregistered before the function returns. Stopping the endpoint first keeps new files
    // from arriving meanwhile.
    controller->StopCommunication();
    storage->RemoveObserver(&adder);
    mediator.reset();
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others.
TEST(IPCWindowLibraryDeathTest, LibraryEntryAppearsWithStoredFilesAndAddsThem)
{
    Zelmar::Test::ExpectInFreshProcess(LibraryEntryAppearsWithStoredFilesAndAddsThem);
}

} // namespace
