/*
 * Lets endpoint tests build a controller, start it and call it without touching the real links or
 * another test's socket. A test hands the members of Managers to its controller, then calls
 * StartOnOwnSocket with a temporary folder, and CallEndpoint afterwards reads the server name and
 * API version back from that same controller. RecordingLinks stores each opened address under a
 * lock, so what was opened can be checked later. The folder has to outlive the communication,
 * because the socket path lies inside it.
 */
#pragma once

#include "IPC/IPCController.h"
#include "app/AppCore/CustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppFramework/LookAndFeelManager.h"
#include "ipc/IpcProtocol/IPCBaseProtocol.h"
#include "ipc/IpcProtocol/IpcClient.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Zelmar {
namespace IpcTest {

// Links that remember what was opened.
class RecordingLinks : public App::ILinksManager {
public:
    QString GetUrl(const QString& key) override { return QStringLiteral("https://example.org/") + key; }
    QString GetUrl(Zelmar::URLKeys key) override
    {
        return QStringLiteral("https://example.org/") + QString::number(static_cast<int>(key));
    }
    QString GenerateUrl(const QString& key, QMap<QString, QString> arguments) override
    {
        // Argument names alone are joined, in the map's sorted key order and without their values:
        // arguments b=1 and a=2 for key x give an address ending in x?a&b.
        return GetUrl(key) + QStringLiteral("?") + QStringList(arguments.keys()).join(QLatin1Char('&'));
    }
    bool OpenUrl(const QString& url) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_opened.push_back(url);
        return true;
    }
    bool OpenUrl(Zelmar::URLKeys key) const override
    {
        // The prefix keeps keys apart from plain addresses in the one list: a key of value 3 is
        // recorded as "key 3".
        return OpenUrl(QStringLiteral("key ") + QString::number(static_cast<int>(key)));
    }
    std::vector<QString> Opened() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_opened;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::vector<QString> m_opened;
};

struct Managers {
    std::shared_ptr<App::ICustomizationManager> customization
        = std::make_shared<App::CustomizationManager>("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0);
    std::shared_ptr<App::ILookAndFeelManager> lookAndFeel = std::make_shared<App::LookAndFeelManager>(
        ioPath("/nonexistent"), "theme", std::vector<std::string> {}, std::vector<std::string> {});
    std::shared_ptr<RecordingLinks> links = std::make_shared<RecordingLinks>();
};

// Moves the controller's endpoint to a socket of the test's own, so tests running side by side
// never meet, and starts it.
inline void StartOnOwnSocket(Ostrel::IIPCController& controller, const QTemporaryDir& folder)
{
    auto protocol = controller.GetProtocol();
    // A failed ASSERT returns from this helper alone; the calling test goes on unless it checks
    // for a fatal failure itself.
    ASSERT_NE(protocol, nullptr);
    protocol->SetServerName(folder.filePath(QStringLiteral("endpoint.socket")));
    controller.StartCommunication();
    ASSERT_TRUE(protocol->IsCommunicating());
}

inline UniqueIPC::ClientResult CallEndpoint(
    const Ostrel::IIPCController& controller, const std::string& command, const UniqueIPC::Arguments& arguments)
{
    return UniqueIPC::IpcClient::Call(
        controller.GetProtocol()->GetServerName(), { controller.GetApiVersion(), command, arguments }, 5000);
}

inline bool ProcessEventsUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    return Test::ProcessEventsUntil(done, milliseconds, 20);
}

} // namespace IpcTest
} // namespace Zelmar
