#pragma once

#include <QString>

#include <memory>

namespace Zelmar {
namespace App {
class IApplicationContext;
namespace Web {
class WebServiceClient;
}
} // namespace App

// Sends one answer of the satisfaction survey (score, e-mail, comment) to the survey service
// whose address is the link "NPS_URL_POST"; once the service took it, the survey counts as
// answered ("isNPSInfoCollected").
class NPSCollector {
public:
    explicit NPSCollector(App::IApplicationContext* context);
    ~NPSCollector();

    void SetScore(int score);
    void SetEmail(const QString& email);
    void SetComment(const QString& comment);
    // Whether the survey service has a usable address.
    bool IsConfigured() const;
    // Sends and returns when the request ended; the window keeps handling events meanwhile.
    // True when the service took the answer.
    bool SendNPSInfo();

    // The multipart body for a boundary; the request's Content-Type names the boundary.
    QByteArray MakeBody(const QByteArray& boundary) const;
    static QByteArray MakeBoundary();
    App::Web::WebServiceClient& GetClient();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar
