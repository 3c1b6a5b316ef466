// The edits of one file hold together. Through the main window's editor, as a person works it:
// each tool's edit is applied together with a trim and a caption, in both orders, and once one of
// the three is taken off again from the row's list of applied edits; every case converts the list
// item and measures the written file for each edit that should be there, and for none that
// should not.

#include "AnsweringForm.h"
#include "FileListTestSupport.h"
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "ConversionTestSupport.h"
#include "Effect/AppliedEffects.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsToolBarButton.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/AdjustAudioSettingsWidget.h"
#include "Effect/SettingsWidgets/AdjustVideoSettingsWidget.h"
#include "Effect/SettingsWidgets/CaptionsSettingsWidget.h"
#include "Effect/SettingsWidgets/CropSettingsWidget.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"
#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"
#include "Effect/SettingsWidgets/VisualEffectPreview.h"
#include "Effect/SettingsWidgets/WatermarkSettingsWidget.h"
#include "Effect/SettingsWidgets/WatermarkWidget.h"
#include "Features/Cut/Adapters/ITimelinePresenter.h"
#include "FileList/MediaFileListModel.h"
#include "Mediators/EffectMediator.h"
#include "Mediators/Mediator.h"
#include "Mediators/PlayerMediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Player/PlayerControlPanel.h"
#include "Utils/ISelectionFrameEventHandler.h"
#include "components/Editor/SubtitleEditorPanelProxy.h"
#include "components/Items/AddItemControlProxy.h"
#include "components/Subtitles/EditingPanel.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/FrameMotion.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;
using Zelmar::Test::MediaProbe;

// The clip lasts 1.6 s; the trim takes out everything before 0.8 s.
constexpr avTime kCut = 800000;
constexpr double kKeptSeconds = 0.8;
// The caption's colour: nothing in the test pattern comes near it.
const QColor kCaptionColour(255, 0, 255);

enum class Edit { Trim, Tool, Caption };
enum class Order { TrimToolCaption, CaptionToolTrim, OneTakenOff };

// What a written file holds, read once.
struct Output {
    std::string path;
    Zelmar::Test::ProbedFile probe;
    Zelmar::Test::DecodedVideo video;
    Zelmar::Test::DecodedAudio audio;

    // The picture shown at 1.2 s of the source, trimmed or not: the tenth from the end.
    QImage Middle() const
    {
        return video.frames.size() < 10 ? QImage()
                                        : video.frames[video.frames.size() - 10].convertToFormat(QImage::Format_RGB32);
    }
};

Output Read(const std::string& path)
{
    Output output;
    output.path = path;
    output.probe = MediaProbe::Probe(path);
    output.video = MediaProbe::DecodeVideo(path);
    if (output.probe.FirstOf("audio")) {
        output.audio = MediaProbe::DecodeAudio(path, 0);
    }
    return output;
}

int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += match(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool IsCaptionColour(QColor c)
{
    return c.red() > 190 && c.green() < 80 && c.blue() > 190;
}

bool IsWatermarkColour(QColor c)
{
    return c.red() > 190 && c.green() < 70 && c.blue() < 70;
}

// Mean of |a - b| over the channels, in the picture's middle band (under the frame counter, above
// the caption).
double MiddleDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) {
        return -1.0;
    }
    double sum = 0;
    long count = 0;
    for (int y = a.height() / 4; y < a.height() * 5 / 8; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            count += 3;
        }
    }
    return sum / double(count);
}

double MiddleLuma(const QImage& image)
{
    double sum = 0;
    long count = 0;
    for (int y = image.height() / 4; y < image.height() * 5 / 8; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    return count ? sum / double(count) : 0.0;
}

double RmsDb(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float sample : samples) {
        sum += double(sample) * sample;
    }
    return samples.empty() ? -200.0 : 10.0 * std::log10(std::max(1e-20, sum / double(samples.size())));
}

double MeanMotion(const Output& output)
{
    // In the middle band, above the caption, as the other measures here.
    return Zelmar::Test::FrameMotion::MeanShift(output.video.frames, 8, 5);
}

class EditorSession;

// One tool: how a person makes its edit in its page, and how its presence shows in the file,
// measured against the same file converted with the trim alone.
struct ToolCase {
    const char* name;
    std::string tool;
    bool shaky;
    Edit takenOff;
    std::function<void(EditorSession&)> edit;
    std::function<void(const Output& edited, const Output& trimmedOnly, bool present)> expect;
};

struct TableCase {
    ToolCase tool;
    Order order;
};

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.tool.name << "/" << int(c.order);
}

// The main window with its editor, on a steady and a shaky clip made once.
class EditorSession : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        PlayerTest::UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        folder = std::make_unique<QTemporaryDir>();
        Zelmar::Test::VideoSpec steady;
        steady.seconds = 1.6;
        clips[false] = media->Make(steady);
        Zelmar::Test::VideoSpec shaky = steady;
        shaky.shakePixels = 6;
        shaky.fileName = "shaky.mp4";
        clips[true] = media->Make(shaky);
        subtitleFile = folder->filePath(QStringLiteral("cue.srt"));
        QFile cues(subtitleFile);
        cues.open(QIODevice::WriteOnly);
        // Inside the part the trim keeps: 0.2 s to 0.5 s of the output.
        cues.write("1\n00:00:01,000 --> 00:00:01,300\nWWWW\n\n");
        cues.close();
        watermarkFile = folder->filePath(QStringLiteral("red.png"));
        QImage red(16, 16, QImage::Format_RGBA8888);
        red.fill(QColor(255, 0, 0));
        red.save(watermarkFile);
    }
    static void TearDownTestSuite()
    {
        references.clear();
        folder.reset();
        media.reset();
    }

    void SetUp() override { mediator = std::make_unique<Mediator>(&form, core, nullptr, ioPath(), nullptr, nullptr); }
    void TearDown() override { mediator.reset(); }

    // --- The window, as a person works it ---

    std::uint32_t AddClip(const std::string& path)
    {
        const std::size_t before = core.GetItemCount();
        form.AddFiles({ QString::fromStdString(path) });
        EXPECT_TRUE(FileListTest::PumpUntil(
            [&] { return core.GetItemCount() == before + 1 && core.GetNotReadyItems().empty(); }, 20000));
        const auto item = core.GetItemByIndex(int(before));
        if (!item) {
            return 0;
        }
        // The picture keeps its size: what a tool does to it shows in the file.
        item->UpdatePreset(PlayerTest::Mp4SamePreset());
        return item->GetUid();
    }

    void OpenEditor(std::uint32_t uid)
    {
        form.SetCurrentItemUid(uid);
        emit form.ShowEditor();
        player = mediator->GetPlayerMediator();
        ASSERT_TRUE(player);
        window = player->GetPlayerWidget();
        controller = player->GetEffectMediator()->GetEffectController().get();
        questions = 0;
        controller->SetQuestion([this] {
            ++questions;
            return EffectController::Answer { decision, false };
        });
    }

    EffectsWidget* Page() const { return window->GetEffectsWidget(); }

    // The tool bar's button of the tool, as clicked.
    void Choose(const std::string& tool)
    {
        Ostrel::EffectsToolBarButton* button = window->GetEffectsToolBar()->GetButton(tool);
        ASSERT_TRUE(button) << tool;
        ASSERT_TRUE(button->isEnabled()) << tool;
        button->click();
        if (tool == Keys::GUI_EFFECT_WATERMARK || tool == Keys::GUI_EFFECT_CAPTIONS) {
            // One button for both: the page's own buttons switch between picture and captions.
            Page()->GetWatermarkWidget()->SelectMode(tool == Keys::GUI_EFFECT_WATERMARK);
        }
        // Turns are made on the crop tool's page.
        ASSERT_EQ(controller->GetActiveEffectId(), tool == Keys::GUI_EFFECT_ROTATE ? Keys::GUI_EFFECT_CROP : tool);
    }

    QAbstractButton* Button(const char* name) const
    {
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(button) << name;
        return button;
    }
    void ClickApply() const { Button("effectApplyButton")->click(); }
    void ClickDone() const { Button("doneButton")->click(); }

    void Trim()
    {
        Choose(Keys::FILTER_CUT_CONTROLLER);
        const auto timeline = window->GetPlaybackControlPanel()->GetTimelinePresenter();
        timeline->SetPlaybackTime(kCut);
        Button("cutWidgetSetCutMarkerButton")->click();
        timeline->SetPlaybackTime(kCut / 2);
        Button("cutWidgetCutButton")->click();
        // The trim page has no Apply: the next tool chosen, or Done, writes the segments.
    }

    static void Drag(Ostrel::ISelectionFrameEventListener& panel, const QRectF& frame)
    {
        CropFrameSettings settings;
        settings.frame = frame;
        panel.OnSelectionFrameChanged(settings);
    }

    void Caption()
    {
        Choose(Keys::GUI_EFFECT_CAPTIONS);
        CaptionsSettingsWidget* captions = Page()->GetWatermarkWidget()->GetCaptionsSettingsWidget();
        // Solid blocks: a caption that survives the encoder's halved colour resolution.
        captions->GetTextEdit()->setPlainText(QStringLiteral("\u2588\u2588\u2588\u2588\u2588\u2588"));
        // As the colour dialog's choice.
        captions->GetFillPicker()->SetColor(kCaptionColour);
        emit captions->GetFillPicker()->ColorChanged(kCaptionColour);
        Drag(*captions, QRectF(0.0, 0.75, 1.0, 0.25));
        ClickApply();
    }

    void Make(Edit edit, const ToolCase& tool)
    {
        switch (edit) {
        case Edit::Trim:
            ASSERT_NO_FATAL_FAILURE(Trim());
            break;
        case Edit::Caption:
            ASSERT_NO_FATAL_FAILURE(Caption());
            break;
        case Edit::Tool:
            ASSERT_NO_FATAL_FAILURE(Choose(tool.tool));
            tool.edit(*this);
            ClickApply();
            break;
        }
    }

    // Takes one edit off the item, as the row's list of applied edits does for its group.
    void TakeOff(std::uint32_t uid, Edit edit, const ToolCase& tool)
    {
        const std::string& id = edit == Edit::Trim ? Keys::FILTER_CUT_CONTROLLER
            : edit == Edit::Caption                ? Keys::GUI_EFFECT_CAPTIONS
                                                   : tool.tool;
        const auto groups = Ostrel::FindAppliedEffectGroups(*core.GetItem(uid));
        for (const auto& [group, ids] : groups) {
            if (ids.count(id)) {
                emit mediator->GetTranscoderMediator()->GetListModel()->RemoveEffects(uid, ids);
                return;
            }
        }
        ADD_FAILURE() << "no applied group holds " << id;
    }

    Output Convert(std::uint32_t uid, const QString& name)
    {
        const std::shared_ptr<DataItem> item = core.GetItem(uid);
        const std::string path = folder->filePath(name).toStdString();
        QFile::remove(QString::fromStdString(path));
        item->SetDestinationPath(ioPath(path));
        EXPECT_TRUE(ConversionTest::Convert(item, folder->filePath(QStringLiteral("temp")))) << path;
        return Read(path);
    }

    // The clip converted with the trim alone, made once per clip.
    const Output& TrimmedOnly(bool shaky)
    {
        auto found = references.find(shaky);
        if (found == references.end()) {
            // A file of its own: the list keeps one row per file.
            const QString copy = folder->filePath(shaky ? "reference-shaky.mp4" : "reference.mp4");
            QFile::copy(QString::fromStdString(clips[shaky]), copy);
            const std::uint32_t uid = AddClip(copy.toStdString());
            OpenEditor(uid);
            Trim();
            ClickDone();
            found = references.emplace(shaky, Convert(uid, shaky ? "trimmed-shaky.mp4" : "trimmed.mp4")).first;
        }
        return found->second;
    }

    // --- Access for the tools' edits ---

    template <class T> T* Control(QWidget* panel, const char* name)
    {
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    static inline std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline std::map<bool, std::string> clips;
    static inline std::map<bool, Output> references;
    static inline QString subtitleFile;
    static inline QString watermarkFile;

    TranscoderModel core;
    MainWindowTest::AnsweringForm form { core };
    std::unique_ptr<Mediator> mediator;
    PlayerMediator* player = nullptr;
    PlayerWidget* window = nullptr;
    EffectController* controller = nullptr;
    int questions = 0;
    EffectController::UnappliedChangesDecision decision = EffectController::UnappliedChangesDecision::Apply;
};

void ExpectTrim(const Output& output, bool present)
{
    const double seconds = output.probe.FirstOf("video") ? output.probe.FirstOf("video")->seconds : 0.0;
    if (present) {
        EXPECT_NEAR(seconds, kKeptSeconds, 0.06) << output.path;
        EXPECT_NEAR(double(output.video.frames.size()), kKeptSeconds * 25, 1.5) << output.path;
        if (output.audio.sampleRate > 0) {
            EXPECT_NEAR(double(output.audio.samples.size()) / output.audio.sampleRate, kKeptSeconds, 0.06);
        }
    } else {
        EXPECT_NEAR(seconds, 2 * kKeptSeconds, 0.06) << output.path;
    }
}

void ExpectCaption(const Output& output, bool present)
{
    const QImage frame = output.Middle();
    ASSERT_FALSE(frame.isNull()) << output.path;
    const QRect band(0, frame.height() * 3 / 4, frame.width(), frame.height() / 4);
    const int coloured = CountPixels(frame, band, &IsCaptionColour);
    if (present) {
        EXPECT_GT(coloured, band.width() * band.height() / 20) << output.path;
    } else {
        EXPECT_LT(coloured, 10) << output.path;
    }
}

class EditsTogetherTest : public EditorSession, public ::testing::WithParamInterface<TableCase> { };

std::vector<ToolCase> ToolCases()
{
    using T = EditorSession;
    return {
        { "Crop", Keys::GUI_EFFECT_CROP, false, Edit::Caption,
            [](T& t) {
                CropSettingsWidget* crop = t.Page()->GetCropWidget();
                crop->SetKeepAspect(false);
                crop->SetCropRect(QRectF(0.0, 0.0, 0.5, 0.5));
            },
            [](const Output& edited, const Output&, bool present) {
                const auto video = edited.probe.FirstOf("video");
                ASSERT_TRUE(video);
                EXPECT_EQ(std::make_pair(video->width, video->height),
                    present ? std::make_pair(160, 120) : std::make_pair(320, 240));
            } },
        { "Turn", Keys::GUI_EFFECT_ROTATE, false, Edit::Tool,
            [](T& t) {
                auto* turn = t.Page()->GetCropWidget()->findChild<QAbstractButton*>("rotateClockwiseButton");
                ASSERT_TRUE(turn);
                turn->click();
            },
            [](const Output& edited, const Output&, bool present) {
                const auto video = edited.probe.FirstOf("video");
                ASSERT_TRUE(video);
                EXPECT_EQ(std::make_pair(video->width, video->height),
                    present ? std::make_pair(240, 320) : std::make_pair(320, 240));
            } },
        { "Look", Keys::GUI_EFFECT_EFFECTS, false, Edit::Tool,
            [](T& t) {
                Ostrel::VisualEffectPreview* tile = t.Page()->GetEffectsSettingsWidget()->FindTile(Keys::EFFECT_WOOD);
                ASSERT_TRUE(tile);
                tile->GetButton()->click();
            },
            [](const Output& edited, const Output& trimmed, bool present) {
                const double difference = MiddleDifference(edited.Middle(), trimmed.Middle());
                if (present) {
                    EXPECT_GT(difference, 20.0);
                } else {
                    EXPECT_LT(difference, 6.0);
                }
            } },
        { "AdjustVideo", Keys::GUI_EFFECT_ADJUST_COLORS, false, Edit::Trim,
            [](T& t) { t.Control<QSlider>(t.Page()->GetAdjustVideoWidget(), "brightnessSlider")->setValue(60); },
            [](const Output& edited, const Output& trimmed, bool present) {
                const double lift = MiddleLuma(edited.Middle()) - MiddleLuma(trimmed.Middle());
                if (present) {
                    EXPECT_GT(lift, 25.0);
                } else {
                    EXPECT_LT(std::fabs(lift), 5.0);
                }
            } },
        { "AdjustAudio", Keys::GUI_EFFECT_ADJUST_AUDIO, false, Edit::Tool,
            [](T& t) { t.Control<QSlider>(t.Page()->GetAdjustAudioWidget(), "volumeSlider")->setValue(200); },
            [](const Output& edited, const Output& trimmed, bool present) {
                const double gain = RmsDb(edited.audio.samples) - RmsDb(trimmed.audio.samples);
                EXPECT_NEAR(gain, present ? 6.0 : 0.0, 1.0);
            } },
        { "Watermark", Keys::GUI_EFFECT_WATERMARK, false, Edit::Trim,
            [](T& t) {
                WatermarkSettingsWidget* image = t.Page()->GetWatermarkWidget()->GetWatermarkSettingsWidget();
                ASSERT_TRUE(image->OpenPicture(T::watermarkFile));
                T::Drag(*image, QRectF(0.05, 0.3, 0.2, 0.2));
            },
            [](const Output& edited, const Output&, bool present) {
                const QImage frame = edited.Middle();
                const QRect area(frame.width() / 16, frame.height() * 3 / 10, frame.width() / 6, frame.height() / 6);
                const int red = CountPixels(frame, area, &IsWatermarkColour);
                if (present) {
                    EXPECT_GT(red, area.width() * area.height() / 2);
                } else {
                    EXPECT_LT(red, 10);
                }
            } },
        { "Subtitles", Keys::GUI_EFFECT_SUBTITLES, false, Edit::Tool,
            [](T&) {
                ASSERT_TRUE(
                    Ostrel::Editor::Details::SubtitleEditorPanelProxy::GetInstance().GetEditingPanel()->AddSubtitleFile(
                        T::subtitleFile));
            },
            [](const Output& edited, const Output&, bool present) {
                EXPECT_EQ(edited.probe.AllOf("subtitle").size(), present ? 1u : 0u);
                if (present) {
                    const auto cues = MediaProbe::ReadSubtitles(edited.path);
                    ASSERT_EQ(cues.size(), 1u);
                    // On the output's clock: the trim moved it 0.8 s earlier.
                    EXPECT_NEAR(double(cues[0].startMs), 200.0, 60.0);
                    EXPECT_NEAR(double(cues[0].endMs), 500.0, 60.0);
                }
            } },
        { "Stabilise", Keys::GUI_EFFECT_STABILIZER, true, Edit::Tool,
            [](T& t) {
                t.Control<QSpinBox>(t.Page()->GetStabilizerSettingsWidget(), "shakinessSpinBox")->setValue(8);
                t.Control<QSpinBox>(t.Page()->GetStabilizerSettingsWidget(), "smoothingSpinBox")->setValue(30);
            },
            [](const Output& edited, const Output& trimmed, bool present) {
                const double before = MeanMotion(trimmed);
                const double after = MeanMotion(edited);
                ASSERT_GT(before, 2.0);
                if (present) {
                    EXPECT_LT(after, 0.6 * before);
                } else {
                    EXPECT_GT(after, 0.8 * before);
                }
            } },
    };
}

std::vector<TableCase> TableCases()
{
    std::vector<TableCase> cases;
    for (const ToolCase& tool : ToolCases()) {
        for (const Order order : { Order::TrimToolCaption, Order::CaptionToolTrim, Order::OneTakenOff }) {
            cases.push_back({ tool, order });
        }
    }
    return cases;
}

std::string CaseName(const TableCase& c)
{
    static const char* const orders[] = { "TrimToolCaption", "CaptionToolTrim", "OneTakenOff" };
    return std::string(c.tool.name) + "_" + orders[int(c.order)];
}

TEST_P(EditsTogetherTest, EveryAppliedEditReachesTheOutput)
{
    const TableCase& c = GetParam();
    if (c.tool.tool == Keys::GUI_EFFECT_STABILIZER
        && (!avfilter_get_by_name("vidstabdetect") || !avfilter_get_by_name("vidstabtransform"))) {
        GTEST_SKIP() << "this libavfilter has no vid.stab filters";
    }
    const Output& trimmedOnly = TrimmedOnly(c.tool.shaky);
    ASSERT_NO_FATAL_FAILURE(ExpectTrim(trimmedOnly, true));

    const std::uint32_t uid = AddClip(clips[c.tool.shaky]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(uid));
    const std::vector<Edit> order = c.order == Order::CaptionToolTrim
        ? std::vector<Edit> { Edit::Caption, Edit::Tool, Edit::Trim }
        : std::vector<Edit> { Edit::Trim, Edit::Tool, Edit::Caption };
    for (const Edit edit : order) {
        ASSERT_NO_FATAL_FAILURE(Make(edit, c.tool));
    }
    // The tool bar marks exactly the tools whose edits the file holds: the trim tool writes its
    // segments as it is left, so while it is still open the file holds none.
    EffectsToolBar* bar = window->GetEffectsToolBar();
    std::set<Ostrel::EffectsToolBarButton*> marked
        = { bar->GetButton(c.tool.tool), bar->GetButton(Keys::GUI_EFFECT_CAPTIONS) };
    if (order.back() != Edit::Trim) {
        marked.insert(bar->GetButton(Keys::FILTER_CUT_CONTROLLER));
    }
    for (const std::string& id : { Keys::GUI_EFFECT_ADJUST_AUDIO, Keys::GUI_EFFECT_ADJUST_COLORS,
             Keys::GUI_EFFECT_EFFECTS, Keys::GUI_EFFECT_STABILIZER, Keys::GUI_EFFECT_SUBTITLES,
             Keys::GUI_EFFECT_CAPTIONS, Keys::GUI_EFFECT_CROP, Keys::FILTER_CUT_CONTROLLER }) {
        Ostrel::EffectsToolBarButton* button = bar->GetButton(id);
        ASSERT_TRUE(button) << id;
        EXPECT_EQ(button->IsIndicatorVisible(), marked.count(button) > 0) << id;
    }
    ClickDone();
    // Every edit was applied: leaving a tool never had anything to ask.
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(core.GetItem(uid)->GetDestinationDuration(true), avTime(1600000) - kCut);

    Edit takenOff = Edit::Trim;
    bool takeOne = c.order == Order::OneTakenOff;
    if (takeOne) {
        takenOff = c.tool.takenOff;
        TakeOff(uid, takenOff, c.tool);
    }
    const Output edited = Convert(uid, QStringLiteral("edited.mp4"));
    if (qEnvironmentVariableIsSet("KEEP_EDITED")) {
        QFile::copy(QString::fromStdString(edited.path),
            QStringLiteral("/tmp/") + QString::fromStdString(CaseName(c)) + ".mp4");
    }
    const auto present = [&](Edit edit) { return !(takeOne && takenOff == edit); };
    SCOPED_TRACE(edited.path);
    ExpectTrim(edited, present(Edit::Trim));
    ExpectCaption(edited, present(Edit::Caption));
    c.tool.expect(edited, trimmedOnly, present(Edit::Tool));
}

INSTANTIATE_TEST_SUITE_P(Tools, EditsTogetherTest, ::testing::ValuesIn(TableCases()),
    [](const ::testing::TestParamInfo<TableCase>& info) { return CaseName(info.param); });

// The tool bar shows the edits of the file being edited, not those of the file edited before.
TEST_F(EditorSession, TheToolBarMarksTheToolsOfTheEditedFileOnly)
{
    const std::uint32_t first = AddClip(clips[true]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(first));
    ASSERT_NO_FATAL_FAILURE(Choose(Keys::GUI_EFFECT_STABILIZER));
    Control<QSpinBox>(Page()->GetStabilizerSettingsWidget(), "shakinessSpinBox")->setValue(8);
    ClickApply();
    ASSERT_NO_FATAL_FAILURE(Choose(Keys::GUI_EFFECT_CROP));
    Page()->GetCropWidget()->SetKeepAspect(false);
    Page()->GetCropWidget()->SetCropRect(QRectF(0.0, 0.0, 0.5, 0.5));
    ClickApply();
    EffectsToolBar* bar = window->GetEffectsToolBar();
    EXPECT_TRUE(bar->GetButton(Keys::GUI_EFFECT_STABILIZER)->IsIndicatorVisible());
    EXPECT_TRUE(bar->GetButton(Keys::GUI_EFFECT_CROP)->IsIndicatorVisible());
    ClickDone();

    const std::uint32_t second = AddClip(clips[false]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(second));
    for (const std::string& id : { Keys::GUI_EFFECT_STABILIZER, Keys::GUI_EFFECT_CROP, Keys::FILTER_CUT_CONTROLLER }) {
        EXPECT_FALSE(bar->GetButton(id)->IsIndicatorVisible()) << id;
    }
    ClickDone();
}

// "As separate files" holds for the editing session it was chosen in: once the editor is closed,
// the next file trimmed into segments stays one file.
TEST_F(EditorSession, SeparateFilesEndsWithTheEditingSession)
{
    const std::uint32_t first = AddClip(clips[false]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(first));
    ASSERT_NO_FATAL_FAILURE(Choose(Keys::FILTER_CUT_CONTROLLER));
    Button("separateSaveButton")->click();
    ClickDone();

    const std::uint32_t second = AddClip(clips[true]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(second));
    QSignalSpy split(controller, &EffectController::ItemSplit);
    ASSERT_NO_FATAL_FAILURE(Trim());
    ClickDone();
    EXPECT_EQ(split.count(), 0);
    EXPECT_EQ(core.GetItemCount(), 2u);
    EXPECT_EQ(core.GetItem(second)->GetDestinationDuration(true), avTime(1600000) - kCut);
}

// "As separate files" with three segments, the middle one deleted: 0.5 s kept at each end.
constexpr avTime kFirstEnd = 500000;
constexpr avTime kLastStart = 1100000;

// What a person does after cutting with the trim tool, "As separate files" chosen and Apply not
// pressed (the trim page has none): going to another tool or file writes the segments and the file
// stays one row; an edit of another file taken off leaves them unapplied in the editor; the end of
// the editing session splits the file into one row per kept segment, unless the question about
// another tool's changes is closed without an answer, which leaves the file whole.
enum class TrimLeftEnd { GoesOn, Splits, ClosesWhole };

struct TrimLeftCase {
    const char* name;
    std::function<void(EditorSession&, std::uint32_t other)> leave;
    TrimLeftEnd end;
    bool segmentsApplied;
};

class TrimLeftTest : public EditorSession, public ::testing::WithParamInterface<TrimLeftCase> {
public:
    void SetUp() override
    {
        EditorSession::SetUp();
        Ostrel::Items::Details::AddItemControlProxy::GetInstance().SetTranscoderModel(&core);
    }
    void TearDown() override
    {
        Ostrel::Items::Details::AddItemControlProxy::GetInstance().SetTranscoderModel(nullptr);
        EditorSession::TearDown();
    }

    // Two markers and the middle segment cut out, the page's saving choice on separate files.
    void CutIntoSeparateFiles()
    {
        ASSERT_NO_FATAL_FAILURE(Choose(Keys::FILTER_CUT_CONTROLLER));
        EXPECT_FALSE(Button("effectApplyButton")->isVisibleTo(window)) << "the trim page offers Apply";
        const auto timeline = window->GetPlaybackControlPanel()->GetTimelinePresenter();
        for (const avTime marker : { kFirstEnd, kLastStart }) {
            timeline->SetPlaybackTime(marker);
            Button("cutWidgetSetCutMarkerButton")->click();
        }
        timeline->SetPlaybackTime((kFirstEnd + kLastStart) / 2);
        Button("cutWidgetCutButton")->click();
        Button("separateSaveButton")->click();
    }
};

TEST_P(TrimLeftTest, TheFileBecomesItsSegmentsOnlyWhenTheEditorCloses)
{
    const TrimLeftCase& c = GetParam();
    const std::uint32_t uid = AddClip(clips[false]);
    const std::uint32_t other = AddClip(clips[true]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(uid));
    ASSERT_NO_FATAL_FAILURE(CutIntoSeparateFiles());
    QSignalSpy split(controller, &EffectController::ItemSplit);
    c.leave(*this, other);
    EXPECT_EQ(questions, c.end == TrimLeftEnd::ClosesWhole ? 1 : 0) << "leaving the trim tool asks nothing";
    EXPECT_EQ(window->isVisible(), c.end == TrimLeftEnd::GoesOn);
    if (c.end == TrimLeftEnd::Splits) {
        EXPECT_EQ(split.count(), 1);
        EXPECT_FALSE(core.GetItem(uid)) << "the file stays beside its segments";
        ASSERT_EQ(core.GetItemCount(), 3u);
        for (const std::size_t index : { 0, 1 }) {
            EXPECT_EQ(core.GetItemByIndex(index)->GetDestinationDuration(true), kFirstEnd) << index;
        }
        EXPECT_EQ(core.GetItemByIndex(2)->GetUid(), other);
        return;
    }
    const avTime kept = avTime(1600000) - (kLastStart - kFirstEnd);
    EXPECT_EQ(split.count(), 0);
    ASSERT_EQ(core.GetItemCount(), 2u);
    ASSERT_TRUE(core.GetItem(uid));
    EXPECT_EQ(core.GetItem(uid)->GetDestinationDuration(true), c.segmentsApplied ? kept : 1600000);
    if (c.end == TrimLeftEnd::ClosesWhole) {
        return;
    }
    if (!c.segmentsApplied) {
        ASSERT_TRUE(controller->GetItem(uid));
        EXPECT_EQ(controller->GetItem(uid)->GetDestinationDuration(true), kept);
    }
    EXPECT_EQ(Button("effectApplyButton")->isVisibleTo(window),
        controller->GetActiveEffectId() != Keys::FILTER_CUT_CONTROLLER)
        << "only the trim page goes without Apply";
    // No tool's tab is left open for the tests that follow.
    ClickDone();
}

INSTANTIATE_TEST_SUITE_P(Ways, TrimLeftTest,
    ::testing::Values(TrimLeftCase { "Crop", [](EditorSession& t, std::uint32_t) { t.Choose(Keys::GUI_EFFECT_CROP); },
                          TrimLeftEnd::GoesOn, true },
        TrimLeftCase { "Effects", [](EditorSession& t, std::uint32_t) { t.Choose(Keys::GUI_EFFECT_EFFECTS); },
            TrimLeftEnd::GoesOn, true },
        TrimLeftCase { "AnotherFile", [](EditorSession& t, std::uint32_t other) { t.player->OnItemClicked(other); },
            TrimLeftEnd::GoesOn, true },
        TrimLeftCase { "AnEditOfAnotherFileRemoved",
            [](EditorSession& t, std::uint32_t other) {
                emit t.mediator->GetTranscoderMediator()->GetListModel()->RemoveEffects(
                    other, { Keys::GUI_EFFECT_ADJUST_AUDIO });
            },
            TrimLeftEnd::GoesOn, false },
        TrimLeftCase { "Done", [](EditorSession& t, std::uint32_t) { t.ClickDone(); }, TrimLeftEnd::Splits, true },
        TrimLeftCase {
            "TitleBar", [](EditorSession& t, std::uint32_t) { t.window->close(); }, TrimLeftEnd::Splits, true },
        // The tool bar and Done rest while a segment is saved; the window's title bar does not.
        TrimLeftCase { "TitleBarWhileASegmentIsSaved",
            [](EditorSession& t, std::uint32_t) {
                // The first kept segment's row: the deleted one shows no save button.
                QAbstractButton* save = nullptr;
                for (QAbstractButton* button : t.window->findChildren<QAbstractButton*>("saveIntervalButton")) {
                    save = save ? save : (button->isVisibleTo(t.window) ? button : nullptr);
                }
                ASSERT_TRUE(save);
                save->click();
                ASSERT_FALSE(t.window->GetEffectsToolBar()->isEnabled()) << "no save under way";
                t.window->close();
                // The stopped save gives the controls back as its job ends, on a busy machine a
                // moment later.
                EXPECT_TRUE(FileListTest::PumpUntil([&t] { return t.window->GetEffectsToolBar()->isEnabled(); }, 20000))
                    << "the save was not stopped";
                // What the stopped save still reports arrives after the split.
                FileListTest::Pump();
            },
            TrimLeftEnd::Splits, true },
        TrimLeftCase { "CropThenDone",
            [](EditorSession& t, std::uint32_t) {
                t.Choose(Keys::GUI_EFFECT_CROP);
                t.ClickDone();
            },
            TrimLeftEnd::Splits, true },
        TrimLeftCase { "CropChangedThenDoneAndTheQuestionClosed",
            [](EditorSession& t, std::uint32_t) {
                t.Choose(Keys::GUI_EFFECT_CROP);
                t.Page()->GetCropWidget()->SetCropRect(QRectF(0.0, 0.0, 0.5, 0.5));
                t.decision = EffectController::UnappliedChangesDecision::Cancelled;
                t.ClickDone();
            },
            TrimLeftEnd::ClosesWhole, true }),
    [](const ::testing::TestParamInfo<TrimLeftCase>& info) { return std::string(info.param.name); });

// The crash path of a person who chose "As separate files" and went on to another tool without
// Apply, then Done: each segment's row converts to that segment.
TEST_F(TrimLeftTest, EachSegmentsRowConvertsToItsSegment)
{
    const std::uint32_t uid = AddClip(clips[false]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(uid));
    ASSERT_NO_FATAL_FAILURE(CutIntoSeparateFiles());
    ASSERT_NO_FATAL_FAILURE(Choose(Keys::GUI_EFFECT_CROP));
    ClickDone();
    ASSERT_EQ(core.GetItemCount(), 2u);
    for (const std::size_t index : { 0, 1 }) {
        const Output output = Convert(core.GetItemByIndex(index)->GetUid(), QStringLiteral("segment%1.mp4").arg(index));
        const auto video = output.probe.FirstOf("video");
        ASSERT_TRUE(video) << output.path;
        EXPECT_NEAR(video->seconds, 0.5, 0.06) << output.path;
        EXPECT_NEAR(double(output.video.frames.size()), 0.5 * 25, 1.5) << output.path;
    }
}

// Opening the editor again shows what was applied and asks nothing when nothing was touched; a
// change left unapplied is dropped by "Don't Apply", and only that change: what was applied stays.
TEST_F(EditorSession, DontApplyDropsOnlyTheUnappliedChange)
{
    const std::uint32_t uid = AddClip(clips[false]);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(uid));
    ASSERT_NO_FATAL_FAILURE(Caption());
    ASSERT_NO_FATAL_FAILURE(Choose(Keys::GUI_EFFECT_WATERMARK));
    WatermarkSettingsWidget* image = Page()->GetWatermarkWidget()->GetWatermarkSettingsWidget();
    ASSERT_TRUE(image->OpenPicture(watermarkFile));
    Drag(*image, QRectF(0.05, 0.3, 0.2, 0.2));
    ClickApply();
    ClickDone();
    EXPECT_EQ(questions, 0);

    ASSERT_NO_FATAL_FAILURE(OpenEditor(uid));
    for (const std::string& tool : { Keys::GUI_EFFECT_CAPTIONS, Keys::GUI_EFFECT_WATERMARK, Keys::GUI_EFFECT_CROP }) {
        ASSERT_NO_FATAL_FAILURE(Choose(tool));
    }
    EXPECT_EQ(questions, 0) << "nothing was changed";
    // "Changes applied" speaks of the open tool: the crop holds nothing.
    const auto* applied = window->findChild<QLabel*>(QStringLiteral("appliedEffectLabel"));
    ASSERT_TRUE(applied);
    EXPECT_FALSE(applied->isVisibleTo(window));

    decision = EffectController::UnappliedChangesDecision::DontApply;
    ASSERT_NO_FATAL_FAILURE(Choose(Keys::GUI_EFFECT_CAPTIONS));
    CaptionsSettingsWidget* captions = Page()->GetWatermarkWidget()->GetCaptionsSettingsWidget();
    captions->GetTextEdit()->setPlainText(QStringLiteral("x"));
    ASSERT_NO_FATAL_FAILURE(Choose(Keys::GUI_EFFECT_CROP));
    EXPECT_EQ(questions, 1);
    ClickDone();

    const Output output = Convert(uid, QStringLiteral("reopened.mp4"));
    ExpectCaption(output, true);
    const QImage frame = output.Middle();
    const QRect area(frame.width() / 16, frame.height() * 3 / 10, frame.width() / 6, frame.height() / 6);
    EXPECT_GT(CountPixels(frame, area, &IsWatermarkColour), area.width() * area.height() / 2);
}

} // namespace
} // namespace Zelmar
