#include "Mediators/TranscoderMediator.h"

#include "FileList/MediaFileListModel.h"
#include "FileListTestSupport.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

namespace {

// The main window as the mediator sees it: records what it is shown.
class StandInWindow : public IMainWindowSignals {
public:
    void ShowErrorMessage(const QString& title, const QString& text) override { errors.push_back({ title, text }); }
    QAbstractItemView* GetFileListView() override { return nullptr; }
    void OnChangeTotalProgress(Zelmar::Progress progress) override { percents.push_back(progress.percent); }

    std::vector<std::pair<QString, QString>> errors;
    std::vector<int> percents;
};

class RecordingMediator : public TranscoderMediator {
public:
    using TranscoderMediator::TranscoderMediator;

    std::vector<QString> sounds;
    std::vector<ioPath> folders;
    int shutdowns = 0;

protected:
    void PlaySound(const QString& resource) override { sounds.push_back(resource); }
    void ExploreFolder(const ioPath& folder, const std::vector<ioPath>&) override { folders.push_back(folder); }
    void TurnOffSystem() override { ++shutdowns; }
    void HibernateSystem() override { }
};

Zelmar::Test::MediaFixture& Fixture()
{
    static Zelmar::Test::MediaFixture fixture;
    return fixture;
}

class TranscoderMediatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        core.SetDestinationTheSameAsSource(false);
        core.SetDestinationDirectoryPath(ioPath(output.path().toStdString()), false);
        QObject::connect(&window, &IMainWindowSignals::AllTranscodingCompleted,
            [this](bool success, const PathList&) { completions.push_back(success); });
        QObject::connect(&window, &IMainWindowSignals::AllTranscodingAborted, [this](const PathList&) { ++aborts; });
    }

    std::uint32_t Add(const std::string& path)
    {
        const std::uint32_t uid = core.AddItem(ioPath(path), Mp4Preset());
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        return uid;
    }

    // A clip that probes well and is broken afterwards, as a file spoilt on disk would be.
    std::uint32_t AddDamaged()
    {
        const QString copy = input.filePath(QStringLiteral("damaged.mp4"));
        EXPECT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), copy));
        const std::uint32_t uid = Add(copy.toStdString());
        std::ofstream spoil(copy.toStdString(), std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 65536; ++i) {
            spoil.put(static_cast<char>((i * 7919) & 0xff));
        }
        return uid;
    }

    QStringList Outputs() const { return QDir(output.path()).entryList(QDir::Files); }

    QTemporaryDir input;
    QTemporaryDir output;
    TranscoderModel core;
    StandInWindow window;
    std::vector<bool> completions;
    int aborts = 0;
};

TEST_F(TranscoderMediatorTest, ConvertsABatchAndReportsItsEndOnce)
{
    RecordingMediator mediator(nullptr, window, core, ioPath(), nullptr);
    const std::uint32_t first = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    const std::uint32_t second = Add(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle));
    const std::uint32_t damaged = AddDamaged();

    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));
    Pump();

    EXPECT_EQ(completions, std::vector<bool> { false });
    EXPECT_EQ(core.GetItem(first)->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(core.GetItem(second)->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(core.GetItem(damaged)->GetStatus(), DataItemStatusFailed);
    for (const std::uint32_t uid : { first, second }) {
        const Zelmar::Test::ProbedFile probed
            = Zelmar::Test::MediaProbe::Probe(core.GetItem(uid)->GetDestinationPath().string());
        ASSERT_TRUE(probed.opened) << probed.error;
        ASSERT_FALSE(probed.streams.empty());
        EXPECT_EQ(probed.streams[0].type, "video");
        EXPECT_EQ(probed.streams[0].codec, "h264");
        EXPECT_EQ(probed.streams[0].height, 720);
    }
    EXPECT_FALSE(core.GetItem(damaged)->GetDestinationPath().exists());
    EXPECT_EQ(Outputs().size(), 2);
    ASSERT_FALSE(window.percents.empty());
    EXPECT_EQ(window.percents.back(), 100);
    // A batch with a failed item: the error sound, no folders opened.
    EXPECT_EQ(mediator.sounds, std::vector<QString> { QStringLiteral(":/Sounds/TranscodingError.wav") });
    EXPECT_TRUE(mediator.folders.empty());
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

TEST_F(TranscoderMediatorTest, SuccessfulBatchOpensItsFolderOnceAndRunsTheWhenCompleteAction)
{
    RecordingMediator mediator(nullptr, window, core, ioPath(), nullptr);
    Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    emit window.WhenCompleteModeChanged(TranscoderMediator::ShutDown);

    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));

    EXPECT_EQ(completions, std::vector<bool> { true });
    EXPECT_EQ(mediator.sounds, std::vector<QString> { QStringLiteral(":/Sounds/TranscodingSuccess.wav") });
    EXPECT_EQ(mediator.folders, std::vector<ioPath> { ioPath(output.path().toStdString()) });
    EXPECT_EQ(mediator.shutdowns, 1);
}

TEST_F(TranscoderMediatorTest, StopMidBatchLeavesNoPartialFile)
{
    RecordingMediator mediator(nullptr, window, core, ioPath(), nullptr);
    const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() == DataItemStatusConverting; }, 20000));
    emit window.ConvertStopClicked();
    ASSERT_TRUE(PumpUntil([&] { return aborts == 1; }, 20000));
    Pump();
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(Outputs().isEmpty());
    EXPECT_TRUE(mediator.sounds.empty());
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

TEST_F(TranscoderMediatorTest, AFailedItemNeverDeletesAFileThatWasThereBefore)
{
    RecordingMediator mediator(nullptr, window, core, ioPath(), nullptr);
    const std::uint32_t damaged = AddDamaged();
    core.UpdateDestFilePathForItems();
    const std::string destination = core.GetItem(damaged)->GetDestinationPath().string();
    {
        std::ofstream keep(destination);
        keep << "the user's own file";
    }
    emit window.ConvertStartClicked();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 60000));
    Pump();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(destination)));
}

TEST_F(TranscoderMediatorTest, NothingCheckedShowsTheSelectFilesAlertAndStartsNothing)
{
    RecordingMediator mediator(nullptr, window, core, ioPath(), nullptr);
    QString text;
    QString informative;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "selectFilesQuestionAlertBox");
        text = box->text();
        informative = box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        box->done(QMessageBox::Close);
    });
    emit window.ConvertStartClicked();
    EXPECT_EQ(text, "Select files for conversion");
    EXPECT_EQ(informative, "Check the files you want to convert.");
    EXPECT_EQ(buttons, QStringList { "Close" });
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

TEST_F(TranscoderMediatorTest, AnUnusableOutputFolderStopsTheStartWithItsMessage)
{
    RecordingMediator mediator(nullptr, window, core, ioPath(), nullptr);
    const std::uint32_t uid = Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    core.SetDestinationDirectoryPath(ioPath(""), false);
    emit window.ConvertStartClicked();
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0].first, "Cannot open folder");
    EXPECT_EQ(window.errors[0].second, "Invalid destination path. The path can't be empty");
    EXPECT_NE(core.GetItem(uid)->GetStatus(), DataItemStatusConverting);
    EXPECT_EQ(core.GetStatus() & 8u, 0u);
}

} // namespace
