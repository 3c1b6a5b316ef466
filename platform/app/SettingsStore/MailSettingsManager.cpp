/*
 * Gives the SettingsManager base the mail settings' path, adding no state.
 */
#include "app/SettingsStore/MailSettingsManager.h"

namespace Zelmar::App {

MailSettingsManager::MailSettingsManager()
    : SettingsManager(FilePathFor(QStringLiteral("Mail.ini")))
{
}

MailSettingsManager::~MailSettingsManager() = default;

} // namespace Zelmar::App
