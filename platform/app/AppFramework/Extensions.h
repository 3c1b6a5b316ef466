#pragma once

#include "app/AppFramework/ContextServices.h"

#include <functional>
#include <memory>

namespace Zelmar { namespace App {

class IExtension {
public:
    virtual ~IExtension() = default;
    virtual void onStart() = 0;
};

class Extension : public virtual IExtension {
public:
    void onStart() override {}
};

class AbstractPreferredBrowser {
public:
    virtual ~AbstractPreferredBrowser() = default;
};

// Links open in the desktop's default browser (xdg-open through QDesktopServices), so there is
// no browser preference to look after.
class PreferredBrowser : public Extension, public AbstractPreferredBrowser {
public:
    PreferredBrowser(const std::shared_ptr<ILookAndFeelManager>&, const std::shared_ptr<IProductSettingsManager>&,
        const std::shared_ptr<IInstallerSettingsManager>&)
    {
    }
};

// The package manager keeps the installation's record; nothing is left for the program to update.
class ApplicationRegistryUpdater : public Extension {
public:
    explicit ApplicationRegistryUpdater(const std::shared_ptr<IProductSettingsManager>& product) : m_product(product) {}

private:
    std::shared_ptr<IProductSettingsManager> m_product;
};

// Updates arrive through the package manager.
class InstallerUpdater : public Extension {
public:
    explicit InstallerUpdater(const std::shared_ptr<IProductSettingsManager>& product) : m_product(product) {}

private:
    std::shared_ptr<IProductSettingsManager> m_product;
};

// There is no account or mailing service; no address is ever asked for or sent.
class EmailCollector : public Extension {
public:
    EmailCollector(const std::shared_ptr<ICustomizationManager>&, const std::shared_ptr<ILinksManager>&,
        const std::shared_ptr<IMailSettingsManager>&, const std::shared_ptr<ILaunchTypeProcessor>&,
        const std::shared_ptr<ExternalStimulus::IGateway>&, const std::shared_ptr<Networking::IHttpClient>&)
    {
    }
};

// The thank-you page after installation needs a configured address; without one nothing opens.
class Tyfi : public Extension {
public:
    Tyfi(const std::shared_ptr<ICustomizationManager>&, const std::shared_ptr<ILinksManager>&,
        const std::shared_ptr<IInstallerSettingsManager>&, const std::shared_ptr<IProductSettingsManager>&,
        const std::shared_ptr<ILaunchTypeProcessor>&, const std::shared_ptr<ExternalStimulus::IGateway>&)
    {
    }
};

// Asks for the update check once the program has started.
class AutoUpdateRequester : public Extension {
public:
    AutoUpdateRequester(const std::shared_ptr<ICustomizationManager>& customization,
        const std::shared_ptr<IProductSettingsManager>& product)
        : m_customization(customization)
        , m_product(product)
    {
    }

    void setAutoUpdateRequestCallback(const std::function<void()>& callback) { m_callback = callback; }
    void onStart() override
    {
        if (m_callback) {
            m_callback();
        }
    }

private:
    std::shared_ptr<ICustomizationManager> m_customization;
    std::shared_ptr<IProductSettingsManager> m_product;
    std::function<void()> m_callback;
};

}} // namespace Zelmar::App
