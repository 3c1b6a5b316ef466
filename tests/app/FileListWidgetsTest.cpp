/*
 * Tests for the widgets around a file list: the audio track chooser, the list header, the output
 * name editor, the pre-loading panel, and the quality, error text and thumbnail helpers. A typical
 * test puts a clip into its own TranscoderModel, drives the widget as a user or the core would,
 * and reads the result back from child widgets found by object name. Renaming such a child in the
 * widget therefore breaks the tests here. Some tests run the real media analysis and wait with
 * PumpUntil, while others skip it with MarkAnalysed. Parameterised suites keep their inputs and
 * expected results in tables after the test body.
 */
#include "FileList/ComboBoxForMediaStreams.h"
#include "FileList/DataItemWidget.h"
#include "FileList/FilePreloadingController.h"
#include "FileList/FilePreloadingWidget.h"
#include "FileList/ItemErrorMessage.h"
#include "FileList/ItemListHeader.h"
#include "FileList/ItemListHeaderFeeder.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/OutputPathEditor.h"
#include "FileList/RowThumbnails.h"
#include "FileList/StreamsPanel.h"
#include "QualityEditor/ItemQualityLevel.h"
#include "QualityEditor/QualityLevel.h"
#include "Statistics/MainWindowStatistics.h"

#include "FileListTestSupport.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TrimmedPreset.h"
#include "support/FileMediaFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

namespace Zelmar {
namespace {

using namespace FileListTest;

using Zelmar::Test::Fixture;

enum class ClipState { Unread, Analysed };

// The ready-made MP4 clip in the list with the MP4 preset; analysed when the test needs its
// streams.
std::uint32_t AddClip(TranscoderModel& core, ClipState state = ClipState::Unread)
{
    const std::uint32_t uid = core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), Mp4Preset());
    if (state == ClipState::Analysed) {
        MarkAnalysed(core, uid);
    }
    return uid;
}

// --- The audio track chooser -----------------------------------------------------------------

class StreamsChooser {
public:
    explicit StreamsChooser(int maximum, int streams = 4, bool audioPreset = false)
    {
        QStringList names;
        for (int i = 0; i < streams; ++i) {
            names << QStringLiteral("Track %1").arg(i + 1);
        }
        button.SetAudioPreset(audioPreset);
        button.SetHasAudio(true);
        button.SetFormatName(QStringLiteral("MP4"));
        button.SetMaxStreamsCount(maximum);
        button.SetStreams(names);
        panel = button.GetPanel();
    }

    // The position in the search result serves as the stream index, and at() needs that many boxes
    // to exist: with the default four streams, i runs from 0 to 3.
    QCheckBox* Box(int i) { return panel->findChildren<QCheckBox*>(QStringLiteral("audioStreamCheckBox")).at(i); }
    QCheckBox* NoAudio() { return panel->findChild<QCheckBox*>(QStringLiteral("noAudioCheckBox")); }
    QLabel* Warning() { return panel->findChild<QLabel*>(QStringLiteral("descriptionLabel")); }
    QCheckBox* ApplyToAll() { return panel->findChild<QCheckBox*>(QStringLiteral("applyToAllCheck")); }

    ComboBoxForMediaStreams button;
    StreamsPanel* panel = nullptr;
};

TEST(FileListStreamsChooserTest, CaptionNamesTheCheckedStreams)
{
    StreamsChooser chooser(10, 3);
    chooser.button.SetCurrentIndexes({ 0 });
    EXPECT_EQ(chooser.button.text(), QStringLiteral("Track 1"));
    // One checked stream shows its bare name; with several, the count goes in front, here "(3)".
    // The tooltip repeats the whole caption.
    chooser.button.SetCurrentIndexes({ 0, 1, 2 });
    EXPECT_EQ(chooser.button.text(), QStringLiteral("(3) Track 1, Track 2, Track 3"));
    EXPECT_EQ(chooser.button.toolTip(), chooser.button.text());
    // A file without audio reads "No audio" whatever the panel holds.
    chooser.button.SetHasAudio(false);
    EXPECT_EQ(chooser.button.text(), QStringLiteral("No audio"));
}

TEST(FileListStreamsChooserTest, LimitHoldsFromTheFirstFill)
{
    StreamsChooser chooser(2, 4);
    // The warning shows before any click because four streams already exceed the limit of two. The
    // panel itself is never opened here, so isVisible() would be false; isVisibleTo() asks whether
    // the label would show if the panel did.
    EXPECT_TRUE(chooser.Warning()->isVisibleTo(chooser.panel));
    EXPECT_EQ(chooser.Warning()->text(), QStringLiteral("Maximum audio track supported by MP4: 2"));
    chooser.Box(0)->click();
    chooser.Box(1)->click();
    chooser.Box(2)->click();
    // The third box is taken back at once.
    EXPECT_TRUE(chooser.Box(0)->isChecked());
    EXPECT_TRUE(chooser.Box(1)->isChecked());
    EXPECT_FALSE(chooser.Box(2)->isChecked());
    EXPECT_EQ(chooser.panel->GetCheckedStreamsCount(), 2);
}

TEST(FileListStreamsChooserTest, LimitSetAfterTheStreamsStillHolds)
{
    // Built by hand rather than with StreamsChooser, which sets the limit first. Here the boxes
    // exist before the format name and the limit are known, and both must still reach them.
    ComboBoxForMediaStreams button;
    button.SetHasAudio(true);
    button.SetStreams({ QStringLiteral("eng"), QStringLiteral("rus"), QStringLiteral("deu") });
    button.SetFormatName(QStringLiteral("FLV"));
    button.SetMaxStreamsCount(1);
    StreamsPanel* panel = button.GetPanel();
    const QList<QCheckBox*> boxes = panel->findChildren<QCheckBox*>(QStringLiteral("audioStreamCheckBox"));
    ASSERT_EQ(boxes.size(), 3);
    // With a limit of one, a second click moves the choice instead of being refused: box 0 gives
    // way to box 2 and the count stays 1. With a limit of two, the extra click is the one undone.
    boxes.at(0)->click();
    boxes.at(2)->click();
    EXPECT_FALSE(boxes.at(0)->isChecked());
    EXPECT_TRUE(boxes.at(2)->isChecked());
    EXPECT_EQ(panel->GetCheckedStreamsCount(), 1);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("descriptionLabel"))->text(),
        QStringLiteral("Maximum audio track supported by FLV: 1"));
}

TEST(FileListStreamsChooserTest, SingleTrackFormatIsExclusive)
{
    StreamsChooser chooser(1, 2);
    chooser.Box(0)->click();
    EXPECT_FALSE(chooser.NoAudio()->isChecked());
    chooser.Box(1)->click();
    EXPECT_FALSE(chooser.Box(0)->isChecked());
    EXPECT_TRUE(chooser.Box(1)->isChecked());
    EXPECT_FALSE(chooser.NoAudio()->isChecked());
}

TEST(FileListStreamsChooserTest, NoAudioIsExclusive)
{
    StreamsChooser chooser(10, 3);
    // Setting the indexes from code clears "No audio" just as a click on a stream does.
    chooser.button.SetCurrentIndexes({ 0, 2 });
    EXPECT_FALSE(chooser.NoAudio()->isChecked());
    chooser.NoAudio()->click();
    EXPECT_TRUE(chooser.NoAudio()->isChecked());
    // "No audio" takes both streams away and is not counted as a stream itself.
    EXPECT_EQ(chooser.panel->GetCheckedStreamsCount(), 0);
    // Clicking it again keeps it checked.
    chooser.NoAudio()->click();
    EXPECT_TRUE(chooser.NoAudio()->isChecked());
    // Unchecking the last stream falls back to "No audio".
    chooser.Box(1)->click();
    EXPECT_FALSE(chooser.NoAudio()->isChecked());
    chooser.Box(1)->click();
    EXPECT_TRUE(chooser.NoAudio()->isChecked());
}

TEST(FileListStreamsChooserTest, ClosingReportsTheChoiceAndApplyToAll)
{
    StreamsChooser chooser(10, 3);
    // The panel reports when it closes and not at each click, so the spies are read only after
    // hide().
    QSignalSpy changed(&chooser.button, &ComboBoxForMediaStreams::currentIndexesChanged);
    QSignalSpy all(&chooser.button, &ComboBoxForMediaStreams::ApplyAudioToAll);
    QSignalSpy hiding(chooser.panel, &StreamsPanel::hiding);
    chooser.button.ShowDropDown(chooser.panel);
    chooser.panel->hide();
    // Nothing was touched: only the hiding.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(hiding.count(), 1);

    chooser.button.ShowDropDown(chooser.panel);
    // "Apply to all" stays disabled until a box is touched in this opening, since there is no new
    // choice to spread before that.
    EXPECT_FALSE(chooser.ApplyToAll()->isEnabled());
    chooser.Box(2)->click();
    EXPECT_TRUE(chooser.ApplyToAll()->isEnabled());
    chooser.ApplyToAll()->setChecked(true);
    chooser.panel->hide();
    // One report after two closings: the first closing, without a click, added none. Both signals
    // carry the zero-based index, so the choice of Track 3 arrives as 2.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QVector<int>>(), QVector<int> { 2 });
    ASSERT_EQ(all.count(), 1);
    EXPECT_EQ(all.at(0).at(0).value<QVector<int>>(), QVector<int> { 2 });
    // The tick is dropped once reported; otherwise the next choice would also go to all files
    // without the user asking for it.
    EXPECT_FALSE(chooser.ApplyToAll()->isChecked());
    EXPECT_EQ(chooser.button.text(), QStringLiteral("Track 3"));
}

TEST(FileListStreamsChooserTest, AudioOutputWithoutStreamsWarns)
{
    StreamsChooser chooser(10, 2, true);
    // For an audio output "No audio" is not offered, as a result without sound would be empty.
    EXPECT_FALSE(chooser.NoAudio()->isVisibleTo(chooser.panel));
    chooser.button.SetCurrentIndexes({ 0 });
    chooser.button.ShowDropDown(chooser.panel);
    // Unchecks the only chosen stream. The hidden "No audio" box must not take its place, so
    // nothing at all is chosen when the panel closes.
    chooser.Box(0)->click();
    EXPECT_FALSE(chooser.NoAudio()->isChecked());
    QSignalSpy changed(&chooser.button, &ComboBoxForMediaStreams::currentIndexesChanged);
    QString alert;
    // Must be queued before hide(): the message box opens inside that call and waits for an
    // answer, so the timer has to fire within the box's own event loop. It notes the text and
    // closes the box, which lets hide() return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            alert = box->text();
            box->done(0);
        }
    });
    chooser.panel->hide();
    EXPECT_EQ(alert, QStringLiteral("At least one audio stream should be selected for audio preset."));
    ASSERT_EQ(changed.count(), 1);
    // The warning does not restore the old choice: the empty selection is still reported after the
    // box closes.
    EXPECT_TRUE(changed.at(0).at(0).value<QVector<int>>().isEmpty());
}

// --- The list header --------------------------------------------------------------------------

QString LabelText(ItemListHeader& header, const char* name)
{
    auto* label = header.findChild<QLabel*>(QString::fromLatin1(name));
    // A label that cannot be found gives a text no expectation matches, so the test fails with a
    // readable value instead of crashing on a null pointer.
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST(FileListHeaderTest, CountersAndCaptions)
{
    ItemListHeader header;
    header.SetSelectedFilesCount(3);
    header.SetTotalFilesCount(10);
    // The normal page shows selected and total files; the joined page shows only the total, which
    // is 10 here although 3 files are selected.
    EXPECT_EQ(LabelText(header, "textFileTotalNormalModeLabel"),
        QStringLiteral("<div style=\"\">Selected Files:</div> 3/10"));
    EXPECT_EQ(
        LabelText(header, "textFileTotalJoinModeLabel"), QStringLiteral("<div style=\"\">Selected Files:</div> 10"));
    // The label keeps its width when 3/10 becomes 7/10, so the cells after it do not shift as
    // files are checked and unchecked.
    const int width = header.findChild<QLabel*>(QStringLiteral("textFileTotalNormalModeLabel"))->width();
    header.SetSelectedFilesCount(7);
    EXPECT_EQ(header.findChild<QLabel*>(QStringLiteral("textFileTotalNormalModeLabel"))->width(), width);
    // The property's text goes into the style attribute of the captions. The file counter must
    // pick it up too, although its numbers are not set again afterwards.
    header.setProperty("descriptionTextStyle", QStringLiteral("color: gray"));
    header.SetOutputSize(QStringLiteral("~3.00 MB"));
    EXPECT_EQ(LabelText(header, "textOutputSizeNormalModeLabel"),
        QStringLiteral("<div style=\"color: gray\">Output size:</div> ~3.00 MB"));
    EXPECT_EQ(LabelText(header, "textFileTotalNormalModeLabel"),
        QStringLiteral("<div style=\"color: gray\">Selected Files:</div> 7/10"));
}

TEST(FileListHeaderTest, SelectAllFromUserAndFromModel)
{
    ItemListHeader header;
    // The statistics object is shared by the whole run. Taking its properties here drops what
    // earlier tests counted, so that the counts at the end can be exactly 1.
    Ostrel::MainWindowStatistics::GetInstance().TakeProperties();
    QSignalSpy selectAll(&header, &ItemListHeader::SelectAllFiles);
    auto* box = header.findChild<QCheckBox*>(QStringLiteral("selectAllFilesCheckBox"));
    auto* remove = header.findChild<QPushButton*>(QStringLiteral("removeAllFilesButton"));
    header.SetRemoveButtonEnabled(false);
    // Checking the box from the model's side must stay silent. A signal here would come back to
    // the list as a request to select everything.
    header.SetSelectAllChecked(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(selectAll.count(), 0);
    EXPECT_FALSE(remove->isEnabled());
    // The box was checked, so the click unchecks it and the signal carries false. The remove
    // button stays disabled.
    box->click();
    ASSERT_EQ(selectAll.count(), 1);
    EXPECT_FALSE(selectAll.at(0).at(0).toBool());
    EXPECT_FALSE(remove->isEnabled());
    // A partial check is treated as a request to select everything: the signal carries true and
    // the remove button becomes enabled.
    box->setCheckState(Qt::PartiallyChecked);
    ASSERT_EQ(selectAll.count(), 2);
    EXPECT_TRUE(selectAll.at(1).at(0).toBool());
    EXPECT_TRUE(remove->isEnabled());
    // Only the user's clicks count for the statistics, in either direction.
    const std::map<std::string, std::string> counted = Ostrel::MainWindowStatistics::GetInstance().TakeProperties();
    // One of each: the click gave the unchecked count and the partial state the checked one.
    // SetSelectAllChecked added nothing.
    EXPECT_EQ(counted.at("SELECT_ALL_FILES_CHECKED"), "1");
    EXPECT_EQ(counted.at("SELECT_ALL_FILES_UNCHECKED"), "1");
}

// The header over a real list: adding, removing, checking and joining keep its counts and sizes.
TEST(FileListHeaderTest, FollowsTheList)
{
    TranscoderModel core;
    // With this queue the core analyses the added files itself, so their streams and sizes come
    // from the real clip and not from MarkAnalysed.
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    MediaFileListModel model(core, nullptr);
    ItemListHeader header;
    ItemListHeaderFeeder feeder(&model, &core, &header);
    const auto counter = [&] { return LabelText(header, "textFileTotalNormalModeLabel"); };
    EXPECT_THAT(counter().toStdString(), ::testing::EndsWith(" 0/0"));

    std::vector<std::uint32_t> uids;
    for (int i = 0; i < 3; ++i) {
        uids.push_back(core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), Mp4Preset()));
    }
    // All three conditions are needed: the header can already read 3/3 while the files are still
    // being analysed, and the output size is settled only when every item is ready and the core is
    // no longer busy.
    ASSERT_TRUE(PumpUntil([&] {
        return counter().endsWith(QStringLiteral(" 3/3")) && !(core.GetStatus() & TranscoderModel::STATUS_BUSY)
            && core.GetReadyItemCount() == 3;
    }));
    Pump();
    // The expected text is formatted from the model's own total, so the test does not depend on
    // how large the clip's output is estimated to be. The check below keeps two zero sizes from
    // passing as a match.
    EXPECT_EQ(LabelText(header, "textOutputSizeNormalModeLabel"),
        QStringLiteral("<div style=\"\">Output size:</div> %1").arg(FormatSizePair(model.GetTotalOutputSize())));
    EXPECT_NE(model.GetTotalOutputSize().second, 0u);

    // Row 1 is unchecked, giving 2/3. Removing row 0, which is still checked, then lowers both
    // numbers and gives 1/2.
    model.UpdateData(model.index(1), false, CheckedRole);
    ASSERT_TRUE(PumpUntil([&] { return counter().endsWith(QStringLiteral(" 2/3")); }));
    EXPECT_FALSE(header.findChild<QCheckBox*>(QStringLiteral("selectAllFilesCheckBox"))->isChecked());

    model.RemoveItem(QPersistentModelIndex(model.index(0)));
    ASSERT_TRUE(PumpUntil([&] { return counter().endsWith(QStringLiteral(" 1/2")); }));

    // The main window hands the header's select-all on to the list.
    QObject::connect(&header, &ItemListHeader::SelectAllFiles, &model, &MediaFileListModel::OnSelectAllFilesRequested);
    // Goes from unchecked to checked, so the header emits the request and the list checks the
    // remaining file: 1/2 becomes 2/2.
    header.findChild<QCheckBox*>(QStringLiteral("selectAllFilesCheckBox"))->setChecked(true);
    ASSERT_TRUE(PumpUntil([&] { return counter().endsWith(QStringLiteral(" 2/2")); }));

    model.SetJoinMode(true);
    // Page 1 of the stack holds the joined file's cells and page 0 the normal ones. The page
    // follows the model only after events have run, hence the wait.
    ASSERT_TRUE(PumpUntil(
        [&] { return header.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex() == 1; }));
    Pump();
    EXPECT_EQ(
        LabelText(header, "textFileTotalJoinModeLabel"), QStringLiteral("<div style=\"\">Selected Files:</div> 2"));
    EXPECT_EQ(LabelText(header, "textDurationLabel"), QStringLiteral("<div style=\"\">Duration:</div> 00:00:02"));
    EXPECT_FALSE(header.findChild<QLabel*>(QStringLiteral("joinFileNameLabel"))->text().isEmpty());
    model.SetJoinMode(false);
    ASSERT_TRUE(PumpUntil(
        [&] { return header.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex() == 0; }));
}

// The joined file's cells are texts side by side: each keeps a gap to the next.
TEST(FileListHeaderTest, TheJoinedCellsDoNotRunTogether)
{
    ItemListHeader header;
    // A fixed size and a shown window make the layout place the cells; before that their positions
    // would mean nothing.
    header.resize(1100, 40);
    header.SetJoinMode(1);
    header.SetDuration(QStringLiteral("00:00:24"));
    header.SetJoinedFileName(QStringLiteral("vp9_720p_joined.mp4"));
    header.SetJoinedOutputSize(QStringLiteral("~24.5 MB"));
    header.show();
    Pump();
    // Positions are converted to the header's own coordinates, because labels with different
    // parents could not be compared by pos(). A missing widget is reported by name and gives an
    // empty rectangle instead of a null access.
    const auto edges = [&](const char* name) {
        QWidget* widget = header.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget ? QRect(widget->mapTo(&header, QPoint(0, 0)), widget->size()) : QRect();
    };
    const QRect size = edges("textOutputSizeJoinModeLabel");
    const QRect duration = edges("textDurationLabel");
    const QRect name = edges("joinFileNameLabel");
    // The cells run size, duration, name from left to right. QRect::right() is the last pixel
    // inside the rectangle, so a cell ending at 92 and the next starting at 100 differ by 8 and
    // leave seven free pixels.
    EXPECT_GE(duration.left() - size.right(), 8);
    EXPECT_GE(name.left() - duration.right(), 8);
}

// --- The output name editor -------------------------------------------------------------------

struct FileNameCase {
    const char* name;
    QString fileName;
    bool accepted;
};

// The output name editor on a clip that converts into a folder of its own.
class OutputNameEditing {
protected:
    OutputNameEditing()
    {
        // The folder is set before the clip is added, so the item's output path is made inside the
        // temporary folder.
        core.SetDestinationDirectoryPath(ioPath(folder.path().toStdString()), true);
        uid = AddClip(core);
        // The name before any edit; a refused name must leave the item with exactly this one.
        before = core.GetItem(uid)->GetDestinationPath().filename().ToUtf8();
        editor.SetItemUid(uid);
    }

    // The order of these members matters: the editor is built with a pointer to core, so it has to
    // be declared after core, which also makes it go first on destruction.
    TranscoderModel core;
    QTemporaryDir folder;
    std::uint32_t uid = 0;
    std::string before;
    OutputPathEditor editor { &core };
};

// The set-up is a separate base because a parameterised test and a plain one need different
// GoogleTest bases, and both use the same editor and clip.
class FileListOutputNameTest : public ::testing::TestWithParam<FileNameCase>, protected OutputNameEditing { };
class FileListOutputNameEditorTest : public ::testing::Test, protected OutputNameEditing { };

TEST_P(FileListOutputNameTest, RefusedNamesAreNeverChanged)
{
    const FileNameCase& name = GetParam();
    editor.show();
    QSignalSpy closed(&editor, &OutputPathEditor::Closed);
    auto* line = editor.findChild<QLineEdit*>(QStringLiteral("outputFilename"));
    // Set as a paste would, past the validator, so that Accept's own check is what is tried.
    line->setValidator(nullptr);
    line->setText(name.fileName);
    editor.Accept();
    auto* error = editor.findChild<QLabel*>(QStringLiteral("errorLabel"));
    const std::string after = core.GetItem(uid)->GetDestinationPath().filename().ToUtf8();
    // An accepted name closes the editor and reaches the item unchanged. A refused one keeps the
    // editor open with a message, without the Closed signal and without touching the item.
    if (name.accepted) {
        EXPECT_TRUE(editor.isHidden());
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(QString::fromStdString(after), name.fileName);
    } else {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(error->isVisibleTo(&editor));
        EXPECT_FALSE(error->text().isEmpty());
        EXPECT_EQ(after, before);
    }
}

// The limit is 255 bytes for the whole name. 251 letters and ".mp4" make 255 and pass; 252 make
// 256 and fail. The 130 Cyrillic letters are only 134 characters with the extension, but each
// takes two bytes in UTF-8, so the name is 264 bytes long. Spaces, Cyrillic and quotation marks
// are accepted, while a slash, a tab, ".." and blank names are not.
INSTANTIATE_TEST_SUITE_P(Names, FileListOutputNameTest,
    ::testing::Values(FileNameCase { "Plain", QStringLiteral("holiday.mp4"), true },
        FileNameCase { "Unicode", QStringLiteral("Отпуск 2026 «море».mp4"), true },
        FileNameCase { "LongestAllowed", QString(251, QLatin1Char('a')) + QStringLiteral(".mp4"), true },
        FileNameCase { "TooLong", QString(252, QLatin1Char('a')) + QStringLiteral(".mp4"), false },
        FileNameCase { "TooLongInBytes", QString(130, QChar(0x0416)) + QStringLiteral(".mp4"), false },
        FileNameCase { "Empty", QString(), false }, FileNameCase { "Blank", QStringLiteral("   "), false },
        FileNameCase { "Slash", QStringLiteral("a/b.mp4"), false },
        FileNameCase { "Dots", QStringLiteral(".."), false },
        FileNameCase { "Control", QStringLiteral("a\tb.mp4"), false }),
    [](const ::testing::TestParamInfo<FileNameCase>& info) { return std::string(info.param.name); });

// Typed as the user types it: the refused character stays in the field and the message says why,
// and OK keeps the old name; mending the name takes the message away.
TEST_F(FileListOutputNameEditorTest, ATypedNameTheFileSystemRefusesIsKeptAndExplained)
{
    editor.show();
    auto* line = editor.findChild<QLineEdit*>(QStringLiteral("outputFilename"));
    auto* error = editor.findChild<QLabel*>(QStringLiteral("errorLabel"));
    // The whole name is selected first, so the typed text replaces it, extension included.
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("bad/name"));
    EXPECT_EQ(line->text(), QStringLiteral("bad/name"));
    EXPECT_TRUE(error->isVisibleTo(&editor));
    EXPECT_TRUE(error->text().contains(QStringLiteral("bad/name"))) << error->text().toStdString();
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(core.GetItem(uid)->GetDestinationPath().filename().ToUtf8(), before);

    // Five backspaces from the end take away "/name" and leave "bad"; typing "-name.mp4" then
    // makes "bad-name.mp4".
    QTest::keyClick(line, Qt::Key_End);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    QTest::keyClicks(line, QStringLiteral("-name.mp4"));
    EXPECT_FALSE(error->isVisibleTo(&editor));
    // Return in the field accepts the name, just as the OK button would.
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(core.GetItem(uid)->GetDestinationPath().filename().ToUtf8(), "bad-name.mp4");
}

TEST_F(FileListOutputNameEditorTest, ShowsOnlyTheFileNameAndClosesForUnknownItems)
{
    const QString shown = editor.findChild<QLineEdit*>(QStringLiteral("outputFilename"))->text();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QLatin1Char('/')));
    QSignalSpy closed(&editor, &OutputPathEditor::Closed);
    editor.show();
    // No item has this uid, so the editor has nothing to edit: it hides itself and emits Closed
    // once, which lets its owner clean up as after a normal close.
    editor.SetItemUid(uid + 1000);
    EXPECT_TRUE(editor.isHidden());
    EXPECT_EQ(closed.count(), 1);
}

// --- Pre-loading ------------------------------------------------------------------------------

// Counts the times the panel is shown, and notes its range and counter as it closes.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget)
        : m_widget(widget)
    {
        // Watching from outside leaves the widget as it is. Qt drops the filter when this object
        // is destroyed, so the counter may go before the widget does.
        widget->installEventFilter(this);
    }
    int shows = 0;
    int maximumAtHide = -1;
    QString counterAtHide;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            ++shows;
        } else if (event->type() == QEvent::Hide && shows > 0) {
            maximumAtHide = m_widget->findChild<QProgressBar*>(QStringLiteral("fileLoadingProgress"))->maximum();
            counterAtHide = m_widget->findChild<QLabel*>(QStringLiteral("loadedItemCountLabel"))->text();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
};

// The real core analyses the files; the panel opens for a batch, counts within the batch and
// closes when the core is done, and a single file never opens it.
TEST(FileListPreloadingTest, PanelFollowsTheLoadingPhase)
{
    TranscoderModel core;
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    Ostrel::FilePreloadingWidget widget;
    // Hidden before the counter is attached, so the shows counted later come from the controller
    // alone.
    widget.hide();
    Ostrel::FilePreloadingController controller(&widget, &core);
    ShowCounter counted(&widget);
    auto* bar = widget.findChild<QProgressBar*>(QStringLiteral("fileLoadingProgress"));

    const std::string clip = Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac);
    core.AddListItems({ ioPath(clip), ioPath(clip), ioPath(clip) }, Mp4Preset(), std::string());
    // The panel starts out hidden, so isHidden() alone would be true before it ever opened; asking
    // for at least one show makes the wait cover the whole opening and closing.
    ASSERT_TRUE(PumpUntil([&] { return core.GetReadyItemCount() == 3 && widget.isHidden() && counted.shows > 0; }));
    EXPECT_EQ(counted.shows, 1);
    EXPECT_EQ(counted.maximumAtHide, 3);
    // The counter never runs past the batch, whatever the timing of the core's last report.
    if (!counted.counterAtHide.isEmpty()) {
        EXPECT_THAT(counted.counterAtHide.toStdString(), ::testing::MatchesRegex(".*>0[1-3]</span>/03"));
    }
    // Closing resets the bar and the controller's count, so the next batch starts from zero and
    // not from three.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(controller.GetCount(), 0);

    // One more file is analysed to the end, yet the number of shows stays at 1.
    core.AddItem(ioPath(clip), Mp4Preset());
    ASSERT_TRUE(PumpUntil([&] { return core.GetReadyItemCount() == 4; }));
    Pump();
    EXPECT_EQ(counted.shows, 1);
    // Removing while idle keeps the count at zero.
    core.RemoveItem(core.GetItemByIndex(0)->GetUid());
    Pump();
    EXPECT_EQ(controller.GetCount(), 0);

    QSignalSpy canceled(&widget, &Ostrel::FilePreloadingWidget::Canceled);
    widget.findChild<QPushButton*>(QStringLiteral("fileLoadingCancelButton"))->click();
    EXPECT_EQ(canceled.count(), 1);
}

TEST(FileListPreloadingTest, CounterStopsAtTheLastFile)
{
    // No extraction queue is set, so the items stay unread until MarkAnalysed. The controller's
    // slots are called directly, which fixes the moment of each report.
    TranscoderModel core;
    std::vector<unsigned int> uids;
    for (int i = 0; i < 3; ++i) {
        uids.push_back(core.AddItem(ioPath(Fixture().Path(Zelmar::Test::Clip::Mp3)), Mp3Preset()));
    }
    Ostrel::FilePreloadingWidget widget;
    widget.hide();
    Ostrel::FilePreloadingController controller(&widget, &core);
    controller.OnItemsAdded(uids);
    auto* counter = widget.findChild<QLabel*>(QStringLiteral("loadedItemCountLabel"));
    // The counter names the file being worked on, one more than those ready: with none ready it
    // shows 01 of 03. With three ready the same sum would give 04, so it has to stop at the size
    // of the batch.
    controller.OnStatusChanged(1 | 2);
    EXPECT_THAT(counter->text().toStdString(), ::testing::EndsWith(">01</span>/03"));
    for (unsigned int uid : uids) {
        MarkAnalysed(core, uid);
    }
    // All three are analysed while the core still reports analysing: the last file, not a fourth.
    controller.OnStatusChanged(1 | 2);
    EXPECT_THAT(counter->text().toStdString(), ::testing::EndsWith(">03</span>/03"));
    EXPECT_EQ(widget.findChild<QProgressBar*>(QStringLiteral("fileLoadingProgress"))->value(), 3);
}

TEST(FileListPreloadingTest, CounterDigits)
{
    Ostrel::FilePreloadingWidget widget;
    widget.setProperty("accentColor", QColor(Qt::red));
    auto* counter = widget.findChild<QLabel*>(QStringLiteral("loadedItemCountLabel"));
    // Both numbers are padded to two digits, so 3 of 12 reads 03/12, while 100 of 120 is left as
    // it is. The colour comes from the accentColor property, written as a hex value.
    widget.ShowCounts(3, 12);
    EXPECT_EQ(counter->text(), QStringLiteral("<span style=\"color: #ff0000 \">03</span>/12"));
    widget.ShowCounts(100, 120);
    EXPECT_EQ(counter->text(), QStringLiteral("<span style=\"color: #ff0000 \">100</span>/120"));
}

// --- Quality level and error texts ------------------------------------------------------------

struct QualityCase {
    const char* name;
    std::int64_t bitrate; // the edited constant rate of the main stream; 0 for the preset's own
    int level;
};

class FileListQualityLevelTest : public ::testing::TestWithParam<QualityCase> { };

// The source's video runs at 2 Mbit/s (what the automatic rate gives it); the level compares the
// edited rate with that, whatever the edit is.
TEST_P(FileListQualityLevelTest, EditedRateAgainstTheAutomaticRate)
{
    TranscoderModel core;
    const std::uint32_t uid = AddClip(core, ClipState::Analysed);
    const DataItemPtr item = core.GetItem(uid);
    // The edit is made on a local TrimmedPreset and handed back to the item. For 0 this step is
    // skipped and the preset's own rate of 4000000 counts.
    if (GetParam().bitrate > 0) {
        TrimmedPreset edited = item->GetTrimmedPreset();
        edited.SetCBR(GetParam().bitrate);
        item->SetTrimmedPreset(edited);
    }
    EXPECT_EQ(Ostrel::GetItemQualityLevel(core, uid), GetParam().level);
}

// The analysed video has 2000000, so the rows stand for a quarter, half, one, two and four times
// the source's rate. The preset's own 4000000 is twice the source and gives the same level as the
// "Double" row.
INSTANTIATE_TEST_SUITE_P(Levels, FileListQualityLevelTest,
    ::testing::Values(QualityCase { "PresetRate", 0, Ostrel::QualityLevelHigh },
        QualityCase { "Quarter", 500000, Ostrel::QualityLevelLow },
        QualityCase { "Half", 1000000, Ostrel::QualityLevelNormal },
        QualityCase { "Same", 2000000, Ostrel::QualityLevelGood },
        QualityCase { "Double", 4000000, Ostrel::QualityLevelHigh },
        QualityCase { "Quadruple", 8000000, Ostrel::QualityLevelBest }),
    [](const ::testing::TestParamInfo<QualityCase>& info) { return std::string(info.param.name); });

// A failed item's message that depends on the codec the error names.
struct CodecErrorCase {
    const char* name;
    int code;
    const char* codec;
    const char* startsWith;
};

class FileListCodecErrorTextTest : public ::testing::TestWithParam<CodecErrorCase> { };

TEST_P(FileListCodecErrorTextTest, TheErrorsCodecPicksTheText)
{
    TranscoderModel core;
    const std::uint32_t uid = AddClip(core, ClipState::Analysed);
    // The clip is analysed first because the text can depend on the source's streams: the AC3 case
    // needs an input whose audio is AAC, which MarkAnalysed supplies.
    const DataItemPtr item = core.GetItem(uid);
    item->SetStatus(DataItemStatusFailed);
    item->SetProcessingError(Proc::ProcessingError(GetParam().code, "encoder failed", GetParam().codec));
    EXPECT_THAT(GetItemErrorMessage(item).toStdString(), ::testing::StartsWith(GetParam().startsWith));
}

// The same code can give different texts: 8 reads one way for mpeg2video, another for ac3 and a
// third for hevc, and 10 tells an audio codec from other codecs.
INSTANTIATE_TEST_SUITE_P(Codecs, FileListCodecErrorTextTest,
    ::testing::Values(
        // Code 15 reads the same for every codec; a missing MPEG-2 encoder names the MPEG limit.
        CodecErrorCase { "AnyResolution", 15, "mpeg2video", "This codec does not support the selected resolution." },
        CodecErrorCase {
            "Mpeg2MissingEncoder", 8, "mpeg2video", "MPEG-1 and MPEG-2 codecs do not support resolutions" },
        CodecErrorCase { "AmrDisabled", 10, "amr_nb", "The selected audio codec is not supported." },
        CodecErrorCase { "CodecDisabled", 10, "h264", "The selected codec is not supported." },
        // The input's audio is AAC, not AC3.
        CodecErrorCase { "Ac3FromOtherAudio", 8, "ac3", "Conversion error: output AC3 audio codec is only supported" },
        CodecErrorCase { "MissingEncoder", 8, "hevc", "This codec does not support the selected resolution." }),
    [](const ::testing::TestParamInfo<CodecErrorCase>& info) { return std::string(info.param.name); });

TEST(FileListErrorTextTest, DiskSpaceNamesTheOutputFoldersMountPoint)
{
    TranscoderModel core;
    QTemporaryDir folder;
    // Two levels that do not exist yet, as before a first conversion. The message still has to
    // name the drive, which can only be found from a parent folder that does exist.
    const QString output = folder.filePath(QStringLiteral("not yet made/deeper"));
    core.SetDestinationDirectoryPath(ioPath(output.toStdString()), true);
    const std::uint32_t uid = AddClip(core);
    const DataItemPtr item = core.GetItem(uid);
    item->SetStatus(DataItemStatusFailed);
    item->SetProcessingError(Proc::ProcessingError(Proc::NOT_ENOUGH_DISK_SPACE));
    const QString mount = QStorageInfo(folder.path()).rootPath();
    // An empty mount point would leave the expected text without a drive name, so the test stops
    // here instead of comparing it.
    ASSERT_FALSE(mount.isEmpty());
    // Compared only up to the opening bracket, since what stands inside it is not fixed by the
    // test.
    EXPECT_THAT(GetItemErrorMessage(item).toStdString(),
        ::testing::StartsWith(("Conversion error. The files could not be converted because there is not enough disk "
                               "space on drive "
            + mount + " (")
                                  .toStdString()));
}

// --- Thumbnails ---------------------------------------------------------------------------------

struct ThumbnailCase {
    const char* name;
    Zelmar::Test::Clip clip;
    bool picture;
};

class FileListThumbnailTest : public ::testing::TestWithParam<ThumbnailCase> { };

// Extracted on a worker and handed back on the GUI thread; a file without a picture gets none,
// and asking again does not start a second extraction.
TEST_P(FileListThumbnailTest, ExtractedOffTheGuiThread)
{
    TranscoderModel core;
    const std::uint32_t uid = core.AddItem(ioPath(Fixture().Path(GetParam().clip)), Mp4Preset());
    RowThumbnails thumbnails(&core, QSize(160, 90));
    QSignalSpy ready(&thumbnails, &RowThumbnails::ThumbnailReady);
    // The first request starts the extraction and returns an empty pixmap at once. The second
    // arrives while that is still pending, and the single signal checked below shows that it
    // started nothing new.
    EXPECT_TRUE(thumbnails.Get(uid).isNull());
    EXPECT_TRUE(thumbnails.Get(uid).isNull());
    if (GetParam().picture) {
        // Waiting runs the event loop, which the worker's result needs in order to reach this
        // thread.
        ASSERT_TRUE(ready.wait(10000));
        EXPECT_EQ(ready.count(), 1);
        EXPECT_EQ(ready.at(0).at(0).toUInt(), uid);
        const QPixmap pixmap = thumbnails.Get(uid);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_LE(pixmap.width(), 160);
        EXPECT_LE(pixmap.height(), 90);
        // The picture is scaled to fit 160 by 90 with its proportions kept, so at least one side
        // reaches its limit: a square source would come out as 90 by 90.
        EXPECT_TRUE(pixmap.width() == 160 || pixmap.height() == 90);
    } else {
        // The absence of a signal can only be shown by waiting, so each case without a picture
        // takes the full 1.5 seconds.
        EXPECT_FALSE(ready.wait(1500));
        EXPECT_TRUE(thumbnails.Get(uid).isNull());
    }
    // Gone with the item: the next request extracts again.
    thumbnails.Forget(uid);
    EXPECT_TRUE(thumbnails.Get(uid).isNull());
}

// A still picture counts as a source just as a video does. Sound alone and random bytes have
// nothing to show, and for both the result is silence, not an error.
INSTANTIATE_TEST_SUITE_P(Sources, FileListThumbnailTest,
    ::testing::Values(ThumbnailCase { "Video", Zelmar::Test::Clip::Mp4H264Aac, true },
        ThumbnailCase { "Picture", Zelmar::Test::Clip::Png, true },
        ThumbnailCase { "AudioOnly", Zelmar::Test::Clip::Mp3, false },
        ThumbnailCase { "Damaged", Zelmar::Test::Clip::RandomBytes, false }),
    [](const ::testing::TestParamInfo<ThumbnailCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Zelmar
