// The effects tool (one-click looks) in the real editor, through the effect controller: what a
// tile click writes into the working copy and on to the conversion's filters, Apply and Reset, the
// state each item keeps, the "more effects" link, and real conversions that carry the looks.
#include "EffectsToolTestSupport.h"
#include "FileListTestSupport.h"
#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/OGLEffectsController.h"
#include "Effect/PreviewItemSource.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/SettingsWidgets/VisualEffectPreview.h"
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
#include "media/ProcessingSettings/SettingsEffectVignetteFilter.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>

namespace Zelmar {
namespace {

using namespace EffectsToolSupport;

// --- A tile: the item's settings, then the conversion's filter ---

struct LookCase {
    const char* name;
    // A reference, not a copy: the string it is bound to must outlive the table, as the constants
    // in Keys do.
    const std::string& effectId;
    // The settings the tile writes, checked on the working copy.
    std::function<void(const std::shared_ptr<DataItem>&)> expectSettings;
    // The name of the filter step that must be found among the mapped video steps.
    const char* filter;
    // Null when only the presence of the filter step is checked; value is then not used.
    const char* option;
    // Compared with the option of the mapped step to within 1e-6.
    double value;
};

std::vector<LookCase> LookCases()
{
    using T = EffectsToolTest;
    return {
        { "BlackWhite", Keys::EFFECT_WHITE_BLACK,
            [](const std::shared_ptr<DataItem>& item) {
                // A failed ASSERT returns from this lambda only. It keeps the missing settings
                // from being read, but the test that called the lambda goes on.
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
                // The filter does not get this radius as it stands: the mapped angle is radius *
                // pi / 2, so 0.35 becomes about 0.55.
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
                // The expected size is that of the 320x240 frame passed to the mapper in the test
                // below. This entry names no option, so on the conversion side only the presence
                // of the step is checked.
                const auto fill = T::On<Proc::SettingsEffectFixVertVideo>(item);
                ASSERT_TRUE(fill);
                EXPECT_EQ(std::make_tuple(fill->width, fill->height, fill->parNum, fill->parDen),
                    std::make_tuple(320, 240, 1, 1));
            },
            "fill_edges", nullptr, 0.0 },
    };
}

class LookTableTest : public EffectsToolTest, public ::testing::WithParamInterface<LookCase> { };

// Takes one look through its whole life: a click writes it to the working copy, the mapper turns
// that copy into filter steps, Apply carries it to the list item, and a second click removes it
// from the working copy again. The steps build on each other, so their order matters.
TEST_P(LookTableTest, TileWritesTheLookAndTheConversionFiltersIt)
{
    const LookCase& c = GetParam();
    Open(uid);
    // Checked before the click, so that the enabled button afterwards is known to come from the
    // click.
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
    // The working copy is mapped directly, with no conversion run, so the filter can be checked
    // before Apply. Only the first video stream is mapped.
    const auto mapped = OstrelCore::ProcessingFilterMapper::Map(
        WorkingCopy()->GetVideoStreams().front(), nullptr, { 320, 240 }, preset, ioPath(folder.path().toStdString()), false);
    const auto step = std::find_if(
        mapped.video.begin(), mapped.video.end(), [&c](const Proc::FilterStep& s) { return s.name == c.filter; });
    // Has to be an ASSERT: the lines below dereference step, which is not allowed for the end
    // iterator.
    ASSERT_NE(step, mapped.video.end()) << c.filter;
    if (c.option) {
        EXPECT_NEAR(OptionValue(*step, c.option), c.value, 1e-6);
    }

    ApplyButton()->click();
    // The same check that passed on the working copy now has to pass on the list item, which shows
    // that Apply carried over the values and not just the presence of the look.
    c.expectSettings(ListItem(uid));
    EXPECT_FALSE(ApplyButton()->isEnabled());
    EXPECT_TRUE(effects->GetEffectController()->IsEffectApplied(Keys::GUI_EFFECT_EFFECTS));
    // Off again: the look leaves the copy, and Apply is offered to take it off the file.
    Click(c.effectId);
    EXPECT_FALSE(Ostrel::AbstractItemEditor::HasEffectSettings(*Looks(), WorkingCopy(), Looks()->GetSettingsClassList()));
    EXPECT_TRUE(ApplyButton()->isEnabled());
}

// The name of each case becomes part of the test name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Looks, LookTableTest, ::testing::ValuesIn(LookCases()),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// Wood and El Greco are both stored as SettingsEffectColorFilter, told apart by filterType (33 and
// 5), so choosing the second has to uncheck the first and overwrite its value.
TEST_F(EffectsToolTest, ColourLooksReplaceEachOtherAndOnOffLeavesNothingToApply)
{
    Open(uid);
    Click(Keys::EFFECT_WOOD);
    Click(Keys::EFFECT_EL_GRECO);
    EXPECT_FALSE(Checked(Keys::EFFECT_WOOD));
    EXPECT_TRUE(Checked(Keys::EFFECT_EL_GRECO));
    EXPECT_EQ(On<Proc::SettingsEffectColorFilter>(WorkingCopy())->filterType, 5);
    EXPECT_EQ(Looks()->GetEffectsController()->GetEnabledEffects(), std::set<std::string> { Keys::EFFECT_EL_GRECO });

    // Nothing was applied in this test, so switching the look off brings the copy back to the
    // state of the file and both buttons go grey. In LookTableTest the same click comes after
    // Apply and leaves Apply enabled.
    Click(Keys::EFFECT_EL_GRECO);
    EXPECT_FALSE(ApplyButton()->isEnabled());
    EXPECT_FALSE(ResetButton()->isEnabled());
}

// Sharpen and vignette use different settings types, so both can be on together and Reset has more
// than one kind of settings to remove.
TEST_F(EffectsToolTest, ResetTakesEveryLookOffTheFile)
{
    Open(uid);
    Click(Keys::EFFECT_SHARPEN_HIGH);
    Click(Keys::EFFECT_VIGNETTE);
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectSharpen>(ListItem(uid)));
    // Reset acts on the list item at once; no Apply follows before the settings are checked.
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
    // The same clip is added a second time and gets its own id, so the two items differ only in
    // what the test does to them.
    const std::uint32_t other = items.Add(clip);
    Open(uid);
    Click(Keys::EFFECT_WOOD);
    ApplyButton()->click();
    ASSERT_TRUE(On<Proc::SettingsEffectColorFilter>(ListItem(uid)));
    // This pointer is used again after the other item is opened, so the test relies on the panel
    // keeping one controller, whose enabled and applied sets change with the edited item.
    const OGLEffectsController* looks = Looks()->GetEffectsController();
    EXPECT_EQ(looks->GetAppliedEffects(), std::set<std::string> { Keys::EFFECT_WOOD });

    Open(other);
    EXPECT_FALSE(Checked(Keys::EFFECT_WOOD));
    EXPECT_TRUE(looks->GetEnabledEffects().empty());
    EXPECT_TRUE(looks->GetAppliedEffects().empty());
    // Attached after Open, so it records only the reports caused by the click and by what follows
    // it.
    QSignalSpy reports(Looks(), &Ostrel::AbstractItemEditor::ChangeApplyState);
    Click(Keys::EFFECT_WOOD);
    ASSERT_FALSE(reports.isEmpty());
    // The last report counts, since one click may send several.
    EXPECT_TRUE(reports.back().front().toBool());
    EXPECT_TRUE(ApplyButton()->isEnabled());
    ApplyButton()->click();
    EXPECT_TRUE(On<Proc::SettingsEffectColorFilter>(ListItem(other)));

    // Back on the first file its look shows as applied, and taking it off is offered.
    Open(uid);
    EXPECT_TRUE(Checked(Keys::EFFECT_WOOD));
    EXPECT_EQ(looks->GetAppliedEffects(), std::set<std::string> { Keys::EFFECT_WOOD });
    EXPECT_FALSE(ApplyButton()->isEnabled());
    // Drops the reports gathered since the spy was made, so the check below cannot pass on an old
    // one.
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
    // These comparisons are between shared pointers: the preview has to return the very same
    // object, not one with equal contents. Until the item is opened in the editor, that object is
    // the list item.
    EXPECT_EQ(preview.GetItem(uid), ListItem(uid));
    Open(uid);
    Click(Keys::EFFECT_WOOD);
    EXPECT_EQ(preview.GetItem(uid), WorkingCopy());
    EXPECT_TRUE(On<Proc::SettingsEffectColorFilter>(preview.GetItem(uid)));
    // Only the edited item is replaced by its working copy; another id still gives its list item.
    EXPECT_EQ(preview.GetItem(other), ListItem(other));
    // The list decides whether an item exists: once removed, it gives a null pointer even though
    // it was open in the editor.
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
    // GetUrl is not const in the interface, hence the cast. The call ends in the overload above,
    // so addresses opened by key are recorded as well.
    bool OpenUrl(URLKeys key) const override { return OpenUrl(const_cast<RecordingLinks*>(this)->GetUrl(key)); }

    QString address;
    // -1 means that no key has been asked for yet.
    int asked = -1;
    // Mutable because OpenUrl is const in the interface but has to record the call.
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
        // A new panel and a new recorder for each address, so the counts start from zero.
        EffectsSettingsWidget panel;
        // Shared with the controller, so the test can still read the records after handing it
        // over.
        auto links = std::make_shared<RecordingLinks>();
        links->address = QString::fromLatin1(c.address);
        panel.SetEffectsController(std::make_unique<OGLEffectsController>(&panel, links));
        // The label does not open its own link: the address is the controller's to check.
        EXPECT_FALSE(panel.GetLinkLabel()->openExternalLinks());
        // Stands for a click on the link. The text sent is not the address; the controller asks
        // the links manager for that by key.
        emit panel.GetLinkLabel()->linkActivated(QStringLiteral("more-effects"));
        // The key is asked for in the refused cases too, which shows that the refusal comes after
        // the lookup and is not a link that does nothing.
        EXPECT_EQ(links->asked, int(URLKeys::GET_MORE_EFFECTS_URL_effects)) << c.address;
        EXPECT_EQ(links->opened.size(), c.opened ? 1 : 0) << c.address;
    }
}

// --- The panel by itself ---

TEST(EffectsPanel, MarginPropertyDecidesEveryLayoutAndUnknownKeysChangeNoTile)
{
    EffectsSettingsWidget panel;
    ASSERT_EQ(panel.GetTiles().size(), 7u);
    // The left margin is set first and differs from the common one, so the checks show that
    // "margin" wins in the layouts while the single property still reads back 10.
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
    // An unknown key still sends one report on the reset state, and it says there is nothing to
    // reset.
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
    // The show event is delivered inside show(), so the icon can be read straight afterwards
    // without running an event loop.
    tile.show();
    const QSize size = tile.GetButton()->iconSize();
    ASSERT_EQ(size, QSize(96, 64));
    // Both pictures are brought to one format, because QImage treats pictures of different formats
    // as unequal.
    const QImage shown = tile.GetButton()->icon().pixmap(size).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage look = Ostrel::RenderLookPreview(Keys::EFFECT_VIGNETTE, Ostrel::EffectSamplePicture(size))
                            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, look);
    // Without this check the test would also pass if the look left the sample picture unchanged.
    EXPECT_NE(look, Ostrel::EffectSamplePicture(size).convertToFormat(QImage::Format_RGB32)) << "the look changes the picture";
}

// --- The output frame of the fill-the-edges look ---

TEST_F(EffectsToolTest, FilledEdgesFrameHasSquarePixelsRoundedUpToEven)
{
    // The side that is too short for square pixels grows and the other stays. At 16:15 the width
    // becomes 720 * 16 / 15 = 768. At 15:16 the height becomes 576 * 16 / 15 = 614.4, which is
    // rounded up to the even 616. At 1:1 nothing changes.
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
    // A missing item is reported by an exception, not by an empty frame.
    EXPECT_THROW(OGLEffectsController::GetFixVertEffectOutputFrameInfo(nullptr), std::logic_error);
}

// --- Real conversions ---

// Mean grey difference of two pictures of one size, inside or outside the middle third.
double Difference(const QImage& a, const QImage& b, bool middle)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    // The second picture is scaled to the size of the first, so that both can be read at the same
    // coordinates.
    const QImage y = b.convertToFormat(QImage::Format_RGB32).scaled(x.size());
    double total = 0;
    int count = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            // For a 320x240 picture the limits are 320 / 6 = 53 and 240 / 6 = 40, so the middle is
            // columns 108 to 212 and rows 81 to 159.
            const bool inMiddle = std::abs(i - x.width() / 2) < x.width() / 6 && std::abs(j - x.height() / 2) < x.height() / 6;
            if (inMiddle == middle) {
                total += std::abs(qGray(x.pixel(i, j)) - qGray(y.pixel(i, j)));
                ++count;
            }
        }
    }
    // max keeps the division valid when no pixel was counted; the result is then 0.
    return total / std::max(1, count);
}

// How a look moves a picture, judged the same way on the converted frame and on the tile.
struct LookJudge {
    const std::string& effectId;
    // The text in what is added to failure messages, to tell a tile from a conversion.
    std::function<void(const QImage& before, const QImage& after, const std::string& what)> expect;
};

// The checks are relations and limits, not exact pixels, so that one judge fits both a drawn tile
// and a frame that went through an encoder. The order is fixed, and the conversion test relies on
// it to match outputs to judges by index.
std::vector<LookJudge> LookJudges()
{
    return {
        { Keys::EFFECT_WHITE_BLACK,
            [](const QImage&, const QImage& after, const std::string& what) {
                // Judged on the result alone: a picture without colour has a saturation near 0,
                // whatever it was before.
                EXPECT_LT(StatsOf(after).saturation, 4.0) << what;
            } },
        { Keys::EFFECT_EL_GRECO,
            [](const QImage& before, const QImage& after, const std::string& what) {
                const PictureStats b = StatsOf(before), a = StatsOf(after);
                // Measures the shift from red to blue. If blue minus red was -10 before, it has to
                // be above 5 after.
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
                // Compares corners with centre, so a picture that is darkened evenly does not
                // pass: with a ratio of 1.0 before, it must fall below 0.9. max avoids a division
                // by zero on a black centre.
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

// Each look is applied to its own item through the panel, all items are converted in one run, and
// each result is then judged against the source by the judge that also checks the tile.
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
        // The number of items gathered so far names the file, giving 0.mp4, 1.mp4 and so on; the
        // name must be made before the item is added to converted.
        const std::string output = out.filePath(QString::number(converted.size()) + ".mp4").toStdString();
        ListItem(item)->SetDestinationPath(ioPath(output));
        converted.push_back(ListItem(item));
        outputs.push_back(output);
    }
    Transcoder transcoder;
    // Atomic because the callback may run on another thread than the one that waits.
    std::atomic<int> done { 0 };
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult&) { ++done; });
    transcoder.Start(converted);
    // The wait ends with the first result, and all outputs are read right after it, so the test
    // relies on one result for the whole list.
    ASSERT_TRUE(FileListTest::PumpUntil([&] { return done.load() >= 1; }, 120000));

    const Zelmar::Test::DecodedVideo source = Zelmar::Test::MediaProbe::DecodeVideo(clip);
    // Index 12 is read below, so at least 13 frames are needed.
    ASSERT_GT(source.frames.size(), 12u);
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Zelmar::Test::DecodedVideo result = Zelmar::Test::MediaProbe::DecodeVideo(outputs[i]);
        ASSERT_GT(result.frames.size(), 12u) << outputs[i];
        // Source and result are compared at the same frame index, so that motion in the clip is
        // not taken for an effect of the look.
        LookJudges()[i].expect(source.frames[12], result.frames[12], "conversion " + LookJudges()[i].effectId);
    }
}

} // namespace
} // namespace Zelmar
