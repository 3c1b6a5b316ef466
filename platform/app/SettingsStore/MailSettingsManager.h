#pragma once

#include "app/SettingsStore/IMailSettingsManager.h"
#include "app/SettingsStore/SettingsManager.h"

namespace Zelmar::App {

// The mail and survey settings, in "Mail.ini" of the user's configuration folder.
class MailSettingsManager : public SettingsManager, public IMailSettingsManager {
public:
    MailSettingsManager();
    ~MailSettingsManager() override;
};

} // namespace Zelmar::App
