/*
 * Sets up this program's end of the IPC link and turns a peer's tab-switch call into work on the
 * GUI thread. The constructor runs SetUp, which builds the protocol, puts the platform controller
 * on it, hands the protocol to the links decorator and registers the command; StartCommunication
 * is a separate, later step. A remote call enters at OnSwitchPresetTabCall on the IPC thread, is
 * checked against the tab names and an atomic flag, and is then forwarded to the GUI thread, the
 * one place where the preset browser itself is touched.
 */
#include "IPC/IPCController.h"

#include "IPC/IIPCLinksDecorator.h"
#include "IPC/InitIPCControllerException.h"
#include "Presets/PresetsTabSwitcher.h"
#include "app/AppCore/ICustomizationManager.h"
#include "ipc/IpcProtocol/IPCPlatformProtocol.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QWidget>

#include <glog/logging.h>

#include <stdexcept>

namespace Zelmar {
namespace Ostrel {

namespace {
const char* const SwitchPresetTabCommand = "OnSwitchPresetTab";
}

UniqueIPC::ApiVersion ProgramIpcApiVersion()
{
    static const UniqueIPC::ApiVersion version(1, 0, 0, 0);
    return version;
}

IPCController::IPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
    const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<App::ILinksManager>& links,
    const std::shared_ptr<App::IProductSettingsManager>& productSettings,
    const std::shared_ptr<IIPCLinksDecorator>& linksDecorator,
    const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider)
    : QObject(nullptr)
    , m_customization(customization)
    , m_links(links)
    , m_productSettings(productSettings)
    , m_forwarder(std::make_unique<Util::FunctorExecutionForwarder>())
    , m_linksDecorator(linksDecorator)
{
    // Returning here leaves m_protocol and m_platformController null, so GetProtocol gives null
    // and StartCommunication does nothing. IPCFactory takes that null as the sign not to keep the
    // object. The other three arguments are not checked here.
    if (!customization || !lookAndFeel || !links) {
        LOG(WARNING) << "Error init IPC";
        return;
    }
    try {
        SetUp(lookAndFeel, registryProvider);
    } catch (const std::exception& error) {
        // The destructor does not run for a constructor that throws: undo the registration here.
        m_platformController.reset();
        // SetUp can throw before there is anything to remove: an empty interaction id, for
        // instance, leaves m_protocol null. The message built below then reads "Error init IPC:
        // the application has no interaction id".
        if (m_protocol && !m_switchTabInvokerId.empty()) {
            m_protocol->GetInvokerStorage()->Remove(m_switchTabInvokerId);
        }
        ZELMAR_THROW(InitIPCControllerException(std::string("Error init IPC") + ": " + error.what()));
    } catch (...) {
        m_platformController.reset();
        ZELMAR_THROW(InitIPCControllerException());
    }
}

IPCController::~IPCController()
{
    // The protocol may outlive this object (the application context and the file storage hold
    // it): the command goes first, so no remote call can reach a destroyed controller.
    if (m_protocol && !m_switchTabInvokerId.empty()) {
        m_protocol->GetInvokerStorage()->Remove(m_switchTabInvokerId);
    }
    m_platformController.reset();
}

void IPCController::SetUp(const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
    const std::shared_ptr<App::IApplicationRegistryProvider>& registryProvider)
{
    const QString interactionId = QString::fromStdString(m_customization->GetApplicationInteractionId());
    if (interactionId.isEmpty()) {
        throw std::runtime_error("the application has no interaction id");
    }
    // Made before everything else in SetUp, because the platform controller, the links decorator
    // and the command's registration all work on this one protocol object.
    m_protocol = std::make_shared<App::IPCPlatformProtocol>(
        m_customization, interactionId, ProgramIpcApiVersion(), QString(), registryProvider);
    m_platformController = std::make_unique<Base>(m_protocol, m_customization, lookAndFeel, m_productSettings);
    // Null when no links decorator was created before the controller; the set-up then goes on
    // without that step.
    if (m_linksDecorator) {
        m_linksDecorator->SetProtocol(m_protocol);
    }
    auto storage = m_protocol->GetInvokerStorage();
    // Stored in the member before Insert, since the constructor's catch and the destructor find
    // the command by this id. The invoker holds a raw this, so it must not stay in the storage
    // once the controller is gone.
    m_switchTabInvokerId = storage->generateUUID();
    storage->Insert({ ProgramIpcApiVersion(), SwitchPresetTabCommand },
        std::make_shared<UniqueIPC::Invoker>(m_switchTabInvokerId, &IPCController::OnSwitchPresetTabCall, this));
}

UniqueIPC::ApiVersion IPCController::GetApiVersion() const
{
    return ProgramIpcApiVersion();
}

void IPCController::SetMainWindow(QWidget* window)
{
    // Held by a QPointer: the window is not owned, and the pointer turns null by itself when the
    // window is destroyed.
    m_mainWindow = window;
}

void IPCController::StartCommunication()
{
    if (!m_protocol) {
        return;
    }
    // A failed start is logged and not passed on, so the caller carries on without a working link.
    try {
        m_protocol->StartCommunication();
    } catch (const std::runtime_error& error) {
        LOG(WARNING) << "Error StartCommunication IPC"
                     << ": " << error.what();
    } catch (...) {
        LOG(WARNING) << "Error StartCommunication IPC";
    }
}

void IPCController::StopCommunication()
{
    if (m_protocol) {
        m_protocol->StopCommunication();
    }
}

void IPCController::SetPresetsController(std::shared_ptr<PresetsTabSwitcher> controller)
{
    m_presetsController = std::move(controller);
    // The IPC thread reads only this flag and leaves the shared_ptr to the GUI thread, because a
    // shared_ptr must not be read while another thread assigns it.
    m_hasPresetsController = m_presetsController != nullptr;
}

std::shared_ptr<App::IPCBaseProtocol> IPCController::GetProtocol() const
{
    // Asked of the platform controller, which SetUp makes after the protocol, so a non-null answer
    // means that both exist.
    return m_platformController ? m_platformController->GetProtocol() : nullptr;
}

bool IPCController::OnSwitchPresetTabCall(const UniqueIPC::Arguments& arguments)
{
    // Exactly one argument is taken as the tab name. With none, or with two or more, a null
    // QString goes on to the same name check as any other text.
    return OnSwitchPresetsTab(arguments.size() == 1 ? QString::fromStdString(arguments.front()) : QString());
}

bool IPCController::OnSwitchPresetsTab(const QString& name)
{
    // A name that switches nothing, or no browser to switch, is refused: the caller must not
    // believe a tab was shown.
    if (!PresetsTabSwitcher::IsTabName(name.toStdString()) || !m_hasPresetsController) {
        LOG(WARNING) << "IPC: refused a switch to an unknown preset tab or with no preset browser";
        return false;
    }
    // On the IPC thread: the tab is switched later, on the GUI thread, and the caller is not kept
    // waiting for it.
    m_forwarder->Forward([this, name] {
        // Checked again because SetPresetsController may have cleared the browser between the flag
        // test and this later run. By then the caller has already been answered with true.
        if (m_presetsController) {
            m_presetsController->SwitchPresetsTab(name.toStdString());
        }
    });
    return true;
}

} // namespace Ostrel
} // namespace Zelmar
