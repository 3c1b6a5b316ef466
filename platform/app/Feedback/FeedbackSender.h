#pragma once

#include "app/WebService/WebServiceClient.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>

namespace Zelmar {
namespace App {
class ICustomizationManager;
class ILinksManager;
class IProductSettingsManager;
class IUserSettingsManager;
} // namespace App
} // namespace Zelmar

namespace Zelmar {
namespace App {
namespace Feedback {

// One written feedback. The six texts are, in order: e-mail, subject, message, product, user id,
// extra; kind says what the message is (3 is a message the user wrote).
struct FeedbackPacket {
    QString texts[6];
    int kind = 0;
};

// Sends feedback and recommendation scores to the feedback service whose address is the link
// "FEEDBACK_URL_POST" (on the product's host, "Links/HOST", or the product setting
// "Links/FEEDBACK_URL_POST"); none is built in, and an address that is not https is refused. Each send
// gets an id, reported again by Finished when the request ends; without an address a send fails
// at once (on the next turn of the event loop) and nothing leaves the machine.
class FeedbackSender : public QObject {
    Q_OBJECT
public:
    FeedbackSender(std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<ILinksManager> links,
        std::shared_ptr<IProductSettingsManager> productSettings, std::shared_ptr<IUserSettingsManager> userSettings,
        QObject* parent = nullptr);
    ~FeedbackSender() override;

    // Whether a usable (https) address is configured.
    bool IsConfigured() const;
    // Success for a usable address, NotConfigured without one, Insecure for one that is not https.
    Web::ServiceResult GetAddressState() const;
    int64_t SendFeedback(const FeedbackPacket& packet);
    int64_t SendNPS(int score, const QString& email, const QString& comment, const QString& userId,
        const QMap<QString, QString>& extra);

    Web::WebServiceClient& GetClient() { return m_client; }
    void SetLinksManager(std::shared_ptr<ILinksManager> links) { m_links = std::move(links); }

signals:
    void Finished(qint64 id, bool success);

private:
    QUrl Address() const;
    int64_t Post(const QByteArray& body);

    std::shared_ptr<ICustomizationManager> m_customization;
    std::shared_ptr<ILinksManager> m_links;
    std::shared_ptr<IProductSettingsManager> m_productSettings;
    std::shared_ptr<IUserSettingsManager> m_userSettings;
    Web::WebServiceClient m_client;
    int64_t m_lastId = 0;
};

} // namespace Feedback
} // namespace App
} // namespace Zelmar
