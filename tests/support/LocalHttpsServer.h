#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

namespace Zelmar { namespace TestSupport {

// An https server on 127.0.0.1 for one test, with a self-signed certificate made when it starts
// (by the openssl command). Only a client told to trust Certificate() accepts it. It answers every
// request with the status and body set, or never, and keeps what it received.
class LocalHttpsServer : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LocalHttpsServer();
    ~LocalHttpsServer() override;

    // False (with the reason in Error()) when no certificate could be made or no port opened.
    bool Start();
    QString Error() const { return m_error; }
    QList<QSslCertificate> Certificate() const { return { m_certificate }; }
    QUrl Url(const QString& path = QStringLiteral("/")) const;

    void Answer(int status, const QByteArray& body = QByteArray(), const QByteArray& contentType = "text/plain");
    // Answers for the next requests, one each in turn, before the standing answer of Answer.
    void QueueAnswer(int status, const QByteArray& body, const QByteArray& contentType = "application/json");
    // Requests are read and never answered.
    void AnswerNever() { m_silent = true; }
    const QList<Request>& Requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QTemporaryDir m_folder;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QString m_error;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType = "text/plain";
    bool m_silent = false;
    struct Queued {
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    QList<Queued> m_queued;
    QList<Request> m_requests;
};

}} // namespace Zelmar::TestSupport
