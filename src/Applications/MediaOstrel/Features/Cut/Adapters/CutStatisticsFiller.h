#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <map>
#include <string>

namespace Zelmar::Ostrel::Adapters {

// The properties of the next "TRIM_CLOSED"; those the event already has are kept.
class CutStatisticsFiller : public Tracking::IDataFiller {
public:
    void appendParams(std::map<std::string, std::string>& params) override
    {
        for (const auto& entry : m_params) {
            params.emplace(entry.first, entry.second);
        }
    }

    std::map<std::string, std::string>& Params() { return m_params; }

private:
    std::map<std::string, std::string> m_params;
};

} // namespace Zelmar::Ostrel::Adapters
