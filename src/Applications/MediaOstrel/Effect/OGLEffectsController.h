#pragma once

#include "media/FormatConfig/FrameInfo.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;

namespace App {
class ILinksManager;
}

namespace Ostrel {

class EffectsSettingsWidget;

// Turns the tiles of the effects tool into processing settings on the video streams of the
// item the panel edits, reads them back when an item is opened, and tracks per item which set
// of looks was last applied, so that Apply is offered only when the set changed. Plain object,
// GUI thread only; the panel must outlive it.
class OGLEffectsController {
public:
    // The links manager opens the "more effects" page; without one (tests) the application's.
    explicit OGLEffectsController(EffectsSettingsWidget* panel, std::shared_ptr<App::ILinksManager> links = nullptr);
    ~OGLEffectsController();

    // The output frame of the fill-the-edges look: the last video stream's frame with square
    // pixels (rounded up to even), or the preset's own custom size. Throws std::logic_error for an
    // item without video.
    static Conf::FrameInfo GetFixVertEffectOutputFrameInfo(const std::shared_ptr<DataItem>& item);
    // Only web addresses are opened from the panel.
    static bool IsOpenableLink(const QString& url);

    std::set<std::string> GetEnabledEffects() const;
    std::set<std::string> GetAppliedEffects() const;

private:
    struct ItemState {
        std::set<std::string> enabled;
        std::set<std::string> applied;
    };

    void SetEffectState(bool state, const std::string& effectId);
    void UpdateFromItem();
    void ResetEffects();
    void OnApplied(bool state);
    void OpenMoreEffects();
    void ReportModified();
    ItemState& State();
    const ItemState* FindState() const;
    std::shared_ptr<DataItem> Item() const;

    EffectsSettingsWidget* m_panel;
    std::shared_ptr<App::ILinksManager> m_links;
    // The state belongs to the item it was made on, keyed by the list item's uid.
    std::map<std::uint32_t, ItemState> m_states;
};

} // namespace Ostrel
} // namespace Zelmar
