#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <memory>

namespace Zelmar {
class DataItem;
namespace Tracking {
namespace Fillers {

// Which edits an item carries into its conversion: one "YES"/"NO" per video effect (for items
// with a picture), the colour looks, audio adjustments, trimming, burned-in and added subtitles.
// An item gone by the time of the event adds nothing.
class EffectsFiller : public IDataFiller {
public:
    explicit EffectsFiller(std::weak_ptr<DataItem> item);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::weak_ptr<DataItem> m_item;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
