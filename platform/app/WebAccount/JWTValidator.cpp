/*
 * Turns a token's text into claims, or into nothing as soon as one check fails. Validate splits
 * the text, decodes the header and payload with Part, reads the times with Seconds and compares
 * them with Now. The clock is the only state, so one validator can check token after token without
 * one affecting the next.
 */
#include "app/WebAccount/JWTValidator.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <chrono>

namespace Zelmar {
namespace App {
namespace Web {

namespace {

// Clocks of the user's machine and of the service drift apart a little.
constexpr std::int64_t LeewaySeconds = 60;
// A token is a few hundred bytes; anything far larger is not one.
constexpr int LongestToken = 16 * 1024;

// Decoding is strict: a character outside the base64url alphabet makes the part fail, where Qt
// would by default skip it and decode the rest.
std::optional<QJsonObject> Part(const QByteArray& encoded)
{
    if (encoded.isEmpty()) {
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(encoded,
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// A number written as text counts as absent, which rejects the token for "exp" but only leaves
// "nbf" unchecked. Fractions are cut off: 1700000000.9 gives 1700000000.
std::optional<std::int64_t> Seconds(const QJsonObject& payload, const char* key)
{
    const QJsonValue value = payload.value(QLatin1String(key));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value.toDouble());
}

} // namespace

std::string TokenClaims::DisplayName() const
{
    // Validate lets no empty subject through, so claims that come from it have a non-empty name
    // here.
    return !name.empty() ? name : !email.empty() ? email : subject;
}

JWTValidator::JWTValidator(std::shared_ptr<Time::ISystemClock> clock)
    : m_clock(std::move(clock))
{
}

std::int64_t JWTValidator::Now() const
{
    // A null clock falls back to the system's.
    const auto now = m_clock ? m_clock->Now() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

std::optional<TokenClaims> JWTValidator::Validate(const std::string& token) const
{
    // The length is checked first, so an oversized text is not copied, split or decoded.
    if (token.empty() || token.size() > std::size_t(LongestToken)) {
        return std::nullopt;
    }
    // split keeps empty pieces: "a.b." still gives three parts and is turned away for its empty
    // last one.
    const QList<QByteArray> parts = QByteArray::fromStdString(token).split('.');
    if (parts.size() != 3 || parts[2].isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QJsonObject> header = Part(parts[0]);
    const std::optional<QJsonObject> payload = Part(parts[1]);
    if (!header || !payload) {
        return std::nullopt;
    }
    const QString algorithm = header->value(QLatin1String("alg")).toString();
    if (algorithm.isEmpty() || algorithm.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        return std::nullopt;
    }
    TokenClaims claims;
    // toString gives an empty string for a claim that is missing or not text; that is allowed for
    // the name and e-mail but not for the subject.
    claims.subject = payload->value(QLatin1String("sub")).toString().toStdString();
    claims.name = payload->value(QLatin1String("name")).toString().toStdString();
    claims.email = payload->value(QLatin1String("email")).toString().toStdString();
    const std::optional<std::int64_t> expires = Seconds(*payload, "exp");
    if (claims.subject.empty() || !expires) {
        return std::nullopt;
    }
    claims.expiresAt = *expires;
    const std::int64_t now = Now();
    // With the leeway, an "exp" of 1000 is accepted through second 1059 and refused from 1060.
    if (claims.expiresAt + LeewaySeconds <= now) {
        return std::nullopt;
    }
    // The leeway works the other way here: an "nbf" of 1000 is accepted from second 940.
    if (const std::optional<std::int64_t> notBefore = Seconds(*payload, "nbf");
        notBefore && *notBefore - LeewaySeconds > now) {
        return std::nullopt;
    }
    return claims;
}

// The leeway is not counted, so a token in its last minute can pass Validate while this already
// gives 0.
std::int64_t JWTValidator::SecondsLeft(const TokenClaims& claims) const
{
    return std::max<std::int64_t>(0, claims.expiresAt - Now());
}

} // namespace Web
} // namespace App
} // namespace Zelmar
