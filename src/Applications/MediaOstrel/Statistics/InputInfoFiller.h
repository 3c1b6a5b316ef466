#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <memory>

namespace Zelmar {
class DataItem;
namespace Tracking {
namespace Fillers {

// What an item's source is: "DVD_INPUT", "INPUT_FORMAT" and the codec of each of its video,
// audio and subtitle streams ("INPUT_VIDEO_CODEC_1" ..., at most fifty of each kind). An item gone
// by the time of the event adds nothing.
class InputInfoFiller : public IDataFiller {
public:
    explicit InputInfoFiller(std::weak_ptr<DataItem> item);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::weak_ptr<DataItem> m_item;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
