// The effects tool (one-click looks) and the stabilisation tool in the real editor, through the
// effect controller: what a tile click writes into the working copy and on to the conversion's
// filters, Apply and Reset, the state each item keeps, the "more effects" link, and real
// conversions that carry the looks and the stabilisation.
#include "FileListTestSupport.h"
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/OGLEffectsController.h"
#include "Effect/PreviewItemSource.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsToolBarButton.h"
#include "Effect/SettingsWidgets/ItemLosslessSaverWidget.h"
#include "Effect/SettingsWidgets/LosslessSaveHost.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "FileList/ProgressButton.h"
#include "FileList/ToolTipWidget.h"
#include "ui/QtUtil/AlertBox.h"
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"
#include "Effect/SettingsWidgets/VisualEffectPreview.h"
#include "Mediators/EffectMediator.h"
#include "Player/PlayerWidget.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingSettings/SettingsEffectColorFilter.h"
#include "media/ProcessingSettings/SettingsEffectFishEye.h"
#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"
#include "media/ProcessingSettings/SettingsEffectSharpen.h"
#include "media/ProcessingSettings/SettingsEffectStabilizer.h"
#include "media/ProcessingSettings/SettingsEffectVignetteFilter.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/OstrelCore/TranscodingFeatures.h"
#include "SingleItemJobs/LosslessSaveJob.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
}

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::EffectsSettingsWidget;
using Ostrel::OGLEffectsController;
using Ostrel::StabilizerSettingsWidget;

class EffectsToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PlayerTest::UseDummyAudio();
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        clip = media->Make(Zelmar::Test::VideoSpec());
    }
    static void TearDownTestSuite() { media.reset(); }

    void SetUp() override
    {
        effects = std::make_unique<EffectMediator>(items, nullptr, settings);
        window = effects->GetEffectController()->GetPlayerWidget();
        uid = items.Add(clip);
    }

    void Open(std::uint32_t item, const std::string& tool = Keys::GUI_EFFECT_EFFECTS)
    {
        effects->SetCurrentItem(item);
        effects->ActivateEffect(tool);
        ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), tool);
    }

    EffectsSettingsWidget* Looks() const { return window->GetEffectsWidget()->GetEffectsSettingsWidget(); }
    StabilizerSettingsWidget* Stabilizer() const { return window->GetEffectsWidget()->GetStabilizerSettingsWidget(); }
    QPushButton* ApplyButton() const { return window->GetEffectsWidget()->GetApplyButton(); }
    QPushButton* ResetButton() const { return window->GetEffectsWidget()->GetResetButton(); }
    std::shared_ptr<DataItem> ListItem(std::uint32_t item) const { return items.GetItem(item); }
    std::shared_ptr<DataItem> WorkingCopy() const { return effects->GetEffectController()->GetItem(uid); }

    void Click(const std::string& effectId) const
    {
        Ostrel::VisualEffectPreview* tile = Looks()->FindTile(effectId);
        ASSERT_TRUE(tile) << effectId;
        tile->GetButton()->click();
    }
    bool Checked(const std::string& effectId) const { return Looks()->FindTile(effectId)->IsChecked(); }

public:
    template <class T> static std::shared_ptr<T> On(const std::shared_ptr<DataItem>& item)
    {
        if (!item || item->GetVideoStreams().empty()) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<T>(item->GetVideoStreams().front()->GetSettings(T::CLASS_ID, ""));
    }

protected:

    static std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static std::string clip;
    PlayerTest::ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::unique_ptr<EffectMediator> effects;
    PlayerWidget* window = nullptr;
    std::uint32_t uid = 0;
};

std::unique_ptr<Zelmar::Test::MediaFixture> EffectsToolTest::media;
std::string EffectsToolTest::clip;

// --- A tile: the item's settings, then the conversion's filter ---

struct LookCase {
    const char* name;
    const std::string& effectId;
    // The settings the tile writes, checked on the working copy.
    std::function<void(const std::shared_ptr<DataItem>&)> expectSettings;
    const char* filter;
    const char* option;
    double value;
};

double OptionValue(const Proc::FilterStep& step, const std::string& option)
{
    for (const auto& [name, value] : step.options) {
        if (name == option) {
            return std::stod(value);
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::vector<LookCase> LookCases()
{
    using T = EffectsToolTest;
    return {
        { "BlackWhite", Keys::EFFECT_WHITE_BLACK,
            [](const std::shared_ptr<DataItem>& item) {
                const auto retro = T::On<Proc::SettingsEffectRetroColors>(item);
                ASSERT_TRUE(retro);
                EXPECT_EQ(retro->type, 2);
            },
            "hue", "s", 0.0 },
        { "ElGreco", Keys::EFFECT_EL_GRECO,
            [](const std::shared_ptr<DataItem>& item) {
                const auto look = T::On<Proc::SettingsEffectColorFilter>(item);
                ASSERT_TRUE(look);
                EXPECT_EQ(look->filterType, 5);
            },
            "colorchannelmixer", "rr", 0.4 },
        { "Wood", Keys::EFFECT_WOOD,
            [](const std::shared_ptr<DataItem>& item) {
                const auto look = T::On<Proc::SettingsEffectColorFilter>(item);
                ASSERT_TRUE(look);
                EXPECT_EQ(look->filterType, 33);
            },
            "colorchannelmixer", "rr", 0.5 },
        { "SharpenHigh", Keys::EFFECT_SHARPEN_HIGH,
            [](const std::shared_ptr<DataItem>& item) {
                const auto sharpen = T::On<Proc::SettingsEffectSharpen>(item);
                ASSERT_TRUE(sharpen);
                EXPECT_DOUBLE_EQ(sharpen->GetLevel(), 0.8);
            },
            "unsharp", "luma_amount", 0.8 },
        { "Vignette", Keys::EFFECT_VIGNETTE,
            [](const std::shared_ptr<DataItem>& item) {
                const auto vignette = T::On<Proc::SettingsEffectVignetteFilter>(item);
                ASSERT_TRUE(vignette);
                EXPECT_EQ(std::make_tuple(vignette->shape, vignette->enabled, vignette->inverted), std::make_tuple(0, 1, 0));
                EXPECT_EQ(vignette->GetAlpha(), 200);
                EXPECT_DOUBLE_EQ(vignette->GetRadius(), 0.35);
            },
            "vignette", "angle", 0.35 * M_PI / 2.0 },
        { "FishEye", Keys::EFFECT_FISH_EYE,
            [](const std::shared_ptr<DataItem>& item) {
                const auto lens = T::On<Proc::SettingsEffectFishEye>(item);
                ASSERT_TRUE(lens);
                EXPECT_DOUBLE_EQ(lens->GetDeviation(), -0.04);
            },
            "lenscorrection", "k1", -0.04 },
        { "FixVertVideo", Keys::EFFECT_FIX_VERT_VIDEO,
            [](const std::shared_ptr<DataItem>& item) {
                const auto fill = T::On<Proc::SettingsEffectFixVertVideo>(item);
                ASSERT_TRUE(fill);
                EXPECT_EQ(std::make_tuple(fill->width, fill->height, fill->parNum, fill->parDen),
                    std::make_tuple(320, 240, 1, 1));
            },
            "fill_edges", nullptr, 0.0 },
    };
}

class LookTableTest : public EffectsToolTest, public ::testing::WithParamInterface<LookCase> { };

TEST_P(LookTableTest, TileWritesTheLookAndTheConversionFiltersIt)
{
    const LookCase& c = GetParam();
    Open(uid);
    EXPECT_FALSE(ApplyButton()->isEnabled());
    Click(c.effectId);
    EXPECT_TRUE(Checked(c.effectId));
    EXPECT_TRUE(ApplyButton()->isEnabled());
    EXPECT_TRUE(ResetButton()->isEnabled());
    c.expectSettings(WorkingCopy());
    // One object on every video stream, nothing on the list item before Apply.
    EXPECT_FALSE(Ostrel::AbstractItemEditor::HasEffectSettings(*Looks(), ListItem(uid), Looks()->GetSettingsClassList()));

    OstrelCore::PresetEncoding preset;
    preset.hasVideo = true;
    QTemporaryDir folder;
    const auto mapped = OstrelCore::ProcessingFilterMapper::Map(
        WorkingCopy()->GetVideoStreams().front(), nullptr, { 320, 240 }, preset, ioPath(folder.path().toStdString()), false);
    const auto step = std::find_if(
        mapped.video.begin(), mapped.video.end(), [&c](const Proc::FilterStep& s) { return s.name == c.filter; });
    ASSERT_NE(step, mapped.video.end()) << c.filter;
    if (c.option) {
        EXPECT_NEAR(OptionValue(*step, c.option), c.value, 1e-6);
    }

    ApplyButton()->click();
    c.expectSettings(ListItem(uid));
    EXPECT_FALSE(ApplyButton()->isEnabled());
    EXPECT_TRUE(effects->GetEffectController()->IsEffectApplied(Keys::GUI_EFFECT_EFFECTS));
    // Off again: the look leaves the copy, and Apply is offered to take it off the file.
    Click(c.effectId);
    EXPECT_FALSE(Ostrel::AbstractItemEditor::HasEffectSettings(*Looks(), WorkingCopy(), Looks()->GetSettingsClassList()));
    EXPECT_TRUE(ApplyButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Looks, LookTableTest, ::testing::ValuesIn(LookCases()),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST_F(EffectsToolTest, ColourLooksReplaceEachOtherAndOnOffLeavesNothingToApply)
{
    Open(uid);
    Click(Keys::EFFECT_WOOD);
    Click(Keys::EFFECT_EL_GRECO);
    EXPECT_FALSE(Checked(Keys::EFFECT_WOOD));
    EXPECT_TRUE(Checked(Keys::EFFECT_EL_GRECO));
    EXPECT_EQ(On<Proc::SettingsEffectColorFilter>(WorkingCopy())->filterType, 5);
    EXPECT_EQ(Looks()->GetEffectsController()->GetEnabledEffects(), std::set<std::string> { Keys::EFFECT_EL_GRECO });

    Click(Keys::EFFECT_EL_GRECO);
    EXPECT_FALSE(ApplyButton()->isEnabled());
    EXPECT_FALSE(ResetButton()->isEnabled());
}

TEST_F(EffectsToolTest, ResetTakesEveryLookOffTheFile)
{
    Open(uid);
    Click(Keys::EFFECT_SHARPEN_HIGH);
    Click(Keys::EFFECT_VIGNETTE);
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectSharpen>(ListItem(uid)));
    ResetButton()->click();
    EXPECT_FALSE(Ostrel::AbstractItemEditor::HasEffectSettings(*Looks(), ListItem(uid), Looks()->GetSettingsClassList()));
    for (Ostrel::VisualEffectPreview* tile : Looks()->GetTiles()) {
        EXPECT_FALSE(tile->IsChecked()) << tile->GetEffectId();
    }
    EXPECT_FALSE(ApplyButton()->isEnabled());
}

// The applied set belonged to the controller, not to the item: a look applied to one file made
// the same look on the next file count as applied, and the panel reported nothing to apply.
TEST_F(EffectsToolTest, AppliedLooksAreKeptPerItem)
{
    const std::uint32_t other = items.Add(clip);
    Open(uid);
    Click(Keys::EFFECT_WOOD);
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectColorFilter>(ListItem(uid)));
    const OGLEffectsController* looks = Looks()->GetEffectsController();
    EXPECT_EQ(looks->GetAppliedEffects(), std::set<std::string> { Keys::EFFECT_WOOD });

    Open(other);
    EXPECT_FALSE(Checked(Keys::EFFECT_WOOD));
    EXPECT_TRUE(looks->GetEnabledEffects().empty());
    EXPECT_TRUE(looks->GetAppliedEffects().empty());
    QSignalSpy reports(Looks(), &Ostrel::AbstractItemEditor::ChangeApplyState);
    Click(Keys::EFFECT_WOOD);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.back().front().toBool());
    EXPECT_TRUE(ApplyButton()->isEnabled());
    ApplyButton()->click();
    EXPECT_TRUE(On<Proc::SettingsEffectColorFilter>(ListItem(other)));

    // Back on the first file its look shows as applied, and taking it off is offered.
    Open(uid);
    EXPECT_TRUE(Checked(Keys::EFFECT_WOOD));
    EXPECT_EQ(looks->GetAppliedEffects(), std::set<std::string> { Keys::EFFECT_WOOD });
    EXPECT_FALSE(ApplyButton()->isEnabled());
    reports.clear();
    Click(Keys::EFFECT_WOOD);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.back().front().toBool());
    EXPECT_TRUE(ApplyButton()->isEnabled());
}

// The preview played the list item, so a look showed only once applied.
TEST_F(EffectsToolTest, PreviewPlaysTheWorkingCopyOfTheEditedItem)
{
    const std::uint32_t other = items.Add(clip);
    PreviewItemSource preview(items, effects->GetEffectController().get());
    EXPECT_EQ(preview.GetItem(uid), ListItem(uid));
    Open(uid);
    Click(Keys::EFFECT_WOOD);
    EXPECT_EQ(preview.GetItem(uid), WorkingCopy());
    EXPECT_TRUE(On<Proc::SettingsEffectColorFilter>(preview.GetItem(uid)));
    EXPECT_EQ(preview.GetItem(other), ListItem(other));
    items.Remove(uid);
    EXPECT_FALSE(preview.GetItem(uid));
}

// --- The "more effects" link ---

class RecordingLinks : public App::ILinksManager {
public:
    QString GetUrl(const QString&) override { return address; }
    QString GetUrl(URLKeys key) override
    {
        asked = int(key);
        return address;
    }
    QString GenerateUrl(const QString&, QMap<QString, QString>) override { return address; }
    bool OpenUrl(const QString& url) const override
    {
        opened.push_back(url);
        return true;
    }
    bool OpenUrl(URLKeys key) const override { return OpenUrl(const_cast<RecordingLinks*>(this)->GetUrl(key)); }

    QString address;
    int asked = -1;
    mutable QStringList opened;
};

TEST(EffectsMoreLink, OpensOnlyWebAddresses)
{
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        { "https://example.com/effects", true },
        { "http://example.com/effects", true },
        { "HTTPS://example.com/", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "smb://host/share", false },
        { "/usr/bin/xterm", false },
        { "https://", false },
        { "", false },
    };
    for (const auto& c : cases) {
        EffectsSettingsWidget panel;
        auto links = std::make_shared<RecordingLinks>();
        links->address = QString::fromLatin1(c.address);
        panel.SetEffectsController(std::make_unique<OGLEffectsController>(&panel, links));
        // The label does not open its own link: the address is the controller's to check.
        EXPECT_FALSE(panel.GetLinkLabel()->openExternalLinks());
        emit panel.GetLinkLabel()->linkActivated(QStringLiteral("more-effects"));
        EXPECT_EQ(links->asked, int(URLKeys::GET_MORE_EFFECTS_URL_effects)) << c.address;
        EXPECT_EQ(links->opened.size(), c.opened ? 1 : 0) << c.address;
    }
}

// --- The panel by itself ---

TEST(EffectsPanel, MarginPropertyDecidesEveryLayoutAndUnknownKeysChangeNoTile)
{
    EffectsSettingsWidget panel;
    ASSERT_EQ(panel.GetTiles().size(), 7u);
    panel.setProperty("leftContentMargin", 10);
    panel.setProperty("margin", 4);
    for (const char* frame : { "mainFrame", "headerTextFrame", "mainGridFrame", "bottomFrame" }) {
        QWidget* widget = panel.findChild<QWidget*>(frame);
        ASSERT_TRUE(widget && widget->layout()) << frame;
        EXPECT_EQ(widget->layout()->contentsMargins(), QMargins(4, 4, 4, 4)) << frame;
    }
    EXPECT_EQ(panel.layout()->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(panel.property("leftContentMargin").toInt(), 10) << "the style sheet reads back what it set";
    // A tile takes its margins the same way, on each of its own layouts.
    Ostrel::VisualEffectPreview* tile = panel.GetTiles().front();
    tile->setProperty("topContentMargin", 9);
    tile->setProperty("margin", 3);
    EXPECT_EQ(tile->property("topContentMargin").toInt(), 9);
    EXPECT_EQ(tile->layout()->contentsMargins(), QMargins(3, 3, 3, 3));
    for (const char* frame : { "previewFrame", "previewButtonFrame", "previewLabelFrame" }) {
        QWidget* widget = tile->findChild<QWidget*>(frame);
        ASSERT_TRUE(widget && widget->layout()) << frame;
        EXPECT_EQ(widget->layout()->contentsMargins(), QMargins(3, 3, 3, 3)) << frame;
    }
    QSignalSpy reset(&panel, &Ostrel::AbstractItemEditor::ChangeResetState);
    panel.SetEffectChecked("$$NO_SUCH_EFFECT$$", true);
    ASSERT_EQ(reset.count(), 1);
    EXPECT_FALSE(reset.front().front().toBool());
    for (Ostrel::VisualEffectPreview* tile : panel.GetTiles()) {
        EXPECT_FALSE(tile->IsChecked());
    }
    EXPECT_TRUE(panel.GetLinkLabel()->text().contains(QLatin1String("More effects?")));
}

// The editor and its tools are made at every start of the program; a tile draws its look when it
// is first seen, and then it is the look drawn on the sample picture.
TEST(LookTile, DrawsItsPictureWhenFirstShown)
{
    Ostrel::VisualEffectPreview tile(nullptr, Keys::EFFECT_VIGNETTE);
    EXPECT_TRUE(tile.GetButton()->icon().isNull()) << "drawn before anyone sees it";
    tile.show();
    const QSize size = tile.GetButton()->iconSize();
    ASSERT_EQ(size, QSize(96, 64));
    const QImage shown = tile.GetButton()->icon().pixmap(size).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage look = Ostrel::RenderLookPreview(Keys::EFFECT_VIGNETTE, Ostrel::EffectSamplePicture(size))
                            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, look);
    EXPECT_NE(look, Ostrel::EffectSamplePicture(size).convertToFormat(QImage::Format_RGB32)) << "the look changes the picture";
}

// --- The output frame of the fill-the-edges look ---

TEST_F(EffectsToolTest, FilledEdgesFrameHasSquarePixelsRoundedUpToEven)
{
    const struct {
        int parNum, parDen;
        std::uint32_t width, height;
    } cases[] = { { 16, 15, 768, 576 }, { 15, 16, 720, 616 }, { 1, 1, 720, 576 } };
    for (const auto& c : cases) {
        Zelmar::Test::VideoSpec spec;
        spec.width = 720;
        spec.height = 576;
        spec.pixelAspectNum = c.parNum;
        spec.pixelAspectDen = c.parDen;
        spec.seconds = 0.2;
        spec.audioTracks = 0;
        const std::shared_ptr<DataItem> item = ListItem(items.Add(media->Make(spec)));
        const Conf::FrameInfo frame = OGLEffectsController::GetFixVertEffectOutputFrameInfo(item);
        EXPECT_EQ(std::make_tuple(frame.width, frame.height, frame.pixelAspectX, frame.pixelAspectY),
            std::make_tuple(c.width, c.height, 1u, 1u))
            << c.parNum << ":" << c.parDen;
    }
    EXPECT_THROW(OGLEffectsController::GetFixVertEffectOutputFrameInfo(nullptr), std::logic_error);
}

// --- Real conversions ---

struct PictureStats {
    double red = 0, green = 0, blue = 0, saturation = 0, centre = 0, corners = 0, edges = 0;
};

PictureStats StatsOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    PictureStats s;
    const int w = image.width();
    const int h = image.height();
    double centre = 0, corners = 0;
    int centreCount = 0, cornerCount = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            s.red += qRed(p);
            s.green += qGreen(p);
            s.blue += qBlue(p);
            s.saturation += std::max({ qRed(p), qGreen(p), qBlue(p) }) - std::min({ qRed(p), qGreen(p), qBlue(p) });
            const double luma = qGray(p);
            const bool inCentre = std::abs(x - w / 2) < w / 6 && std::abs(y - h / 2) < h / 6;
            const bool inCorner = (x < w / 8 || x >= w - w / 8) && (y < h / 8 || y >= h - h / 8);
            if (inCentre) {
                centre += luma;
                ++centreCount;
            } else if (inCorner) {
                corners += luma;
                ++cornerCount;
            }
            if (x + 1 < w) {
                s.edges += std::abs(qGray(p) - qGray(image.pixel(x + 1, y)));
            }
        }
    }
    const double n = double(w) * h;
    s.red /= n;
    s.green /= n;
    s.blue /= n;
    s.saturation /= n;
    s.edges /= n;
    s.centre = centre / std::max(1, centreCount);
    s.corners = corners / std::max(1, cornerCount);
    return s;
}

// Mean grey difference of two pictures of one size, inside or outside the middle third.
double Difference(const QImage& a, const QImage& b, bool middle)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32).scaled(x.size());
    double total = 0;
    int count = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const bool inMiddle = std::abs(i - x.width() / 2) < x.width() / 6 && std::abs(j - x.height() / 2) < x.height() / 6;
            if (inMiddle == middle) {
                total += std::abs(qGray(x.pixel(i, j)) - qGray(y.pixel(i, j)));
                ++count;
            }
        }
    }
    return total / std::max(1, count);
}

// How a look moves a picture, judged the same way on the converted frame and on the tile.
struct LookJudge {
    const std::string& effectId;
    std::function<void(const QImage& before, const QImage& after, const std::string& what)> expect;
};

std::vector<LookJudge> LookJudges()
{
    return {
        { Keys::EFFECT_WHITE_BLACK,
            [](const QImage&, const QImage& after, const std::string& what) {
                EXPECT_LT(StatsOf(after).saturation, 4.0) << what;
            } },
        { Keys::EFFECT_EL_GRECO,
            [](const QImage& before, const QImage& after, const std::string& what) {
                const PictureStats b = StatsOf(before), a = StatsOf(after);
                EXPECT_GT(a.blue - a.red, b.blue - b.red + 15) << what;
            } },
        { Keys::EFFECT_WOOD,
            [](const QImage& before, const QImage& after, const std::string& what) {
                const PictureStats b = StatsOf(before), a = StatsOf(after);
                EXPECT_GT(a.red - a.blue, b.red - b.blue + 15) << what;
            } },
        { Keys::EFFECT_VIGNETTE,
            [](const QImage& before, const QImage& after, const std::string& what) {
                const PictureStats b = StatsOf(before), a = StatsOf(after);
                EXPECT_LT(a.corners / std::max(1.0, a.centre), 0.9 * b.corners / std::max(1.0, b.centre)) << what;
            } },
        { Keys::EFFECT_SHARPEN_HIGH,
            [](const QImage& before, const QImage& after, const std::string& what) {
                EXPECT_GT(StatsOf(after).edges, 1.1 * StatsOf(before).edges) << what;
            } },
        { Keys::EFFECT_FISH_EYE,
            [](const QImage& before, const QImage& after, const std::string& what) {
                // The lens bends the picture towards its edges and leaves its middle in place.
                EXPECT_GT(Difference(before, after, false), 1.5 * Difference(before, after, true) + 0.5) << what;
            } },
    };
}

TEST_F(EffectsToolTest, EachTileShowsItsLook)
{
    const QImage sample = Ostrel::EffectSamplePicture(QSize(96, 64));
    for (const LookJudge& judge : LookJudges()) {
        judge.expect(sample, Ostrel::RenderLookPreview(judge.effectId, sample), "tile " + judge.effectId);
    }
}

TEST_F(EffectsToolTest, ConvertedLooksMoveThePictureAsTheirTilesDo)
{
    QTemporaryDir out;
    std::vector<std::shared_ptr<DataItem>> converted;
    std::vector<std::string> outputs;
    for (const LookJudge& judge : LookJudges()) {
        const std::uint32_t item = items.Add(clip);
        Open(item);
        Click(judge.effectId);
        ApplyButton()->click();
        const std::string output = out.filePath(QString::number(converted.size()) + ".mp4").toStdString();
        ListItem(item)->SetDestinationPath(ioPath(output));
        converted.push_back(ListItem(item));
        outputs.push_back(output);
    }
    Transcoder transcoder;
    std::atomic<int> done { 0 };
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult&) { ++done; });
    transcoder.Start(converted);
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return done.load() >= 1; }, 120000));

    const Zelmar::Test::DecodedVideo source = Zelmar::Test::MediaProbe::DecodeVideo(clip);
    ASSERT_GT(source.frames.size(), 12u);
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Zelmar::Test::DecodedVideo result = Zelmar::Test::MediaProbe::DecodeVideo(outputs[i]);
        ASSERT_GT(result.frames.size(), 12u) << outputs[i];
        LookJudges()[i].expect(source.frames[12], result.frames[12], "conversion " + LookJudges()[i].effectId);
    }
}

// --- Stabilisation ---

struct StabilizerCase {
    const char* name;
    const char* control;
    int value;
    int accuracy, shakiness, stepSize, smoothing, zooming;
};

class StabilizerTableTest : public EffectsToolTest, public ::testing::WithParamInterface<StabilizerCase> { };

TEST_P(StabilizerTableTest, ControlWritesTheSettingsAndTheTwoPasses)
{
    const StabilizerCase& c = GetParam();
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    if (QString(c.control) == QLatin1String("optzoomComboBox")) {
        Stabilizer()->findChild<QComboBox*>(c.control)->setCurrentIndex(c.value);
    } else {
        Stabilizer()->findChild<QSpinBox*>(c.control)->setValue(c.value);
    }
    const auto settings = On<Proc::SettingsEffectStabilizer>(WorkingCopy());
    ASSERT_TRUE(settings);
    EXPECT_EQ(std::make_tuple(settings->GetFlag(), settings->GetAccuracy(), settings->GetShakiness(),
                  settings->GetStepSize(), settings->GetSmoothing(), int(settings->GetOptimalZooming())),
        std::make_tuple(true, c.accuracy, c.shakiness, c.stepSize, c.smoothing, c.zooming));

    OstrelCore::PresetEncoding preset;
    preset.hasVideo = true;
    QTemporaryDir folder;
    const auto mapped = OstrelCore::ProcessingFilterMapper::Map(
        WorkingCopy()->GetVideoStreams().front(), nullptr, { 320, 240 }, preset, ioPath(folder.path().toStdString()), false);
    ASSERT_EQ(mapped.video.size(), 1u);
    const Proc::FilterStep& step = mapped.video.front();
    EXPECT_EQ(step.name, "vidstabtransform");
    EXPECT_EQ(OptionValue(step, "smoothing"), c.smoothing);
    EXPECT_EQ(OptionValue(step, "optzoom"), c.zooming);
    ASSERT_TRUE(step.analysis);
    EXPECT_EQ(step.analysis->name, "vidstabdetect");
    const auto detect = [&step](const std::string& option) {
        for (const auto& [name, value] : step.analysis->options) {
            if (name == option) {
                return std::stoi(value);
            }
        }
        return -1;
    };
    EXPECT_EQ(detect("accuracy"), c.accuracy);
    EXPECT_EQ(detect("shakiness"), c.shakiness);
    EXPECT_EQ(detect("stepsize"), c.stepSize);
}

// Values beyond a range are held at its end by the controls.
INSTANTIATE_TEST_SUITE_P(Controls, StabilizerTableTest,
    ::testing::Values(StabilizerCase { "AccuracyLow", "accuracySpinBox", 1, 1, 5, 6, 15, 1 },
        StabilizerCase { "ShakinessBeyond", "shakinessSpinBox", 40, 15, 10, 6, 15, 1 },
        StabilizerCase { "ShakinessHigh", "shakinessSpinBox", 10, 15, 10, 6, 15, 1 },
        StabilizerCase { "StepSizeBeyond", "stepsizeSpinBox", 40, 15, 5, 32, 15, 1 },
        StabilizerCase { "SmoothingHigh", "smoothingSpinBox", 1000, 15, 5, 6, 1000, 1 },
        StabilizerCase { "SmoothingLow", "smoothingSpinBox", 0, 15, 5, 6, 1, 1 },
        StabilizerCase { "ZoomDisabled", "optzoomComboBox", 0, 15, 5, 6, 15, 0 },
        StabilizerCase { "ZoomAdaptive", "optzoomComboBox", 2, 15, 5, 6, 15, 2 }),
    [](const ::testing::TestParamInfo<StabilizerCase>& info) { return std::string(info.param.name); });

TEST_F(EffectsToolTest, StabilizerShowsStoredSettingsAndResetsToDefaults)
{
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    StabilizerSettingsWidget* panel = Stabilizer();
    EXPECT_FALSE(panel->HasAdvancedIndication());
    panel->findChild<QSpinBox*>("accuracySpinBox")->setValue(10);
    EXPECT_FALSE(panel->HasAdvancedIndication());
    panel->findChild<QSpinBox*>("stepsizeSpinBox")->setValue(7);
    EXPECT_TRUE(panel->HasAdvancedIndication());
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectStabilizer>(ListItem(uid)));

    Open(uid, Keys::GUI_EFFECT_EFFECTS);
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    EXPECT_EQ(panel->findChild<QSlider*>("accuracySlider")->value(), 10);
    EXPECT_EQ(panel->findChild<QSlider*>("stepsizeSlider")->value(), 7);

    const bool expanded = panel->IsExpanded();
    ResetButton()->click();
    EXPECT_FALSE(On<Proc::SettingsEffectStabilizer>(ListItem(uid)));
    EXPECT_EQ(panel->findChild<QSlider*>("accuracySlider")->value(), 15);
    EXPECT_EQ(panel->findChild<QSpinBox*>("stepsizeSpinBox")->value(), 6);
    EXPECT_EQ(panel->findChild<QComboBox*>("optzoomComboBox")->currentIndex(), 1);
    EXPECT_EQ(panel->IsExpanded(), expanded);
}

// Stabilisation and the one-click looks are refused together on one file, whichever came first;
// each is applied alone as before.
TEST_F(EffectsToolTest, StabilisationAndLooksAreNeverAppliedTogether)
{
    QStringList alerts;
    effects->GetEffectController()->SetAlert([&alerts](const QString& title, const QString&) { alerts << title; });
    const std::uint32_t other = items.Add(clip);
    struct Case {
        std::uint32_t item;
        bool lookFirst;
    };
    for (const Case& c : { Case { uid, true }, Case { other, false } }) {
        SCOPED_TRACE(c.lookFirst);
        alerts.clear();
        const auto look = [&] {
            Open(c.item, Keys::GUI_EFFECT_EFFECTS);
            Click(Keys::EFFECT_WHITE_BLACK);
            ApplyButton()->click();
        };
        const auto stabilise = [&] {
            Open(c.item, Keys::GUI_EFFECT_STABILIZER);
            Stabilizer()->findChild<QSpinBox*>("shakinessSpinBox")->setValue(8);
            ApplyButton()->click();
        };
        if (c.lookFirst) {
            look();
            EXPECT_TRUE(alerts.isEmpty());
            stabilise();
        } else {
            stabilise();
            EXPECT_TRUE(alerts.isEmpty());
            look();
        }
        EXPECT_EQ(alerts, QStringList { QStringLiteral("Incompatible Tools") });
        EXPECT_EQ(On<Proc::SettingsEffectRetroColors>(ListItem(c.item)) != nullptr, c.lookFirst);
        EXPECT_EQ(On<Proc::SettingsEffectStabilizer>(ListItem(c.item)) != nullptr, !c.lookFirst);
        // The refused edit stays to be reset, not applied.
        ResetButton()->click();
    }

    // Left with "Apply" as the answer, a refused edit is dropped: no later Apply takes it along.
    effects->GetEffectController()->SetQuestion(
        [] { return EffectController::Answer { EffectController::UnappliedChangesDecision::Apply, false }; });
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    Stabilizer()->findChild<QSpinBox*>("shakinessSpinBox")->setValue(9);
    Open(uid, Keys::GUI_EFFECT_EFFECTS);
    EXPECT_FALSE(On<Proc::SettingsEffectStabilizer>(WorkingCopy()));
    Click(Keys::EFFECT_SHARPEN_HIGH);
    ApplyButton()->click();
    EXPECT_FALSE(On<Proc::SettingsEffectStabilizer>(ListItem(uid)));
    EXPECT_TRUE(On<Proc::SettingsEffectSharpen>(ListItem(uid)));
}

// The grey-level shift between two frames that matches them best, by block matching.
double Shift(const QImage& a, const QImage& b, int range)
{
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    long best = std::numeric_limits<long>::max();
    double shift = 0;
    for (int dy = -range; dy <= range; ++dy) {
        for (int dx = -range; dx <= range; ++dx) {
            long difference = 0;
            for (int j = x.height() / 4; j < x.height() * 3 / 4; j += 2) {
                for (int i = x.width() / 4; i < x.width() * 3 / 4; i += 2) {
                    difference += std::abs(int(x.constScanLine(j)[i]) - int(y.constScanLine(j + dy)[i + dx]));
                }
            }
            if (difference < best) {
                best = difference;
                shift = std::hypot(dx, dy);
            }
        }
    }
    return shift;
}

double MeanMotion(const std::string& path)
{
    const Zelmar::Test::DecodedVideo video = Zelmar::Test::MediaProbe::DecodeVideo(path);
    EXPECT_GT(video.frames.size(), 10u) << path;
    double total = 0;
    for (size_t i = 1; i < video.frames.size(); ++i) {
        total += Shift(video.frames[i - 1], video.frames[i], 10);
    }
    return video.frames.size() > 1 ? total / double(video.frames.size() - 1) : 0.0;
}

TEST_F(EffectsToolTest, StabilizedConversionShakesLess)
{
    if (!avfilter_get_by_name("vidstabdetect") || !avfilter_get_by_name("vidstabtransform")) {
        GTEST_SKIP() << "this libavfilter has no vid.stab filters";
    }
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 2.0;
    spec.shakePixels = 6;
    spec.audioTracks = 0;
    const std::string shaky = media->Make(spec);
    const std::uint32_t item = items.Add(shaky);
    // As a person reaches it: the tool bar's button opens the stabiliser's page.
    effects->SetCurrentItem(item);
    Ostrel::EffectsToolBarButton* button = window->GetEffectsToolBar()->GetButton(Keys::GUI_EFFECT_STABILIZER);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
    button->click();
    ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), Keys::GUI_EFFECT_STABILIZER);
    const auto* pages = window->GetEffectsWidget()->findChild<QStackedWidget*>("effectsStackedWidget");
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(Stabilizer()));
    Stabilizer()->findChild<QSpinBox*>("shakinessSpinBox")->setValue(8);
    Stabilizer()->findChild<QSpinBox*>("smoothingSpinBox")->setValue(30);
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectStabilizer>(ListItem(item)));

    QTemporaryDir out;
    const std::string output = out.filePath("steady.mp4").toStdString();
    ListItem(item)->SetDestinationPath(ioPath(output));
    Transcoder transcoder;
    std::atomic<bool> done { false };
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult&) { done = true; });
    transcoder.Start({ ListItem(item) });
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return done.load(); }, 120000));

    const double before = MeanMotion(shaky);
    const double after = MeanMotion(output);
    std::cout << "[ measured ] mean frame-to-frame motion " << before << " px -> " << after << " px" << std::endl;
    EXPECT_GT(before, 2.0);
    EXPECT_LT(after, 0.6 * before);
    // Still, and still a picture: the pattern is there, not a blank frame.
    const Zelmar::Test::DecodedVideo steady = Zelmar::Test::MediaProbe::DecodeVideo(output);
    ASSERT_FALSE(steady.frames.empty());
    EXPECT_GT(StatsOf(steady.frames.back()).edges, 2.0);
}

// --- Screenshots of the panels in the editor window ---

QString ScreenshotFolder()
{
    // The test runs from <build>/tests/app.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../screenshots"));
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

TEST_F(EffectsToolTest, ScreenshotsOfTheStabilisationLooksAndLosslessSavePanels)
{
    window->resize(1134, 690);
    window->show();
    Open(uid, Keys::GUI_EFFECT_STABILIZER);
    Stabilizer()->findChild<QToolButton*>("advancedSettingsButton")->click();
    Stabilizer()->findChild<QSpinBox*>("smoothingSpinBox")->setValue(30);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(ScreenshotFolder() + QStringLiteral("/stabilizer-panel.png")));
    // The look tiles, whose pictures are drawn as they are first shown.
    Open(uid, Keys::GUI_EFFECT_EFFECTS);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(ScreenshotFolder() + QStringLiteral("/looks-panel.png")));

    Ostrel::ItemLosslessSaverWidget lossless;
    lossless.SetClearAllEffectsToolTip(QStringLiteral("Clear all effects"));
    lossless.resize(lossless.sizeHint().expandedTo(QSize(320, 0)));
    lossless.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lossless.grab().save(ScreenshotFolder() + QStringLiteral("/lossless-save-panel.png")));
    lossless.SetProgressEnabled(true);
    lossless.SetProgress(40);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lossless.grab().save(ScreenshotFolder() + QStringLiteral("/lossless-save-panel-progress.png")));
    window->hide();
}

// --- The lossless save panel ---

TEST(LosslessSavePanel, ForwardsItsButtonsAndAsksBeforeResettingEffects)
{
    Ostrel::ItemLosslessSaverWidget panel;
    QSignalSpy save(&panel, &Ostrel::ItemLosslessSaverWidget::LosslessSaveRequested);
    QSignalSpy aborted(&panel, &Ostrel::ItemLosslessSaverWidget::LosslessSaveAborted);
    QSignalSpy clear(&panel, &Ostrel::ItemLosslessSaverWidget::ClearAllEffectsRequested);
    EXPECT_EQ(panel.GetSaveButton()->GetText(), QStringLiteral("Save without converting"));
    panel.GetSaveButton()->click();
    emit panel.GetSaveButton()->Canceled();
    panel.GetClearAllEffectsButton()->click();
    EXPECT_EQ(std::make_tuple(save.count(), aborted.count(), clear.count()), std::make_tuple(1, 1, 1));

    panel.SetProgressEnabled(true);
    panel.SetProgress(140);
    EXPECT_TRUE(panel.GetSaveButton()->IsProgressEnabled());
    EXPECT_EQ(panel.GetSaveButton()->GetProgress(), 100);
    panel.SetLosslessSaveEnabled(false);
    panel.SetClearAllEffectsEnabled(false);
    EXPECT_FALSE(panel.GetSaveButton()->isEnabled());
    EXPECT_FALSE(panel.GetClearAllEffectsButton()->isEnabled());

    panel.setProperty("leftContentMargin", 10);
    panel.setProperty("margin", 6);
    EXPECT_EQ(panel.layout()->contentsMargins(), QMargins(6, 6, 6, 6));
    for (const char* frame : { "mainContentFrame", "losslessSaveFrame", "clearAllEffectsFrame",
             "losslessSaveAndClearAllEffectsButtonsFrame", "losslessSaveHintLabelAndQuestionMarkFrame",
             "losslessSaveHintFrame", "losslessSaveHintQuestionMarkFrame" }) {
        EXPECT_EQ(panel.findChild<QWidget*>(frame)->layout()->contentsMargins(), QMargins(6, 6, 6, 6)) << frame;
    }

    // Hidden, the panel points at nothing.
    panel.SetTooltipContent("Header", "Body", "losslessTip", "losslessTipShown");
    panel.ShowTooltip();
    EXPECT_FALSE(panel.GetTooltip()->isVisible());

    for (const auto answer : { QMessageBox::Ok, QMessageBox::Cancel }) {
        QTimer::singleShot(0, [&panel, answer] {
            Util::AlertBox* box = panel.GetResetQuestion();
            ASSERT_TRUE(box->isVisible());
            box->button(answer)->click();
        });
        EXPECT_EQ(panel.AskToResetEffects({ "Crop", "Watermark" }), answer);
        EXPECT_EQ(panel.GetResetQuestion()->informativeText(), QStringLiteral("Crop\nWatermark"));
        EXPECT_EQ(panel.GetResetQuestion()->button(QMessageBox::Ok)->text(), QStringLiteral("Reset effects"));
    }
}

// The video packets of a file whose times (in seconds) fall in [from, to).
std::vector<QByteArray> VideoPackets(const std::string& path, double from, double to)
{
    std::vector<QByteArray> packets;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return packets;
    }
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    while (video >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            const AVStream* stream = format->streams[video];
            const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
            const double time = (packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts - start) * av_q2d(stream->time_base);
            if (time >= from - 1e-3 && time < to - 1e-3) {
                packets.emplace_back(reinterpret_cast<const char*>(packet->data), packet->size);
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

// A trimmed item saved without converting: its picture packets are the source's over the kept
// range, byte for byte.
TEST_F(EffectsToolTest, LosslessSaveCopiesThePacketsOfTheKeptRange)
{
    Zelmar::Test::VideoSpec spec;
    spec.container = "mkv";
    spec.seconds = 2.0;
    spec.keyframeInterval = 10;
    spec.audioTracks = 0;
    const std::string source = media->Make(spec);
    const auto preset = FileListTest::PresetFromJson(R"({"$$ID$$": "mkv_same", "$$NAME$$": "MKV same", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mkv", "$$STREAMS$$": [{"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264",
        "encoder": "libx264", "pixelFormat": "yuv420p", "bitrateMode": "cbrAuto"},
        "$$VIDEO_RESIZE$$": {"$$RESIZE$$": {"frameSize": "original"}}}]}})");
    const std::shared_ptr<DataItem> item = ListItem(items.Add(source, preset));
    // Kept: 0.4 s to 1.2 s, both on keyframes.
    item->GetModelItemWithStreams()->SetSettings(
        std::make_shared<Proc::SettingsFilterCutController>(400000, 1200000, INT64_MIN, false));
    QTemporaryDir out;
    item->SetDestinationPath(ioPath(out.filePath("kept.mkv").toStdString()));
    Ostrel::LosslessSaveJob job(Keys::FILTER_CUT_CONTROLLER);
    const std::shared_ptr<DataItem> saved = job.MakeOutputItem(item);
    ASSERT_TRUE(saved);
    saved->SetDestinationPath(ioPath(out.filePath("kept.mkv").toStdString()));
    saved->SetTranscodingFeatures(TranscodingFeaturesHyperpass);

    Transcoder transcoder;
    std::atomic<bool> done { false };
    bool success = false;
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
        success = result.success;
        done = true;
    });
    transcoder.Start({ saved });
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return done.load(); }, 60000));
    ASSERT_TRUE(success);

    const std::vector<QByteArray> kept = VideoPackets(source, 0.4, 1.2);
    const std::vector<QByteArray> copied = VideoPackets(out.filePath("kept.mkv").toStdString(), 0.0, 100.0);
    ASSERT_EQ(kept.size(), 20u);
    ASSERT_EQ(copied.size(), kept.size());
    EXPECT_TRUE(copied == kept) << "the saved picture packets differ from the source's";
}

// The trim page's own "Save without converting": the kept segment, copied packet for packet,
// lands beside the usual output under a new name; while a look is applied the save is off and
// the page offers to take the look away first.
TEST_F(EffectsToolTest, TheTrimPageSavesTheKeptRangeWithoutConverting)
{
    Zelmar::Test::VideoSpec spec;
    spec.container = "mkv";
    spec.seconds = 2.0;
    spec.keyframeInterval = 10;
    spec.audioTracks = 0;
    const std::string source = media->Make(spec);
    const auto preset = FileListTest::PresetFromJson(R"({"$$ID$$": "mkv_same", "$$NAME$$": "MKV same", "$$CONTAINER$$": {
        "$$CONTAINER$$": "mkv", "$$STREAMS$$": [{"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264",
        "encoder": "libx264", "pixelFormat": "yuv420p", "bitrateMode": "cbrAuto"},
        "$$VIDEO_RESIZE$$": {"$$RESIZE$$": {"frameSize": "original"}}}]}})");
    const std::uint32_t item = items.Add(source, preset);
    QTemporaryDir out;
    ListItem(item)->SetDestinationPath(ioPath(out.filePath("clip.mkv").toStdString()));

    // A look on the file: nothing can be copied until it is gone.
    Open(item, Keys::GUI_EFFECT_EFFECTS);
    Click(Keys::EFFECT_WHITE_BLACK);
    ApplyButton()->click();
    Open(item, Keys::FILTER_CUT_CONTROLLER);
    TrimToolPanel* trim = window->GetEffectsWidget()->GetTrimWidget();
    Ostrel::ItemLosslessSaverWidget* saver = trim->GetLosslessSaver();
    EXPECT_TRUE(trim->isAncestorOf(saver));
    EXPECT_FALSE(saver->GetSaveButton()->isEnabled());
    ASSERT_TRUE(saver->GetClearAllEffectsButton()->isEnabled());
    QString asked;
    QTimer::singleShot(0, [saver, &asked] {
        asked = saver->GetResetQuestion()->informativeText();
        saver->GetResetQuestion()->button(QMessageBox::Ok)->click();
    });
    saver->GetClearAllEffectsButton()->click();
    EXPECT_EQ(asked, QStringLiteral("Effects"));
    EXPECT_FALSE(On<Proc::SettingsEffectRetroColors>(ListItem(item)));
    EXPECT_FALSE(saver->GetClearAllEffectsButton()->isEnabled());

    // Kept: 0.4 s to 1.2 s, both on keyframes, not applied yet.
    const std::shared_ptr<DataItem> copy = effects->GetEffectController()->GetItem(item);
    const avTime duration = copy->GetSourceMetadata().duration;
    copy->SetCutIntervals({ { 1, 0, 400000, true }, { 2, 400000, 1200000, false }, { 3, 1200000, duration, true } });
    trim->GetLosslessSaveHost()->Refresh();
    ASSERT_TRUE(saver->GetSaveButton()->isEnabled());
    QSignalSpy finished(trim->GetLosslessSaveHost(), &LosslessSaveHost::SaveFinished);
    saver->GetSaveButton()->click();
    EXPECT_TRUE(saver->GetSaveButton()->IsProgressEnabled());
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return finished.count() > 0; }, 60000));
    ASSERT_TRUE(finished.first().at(0).toBool());
    EXPECT_FALSE(saver->GetSaveButton()->IsProgressEnabled());
    const QString saved = finished.first().at(1).toString();
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(saved).fileName().endsWith(QStringLiteral(".mkv"))) << saved.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.filePath("clip.mkv")));

    const std::vector<QByteArray> kept = VideoPackets(source, 0.4, 1.2);
    const std::vector<QByteArray> copied = VideoPackets(saved.toStdString(), 0.0, 100.0);
    ASSERT_EQ(kept.size(), 20u);
    ASSERT_EQ(copied.size(), kept.size());
    EXPECT_TRUE(copied == kept) << "the saved picture packets differ from the source's";

    // A second save never writes over the first.
    finished.clear();
    saver->GetSaveButton()->click();
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return finished.count() > 0; }, 60000));
    ASSERT_TRUE(finished.first().at(0).toBool());
    EXPECT_NE(finished.first().at(1).toString(), saved);
    EXPECT_TRUE(QFileInfo::exists(saved));
}

} // namespace
} // namespace Zelmar
