#pragma once

#include "app/WebService/WebServiceClient.h"
#include "base/Version/Version.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace Zelmar { namespace App { namespace UpdateCheck {

// What a check found out.
struct UpdateInfo {
    enum State {
        NotConfigured, // no manifest address is set
        Insecure,      // the manifest address is not https
        UpToDate,
        Available,     // a newer version is offered; page is where to get it (empty when unknown)
        Failed,        // no usable answer (network, server error, time-out, unreadable manifest)
    };
    State state = Failed;
    QString version;
    Core::Version offered; // version read as a number (UpToDate and Available)
    QUrl page;
};

// Learns whether a newer version exists by reading a small version manifest, a JSON object
//   { "version": "1.2.3", "page": "https://…" }
// where "page" is the download page a person may open. Nothing else is fetched: the program
// never downloads or runs an update itself.
class UpdateChecker {
public:
    explicit UpdateChecker(Web::WebServiceClient& client);

    // fallbackPage: the download page to offer when the manifest names none (or no https one).
    void Check(const QUrl& manifest, const Core::Version& current, const QUrl& fallbackPage,
        std::function<void(const UpdateInfo&)> done);

    static UpdateInfo Evaluate(const Web::ServiceReply& reply, const Core::Version& current, const QUrl& fallbackPage);

private:
    Web::WebServiceClient& m_client;
};

}}} // namespace Zelmar::App::UpdateCheck
