#pragma once

#include <QObject>

#include <memory>
#include <string>

namespace Zelmar {
namespace App {

class IPCBaseProtocol;

// Serves the commands every program of the product answers, on a protocol, for as long as it
// lives: "OnPing" (true, to tell that the endpoint is up).
class IPCBaseController : public QObject {
    Q_OBJECT
public:
    std::shared_ptr<IPCBaseProtocol> GetProtocol() const { return m_protocol; }

protected:
    IPCBaseController(const std::shared_ptr<IPCBaseProtocol>& protocol, QObject* parent);
    ~IPCBaseController() override;

private:
    std::shared_ptr<IPCBaseProtocol> m_protocol;
    std::string m_pingId;
};

} // namespace App
} // namespace Zelmar
