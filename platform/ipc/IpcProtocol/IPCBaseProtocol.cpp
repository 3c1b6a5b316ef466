/*
 * Runs an IpcEndpoint on a thread of its own and shares one invoker storage with it.
 * StartCommunication builds the endpoint, posts Listen to the thread and waits for the outcome;
 * PostToEndpoint queues work there afterwards; StopCommunication closes the storage, then the
 * endpoint, and ends the thread. m_thread and m_endpoint have no lock, so these three calls belong
 * on one thread.
 */
#include "ipc/IpcProtocol/IPCBaseProtocol.h"

#include "ipc/IpcUtil/IpcPaths.h"

#include <QThread>

#include <glog/logging.h>

#include <future>
#include <stdexcept>

namespace Zelmar {
namespace App {

IPCBaseProtocol::IPCBaseProtocol(const QString& interactionId, const UniqueIPC::ApiVersion& version)
    : m_version(version)
    , m_serverName(UniqueIPC::IpcServerName(interactionId))
    , m_storage(std::make_shared<UniqueIPC::InvokerStorage>())
    , m_peerCheck(&UniqueIPC::IpcEndpoint::PeerIsSameUser)
{
}

IPCBaseProtocol::~IPCBaseProtocol()
{
    StopCommunication();
}

void IPCBaseProtocol::StartCommunication()
{
    if (m_thread) {
        return;
    }
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("IPC endpoint"));
    auto* endpoint = new UniqueIPC::IpcEndpoint(m_storage, m_frameTimeoutMs);
    // Set while no other thread can see the endpoint, since its m_peerCheck has no lock.
    endpoint->SetPeerCheck(m_peerCheck);
    endpoint->moveToThread(thread.get());
    QObject::connect(thread.get(), &QThread::finished, endpoint, &QObject::deleteLater);
    thread->start();

    // Shared, because the lambda may still run after the wait below gave up and this function has
    // thrown.
    auto listening = std::make_shared<std::promise<QString>>();
    std::future<QString> outcome = listening->get_future();
    const QString name = m_serverName;
    QMetaObject::invokeMethod(endpoint, [endpoint, name, listening] {
        QString error;
        listening->set_value(endpoint->Listen(name, error) ? QString() : error);
    });
    // The endpoint's thread does nothing else yet, so this is quick; still the wait has a bound.
    QString error = QStringLiteral("the endpoint's thread did not start in time");
    if (outcome.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        error = outcome.get();
    }
    if (!error.isEmpty()) {
        thread->quit();
        thread->wait(2000);
        if (thread->isRunning()) {
            // Never destroy a running thread: leave it to end on its own.
            QObject::connect(thread.get(), &QThread::finished, thread.get(), &QObject::deleteLater);
            thread.release();
        }
        throw std::runtime_error("cannot listen on " + m_serverName.toStdString() + ": " + error.toStdString());
    }
    // Stored only after success, so a failed start leaves IsCommunicating false and can be tried
    // again.
    m_thread = thread.release();
    m_endpoint = endpoint;
    LOG(INFO) << "IPC: listening on " << m_serverName.toStdString();
}

void IPCBaseProtocol::StopCommunication()
{
    // Before the thread check, so the storage is closed even when communication was never started.
    m_storage->Close();
    if (!m_thread) {
        return;
    }
    UniqueIPC::IpcEndpoint* endpoint = m_endpoint;
    m_endpoint = nullptr;
    // The server and its sockets live on the endpoint's thread and are closed there; if the thread
    // quits first, the endpoint's destructor closes them.
    QMetaObject::invokeMethod(endpoint, [endpoint] { endpoint->Close(); });
    m_thread->quit();
    // The thread runs only short handlers; an endless one would be a fault, not a wait to stretch.
    if (!m_thread->wait(5000)) {
        LOG(WARNING) << "IPC: the endpoint's thread did not end in time";
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    } else {
        delete m_thread;
    }
    m_thread = nullptr;
}

bool IPCBaseProtocol::PostToEndpoint(std::function<void()> function)
{
    if (!m_endpoint) {
        return false;
    }
    return QMetaObject::invokeMethod(m_endpoint, std::move(function));
}

} // namespace App
} // namespace Zelmar
