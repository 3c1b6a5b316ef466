#pragma once

#include "Features/Cut/Adapters/ICutItemCollectionDelegate.h"
#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

// The panel raises no events; its saving option is read when it is needed.
class ICutItemCollectionPanelObserver {
public:
    virtual ~ICutItemCollectionPanelObserver() = default;
};

// The side panel of the trim tool: tips before the file is cut, then the segment rows and the
// choice of how the segments are saved.
class ICutItemCollectionPanel : public Core::EventPublisher<ICutItemCollectionPanelObserver> {
public:
    enum SavingOption { SingleFile = 0, SeparateFiles = 1 };
    enum PanelMode { TipsMode = 0, SegmentsMode = 1 };

    ~ICutItemCollectionPanel() override = default;

    // The row belongs to the panel.
    virtual ICutItemCollectionDelegate* AddItem(const unsigned& number, const std::int64_t& start, const std::int64_t& end)
        = 0;
    virtual int GetSavingOption() const = 0;
    virtual void SetSavingOption(int option) = 0;
    virtual void ClearItems() = 0;
    virtual void SetPanelMode(int mode) = 0;
    virtual void SetControlsEnabled(bool enabled) = 0;
    virtual void EnsureItemVisible(ICutItemCollectionDelegate* item) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
