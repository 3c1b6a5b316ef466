/*
 * Drives the effects and stabilizer tools through the real mediator and gives tests numbers to
 * compare. The fixture builds an EffectMediator over one item source and in-memory settings and
 * adds one clip; a test then calls Open to select an item and activate a tool, presses tiles with
 * Click, and reads the resulting settings with On, from the listed item or from the controller's
 * copy. OptionValue and StatsOf turn filter steps and pictures into plain numbers.
 */
#pragma once

// The effects tools in the real editor, through the effect controller, for the tests of each tool.

#include "PlayerTestSupport.h"

#include "Constants/EffectKeys.h"
#include "Effect/EffectController.h"
#include "Effect/EffectsWidget.h"
#include "Effect/PlayerWidget.h"
#include "Effect/SettingsWidgets/EffectsSettingsWidget.h"
#include "Effect/SettingsWidgets/StabilizerSettingsWidget.h"
#include "Effect/SettingsWidgets/VisualEffectPreview.h"
#include "Mediators/EffectMediator.h"
#include "media/Engine/FilterStep.h"
#include "media/OstrelCore/DataItem.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaFixture.h"

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Zelmar {
namespace EffectsToolSupport {

namespace Keys = Ostrel::EffectKeys;
using Ostrel::EffectsSettingsWidget;
using Ostrel::OGLEffectsController;
using Ostrel::StabilizerSettingsWidget;

class EffectsToolTest : public PlayerTest::OneClipSuite {
protected:
    void SetUp() override
    {
        effects = std::make_unique<EffectMediator>(items, nullptr, settings);
        window = effects->GetEffectController()->GetPlayerWidget();
        uid = items.Add(clip);
    }

    // The fatal assertion leaves just this helper, so a calling test goes on after a failed
    // activation unless it checks for fatal failures itself.
    void Open(std::uint32_t item, const std::string& tool = Keys::GUI_EFFECT_EFFECTS)
    {
        effects->SetCurrentItem(item);
        effects->ActivateEffect(tool);
        ASSERT_EQ(effects->GetEffectController()->GetActiveEffectId(), tool);
    }

    EffectsSettingsWidget* Looks() const { return window->GetEffectsWidget()->GetEffectsSettingsWidget(); }
    StabilizerSettingsWidget* Stabilizer() const { return window->GetEffectsWidget()->GetStabilizerSettingsWidget(); }
    QAbstractButton* ApplyButton() const { return window->GetEffectsWidget()->GetApplyButton(); }
    QAbstractButton* ResetButton() const { return window->GetEffectsWidget()->GetResetButton(); }
    std::shared_ptr<DataItem> ListItem(std::uint32_t item) const { return items.GetItem(item); }
    // Reads the clip added in SetUp as the controller holds it, while ListItem asks the item
    // source; comparing the two tells a pending edit from an applied one.
    std::shared_ptr<DataItem> WorkingCopy() const { return effects->GetEffectController()->GetItem(uid); }

    void Click(const std::string& effectId) const
    {
        Ostrel::VisualEffectPreview* tile = Looks()->FindTile(effectId);
        ASSERT_TRUE(tile) << effectId;
        tile->GetButton()->click();
    }
    // The tile must exist: unlike Click, this uses the result of FindTile directly.
    bool Checked(const std::string& effectId) const { return Looks()->FindTile(effectId)->IsChecked(); }

public:
    // Looks at the first video stream alone. Null stands for a null item, an item without video,
    // or settings that are not a T.
    template <class T> static std::shared_ptr<T> On(const std::shared_ptr<DataItem>& item)
    {
        if (!item || item->GetVideoStreams().empty()) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<T>(item->GetVideoStreams().front()->GetSettings(T::CLASS_ID, ""));
    }

protected:

    PlayerTest::ItemSource items;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    // Declared after items and settings, so it is destroyed before the two objects it was built
    // from.
    std::unique_ptr<EffectMediator> effects;
    PlayerWidget* window = nullptr;
    std::uint32_t uid = 0;
};

// The first option of that name wins. A missing one gives NaN, which equals nothing, so a
// comparison in a test fails instead of matching a default. std::stod throws on text that does not
// start with a number.
inline double OptionValue(const Proc::FilterStep& step, const std::string& option)
{
    for (const auto& [name, value] : step.options) {
        if (name == option) {
            return std::stod(value);
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

struct PictureStats {
    double red = 0, green = 0, blue = 0, saturation = 0, centre = 0, corners = 0, edges = 0;
};

inline PictureStats StatsOf(const QImage& picture)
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
            // With w = 120 the centre spans x = 41 to 79, and the corner columns below are x < 15
            // and x >= 105.
            const bool inCentre = std::abs(x - w / 2) < w / 6 && std::abs(y - h / 2) < h / 6;
            const bool inCorner = (x < w / 8 || x >= w - w / 8) && (y < h / 8 || y >= h - h / 8);
            if (inCentre) {
                centre += luma;
                ++centreCount;
            } else if (inCorner) {
                corners += luma;
                ++cornerCount;
            }
            // The last column has no right neighbour, so it adds nothing to edges.
            if (x + 1 < w) {
                s.edges += std::abs(qGray(p) - qGray(image.pixel(x + 1, y)));
            }
        }
    }
    // The picture must not be empty: with n at 0 these means become NaN.
    const double n = double(w) * h;
    s.red /= n;
    s.green /= n;
    s.blue /= n;
    s.saturation /= n;
    s.edges /= n;
    // A tiny picture may have no centre pixels, as w / 6 is 0 for w = 5; the divisor 1 then gives
    // 0.
    s.centre = centre / std::max(1, centreCount);
    s.corners = corners / std::max(1, cornerCount);
    return s;
}

} // namespace EffectsToolSupport
} // namespace Zelmar
