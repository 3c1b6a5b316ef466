#pragma once

#include "app/AppFramework/ApplicationContext.h"

#include <functional>
#include <string>

namespace Zelmar { namespace App { namespace WebConfig {

// What the web configuration starts from: the context whose settings may name a configuration
// address and whose HTTP client fetches it, the format version the program reads, the default
// configuration's text, and the session the configuration is fetched for (named in the log only).
class WebConfigInitializer {
public:
    using DefaultConfigProvider = std::function<std::string()>;

    WebConfigInitializer(ITopManager& context, int formatVersion, DefaultConfigProvider defaultConfig,
        std::string sessionId);

    ITopManager& GetContext() const { return *m_context; }
    int GetFormatVersion() const { return m_formatVersion; }
    std::string GetDefaultConfig() const;
    const std::string& GetSessionId() const { return m_sessionId; }

    // The bytes of the resource ":/webConfig/defaultWebConfig.json", empty when it cannot be read.
    static std::string ReadDefaultConfigResource();

private:
    ITopManager* m_context;
    int m_formatVersion;
    DefaultConfigProvider m_defaultConfig;
    std::string m_sessionId;
};

}}} // namespace Zelmar::App::WebConfig
