#include "FileList/FileListRows.h"
#include "FileList/ComboBoxForMediaStreams.h"
#include "FileList/ConversionStatusInformator.h"
#include "FileList/DataItemDelegate.h"
#include "FileList/DataItemWidget.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/OutputPathEditor.h"
#include "FileList/StatusWidget.h"
#include "FileList/StreamsPanel.h"
#include "Statistics/MainWindowStatistics.h"

#include "FileListTestSupport.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "support/DvdFolderWriter.h"
#include "support/FileMediaFixture.h"
#include "ui/GuiToolkit/ComboBoxButton.h"
#include "ui/GuiToolkit/TailDotsLabel.h"
#include "ui/QtControls/ExtendedLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace Zelmar {
namespace {

using namespace FileListTest;

using Zelmar::Test::Fixture;

Conf::IPresetPtr GifPreset()
{
    return PresetFromJson(R"({"$$ID$$": "gif", "$$NAME$$": "GIF", "$$CONTAINER$$": {
        "$$CONTAINER$$": "gif", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "gif", "encoder": "gif"}}]}})");
}

// The real list: the core probes generated clips, the list model shows them, and the view opens
// one row widget per model row through the delegate.
class RowsHarness {
public:
    RowsHarness()
        : model(core, nullptr)
    {
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        view.setModel(&model);
        view.resize(1100, 600);
        delegate.AttachTo(&view);
        view.show();
    }

    std::uint32_t Add(const std::string& path, const Conf::IPresetPtr& preset)
    {
        return core.AddItem(ioPath(path), preset);
    }

    bool WaitAnalysed(int rows)
    {
        const bool done = PumpUntil(
            [&] {
                if (model.rowCount() != rows || (core.GetStatus() & TranscoderModel::STATUS_BUSY)) {
                    return false;
                }
                for (int row = 0; row < rows; ++row) {
                    if (model.data(model.index(row), StatusRole).toInt() == DataItemStatusAnalyzing) {
                        return false;
                    }
                }
                return true;
            },
            20000);
        Pump();
        return done;
    }

    DataItemWidget* Row(int row) { return qobject_cast<DataItemWidget*>(view.indexWidget(model.index(row))); }

    template <typename Widget = QWidget> Widget* Control(int row, const char* name)
    {
        DataItemWidget* widget = Row(row);
        return widget ? widget->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    }

    QString Text(int row, const char* name)
    {
        if (auto* extended = Control<Gui::ExtendedLabel>(row, name)) {
            return extended->GetOriginalText();
        }
        if (auto* label = Control<QLabel>(row, name)) {
            return label->text();
        }
        if (auto* button = Control<QPushButton>(row, name)) {
            return button->text();
        }
        return QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }

    bool Shown(int row, const char* name)
    {
        QWidget* control = Control(row, name);
        return control && control->isVisibleTo(Row(row));
    }

    bool Enabled(int row, const char* name)
    {
        QWidget* control = Control(row, name);
        return control && control->isEnabled();
    }

    QString StatusText(int row)
    {
        auto* strip = Control<Ostrel::StatusWidget>(row, "statusWidget");
        return strip ? strip->GetText() : QStringLiteral("<no strip>");
    }

    int StatusState(int row)
    {
        auto* strip = Control<Ostrel::StatusWidget>(row, "statusWidget");
        return strip ? strip->GetState() : -1;
    }

    TranscoderModel core;
    MediaFileListModel model;
    QListView view;
    DataItemDelegate delegate;
};

// A probed clip with an output preset, and what its row must read.
struct ClipRowCase {
    const char* name;
    std::function<std::string()> source;
    Conf::IPresetPtr (*preset)();
    const char* status; // the status strip's text
    int statusState;
    bool chooserEnabled;
    const char* chooserCaption; // "" when any caption will do
    bool editEnabled;
    bool playShown;
    bool qualityShowsSize; // "Compress file (size)" rather than "Compress file"
    const char* inputResolution;
    const char* outputResolution;
    bool outputNameEnabled;
    bool dvdFolder = false; // the source is a disc folder, added as the main window adds discs
};

std::string ClipPath(Zelmar::Test::Clip clip)
{
    return Fixture().Path(clip);
}

class FileListClipRowTest : public ::testing::TestWithParam<ClipRowCase> { };

TEST_P(FileListClipRowTest, RowReadsItsProbedItem)
{
    const ClipRowCase& clip = GetParam();
    RowsHarness list;
    const std::string source = clip.source();
    if (source.empty()) {
        GTEST_SKIP() << "the source could not be made with this libavcodec";
    }
    if (clip.dvdFolder) {
        list.model.AddDVD(ioPath(source), clip.preset());
    } else {
        list.Add(source, clip.preset());
    }
    ASSERT_TRUE(list.WaitAnalysed(1));
    DataItemWidget* row = list.Row(0);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->IsLoadingMode());

    EXPECT_EQ(list.StatusText(0), QString::fromUtf8(clip.status));
    EXPECT_EQ(list.StatusState(0), clip.statusState);
    EXPECT_EQ(list.Enabled(0, "audioStreamsWidget"), clip.chooserEnabled);
    if (*clip.chooserCaption) {
        EXPECT_EQ(list.Text(0, "audioStreamsWidget"), QString::fromUtf8(clip.chooserCaption));
    }
    EXPECT_EQ(list.Enabled(0, "editItemButton"), clip.editEnabled);
    EXPECT_EQ(list.Shown(0, "playButton"), clip.playShown);
    const QString quality = list.Text(0, "outputQualityWidget");
    if (clip.qualityShowsSize) {
        EXPECT_THAT(quality.toStdString(), ::testing::MatchesRegex("Compress file \\(~?[0-9.]+ [KMG]?B\\)"));
    } else {
        EXPECT_EQ(quality, QStringLiteral("Compress file"));
    }
    EXPECT_EQ(list.Text(0, "inputFileResolution"), QString::fromUtf8(clip.inputResolution));
    EXPECT_EQ(list.Text(0, "outputFileResolution"), QString::fromUtf8(clip.outputResolution));
    EXPECT_EQ(list.Enabled(0, "outputFileNameEditButton"), clip.outputNameEnabled);
    EXPECT_EQ(list.Enabled(0, "outputFileName"), clip.outputNameEnabled);
    // Play follows the same rule as the output name: off for files that cannot be opened.
    EXPECT_EQ(list.Enabled(0, "playButton"), clip.outputNameEnabled);

    // Names come from the item: the title as the input, the output file's name with the
    // output's extension, and the output container line names format and codec.
    const DataItemPtr item = list.core.GetItemByIndex(0);
    EXPECT_EQ(list.Text(0, "inputFileName"), QString::fromStdString(item->GetTitle()));
    EXPECT_EQ(list.Text(0, "outputFileName"), QString::fromStdString(item->GetDestinationPath().filename().ToUtf8()));
    EXPECT_TRUE(list.Text(0, "outputFileContainer").contains(QStringLiteral(" \u00b7 ")));
    // Every control a click drives leaves the keyboard focus with the list.
    for (const char* name : { "selectItemCheckBox", "playButton", "starButton", "outputFileNameEditButton",
             "outputQualityWidget", "editItemButton", "deleteItemButton" }) {
        ASSERT_NE(list.Control(0, name), nullptr) << name;
        EXPECT_EQ(list.Control(0, name)->focusPolicy(), Qt::NoFocus) << name;
    }
    // Nothing was edited, so the applied-edits button stays hidden.
    EXPECT_FALSE(list.Shown(0, "starButton"));
}

std::string DvdTitleSource()
{
    for (const char* encoder : { "mpeg2video", "ac3" }) {
        if (!Zelmar::Test::MediaFixture::HasEncoder(encoder)) {
            return std::string();
        }
    }
    static QTemporaryDir folder;
    const QString disc = folder.filePath(QStringLiteral("Holiday"));
    if (!QFileInfo::exists(disc)) {
        Zelmar::Test::DvdSpec spec;
        Zelmar::Test::DvdFolderWriter::Write(spec, disc.toStdString());
    }
    return disc.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Clips, FileListClipRowTest,
    ::testing::Values(ClipRowCase { "VideoToVideo", [] { return ClipPath(Zelmar::Test::Clip::Mp4H264Aac); }, Mp4Preset,
                          "", 0, true, "", true, true, true, "320x240", "1280x720", true },
        ClipRowCase { "AudioToAudio", [] { return ClipPath(Zelmar::Test::Clip::Mp3); }, Mp3Preset, "", 0, true, "",
            true, true, true, "128 Kbps", "192 Kbps", true },
        ClipRowCase { "VideoToAudio", [] { return ClipPath(Zelmar::Test::Clip::Mp4H264Aac); }, Mp3Preset, "", 0, true,
            "", true, true, true, "320x240", "192 Kbps", true },
        ClipRowCase { "ImageToImage", [] { return ClipPath(Zelmar::Test::Clip::Png); }, PngPreset, "", 0, false,
            "No audio", true, true, false, "320x240", "320x240", true },
        ClipRowCase { "VideoToImage", [] { return ClipPath(Zelmar::Test::Clip::Mp4H264Aac); }, PngPreset, "", 0, false,
            "No audio", false, true, false, "320x240", "320x240", true },
        ClipRowCase { "AudioToGif", [] { return ClipPath(Zelmar::Test::Clip::Mp3); }, GifPreset, "", 0, false,
            "No audio", false, true, true, "128 Kbps", "no video", true },
        ClipRowCase { "TwoAudioTracks", [] { return ClipPath(Zelmar::Test::Clip::MkvTwoAudioSubtitle); }, Mp4Preset, "",
            0, true, "", true, true, true, "320x240", "1280x720", true },
        ClipRowCase { "Damaged", [] { return ClipPath(Zelmar::Test::Clip::RandomBytes); }, Mp4Preset, "Cannot Open", 4,
            false, "No audio", false, true, true, "", "1280x720", false },
        ClipRowCase { "DvdTitle", DvdTitleSource, Mp4Preset, "", 0, true, "", true, true, true, "352x288", "1280x720",
            true, true }),
    [](const ::testing::TestParamInfo<ClipRowCase>& info) { return std::string(info.param.name); });

// Sources whose streams state no rate of their own, and audio put into a video format: the row
// tells what the file has and what the output gets, never "no audio" for a track or a picture
// size for a file without pictures.
struct AudioRowCase {
    const char* name;
    const char* container;
    const char* audioCodec;
    Conf::IPresetPtr (*preset)();
    const char* inputResolution; // a pattern
    const char* outputResolution;
    const char* outputCodec; // as the output container line ends
};

class FileListAudioRowTest : public ::testing::TestWithParam<AudioRowCase> { };

TEST_P(FileListAudioRowTest, RowTellsTheTrackAndItsOutput)
{
    const AudioRowCase& c = GetParam();
    if (!Zelmar::Test::MediaFixture::HasEncoder(c.audioCodec)) {
        GTEST_SKIP() << "this libavcodec has no encoder " << c.audioCodec;
    }
    Zelmar::Test::VideoSpec spec;
    spec.container = c.container;
    spec.videoCodec.clear();
    spec.audioCodec = c.audioCodec;
    spec.seconds = 2.0;
    spec.fileName = std::string("track_") + c.name + "." + c.container;
    RowsHarness list;
    list.Add(Fixture().Make(spec), c.preset());
    ASSERT_TRUE(list.WaitAnalysed(1));
    ASSERT_NE(list.Row(0), nullptr);
    EXPECT_THAT(list.Text(0, "inputFileResolution").toStdString(), ::testing::MatchesRegex(c.inputResolution));
    EXPECT_EQ(list.Text(0, "outputFileResolution"), QString::fromUtf8(c.outputResolution));
    EXPECT_THAT(list.Text(0, "outputFileContainer").toStdString(), ::testing::EndsWith(c.outputCodec));
    for (const QString& text : list.model.data(list.model.index(0), AudioStreamTextsRole).toStringList()) {
        EXPECT_FALSE(text.contains(QStringLiteral(" 0 Kbps"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, FileListAudioRowTest,
    ::testing::Values(AudioRowCase { "Flac", "flac", "flac", Mp3Preset, "[0-9]+ Kbps", "192 Kbps", "mp3" },
        AudioRowCase { "Opus", "ogg", "libopus", Mp3Preset, "[0-9]+ Kbps", "192 Kbps", "mp3" },
        AudioRowCase { "AacIntoMp4", "m4a", "aac", Mp4Preset, "[0-9]+ Kbps", "160 Kbps", "aac" }),
    [](const ::testing::TestParamInfo<AudioRowCase>& info) { return std::string(info.param.name); });

Conf::IPresetPtr WebmOpusPreset()
{
    return PresetFromJson(R"({"$$ID$$": "webm_vp9", "$$NAME$$": "WebM VP9", "$$CONTAINER$$": {
        "$$CONTAINER$$": "webm", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "vp9", "encoder": "libvpx-vp9", "bitrate": 4000000,
         "bitrateMode": "vbr"}},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "opus", "encoder": "libopus", "bitrate": 128000,
         "bitrateMode": "cbr", "channelLayout": "stereo"}}]}})");
}

class FileListPresetChangeTest : public ::testing::TestWithParam<DataItemStatus> { };

// A new preset changes what every row's next conversion writes, the sound included: a row that
// was converted, failed or was never converted tells the new format's track alike.
TEST_P(FileListPresetChangeTest, TheRowsSoundFollowsANewPresetWhateverItsStatus)
{
    RowsHarness list;
    const std::uint32_t uid = list.Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac), Mp4Preset());
    ASSERT_TRUE(list.WaitAnalysed(1));
    const DataItemPtr item = list.core.GetItem(uid);
    item->SetStatus(GetParam());
    list.core.NotifyItemChanged(uid);
    const auto sound
        = [&] { return list.model.data(list.model.index(0), AudioStreamTextsRole).toStringList().value(0); };
    ASSERT_TRUE(PumpUntil([&] { return list.Text(0, "audioStreamsWidget").contains(QStringLiteral("aac 160 Kbps")); }))
        << list.Text(0, "audioStreamsWidget").toStdString();

    list.core.UpdateGeneralPreset(WebmOpusPreset());
    EXPECT_TRUE(PumpUntil([&] { return sound().contains(QStringLiteral("opus 128 Kbps")); })) << sound().toStdString();
    EXPECT_TRUE(PumpUntil([&] { return list.Text(0, "audioStreamsWidget").contains(QStringLiteral("opus 128 Kbps")); }))
        << "the row still tells " << list.Text(0, "audioStreamsWidget").toStdString();
    EXPECT_FALSE(list.Text(0, "audioStreamsWidget").contains(QStringLiteral("aac")));
    EXPECT_THAT(list.Text(0, "outputFileContainer").toStdString(), ::testing::HasSubstr("vp9"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, FileListPresetChangeTest,
    ::testing::Values(DataItemStatusReady, DataItemStatusConverted, DataItemStatusFailed),
    [](const ::testing::TestParamInfo<DataItemStatus>& info) {
        switch (info.param) {
        case DataItemStatusReady:
            return std::string("NeverConverted");
        case DataItemStatusConverted:
            return std::string("Finished");
        default:
            return std::string("Failed");
        }
    });

// The status strip's words and look for every status, and where an error code overrides them.
struct StatusCase {
    int status;
    int errorCode;
    const char* text;
    int state;
};

class FileListStatusTextTest : public ::testing::TestWithParam<StatusCase> { };

TEST_P(FileListStatusTextTest, StripShowsTheStatus)
{
    const StatusCase& status = GetParam();
    Ostrel::StatusWidget strip;
    ConversionStatusInformator informator(&strip);
    // A previous look that every case must replace (or, for unknown statuses, keep).
    strip.SetState(Ostrel::StatusWidget::Processing);
    strip.SetText(QStringLiteral("before"));
    informator.SetStatus(DataItemStatus(status.status), Proc::ProcessingError(status.errorCode));
    EXPECT_EQ(strip.GetState(), status.state);
    EXPECT_EQ(strip.GetText(), QString::fromUtf8(status.text));
    // The button (which offers the details) is there exactly for warnings and errors.
    const bool button = status.state == Ostrel::StatusWidget::Warning || status.state == Ostrel::StatusWidget::Error;
    EXPECT_EQ(strip.findChild<QPushButton*>(QStringLiteral("statusButton"))->isVisibleTo(&strip), button);
    EXPECT_EQ(strip.findChild<QFrame*>(QStringLiteral("statusFrame"))->isVisibleTo(&strip), !button);
    EXPECT_EQ(strip.property("statusMessageStyle").toString().isEmpty(), false);
}

INSTANTIATE_TEST_SUITE_P(Statuses, FileListStatusTextTest,
    ::testing::Values(StatusCase { 0, 0, "Analyzing...", 1 }, StatusCase { 1, 0, "", 0 },
        StatusCase { 1, 11, "Cannot Open", 4 }, StatusCase { 1, 15, "Cannot Open", 4 },
        StatusCase { 2, 0, "Converting...", 1 }, StatusCase { 3, 0, "Finished", 2 },
        StatusCase { 3, 11, "Cannot Open", 4 }, StatusCase { 3, 22, "Finished", 2 },
        // A damaged source that converted all the same: the strip offers the warning.
        StatusCase { 1, 36, "Damaged", 3 }, StatusCase { 3, 36, "Finished", 3 },
        // Converted, but kept elsewhere because the output folder went: the strip says so.
        StatusCase { 3, 33, "Finished", 3 }, StatusCase { 4, 0, "Transcoding error", 4 },
        StatusCase { 4, 11, "Transcoding error", 4 }, StatusCase { 4, 22, "Not enough disk space", 4 },
        StatusCase { 5, 0, "Cannot Open", 4 }, StatusCase { 6, 0, "Cannot Open", 4 },
        StatusCase { 7, 0, "Protected", 4 }, StatusCase { 8, 0, "Exporting...", 1 },
        StatusCase { 9, 0, "Failed to export", 4 }, StatusCase { 10, 0, "Failed to export", 4 },
        StatusCase { 11, 0, "Failed to export", 4 }, StatusCase { 12, 0, "Failed to export", 4 },
        StatusCase { 13, 0, "before", 1 }, StatusCase { 13, 15, "Cannot Open", 4 }),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
        return "Status" + std::to_string(info.param.status) + "Code" + std::to_string(info.param.errorCode);
    });

// One size, or "~" and the larger end when the two ends read differently.
struct SizePairCase {
    const char* name;
    quint64 minimum;
    quint64 maximum;
    const char* text;
};

class FileListSizePairTest : public ::testing::TestWithParam<SizePairCase> { };

TEST_P(FileListSizePairTest, SizeText)
{
    const SizePairCase& size = GetParam();
    EXPECT_EQ(FormatSizePair({ size.minimum, size.maximum }), QString::fromUtf8(size.text));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileListSizePairTest,
    ::testing::Values(SizePairCase { "Zero", 0, 0, "0 B" }, SizePairCase { "Equal", 5 << 20, 5 << 20, "5.00 MB" },
        SizePairCase { "ReadAlike", (5 << 20) + 3, (5 << 20) + 9, "5.00 MB" },
        SizePairCase { "Range", 1 << 20, 3 << 20, "~3.00 MB" }),
    [](const ::testing::TestParamInfo<SizePairCase>& info) { return std::string(info.param.name); });

// A row's life: the loading page while the file is analysed, the full layout from then on, and
// only progress and status while it converts.
TEST(FileListRowLifecycleTest, LoadingFullAndConverting)
{
    RowsHarness list;
    const std::uint32_t uid = list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), Mp4Preset());
    const DataItemPtr item = list.core.GetItem(uid);
    // Before the probe answers the row shows only its loading page with the file's title.
    ASSERT_TRUE(PumpUntil([&] { return list.Row(0) != nullptr; }));
    if (item->GetStatus() == DataItemStatusAnalyzing) {
        EXPECT_TRUE(list.Row(0)->IsLoadingMode());
        EXPECT_EQ(list.Text(0, "loadingLabel"), QStringLiteral("Loading file:"));
        EXPECT_EQ(list.Text(0, "loadingFileName"), QString::fromStdString(item->GetTitle()));
        EXPECT_EQ(list.Control(0, "selectItemCheckBox"), nullptr);
    }
    ASSERT_TRUE(list.WaitAnalysed(1));
    DataItemWidget* row = list.Row(0);
    ASSERT_FALSE(row->IsLoadingMode());
    EXPECT_EQ(row->findChild<QStackedWidget*>(QStringLiteral("containerStackWidget"))->currentIndex(), 1);
    EXPECT_FALSE(list.Shown(0, "conversionProgress"));
    const QString nameBefore = list.Text(0, "outputFileName");

    // Converting: the bar and the strip move; a renamed output is not shown until it ends.
    item->SetStatus(DataItemStatusConverting);
    item->SetProgressPercent(42);
    list.core.UpdateDestFilePathForItem(uid, ioPath("renamed while converting.mp4"));
    Pump();
    ASSERT_TRUE(PumpUntil([&] { return list.Shown(0, "conversionProgress"); }));
    EXPECT_EQ(list.Control<QProgressBar>(0, "conversionProgress")->value(), 42);
    EXPECT_EQ(list.Control(0, "conversionProgress")->toolTip(), QStringLiteral("42%"));
    EXPECT_EQ(list.StatusText(0), QStringLiteral("Converting..."));
    EXPECT_EQ(list.Text(0, "outputFileName"), nameBefore);

    item->SetStatus(DataItemStatusConverted);
    list.core.NotifyItemChanged(uid);
    ASSERT_TRUE(PumpUntil([&] { return list.StatusText(0) == QStringLiteral("Finished"); }));
    EXPECT_FALSE(list.Shown(0, "conversionProgress"));
    EXPECT_EQ(list.StatusState(0), Ostrel::StatusWidget::Success);
    EXPECT_EQ(list.Text(0, "outputFileName"), QStringLiteral("renamed while converting.mp4"));
    // Never back to the loading page, even if the item were analysed again.
    item->SetStatus(DataItemStatusAnalyzing);
    list.core.NotifyItemChanged(uid);
    Pump();
    EXPECT_FALSE(list.Row(0)->IsLoadingMode());
}

// The failed item's error reaches the strip's button and, through the model's message, the alert;
// the quiet file's warning is a button too.
TEST(FileListRowLifecycleTest, FailedAndQuietItems)
{
    RowsHarness list;
    const std::uint32_t quiet = list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp3)), Mp3Preset());
    const std::uint32_t failed = list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp3)), Mp3Preset());
    ASSERT_TRUE(list.WaitAnalysed(2));
    list.core.GetItem(quiet)->SetLowVolume(true);
    list.core.NotifyItemChanged(quiet);
    const DataItemPtr item = list.core.GetItem(failed);
    item->SetLowVolume(true);
    item->SetStatus(DataItemStatusFailed);
    item->SetProcessingError(Proc::ProcessingError(Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET));
    list.core.NotifyItemChanged(failed);
    ASSERT_TRUE(PumpUntil([&] { return list.StatusText(1) == QStringLiteral("Transcoding error"); }));
    ASSERT_TRUE(PumpUntil([&] { return list.StatusText(0) == QStringLiteral("Low volume"); }));
    EXPECT_EQ(list.StatusState(0), Ostrel::StatusWidget::Warning);
    EXPECT_EQ(list.StatusState(1), Ostrel::StatusWidget::Error);

    // The quiet ready file offers the volume boost; the failed one shows its error instead.
    QSignalSpy boost(list.Row(0), &DataItemWidget::OpenAudioEditor);
    QString shownText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Boost Volume")) {
                button->click();
            }
        }
    });
    list.Control<QPushButton>(0, "statusButton")->click();
    EXPECT_EQ(boost.count(), 1);
    EXPECT_EQ(
        shownText, QStringLiteral("Looks like this file's audio is too quiet. Would you like to adjust the volume?"));

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        box->done(0);
    });
    QSignalSpy noBoost(list.Row(1), &DataItemWidget::OpenAudioEditor);
    list.Control<QPushButton>(1, "statusButton")->click();
    EXPECT_EQ(noBoost.count(), 0);
    EXPECT_EQ(shownText,
        QStringLiteral("Conversion error. Sorry, you cannot convert file without audio stream to audio format."));
}

// Join mode: the joined file's header row takes no height and hides; member rows cannot be
// checked one by one.
TEST(FileListRowLifecycleTest, JoinModeRows)
{
    RowsHarness list;
    list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), Mp4Preset());
    list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), Mp4Preset());
    ASSERT_TRUE(list.WaitAnalysed(2));
    list.model.SetJoinMode(true);
    ASSERT_EQ(list.model.rowCount(), 3);
    Pump();
    EXPECT_EQ(list.delegate.sizeHint(QStyleOptionViewItem(), list.model.index(0)).height(), 0);
    EXPECT_GT(list.delegate.sizeHint(QStyleOptionViewItem(), list.model.index(1)).height(), 0);
    ASSERT_NE(list.Row(0), nullptr);
    EXPECT_TRUE(list.Row(0)->isHidden());
    for (int row : { 1, 2 }) {
        ASSERT_NE(list.Row(row), nullptr);
        EXPECT_FALSE(list.Row(row)->isHidden());
        EXPECT_FALSE(list.Enabled(row, "selectItemCheckBox")) << row;
    }
    list.model.SetJoinMode(false);
    Pump();
    ASSERT_EQ(list.model.rowCount(), 2);
    EXPECT_TRUE(list.Enabled(0, "selectItemCheckBox"));
}

// Many files: rows outside the viewport wait with their full layout until they are scrolled into
// view; the ones on screen are complete.
TEST(FileListRowLifecycleTest, RowsOffScreenBuildWhenShown)
{
    RowsHarness list;
    const std::string clip = Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac);
    const int count = 40;
    list.core.AddListItems(std::vector<ioPath>(count, ioPath(clip)), Mp4Preset(), std::string());
    ASSERT_TRUE(list.WaitAnalysed(count));
    ASSERT_TRUE(PumpUntil([&] { return list.Row(count - 1) != nullptr; }));
    Pump();
    EXPECT_FALSE(list.Row(0)->IsLoadingMode());
    EXPECT_TRUE(list.Row(count - 1)->IsLoadingMode());
    list.view.scrollToBottom();
    ASSERT_TRUE(PumpUntil([&] { return !list.Row(count - 1)->IsLoadingMode(); }));
    EXPECT_EQ(list.StatusState(count - 1), Ostrel::StatusWidget::Default);
    EXPECT_FALSE(list.Text(count - 1, "outputFileName").isEmpty());
}

// The ways an analysed row that waited off screen comes into view without being scrolled to.
struct IntoViewCase {
    const char* name;
    std::function<void(RowsHarness& list, const std::vector<std::uint32_t>& uids)> bringIntoView;
};

class FileListRowIntoViewTest : public ::testing::TestWithParam<IntoViewCase> { };

// However a row came into view, once it is shown it is built: thumbnail, buttons and all. Rows
// that are still out of sight keep waiting.
TEST_P(FileListRowIntoViewTest, EveryRowShownIsBuilt)
{
    RowsHarness list;
    const std::string clip = Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac);
    const int count = 30;
    const std::vector<std::uint32_t> uids
        = list.core.AddListItems(std::vector<ioPath>(count, ioPath(clip)), Mp4Preset(), std::string());
    ASSERT_TRUE(list.WaitAnalysed(count));
    ASSERT_TRUE(PumpUntil([&] { return list.Row(count - 1) != nullptr; }));
    Pump();
    const auto inView
        = [&](int row) { return list.view.visualRect(list.model.index(row)).intersects(list.view.viewport()->rect()); };
    ASSERT_FALSE(inView(count - 1));
    ASSERT_TRUE(list.Row(count - 1)->IsLoadingMode());
    std::vector<QPointer<DataItemWidget>> waiting;
    for (int row = 0; row < count; ++row) {
        if (list.Row(row)->IsLoadingMode()) {
            waiting.emplace_back(list.Row(row));
        }
    }

    GetParam().bringIntoView(list, uids);
    const auto shownRowsBuilt = [&] {
        for (int row = 0; row < list.model.rowCount(); ++row) {
            if (inView(row) && (!list.Row(row) || list.Row(row)->IsLoadingMode())) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil(shownRowsBuilt, 10000)) << "a row in view still shows its loading page";
    int cameIntoView = 0;
    for (int row = 0; row < list.model.rowCount(); ++row) {
        if (inView(row)) {
            cameIntoView += std::count(waiting.begin(), waiting.end(), list.Row(row));
            EXPECT_TRUE(list.Control(row, "editItemButton")) << row;
            EXPECT_FALSE(list.Text(row, "outputFileName").isEmpty()) << row;
        }
    }
    EXPECT_GE(cameIntoView, 3) << "too few rows came into view to tell";
    // The rows still out of sight are left as they were.
    const int last = list.model.rowCount() - 1;
    if (!inView(last)) {
        EXPECT_TRUE(list.Row(last)->IsLoadingMode());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, FileListRowIntoViewTest,
    ::testing::Values(
        // A panel under the list folds away, or the window is made taller.
        IntoViewCase { "TheViewGrows",
            [](RowsHarness& list, const std::vector<std::uint32_t>&) {
                list.view.resize(list.view.width(), list.view.height() * 2 + 300);
            } },
        IntoViewCase { "TheRowsAboveAreRemoved",
            [](RowsHarness& list, const std::vector<std::uint32_t>& uids) {
                for (int i = 0; i < 12; ++i) {
                    list.core.RemoveItem(uids[i]);
                }
                const int left = int(uids.size()) - 12;
                ASSERT_TRUE(PumpUntil([&] { return list.model.rowCount() == left; }));
            } },
        IntoViewCase { "TheViewIsScrolledToARow",
            [](RowsHarness& list, const std::vector<std::uint32_t>&) {
                list.view.scrollTo(list.model.index(list.model.rowCount() - 8), QAbstractItemView::PositionAtTop);
            } },
        // Shown again after being out of the window's layout, taller than before.
        IntoViewCase { "TheViewIsShownAgainTaller",
            [](RowsHarness& list, const std::vector<std::uint32_t>&) {
                list.view.hide();
                list.view.resize(list.view.width(), list.view.height() * 2 + 300);
                list.view.show();
            } }),
    [](const ::testing::TestParamInfo<IntoViewCase>& info) { return std::string(info.param.name); });

// A reset model closes every row widget of the view; each row of what the model then holds gets
// one again.
TEST(FileListRowLifecycleTest, AResetModelGetsARowWidgetPerRow)
{
    QStringListModel model({ "a", "b", "c" });
    QListView view;
    view.setModel(&model);
    DataItemDelegate delegate;
    delegate.AttachTo(&view);
    view.resize(800, 600);
    view.show();
    const auto rowsOpen = [&] {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (!qobject_cast<DataItemWidget*>(view.indexWidget(model.index(row, 0)))) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil(rowsOpen));
    // A reset with new content inserts no row: the view is told only that all is new.
    model.setStringList({ "d", "e", "f", "g" });
    EXPECT_TRUE(PumpUntil(rowsOpen)) << "a row of the reset model has no row widget";
}

// The delete button removes the row's file through the model and counts it; the way of removal
// is the first one recorded.
TEST(FileListRowLifecycleTest, DeleteButtonRemovesAndCounts)
{
    RowsHarness list;
    list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp3)), Mp3Preset());
    list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp3)), Mp3Preset());
    ASSERT_TRUE(list.WaitAnalysed(2));
    Ostrel::MainWindowStatistics::GetInstance().TakeProperties();
    const std::uint32_t kept = list.core.GetItemByIndex(1)->GetUid();
    list.Control<QPushButton>(0, "deleteItemButton")->click();
    Pump();
    ASSERT_EQ(list.model.rowCount(), 1);
    EXPECT_EQ(list.core.GetItemCount(), 1u);
    EXPECT_EQ(list.core.GetItemByIndex(0)->GetUid(), kept);
    list.Control<QPushButton>(0, "deleteItemButton")->click();
    Pump();
    EXPECT_EQ(list.model.rowCount(), 0);
    const std::map<std::string, std::string> counted = Ostrel::MainWindowStatistics::GetInstance().TakeProperties();
    EXPECT_EQ(counted.at("FILES_REMOVED"), "2");
    EXPECT_EQ(counted.at("FILE_REMOVAL_OPTION"), "REMOVE_BY_CLOSE_BUTTON");
}

// A language change rebuilds the list's translated stream texts once for all rows, through the
// model itself; it never tells the model to reject the rows' pending changes.
TEST(FileListRowLifecycleTest, LanguageChangeRetranslatesStreamTexts)
{
    RowsHarness list;
    const std::uint32_t uid = list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp3)), Mp3Preset());
    ASSERT_TRUE(list.WaitAnalysed(1));
    // The user's own audio choice; the language change must leave it as it is.
    emit list.Control<ComboBoxForMediaStreams>(0, "audioStreamsWidget")->currentIndexesChanged(QVector<int> { 0 });
    Pump();
    QSignalSpy changed(&list.model, &QAbstractItemModel::dataChanged);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    ASSERT_GE(changed.count(), 1);
    const QVector<int> roles = changed.at(0).at(2).value<QVector<int>>();
    EXPECT_TRUE(roles.contains(int(VideoStreamTextsRole)));
    EXPECT_TRUE(roles.contains(int(AudioStreamTextsRole)));
    EXPECT_EQ(
        list.model.data(list.model.index(0), AudioStreamTextsRole).toStringList().last(), QStringLiteral("No Audio"));
    EXPECT_THAT(
        list.model.data(list.model.index(0), AudioSelectionRole).toList(), ::testing::ElementsAre(QVariant(0u)));
    EXPECT_EQ(list.core.GetItem(uid)->GetStatus(), DataItemStatusReady);
}

// A file with two audio tracks to a format that takes one: the row's chooser holds the limit
// from its first fill, and filling it writes nothing back.
TEST(FileListRowLifecycleTest, RowChooserHoldsTheFormatsLimit)
{
    RowsHarness list;
    list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)), Mp3Preset());
    ASSERT_TRUE(list.WaitAnalysed(1));
    auto* chooser = list.Control<ComboBoxForMediaStreams>(0, "audioStreamsWidget");
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isEnabled());
    const QList<QCheckBox*> boxes
        = chooser->GetPanel()->findChildren<QCheckBox*>(QStringLiteral("audioStreamCheckBox"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(chooser->GetPanel()->GetCheckedStreamsCount(), 1);
    QSignalSpy edits(list.Row(0), &DataItemWidget::DataEdited);
    const int unchecked = boxes.at(0)->isChecked() ? 1 : 0;
    boxes.at(unchecked)->click();
    EXPECT_EQ(chooser->GetPanel()->GetCheckedStreamsCount(), 1);
    EXPECT_TRUE(boxes.at(unchecked)->isChecked());
    EXPECT_EQ(edits.count(), 0);
}

// The output name pop-up belongs to the view's window; rows made without a view own it, and must
// not leave it behind when they go, nor touch it when the window took it with it.
TEST(FileListRowLifecycleTest, TheOutputNamePopUpGoesWithItsOwner)
{
    TranscoderModel core;
    MediaFileListModel model(core, nullptr);
    QPointer<OutputPathEditor> editor;
    {
        FileListRows rows(nullptr, &model, &core, nullptr);
        editor = rows.GetOutputPathEditor();
        ASSERT_FALSE(editor.isNull());
    }
    EXPECT_TRUE(editor.isNull());

    auto window = std::make_unique<QWidget>();
    auto* view = new QListView(window.get());
    FileListRows rows(view, &model, &core, nullptr);
    editor = rows.GetOutputPathEditor();
    window.reset();
    EXPECT_TRUE(editor.isNull());
}

// Rename from the row: the pencil opens the output name pop-up for that row's item, and OK gives
// the row its new output name; a refused name leaves the pop-up open and the name as it was.
TEST(FileListRowLifecycleTest, RenameFromTheRow)
{
    TranscoderModel core;
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    QTemporaryDir folder;
    core.SetDestinationDirectoryPath(ioPath(folder.path().toStdString()), true);
    MediaFileListModel model(core, nullptr);
    QListView view;
    view.resize(1100, 400);
    FileListRows rows(&view, &model, &core, nullptr);
    view.show();
    core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), Mp4Preset());
    ASSERT_TRUE(PumpUntil([&] {
        auto* row = qobject_cast<DataItemWidget*>(view.indexWidget(model.index(0)));
        return row && !row->IsLoadingMode();
    }));
    auto* row = qobject_cast<DataItemWidget*>(view.indexWidget(model.index(0)));
    row->findChild<QPushButton*>(QStringLiteral("outputFileNameEditButton"))->click();
    OutputPathEditor* editor = rows.GetOutputPathEditor();
    ASSERT_TRUE(editor->isVisible());
    auto* line = editor->findChild<QLineEdit*>(QStringLiteral("outputFilename"));
    EXPECT_EQ(line->text(), row->findChild<Gui::ExtendedLabel*>(QStringLiteral("outputFileName"))->GetOriginalText());

    line->setText(QString(300, QLatin1Char('x')) + QStringLiteral(".mp4"));
    editor->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_TRUE(editor->isVisible());

    line->setText(QStringLiteral("Summer holiday.mp4"));
    editor->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    EXPECT_FALSE(editor->isVisible());
    ASSERT_TRUE(PumpUntil([&] {
        return row->findChild<Gui::ExtendedLabel*>(QStringLiteral("outputFileName"))->GetOriginalText()
            == QStringLiteral("Summer holiday.mp4");
    }));
    // The pop-up's closing lets the rename button go.
    EXPECT_FALSE(row->findChild<QPushButton*>(QStringLiteral("outputFileNameEditButton"))->isDown());
}

// The row writes back only through the model: the check box, the audio choice; a refresh that
// fills the chooser writes nothing; a language change does not tell the model to drop edits.
TEST(FileListRowLifecycleTest, EditsGoThroughTheModel)
{
    RowsHarness list;
    const std::uint32_t uid
        = list.core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)), Mp4Preset());
    ASSERT_TRUE(list.WaitAnalysed(1));
    DataItemWidget* row = list.Row(0);
    QSignalSpy edits(row, &DataItemWidget::DataEdited);
    list.delegate.NeedToUpdateItem(uid);
    list.delegate.NeedToUpdateItem(0);
    EXPECT_EQ(edits.count(), 0);

    list.Control<QCheckBox>(0, "selectItemCheckBox")->click();
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(2).toInt(), int(CheckedRole));
    EXPECT_FALSE(list.core.GetItem(uid)->IsChecked());

    auto* chooser = list.Control<ComboBoxForMediaStreams>(0, "audioStreamsWidget");
    ASSERT_NE(chooser, nullptr);
    emit chooser->currentIndexesChanged(QVector<int> { 1 });
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits.at(1).at(2).toInt(), int(AudioSelectionRole));
    const AudioSelection selection = edits.at(1).at(1).value<AudioSelection>();
    EXPECT_EQ(selection.first, 2u);
    EXPECT_EQ(selection.second, QVector<int> { 1 });
    Pump();
    EXPECT_THAT(
        list.model.data(list.model.index(0), AudioSelectionRole).toList(), ::testing::ElementsAre(QVariant(1u)));

    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(row, &change);
    for (const QList<QVariant>& edit : edits) {
        EXPECT_NE(edit.at(2).toInt(), int(RejectChangesRole));
    }
}

} // namespace
} // namespace Zelmar
