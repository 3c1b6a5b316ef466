/*
 * Builds extensions from services that become available one at a time. The manager observes the
 * application context, and a service that reaches OnServiceSet is offered to each creator in the
 * tuple; a creator keeps what its extension needs and constructs it when the last slot fills.
 * OnStarted then calls onStart on the extensions that exist at that moment, so the services have
 * to be in place before the program starts. Until an extension is complete, GetExtension returns
 * an empty pointer for it.
 */
#pragma once

#include "app/AppFramework/ApplicationContext.h"
#include "app/AppFramework/Extensions.h"
#include "app/AppFramework/ILifetimeManager.h"

#include <memory>
#include <tuple>
#include <type_traits>

namespace Zelmar { namespace App {

namespace Helpers {

// Makes its extension as soon as every service it needs has been offered.
template <class Ext, class... Services>
class Creator;

template <class Ext, class... S>
class Creator<Ext, std::shared_ptr<S>...> {
public:
    using ExtensionType = Ext;

    // Stores the service if Ext needs it; makes a fresh extension when that completes the set.
    template <class T>
    void Offer(const std::shared_ptr<T>& value)
    {
        // Decided at compile time: std::get by type does not compile for a type missing from the
        // tuple, so the body exists only for services that Ext takes.
        if constexpr ((std::is_same_v<T, S> || ...)) {
            std::shared_ptr<T>& stored = std::get<std::shared_ptr<T>>(m_services);
            // The same service offered twice must not replace a working extension with a new one.
            // An empty pointer offered to an empty slot also ends here.
            if (stored.get() == value.get()) {
                return;
            }
            stored = value;
            // With two services, the first offer fills one slot and makes nothing, and the second
            // makes the extension. A different object offered later makes another one, while
            // holders of the earlier pointer keep the old extension alive.
            if ((std::get<std::shared_ptr<S>>(m_services) && ...)) {
                m_extension = std::make_shared<Ext>(std::get<std::shared_ptr<S>>(m_services)...);
            }
        }
    }

    const std::shared_ptr<Ext>& GetExtension() const { return m_extension; }

    ~Creator()
    {
        // The extension goes before the services it was built from.
        m_extension.reset();
    }

private:
    std::tuple<std::shared_ptr<S>...> m_services;
    std::shared_ptr<Ext> m_extension;
};

} // namespace Helpers

// Creates each start-up extension once the context holds its services, and starts them all when
// the program has started.
template <class... Creators>
class ExtensionManager : public TemplateTopManagerObserver<ExtensionManager<Creators...>>, public LifetimeObserver {
public:
    explicit ExtensionManager(ITopManager& context)
        : m_context(context)
    {
        // The creators are members, already constructed here, so a notification can be handled
        // from this point on.
        m_context.RegisterContextObserver(this);
        if (auto lifetime = m_context.GetLifetimeManager()) {
            lifetime->RegisterEventHandler(this);
        }
        // The gateway may have been set before this manager existed.
        OnServiceSet(m_context.GetExternalStimulusGateway());
    }

    ~ExtensionManager() override
    {
        if (auto lifetime = m_context.GetLifetimeManager()) {
            lifetime->UnregisterEventHandler(this);
        }
        // Both registrations end before the creators are destroyed. The context is held by
        // reference and has to outlive the manager.
        m_context.UnregisterContextObserver(this);
    }

    template <class T>
    void OnServiceSet(const std::shared_ptr<T>& value)
    {
        std::apply([&](auto&... creator) { (creator.Offer(value), ...); }, m_creators);
    }

    void OnStarted() override
    {
        // Goes through the creators in the order of the template arguments; void() gives both
        // branches the same type and skips a creator that has no extension yet.
        std::apply(
            [](auto&... creator) {
                ((creator.GetExtension() ? creator.GetExtension()->onStart() : void()), ...);
            },
            m_creators);
    }

    template <class Ext>
    std::shared_ptr<Ext> GetExtension() const
    {
        std::shared_ptr<Ext> found;
        std::apply(
            [&](const auto&... creator) {
                auto take = [&](const auto& one) {
                    // Assigning a pointer to another extension type would not compile, so only the
                    // matching creator gets this statement. A type that no creator makes leaves
                    // the result empty.
                    if constexpr (std::is_same_v<typename std::decay_t<decltype(one)>::ExtensionType, Ext>) {
                        found = one.GetExtension();
                    }
                };
                (take(creator), ...);
            },
            m_creators);
        return found;
    }

private:
    ITopManager& m_context;
    std::tuple<Creators...> m_creators;
};

using StandardExtensionManager = ExtensionManager<
    Helpers::Creator<PreferredBrowser, std::shared_ptr<ILookAndFeelManager>, std::shared_ptr<IProductSettingsManager>,
        std::shared_ptr<IInstallerSettingsManager>>,
    Helpers::Creator<ApplicationRegistryUpdater, std::shared_ptr<IProductSettingsManager>>,
    Helpers::Creator<InstallerUpdater, std::shared_ptr<IProductSettingsManager>>,
    Helpers::Creator<EmailCollector, std::shared_ptr<ICustomizationManager>, std::shared_ptr<ILinksManager>,
        std::shared_ptr<IMailSettingsManager>, std::shared_ptr<ILaunchTypeProcessor>,
        std::shared_ptr<ExternalStimulus::IGateway>, std::shared_ptr<Networking::IHttpClient>>,
    Helpers::Creator<Tyfi, std::shared_ptr<ICustomizationManager>, std::shared_ptr<ILinksManager>,
        std::shared_ptr<IInstallerSettingsManager>, std::shared_ptr<IProductSettingsManager>,
        std::shared_ptr<ILaunchTypeProcessor>, std::shared_ptr<ExternalStimulus::IGateway>>,
    Helpers::Creator<AutoUpdateRequester, std::shared_ptr<ICustomizationManager>,
        std::shared_ptr<IProductSettingsManager>>>;

}} // namespace Zelmar::App
