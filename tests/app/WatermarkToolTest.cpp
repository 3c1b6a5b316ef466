// The watermark tool's two panels offscreen: what each control writes into the working copy and
// what the conversion core makes of it, the state each item keeps, and real conversions that
// carry the watermark and the caption.
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/CaptionsSettingsWidget.h"
#include "Effect/SettingsWidgets/WatermarkPlacement.h"
#include "Effect/SettingsWidgets/WatermarkSettingsWidget.h"
#include "Effect/SettingsWidgets/WatermarkWidget.h"
#include "Mediators/EffectMediator.h"
#include "base/FilePath/QtPathHelpers.h"
#include "base/PropertyTree/Property.h"
#include "media/OstrelCore/CaptionsGenerator.h"
#include "media/OstrelCore/CutInterval.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingSettings/CaptionsSettings.h"
#include "media/ProcessingSettings/ImageWatermarkSettings.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"
#include "support/FileMediaFixture.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaProbe.h"
#include "support/PictureFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(std::string)

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;
using PlayerTest::ItemSource;

// Records what the panels send the preview.
class RecordingHandler : public IEffectParameterChangeHandler {
public:
    void OnEffectParametersChanged(const std::string& effectId, const Core::Property& parameters) override
    {
        ids.push_back(effectId);
        last = parameters;
    }
    void OnSelectionFrameSettingsChanged(const std::string&, const SelectionFrameSettings&) override { }
    std::vector<std::string> ids;
    Core::Property last;
};

using Zelmar::Test::Fixture;

// A plain red picture the size given.
QString RedPicture(const QTemporaryDir& folder, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor(255, 0, 0));
    const QString path = folder.filePath(QStringLiteral("red-%1x%2.png").arg(width).arg(height));
    image.save(path);
    return path;
}

template <class Settings>
std::shared_ptr<Settings> SettingsOf(const std::shared_ptr<DataItem>& item, const std::string& owner)
{
    const auto streams = item->GetVideoStreams();
    if (streams.empty()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<Settings>(streams.front()->GetSettings(Settings::CLASS_ID, owner));
}

// The overlay steps the conversion core makes of the item's first video stream.
std::vector<Proc::FilterStep> OverlaysOf(const std::shared_ptr<DataItem>& item)
{
    const auto info = item->GetVideoStreamsInfo().front();
    const OstrelCore::PresetEncoding encoding = OstrelCore::PresetEncoding::Read(*item->GetPreset());
    const auto result = OstrelCore::ProcessingFilterMapper::Map(item->GetVideoStreams().front(), nullptr,
        { info.width, info.height, info.parNum, info.parDen }, encoding, ioPath(), false);
    std::vector<Proc::FilterStep> overlays;
    for (const Proc::FilterStep& step : result.video) {
        if (step.name == "overlay") {
            overlays.push_back(step);
        }
    }
    return overlays;
}

std::string OptionOf(const Proc::FilterStep& step, const std::string& name)
{
    for (const auto& option : step.options) {
        if (option.first == name) {
            return option.second;
        }
    }
    return std::string();
}

// Converts the item in one run; true when it succeeded.
bool Convert(const std::shared_ptr<DataItem>& item, const QTemporaryDir& folder)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool success = false;
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(folder.filePath(QStringLiteral("temp")).toStdString()));
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        success = result.success;
        done.notify_all();
    });
    transcoder.Start({ item });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait_for(lock, std::chrono::seconds(120), [&] { return finished; });
    return finished && success;
}

class WatermarkToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uid = items.Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
        for (Ostrel::AbstractItemEditor* panel :
            { static_cast<Ostrel::AbstractItemEditor*>(&image), static_cast<Ostrel::AbstractItemEditor*>(&captions) }) {
            panel->SetItemSource(&items);
        }
        image.SetEffectParameterChangeHandler(&handler);
        captions.SetEffectParameterChangeHandler(&handler);
        image.SetAlert([this](const QString& message) { alerts << message; });
    }

    void Load(Ostrel::AbstractItemEditor& panel, std::uint32_t id)
    {
        panel.ReleaseItem();
        panel.SetCurrentItem(id);
        panel.SetEditorActive();
    }

    static void Drag(Ostrel::ISelectionFrameEventListener& panel, const QRectF& frame)
    {
        CropFrameSettings settings;
        settings.frame = frame;
        panel.OnSelectionFrameChanged(settings);
    }

    QTemporaryDir folder;
    ItemSource items;
    std::uint32_t uid = 0;
    RecordingHandler handler;
    QStringList alerts;
    WatermarkSettingsWidget image;
    CaptionsSettingsWidget captions;
};

// Transparency slider and dragged frame, through the item's mixer, to the overlay the core
// lays over a 320x240 picture; the slider's ends included (fully transparent lays nothing).
TEST_F(WatermarkToolTest, ImageSettingsReachTheItemAndTheCoreFilter)
{
    struct Case {
        int percent;
        QRectF frame;
        int sentTransparency;
        int alpha;
        QRect pixels;
        bool overlaid;
    };
    const Case cases[] = {
        { 0, QRectF(0, 0, 1, 1), 0, 255, QRect(0, 0, 320, 240), true },
        { 50, QRectF(0.5, 0.25, 0.25, 0.5), 127, 128, QRect(160, 60, 80, 120), true },
        { 1, QRectF(0.999, 0.999, 0.01, 0.01), 2, 253, QRect(319, 239, 3, 2), true },
        { 100, QRectF(0.1, 0.1, 0.2, 0.2), 255, 0, QRect(32, 24, 64, 48), false },
    };
    Load(image, uid);
    ASSERT_TRUE(image.OpenPicture(RedPicture(folder, 16, 8)));
    const auto item = items.GetItem(uid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        Drag(image, c.frame);
        image.GetTransparencySlider()->setValue(c.percent);
        EXPECT_EQ(image.GetTransparencyCounter()->value(), c.percent);
        EXPECT_EQ(handler.last.Child(Keys::WATERMARK_TRANSPARENCY).GetInt(), c.sentTransparency);
        const auto mixer = SettingsOf<Proc::SettingsWatermarkMixer>(item, Keys::GUI_EFFECT_WATERMARK);
        ASSERT_TRUE(mixer);
        EXPECT_EQ(mixer->alpha, c.alpha);
        EXPECT_EQ(QRect(mixer->x, mixer->y, mixer->GetImageWidth(), mixer->GetImageHeight()), c.pixels);
        EXPECT_TRUE(mixer->enabled);
        const auto extra = std::dynamic_pointer_cast<Proc::ImageWatermarkSettings>(mixer->GetExtraSettings());
        ASSERT_TRUE(extra);
        EXPECT_EQ(QString::fromStdString(extra->GetFilePath()), image.GetFilePath());
        const auto overlays = OverlaysOf(item);
        ASSERT_EQ(overlays.size(), c.overlaid ? 1u : 0u);
        if (c.overlaid) {
            EXPECT_EQ(OptionOf(overlays.front(), "x"), std::to_string(c.pixels.x()));
            EXPECT_EQ(OptionOf(overlays.front(), "y"), std::to_string(c.pixels.y()));
        }
    }
}

// Caption transparency (slider 0..255 beside a percentage counter) and frame, to the mixer and
// the core's overlay; 128 settles on 127 through the whole percentage.
TEST_F(WatermarkToolTest, CaptionSettingsReachTheItemAndTheCoreFilter)
{
    struct Case {
        int slider;
        int settled;
        int counter;
        QRectF frame;
        QRect pixels;
        bool overlaid;
    };
    const Case cases[] = {
        { 0, 0, 0, QRectF(0.1, 0.75, 0.8, 0.15), QRect(32, 180, 256, 36), true },
        { 128, 127, 50, QRectF(0, 0, 0.5, 0.5), QRect(0, 0, 160, 120), true },
        { 254, 252, 99, QRectF(0.5, 0.5, 0.5, 0.5), QRect(160, 120, 160, 120), true },
        { 255, 255, 100, QRectF(0, 0, 1, 1), QRect(0, 0, 320, 240), false },
    };
    Load(captions, uid);
    captions.GetTextEdit()->setPlainText(QStringLiteral("Hello"));
    const auto item = items.GetItem(uid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        Drag(captions, c.frame);
        captions.GetTransparencySlider()->setValue(c.slider);
        EXPECT_EQ(captions.GetTransparencySlider()->value(), c.settled);
        EXPECT_EQ(captions.GetTransparencyCounter()->value(), c.counter);
        EXPECT_EQ(handler.last.Child(Keys::CAPTIONS_TRANSPARENCY).GetInt(), c.settled);
        const auto mixer = SettingsOf<Proc::SettingsWatermarkMixer>(item, Keys::GUI_EFFECT_CAPTIONS);
        ASSERT_TRUE(mixer);
        EXPECT_EQ(mixer->alpha, 255 - c.settled);
        EXPECT_EQ(QRect(mixer->x, mixer->y, mixer->GetImageWidth(), mixer->GetImageHeight()), c.pixels);
        const auto text = std::dynamic_pointer_cast<Proc::CaptionsSettings>(mixer->GetExtraSettings());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetText(), "Hello");
        EXPECT_EQ(text->GetTransparency(), c.settled);
        EXPECT_EQ(OverlaysOf(item).size(), c.overlaid ? 1u : 0u);
    }
    // No text, no caption on the item.
    captions.GetTextEdit()->clear();
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(item, Keys::GUI_EFFECT_CAPTIONS));
    EXPECT_TRUE(captions.IsDefaultState());
    EXPECT_FALSE(captions.GetTransparencySlider()->isEnabled());
}

// A caption is bounded as a text box is: a paste of thousands of characters keeps the first so
// many, in the panel and on the item.
TEST_F(WatermarkToolTest, CaptionLengthIsBounded)
{
    Load(captions, uid);
    captions.GetTextEdit()->setPlainText(QString(10000, QLatin1Char('W')));
    EXPECT_EQ(captions.GetTextEdit()->toPlainText().size(), CaptionsGenerator::MaxTextLength);
    const auto mixer = SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_CAPTIONS);
    ASSERT_TRUE(mixer);
    const auto text = std::dynamic_pointer_cast<Proc::CaptionsSettings>(mixer->GetExtraSettings());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), std::string(CaptionsGenerator::MaxTextLength, 'W'));
    // The panel says the rest was left out, until the text is typed again within the bound.
    EXPECT_FALSE(captions.GetNoteLabel()->isHidden());
    EXPECT_TRUE(captions.GetNoteLabel()->text().contains(QStringLiteral("at most 200 characters")))
        << captions.GetNoteLabel()->text().toStdString();
    captions.GetTextEdit()->setPlainText(QStringLiteral("Short"));
    EXPECT_TRUE(captions.GetNoteLabel()->isHidden());
}

// A caption too long for its frame at a readable size is cut after the last line that fits, and
// the panel says so; a frame that holds it takes the note away.
TEST_F(WatermarkToolTest, ACaptionThatDoesNotFitItsFrameSaysSo)
{
    Load(captions, uid);
    std::string words;
    while (words.size() < 200) {
        words += "The quick brown fox jumps over the lazy dog. ";
    }
    captions.GetTextEdit()->setPlainText(QString::fromStdString(words.substr(0, 200)));
    Drag(captions, QRectF(0.4, 0.9, 0.2, 0.05));
    EXPECT_FALSE(captions.GetNoteLabel()->isHidden());
    EXPECT_TRUE(captions.GetNoteLabel()->text().contains(QStringLiteral("does not fit its frame")))
        << captions.GetNoteLabel()->text().toStdString();
    ASSERT_TRUE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_CAPTIONS));
    Drag(captions, QRectF(0.0, 0.0, 1.0, 1.0));
    EXPECT_TRUE(captions.GetNoteLabel()->isHidden());
}

// The caption's span, typed into its two time edits, through the item's mixer to the switch of
// the core's overlay; the whole clip switches nothing, and the ends keep their order.
TEST_F(WatermarkToolTest, CaptionSpanReachesTheItemAndTheCoreFilter)
{
    struct Case {
        int fromMs;
        int untilMs;
        bool fromMoved; // which edit the person changes last
        std::int64_t storedFromUs;
        std::int64_t storedUntilUs;
        const char* enable;
    };
    const Case cases[] = {
        { 0, 1000, true, 0, 0, "" },
        { 300, 700, false, 300000, 700000, "gte(t,0.300000)*lt(t,0.700000)" },
        { 250, 1000, true, 250000, 0, "gte(t,0.250000)" },
        { 0, 400, false, 0, 400000, "gte(t,0.000000)*lt(t,0.400000)" },
        // The start moved past the end takes the end along, a shortest span after it.
        { 800, 500, true, 800000, 900000, "gte(t,0.800000)*lt(t,0.900000)" },
        // The end moved before the start takes the start along.
        { 600, 200, false, 100000, 200000, "gte(t,0.100000)*lt(t,0.200000)" },
    };
    Load(captions, uid);
    captions.GetTextEdit()->setPlainText(QStringLiteral("Span"));
    EXPECT_EQ(captions.GetShowUntilEdit()->maximumTime(), QTime(0, 0).addMSecs(1000));
    EXPECT_EQ(captions.GetShowUntilEdit()->time(), QTime(0, 0).addMSecs(1000));
    const auto item = items.GetItem(uid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enable);
        captions.GetShowFromEdit()->setTime(QTime(0, 0));
        captions.GetShowUntilEdit()->setTime(QTime(0, 0).addMSecs(1000));
        QTimeEdit* first = c.fromMoved ? captions.GetShowUntilEdit() : captions.GetShowFromEdit();
        QTimeEdit* last = c.fromMoved ? captions.GetShowFromEdit() : captions.GetShowUntilEdit();
        first->setTime(QTime(0, 0).addMSecs(c.fromMoved ? c.untilMs : c.fromMs));
        last->setTime(QTime(0, 0).addMSecs(c.fromMoved ? c.fromMs : c.untilMs));
        const auto mixer = SettingsOf<Proc::SettingsWatermarkMixer>(item, Keys::GUI_EFFECT_CAPTIONS);
        ASSERT_TRUE(mixer);
        EXPECT_EQ(mixer->showFromUs, c.storedFromUs);
        EXPECT_EQ(mixer->showUntilUs, c.storedUntilUs);
        // The preview is given the same span.
        ASSERT_TRUE(handler.last.ChildExists(Keys::CAPTIONS_SHOW_FROM));
        EXPECT_EQ(handler.last.Child(Keys::CAPTIONS_SHOW_FROM).GetInt64(), c.storedFromUs);
        EXPECT_EQ(handler.last.Child(Keys::CAPTIONS_SHOW_UNTIL).GetInt64(), c.storedUntilUs);
        const auto overlays = OverlaysOf(item);
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(OptionOf(overlays.front(), "enable"), c.enable);
    }

    // Kept through Apply and shown again when the caption is opened again; a reset forgets it.
    captions.GetShowFromEdit()->setTime(QTime(0, 0).addMSecs(300));
    captions.GetShowUntilEdit()->setTime(QTime(0, 0).addMSecs(700));
    captions.Apply();
    CaptionsSettingsWidget reopened;
    reopened.SetItemSource(&items);
    Load(reopened, uid);
    EXPECT_EQ(reopened.GetShowFromEdit()->time(), QTime(0, 0).addMSecs(300));
    EXPECT_EQ(reopened.GetShowUntilEdit()->time(), QTime(0, 0).addMSecs(700));
    EXPECT_TRUE(reopened.GetShowFromEdit()->isEnabled());
    reopened.ResetEffect(std::string());
    EXPECT_EQ(reopened.GetShowFromEdit()->time(), QTime(0, 0));
    EXPECT_EQ(reopened.GetShowUntilEdit()->time(), QTime(0, 0).addMSecs(1000));
    EXPECT_FALSE(reopened.GetShowFromEdit()->isEnabled());
}

// On a trimmed clip a caption's span lies within what the trim keeps, on the source's timeline
// the conversion switches the overlay by: its end at the kept end is the open end.
TEST_F(WatermarkToolTest, ACaptionsSpanIsBoundedByWhatTheTrimKeeps)
{
    const auto item = items.GetItem(uid);
    item->SetCutIntervals(
        { Ostrel::Entities::CutInterval(1, 0, 200000, true), Ostrel::Entities::CutInterval(2, 200000, 700000, false),
            Ostrel::Entities::CutInterval(3, 700000, 1000000, true) });
    Load(captions, uid);
    EXPECT_EQ(captions.GetShowFromEdit()->minimumTime(), QTime(0, 0).addMSecs(200));
    EXPECT_EQ(captions.GetShowFromEdit()->time(), QTime(0, 0).addMSecs(200));
    EXPECT_EQ(captions.GetShowUntilEdit()->maximumTime(), QTime(0, 0).addMSecs(700));
    EXPECT_EQ(captions.GetShowUntilEdit()->time(), QTime(0, 0).addMSecs(700));
    captions.GetTextEdit()->setPlainText(QStringLiteral("Kept"));
    captions.GetShowFromEdit()->setTime(QTime(0, 0).addMSecs(300));
    const auto mixer = SettingsOf<Proc::SettingsWatermarkMixer>(item, Keys::GUI_EFFECT_CAPTIONS);
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->showFromUs, 300000);
    EXPECT_EQ(mixer->showUntilUs, 0) << "up to the kept end is up to the end";
    captions.GetShowUntilEdit()->setTime(QTime(0, 0).addMSecs(900));
    EXPECT_EQ(captions.GetShowUntilEdit()->time(), QTime(0, 0).addMSecs(700)) << "beyond the kept end is held there";
}

// The font dialog's sample line in the font being browsed; its OK and Cancel carry the looks of
// the program's other dialogs, and a dialog closed without OK changes nothing.
TEST_F(WatermarkToolTest, TheFontDialogShowsEachFontInItsSampleLine)
{
    struct Case {
        QFont::Weight weight;
        QFont::Style style;
        const char* expected;
    };
    const Case cases[] = {
        { QFont::DemiBold, QFont::StyleNormal, "font-style: normal; font-weight: bold;" },
        { QFont::Medium, QFont::StyleNormal, "font-style: normal; font-weight: normal;" },
        { QFont::Normal, QFont::StyleOblique, "font-style: italic; font-weight: normal;" },
        { QFont::Bold, QFont::StyleItalic, "font-style: italic; font-weight: bold;" },
    };
    for (const Case& c : cases) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(12.7);
        font.setWeight(c.weight);
        font.setStyle(c.style);
        EXPECT_EQ(CaptionsSettingsWidget::FontSampleStyle(font),
            QStringLiteral("QGroupBox>QLineEdit{ font-family: \"DejaVu Sans\"; font-size: 12pt; %1}")
                .arg(QLatin1String(c.expected)));
    }

    Load(captions, uid);
    captions.GetTextEdit()->setPlainText(QStringLiteral("Font"));
    const QFont before = captions.GetCaptionFont();
    QString okHint;
    QString sample;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        okHint = buttons->button(QDialogButtonBox::Ok)->property("styleHint").toString();
        QFont other = dialog->currentFont();
        other.setWeight(QFont::Bold);
        dialog->setCurrentFont(other);
        sample = dialog->styleSheet();
        dialog->reject();
    });
    captions.findChild<QToolButton*>(QStringLiteral("selectFont"))->click();
    EXPECT_EQ(okHint, QStringLiteral("activeButton"));
    EXPECT_TRUE(sample.contains(QLatin1String("font-weight: bold;"))) << sample.toStdString();
    EXPECT_EQ(captions.GetCaptionFont(), before);
}

// A caption opened again stands where it was written, not at a new caption's place.
TEST_F(WatermarkToolTest, CaptionPositionIsReadBackFromTheItem)
{
    Load(captions, uid);
    captions.GetTextEdit()->setPlainText(QStringLiteral("Back again"));
    Drag(captions, QRectF(0.25, 0.1, 0.5, 0.25));
    captions.GetTransparencySlider()->setValue(51);
    captions.Apply();

    CaptionsSettingsWidget reopened;
    reopened.SetItemSource(&items);
    Load(reopened, uid);
    EXPECT_EQ(reopened.GetTextEdit()->toPlainText(), QStringLiteral("Back again"));
    EXPECT_EQ(reopened.GetTransparencySlider()->value(), 51);
    EXPECT_EQ(reopened.GetTransparencyCounter()->value(), 20);
    const QRectF frame = reopened.GetFrameRect();
    EXPECT_NEAR(frame.x(), 0.25, 1e-9);
    EXPECT_NEAR(frame.y(), 0.1, 0.005);
    EXPECT_NEAR(frame.width(), 0.5, 1e-9);
    EXPECT_NEAR(frame.height(), 0.25, 1e-9);
    EXPECT_TRUE(reopened.IsApplied());
}

// The panel shows the item it edits: a second file without a watermark shows none, and the
// first shows its own picture, transparency and place again.
TEST_F(WatermarkToolTest, WatermarkStateBelongsToTheItem)
{
    const std::uint32_t other = items.Add(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle));
    Load(image, uid);
    ASSERT_TRUE(image.OpenPicture(RedPicture(folder, 16, 8)));
    Drag(image, QRectF(0.5, 0.5, 0.25, 0.25));
    image.GetTransparencySlider()->setValue(40);

    Load(image, other);
    EXPECT_TRUE(image.IsDefaultState());
    EXPECT_TRUE(image.GetFilePath().isEmpty());
    EXPECT_EQ(image.GetTransparencySlider()->value(), 0);
    EXPECT_FALSE(image.GetTransparencySlider()->isEnabled());
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(other), Keys::GUI_EFFECT_WATERMARK));
    // A frame drag on the second file writes nothing from the first one's picture.
    Drag(image, QRectF(0.1, 0.1, 0.2, 0.2));
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(other), Keys::GUI_EFFECT_WATERMARK));

    Load(image, uid);
    EXPECT_FALSE(image.IsDefaultState());
    EXPECT_EQ(image.GetTransparencySlider()->value(), 40);
    EXPECT_TRUE(image.GetTransparencySlider()->isEnabled());
    EXPECT_EQ(QFileInfo(image.GetFilePath()).fileName(), QStringLiteral("red-16x8.png"));
    const QRectF frame = image.GetFrameRect();
    EXPECT_NEAR(frame.x(), 0.5, 1e-9);
    EXPECT_NEAR(frame.width(), 0.25, 1e-9);
    EXPECT_NEAR(frame.height(), 0.25, 1e-9);
}

// Before the person drags the frame the watermark has the place the preview shows it at, never
// a 0x0 one; a file that is no picture is refused and writes nothing.
TEST_F(WatermarkToolTest, AWatermarkIsNeverMadeZeroByZero)
{
    Load(image, uid);
    ASSERT_TRUE(image.OpenPicture(RedPicture(folder, 64, 32)));
    const auto mixer = SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK);
    ASSERT_TRUE(mixer);
    // Its own size, centred in the 320x240 picture; the preview is sent the same frame.
    EXPECT_EQ(QRect(mixer->x, mixer->y, mixer->GetImageWidth(), mixer->GetImageHeight()), QRect(128, 104, 64, 32));
    EXPECT_NEAR(handler.last.Child(Keys::SELECTION_FRAME_WIDTH).GetDouble(), 0.2, 1e-9);
    // A picture larger than half the frame is shrunk with its shape.
    ASSERT_TRUE(image.OpenPicture(RedPicture(folder, 640, 160)));
    const auto large = SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK);
    EXPECT_EQ(QSize(large->GetImageWidth(), large->GetImageHeight()), QSize(160, 40));

    QFile text(folder.filePath(QStringLiteral("not-a-picture.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    Load(image, uid);
    image.ResetEffect(std::string());
    EXPECT_FALSE(image.OpenPicture(text.fileName()));
    EXPECT_EQ(alerts, QStringList { QStringLiteral("Invalid watermark image") });
    EXPECT_TRUE(image.IsDefaultState());
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK));
}

namespace {

// A black one-bit PNG of the size: a few kilobytes on disk, many megabytes once decoded.
QString OneBitPicture(const QTemporaryDir& folder, int width, int height)
{
    const QString path = folder.filePath(QStringLiteral("huge.png"));
    EXPECT_TRUE(Zelmar::Test::PictureFiles::Write(path, Zelmar::Test::PictureFiles::Png(width, height)));
    return path;
}

} // namespace

// A picture past the bound is refused by its header, before it is decoded, and the alert says
// why; a large one within it still opens.
TEST_F(WatermarkToolTest, APictureTooLargeIsRefusedWithWhy)
{
    Load(image, uid);
    EXPECT_FALSE(image.OpenPicture(OneBitPicture(folder, 6400, 6400)));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("6400 by 6400 pixels"))) << alerts.front().toStdString();
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK));
    alerts.clear();
    EXPECT_TRUE(image.OpenPicture(OneBitPicture(folder, 4000, 3000)));
    EXPECT_TRUE(alerts.isEmpty());
}

// Files whose headers or directories lie about their pictures' size, or that are no file: what the
// alert says, and that nothing of the picture reaches the item. Each would take hundreds of
// megabytes if it were decoded for what it states.
struct RefusedPicture {
    const char* name;
    const char* fileName;
    QByteArray (*bytes)();
    const char* alert; // a part of the alert's text
};

void PrintTo(const RefusedPicture& c, std::ostream* out)
{
    *out << c.name;
}

class WatermarkRefusalTest : public WatermarkToolTest, public ::testing::WithParamInterface<RefusedPicture> { };

TEST_P(WatermarkRefusalTest, TheAlertSaysWhyAndTheItemKeepsNoPicture)
{
    const RefusedPicture& c = GetParam();
    const QString path = folder.filePath(QString::fromLatin1(c.fileName));
    if (c.bytes) {
        ASSERT_TRUE(Zelmar::Test::PictureFiles::Write(path, c.bytes()));
    } else {
        // Opening a FIFO for reading would wait for a writer that never comes.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    Load(image, uid);
    EXPECT_FALSE(image.OpenPicture(path));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.front().contains(QString::fromUtf8(c.alert))) << alerts.front().toStdString();
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK));
    EXPECT_FALSE(image.GetTransparencySlider()->isEnabled());
}

using Zelmar::Test::PictureFiles::Ico;
using Zelmar::Test::PictureFiles::IconEntry;
using Zelmar::Test::PictureFiles::Png;

INSTANTIATE_TEST_SUITE_P(Pictures, WatermarkRefusalTest,
    ::testing::Values(RefusedPicture { "IconThatSaysOnePixel", "lie.ico",
                          [] {
                              return Ico({ IconEntry { 1, 1, Png(6400, 6400) } });
                          },
                          "6400 by 6400 pixels" },
        RefusedPicture { "IconNamedPng", "icon.png",
            [] {
                return Ico({ IconEntry { 1, 1, Png(6400, 6400) } });
            },
            "6400 by 6400 pixels" },
        RefusedPicture { "IconWhoseSecondPictureIsLarge", "two.ico",
            [] {
                return Ico({ IconEntry { 16, 16, Png(16, 16) }, IconEntry { 1, 1, Png(7000, 6000) } });
            },
            "7000 by 6000 pixels" },
        RefusedPicture {
            "HeaderOverTheBound", "header.png", [] { return Png(30000, 30000, false); }, "30000 by 30000 pixels" },
        RefusedPicture { "NoRegularFile", "fifo.png", nullptr, "Invalid watermark image" }),
    [](const ::testing::TestParamInfo<RefusedPicture>& info) { return std::string(info.param.name); });

// The caption picture lies in the user's own folder, closed to others, never a shared one.
TEST_F(WatermarkToolTest, CaptionPicturesAreWrittenInAPrivateFolder)
{
    const QString home = folder.filePath(QStringLiteral("cache"));
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", home.toUtf8());
    Load(captions, uid);
    captions.GetTextEdit()->setPlainText(QStringLiteral("Private"));
    const QString picture = CaptionsSettingsWidget::PicturePathOf(uid);
    qputenv("XDG_CACHE_HOME", previous);

    EXPECT_TRUE(picture.startsWith(home + QLatin1Char('/'))) << picture.toStdString();
    EXPECT_NE(QFileInfo(picture).absolutePath(), QDir::tempPath());
    EXPECT_TRUE(picture.endsWith(QStringLiteral("/") + QString::number(uid) + QStringLiteral(".png")));
    EXPECT_FALSE(QImage(picture).isNull());
    struct stat info { };
    ASSERT_EQ(::stat(QFileInfo(picture).absolutePath().toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

// A preset that sets its own frame size is what the frame's fractions refer to, also when it
// names no pixel shape.
TEST_F(WatermarkToolTest, APresetsOwnFrameSizeIsTheOutputPicture)
{
    const std::uint32_t scaled = items.Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac), FileListTest::Mp4Preset());
    const WatermarkPlacement::OutputFrame frame = WatermarkPlacement::OutputFrameOf(*items.GetItem(scaled));
    EXPECT_EQ(frame.width, 1280);
    EXPECT_EQ(frame.height, 720);
    // A size on the codec itself is the frame too.
    const std::uint32_t fixed = items.Add(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac),
        FileListTest::PresetFromJson(R"({"$$ID$$": "mp4_800", "$$NAME$$": "MP4 800", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mp4", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264", "encoder": "libx264", "bitrate": 1000000,
         "width": 800, "height": 600}}]}})"));
    const WatermarkPlacement::OutputFrame codecFrame = WatermarkPlacement::OutputFrameOf(*items.GetItem(fixed));
    EXPECT_EQ(QSize(codecFrame.width, codecFrame.height), QSize(800, 600));

    Load(captions, scaled);
    captions.GetTextEdit()->setPlainText(QStringLiteral("Wide"));
    Drag(captions, QRectF(0, 0, 0.5, 0.5));
    const auto mixer = SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(scaled), Keys::GUI_EFFECT_CAPTIONS);
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->GetImageWidth(), 640);
    EXPECT_EQ(mixer->GetImageHeight(), 360);
}

// The page's two buttons switch the panels; a switch with an item loaded says which is active,
// and each panel's applied state is reported under its own id.
TEST_F(WatermarkToolTest, ThePageSwitchesBetweenCaptionsAndImage)
{
    qRegisterMetaType<std::string>("std::string");
    WatermarkWidget page;
    QSignalSpy imageActivated(&page, &WatermarkWidget::ImageWatermarkActivated);
    QSignalSpy captionsActivated(&page, &WatermarkWidget::CaptionsActivated);
    QSignalSpy applied(&page, &WatermarkWidget::AppliedChanged);
    EXPECT_FALSE(page.IsImageShown());
    page.SelectMode(true);
    EXPECT_TRUE(page.IsImageShown());
    EXPECT_EQ(imageActivated.count(), 0); // no item yet

    page.GetCaptionsSettingsWidget()->SetItemSource(&items);
    Load(*page.GetCaptionsSettingsWidget(), uid);
    page.SelectMode(true);
    EXPECT_EQ(imageActivated.count() + captionsActivated.count(), 0); // already shown
    page.SelectMode(false);
    EXPECT_EQ(captionsActivated.count(), 1);
    page.GetCaptionsSettingsWidget()->Apply();
    ASSERT_GE(applied.count(), 1);
    EXPECT_EQ(applied.last().at(0).value<std::string>(), Keys::GUI_EFFECT_CAPTIONS);
}

// Through the editor: the watermark tool is offered, Apply puts the edit on the list's item and
// Reset takes it off again.
TEST_F(WatermarkToolTest, TheEditorAppliesAndResetsTheWatermark)
{
    auto settings = std::make_shared<InMemorySettingsManager>();
    EffectMediator effects(items, nullptr, settings);
    const std::shared_ptr<EffectController> controller = effects.GetEffectController();
    EXPECT_TRUE(controller->GetRegisteredEffects().count(Keys::GUI_EFFECT_WATERMARK));
    EXPECT_TRUE(controller->GetRegisteredEffects().count(Keys::GUI_EFFECT_CAPTIONS));
    effects.SetCurrentItem(uid);
    effects.ActivateEffect(Keys::GUI_EFFECT_WATERMARK);
    WatermarkWidget* page = controller->GetPlayerWidget()->GetEffectsWidget()->GetWatermarkWidget();
    EXPECT_TRUE(page->IsImageShown());
    EXPECT_EQ(controller->GetActiveEffectId(), Keys::GUI_EFFECT_WATERMARK);
    WatermarkSettingsWidget* panel = page->GetWatermarkSettingsWidget();
    panel->SetAlert([](const QString&) {});
    ASSERT_TRUE(panel->OpenPicture(RedPicture(folder, 16, 16)));
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK));
    controller->Apply();
    EXPECT_TRUE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK));
    EXPECT_TRUE(controller->IsEffectApplied(Keys::GUI_EFFECT_WATERMARK));
    // Still shown after the Apply, as the item now has it.
    EXPECT_FALSE(panel->IsDefaultState());

    // The captions page is the captions tool.
    page->SelectMode(false);
    EXPECT_EQ(controller->GetActiveEffectId(), Keys::GUI_EFFECT_CAPTIONS);
    page->SelectMode(true);
    EXPECT_EQ(controller->GetActiveEffectId(), Keys::GUI_EFFECT_WATERMARK);
    controller->Reset();
    EXPECT_FALSE(SettingsOf<Proc::SettingsWatermarkMixer>(items.GetItem(uid), Keys::GUI_EFFECT_WATERMARK));
    EXPECT_TRUE(panel->IsDefaultState());
}

// The two pages of the watermark tool in the editor window, the caption with its span.
TEST_F(WatermarkToolTest, ScreenshotsOfTheCaptionsAndImagePages)
{
    auto settings = std::make_shared<InMemorySettingsManager>();
    EffectMediator effects(items, nullptr, settings);
    const std::shared_ptr<EffectController> controller = effects.GetEffectController();
    PlayerWidget* window = controller->GetPlayerWidget();
    window->resize(1134, 690);
    window->show();
    effects.SetCurrentItem(uid);
    effects.ActivateEffect(Keys::GUI_EFFECT_CAPTIONS);
    WatermarkWidget* page = window->GetEffectsWidget()->GetWatermarkWidget();
    CaptionsSettingsWidget* panel = page->GetCaptionsSettingsWidget();
    panel->GetTextEdit()->setPlainText(QStringLiteral("Hello"));
    panel->GetShowFromEdit()->setTime(QTime(0, 0).addMSecs(250));
    panel->GetShowUntilEdit()->setTime(QTime(0, 0).addMSecs(750));
    EXPECT_TRUE(panel->GetShowFromEdit()->isVisible());
    EXPECT_TRUE(panel->GetShowUntilEdit()->isVisible());
    QCoreApplication::processEvents();
    // The test runs from <build>/tests/app.
    const QString shots = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../screenshots")));
    QDir().mkpath(shots);
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/captions-panel.png")));

    // Applied first: leaving a tool with changes would ask about them.
    controller->Apply();
    page->SelectMode(true);
    page->GetWatermarkSettingsWidget()->SetAlert([](const QString&) {});
    ASSERT_TRUE(page->GetWatermarkSettingsWidget()->OpenPicture(RedPicture(folder, 32, 16)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/watermark-image-panel.png")));
    window->hide();
}

// Real conversions: the red picture comes out at its place and size with its opacity, and the
// caption is drawn inside its frame over the whole clip and nowhere else.
TEST_F(WatermarkToolTest, ConvertedOutputsCarryTheWatermarkAndTheCaption)
{
    const auto item = items.GetItem(uid);
    item->SetDestinationPath(ioPath(folder.filePath(QStringLiteral("watermark.mp4")).toStdString()));
    Load(image, uid);
    ASSERT_TRUE(image.OpenPicture(RedPicture(folder, 8, 8)));
    // 64x48 at (200, 100), half transparent.
    Drag(image, QRectF(200.0 / 320, 100.0 / 240, 64.0 / 320, 48.0 / 240));
    image.GetTransparencySlider()->setValue(50);
    ASSERT_TRUE(Convert(item, folder));

    const auto source = Zelmar::Test::MediaProbe::DecodeVideo(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac));
    const auto output
        = Zelmar::Test::MediaProbe::DecodeVideo(folder.filePath(QStringLiteral("watermark.mp4")).toStdString());
    ASSERT_FALSE(output.frames.empty());
    ASSERT_FALSE(source.frames.empty());
    const QImage& before = source.frames.front();
    const QImage& after = output.frames.front();
    const auto mix = [](int under, int over) { return (under * 127 + over * 128) / 255; };
    for (const QPoint inside : { QPoint(210, 110), QPoint(232, 124), QPoint(258, 142) }) {
        const QColor was = before.pixelColor(inside);
        const QColor is = after.pixelColor(inside);
        EXPECT_NEAR(is.red(), mix(was.red(), 255), 24) << inside.x() << "," << inside.y();
        EXPECT_NEAR(is.green(), mix(was.green(), 0), 24) << inside.x() << "," << inside.y();
    }
    for (const QPoint outside : { QPoint(190, 124), QPoint(232, 92), QPoint(272, 124), QPoint(232, 156) }) {
        const QColor was = before.pixelColor(outside);
        const QColor is = after.pixelColor(outside);
        EXPECT_NEAR(is.red(), was.red(), 24) << outside.x() << "," << outside.y();
        EXPECT_NEAR(is.green(), was.green(), 24) << outside.x() << "," << outside.y();
    }

    // The caption: white text in the lower band only, on every frame.
    image.ResetEffect(std::string());
    item->SetDestinationPath(ioPath(folder.filePath(QStringLiteral("caption.mp4")).toStdString()));
    Load(captions, uid);
    captions.GetTextEdit()->setPlainText(QStringLiteral("MMMM"));
    Drag(captions, QRectF(0, 0.75, 1, 0.25));
    ASSERT_TRUE(Convert(item, folder));
    const auto captioned
        = Zelmar::Test::MediaProbe::DecodeVideo(folder.filePath(QStringLiteral("caption.mp4")).toStdString());
    ASSERT_EQ(captioned.frames.size(), source.frames.size());
    const auto whiteIn = [](const QImage& frame, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = frame.pixelColor(x, y);
                count += c.red() > 235 && c.green() > 235 && c.blue() > 235;
            }
        }
        return count;
    };
    for (const size_t i : std::vector<size_t> { 0, captioned.frames.size() / 2, captioned.frames.size() - 1 }) {
        SCOPED_TRACE(i);
        const QRect band(0, 180, 320, 60);
        const QRect above(0, 0, 320, 170);
        EXPECT_GT(whiteIn(captioned.frames[i], band), whiteIn(source.frames[i], band) + 200);
        EXPECT_LE(whiteIn(captioned.frames[i], above), whiteIn(source.frames[i], above) + 20);
    }

    // Shown from 0.4 s until 0.72 s only: in the band on the frames of that span, on no other.
    item->SetDestinationPath(ioPath(folder.filePath(QStringLiteral("caption-span.mp4")).toStdString()));
    captions.GetShowFromEdit()->setTime(QTime(0, 0).addMSecs(400));
    captions.GetShowUntilEdit()->setTime(QTime(0, 0).addMSecs(720));
    ASSERT_TRUE(Convert(item, folder));
    const auto spanned
        = Zelmar::Test::MediaProbe::DecodeVideo(folder.filePath(QStringLiteral("caption-span.mp4")).toStdString());
    ASSERT_EQ(spanned.frames.size(), source.frames.size());
    ASSERT_EQ(spanned.seconds.size(), spanned.frames.size());
    int shown = 0;
    for (size_t i = 0; i < spanned.frames.size(); ++i) {
        const double at = spanned.seconds[i] - spanned.seconds.front();
        SCOPED_TRACE(at);
        const QRect band(0, 180, 320, 60);
        const int added = whiteIn(spanned.frames[i], band) - whiteIn(source.frames[i], band);
        if (at > 0.39 && at < 0.71) {
            EXPECT_GT(added, 200);
            ++shown;
        } else if (at < 0.38 || at > 0.73) {
            EXPECT_LT(added, 20);
        }
    }
    EXPECT_EQ(shown, 8); // 0.40 to 0.68 at 25 frames a second
}

} // namespace
} // namespace Zelmar
