#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <functional>
#include <string>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// The language the window shows now ("APP_LANGUAGE"), asked at every event: the user may switch
// it in the preferences.
class AppLanguageFiller : public IDataFiller {
public:
    explicit AppLanguageFiller(std::function<std::string()> language);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::function<std::string()> m_language;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
