#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <string>

namespace Zelmar { namespace Tracking { namespace Fillers {

// What every event carries, each when known: the session it belongs to ("SESSION_ID"), the
// distribution's channel ("CHANNEL") and campaign ("CAMPAIGN").
class CommonFiller : public IDataFiller {
public:
    CommonFiller(std::string sessionId, std::string channel, std::string campaign);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::string m_sessionId;
    std::string m_channel;
    std::string m_campaign;
};

}}} // namespace Zelmar::Tracking::Fillers
