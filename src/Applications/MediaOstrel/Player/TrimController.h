#pragma once

#include "media/MediaData/avTime.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <memory>
#include <vector>

namespace Zelmar {

class DataItem;

// Trims one item by adding pieces to its cut filter and keeps the filter as it was before each
// change, so changes can be undone one by one or the trim removed altogether.
class TrimController {
public:
    TrimController() = default;
    virtual ~TrimController() = default;

    // The history stays: it applies to the new item from then on.
    void SetItem(std::shared_ptr<DataItem> item) { m_item = std::move(item); }
    void AddInterval(avTime start, avTime end);
    // Null without an item.
    Proc::SettingsFilterCutController* GetCutFilter() const;
    bool IsTrimEmpty() const;
    void Reset();
    void Undo();

private:
    std::shared_ptr<DataItem> m_item;
    // The filter before each AddInterval, oldest first; a default one stands for no filter.
    std::vector<Proc::SettingsFilterCutController> m_history;
};

} // namespace Zelmar
