/*
 * Makes a key and certificate with openssl, listens on a free local port, and serves each
 * connection over TLS. Start must succeed before Url is of use, because the port is only known
 * then. Each connection collects bytes until one request is complete, records it, sends the queued
 * or standing answer and closes. All of this runs from Qt signals, so the thread needs a running
 * event loop.
 */
#include "support/LocalHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

namespace Zelmar { namespace TestSupport {

LocalHttpsServer::LocalHttpsServer() = default;

LocalHttpsServer::~LocalHttpsServer()
{
    close();
}

bool LocalHttpsServer::Start()
{
    if (!QSslSocket::supportsSsl()) {
        m_error = QStringLiteral("Qt has no TLS support here");
        return false;
    }
    const QString key = m_folder.filePath(QStringLiteral("key.pem"));
    const QString certificate = m_folder.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    // The key is written without a passphrase (-nodes) so that QSslKey can read it unaided. The
    // address stands in subjectAltName because clients check the host of the URL against it.
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
            QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
            QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1") });
    // A false wait covers both a command that could not be started and one still running after 30
    // seconds.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile keyFile(key);
    QFile certificateFile(certificate);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the certificate files are missing");
        return false;
    }
    m_key = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    m_certificate = QSslCertificate(certificateFile.readAll(), QSsl::Pem);
    if (m_key.isNull() || m_certificate.isNull()) {
        m_error = QStringLiteral("the certificate could not be read");
        return false;
    }
    // Port 0 lets the system choose a free port, so servers in parallel tests don't collide.
    if (!listen(QHostAddress::LocalHost, 0)) {
        m_error = errorString();
        return false;
    }
    return true;
}

QUrl LocalHttpsServer::Url(const QString& path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    url.setPath(path);
    return url;
}

// Also ends the silence set by AnswerNever. Queued answers are left alone and still go out first.
void LocalHttpsServer::Answer(int status, const QByteArray& body, const QByteArray& contentType)
{
    m_silent = false;
    m_status = status;
    m_body = body;
    m_contentType = contentType;
}

void LocalHttpsServer::QueueAnswer(int status, const QByteArray& body, const QByteArray& contentType)
{
    m_queued.push_back({ status, body, contentType });
}

// Overridden because QTcpServer would make a plain socket here; the descriptor has to go to a
// QSslSocket.
void LocalHttpsServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // One request may arrive over several readyRead signals. The handler holds this buffer by
    // shared pointer, so the bytes outlast this function and belong to one connection.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        Request request;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes. value() gives an empty array for a missing part, so a malformed first line
        // doesn't index out of range.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0) {
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
        }
        const int length = request.headers.value("content-length", "0").toInt();
        // The 4 is the blank line's "\r\n\r\n". With the headers ending at 100 and a
        // content-length of 20, nothing is handled until 124 bytes are there.
        if (buffer->size() < end + 4 + length) {
            return;
        }
        request.body = buffer->mid(end + 4, length);
        buffer->clear();
        m_requests.push_back(request);
        // The request is already recorded by now, so a test can see it though no answer comes. A
        // queued answer is sent even in silent mode.
        if (m_silent && m_queued.isEmpty()) {
            return;
        }
        const Queued reply = m_queued.isEmpty() ? Queued { m_status, m_body, m_contentType } : m_queued.takeFirst();
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\nContent-Type: "
            + reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
            + "\r\nConnection: close\r\n\r\n" + reply.body;
        socket->write(answer);
        // Qt writes out the pending bytes before it closes; the disconnected signal then deletes
        // the socket.
        socket->disconnectFromHost();
    });
    socket->startServerEncryption();
}

}} // namespace Zelmar::TestSupport
