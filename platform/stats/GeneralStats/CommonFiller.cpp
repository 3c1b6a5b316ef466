/*
 * Adds the session, channel and campaign values fixed at construction to an event's properties,
 * leaving out an empty one altogether so that its key is missing rather than blank.
 */
#include "stats/GeneralStats/CommonFiller.h"

#include <utility>

namespace Zelmar { namespace Tracking { namespace Fillers {

CommonFiller::CommonFiller(std::string sessionId, std::string channel, std::string campaign)
    : m_sessionId(std::move(sessionId))
    , m_channel(std::move(channel))
    , m_campaign(std::move(campaign))
{
}

void CommonFiller::appendParams(std::map<std::string, std::string>& params)
{
    if (!m_sessionId.empty()) {
        params["SESSION_ID"] = m_sessionId;
    }
    if (!m_channel.empty()) {
        params["CHANNEL"] = m_channel;
    }
    if (!m_campaign.empty()) {
        params["CAMPAIGN"] = m_campaign;
    }
}

}}} // namespace Zelmar::Tracking::Fillers
