/*
 * Carries what the web configuration starts from, and reads the default text bundled as a Qt
 * resource.
 */
#include "app/RemoteConfig/WebConfigInitializer.h"

#include <QFile>

void InitializeOstrelResources();

namespace Zelmar { namespace App { namespace WebConfig {

WebConfigInitializer::WebConfigInitializer(ITopManager& context, int formatVersion,
    DefaultConfigProvider defaultConfig, std::string sessionId)
    : m_context(&context)
    , m_formatVersion(formatVersion)
    , m_defaultConfig(std::move(defaultConfig))
    , m_sessionId(std::move(sessionId))
{
}

std::string WebConfigInitializer::GetDefaultConfig() const
{
    // Calling an empty std::function throws, so a missing provider gives empty text instead.
    return m_defaultConfig ? m_defaultConfig() : std::string();
}

std::string WebConfigInitializer::ReadDefaultConfigResource()
{
    // Comes before the open, because Qt finds a ":/" path only among resources already registered.
    InitializeOstrelResources();
    QFile file(QStringLiteral(":/webConfig/defaultWebConfig.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::string();
    }
    return file.readAll().toStdString();
}

}}} // namespace Zelmar::App::WebConfig
