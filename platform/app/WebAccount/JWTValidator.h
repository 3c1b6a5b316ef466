#pragma once

#include "base/Clock/ISystemClock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Zelmar {
namespace App {
namespace Web {

// What the account service's token says of the signed-in user.
struct TokenClaims {
    std::string subject;
    std::string name;
    std::string email;
    // Seconds since 1970-01-01 00:00 UTC.
    std::int64_t expiresAt = 0;

    // The name the panel greets the user by: the display name, else the e-mail, else the subject.
    std::string DisplayName() const;
};

// Checks the account service's JSON Web Tokens (RFC 7519) for their form and their time: three
// base64url parts, a header that names a signing algorithm (never "none"), a payload with a
// subject whose "exp" lies ahead of the clock and whose "nbf", when given, is not ahead of it.
// The signature is the service's business: the token comes straight from the account address
// over https, whose certificate vouches for where it comes from.
class JWTValidator {
public:
    explicit JWTValidator(std::shared_ptr<Time::ISystemClock> clock);

    // The claims of a usable token; nothing for one that is malformed, expired or not yet valid.
    std::optional<TokenClaims> Validate(const std::string& token) const;
    // Seconds until the claims expire, 0 once they have.
    std::int64_t SecondsLeft(const TokenClaims& claims) const;

private:
    std::int64_t Now() const;

    std::shared_ptr<Time::ISystemClock> m_clock;
};

} // namespace Web
} // namespace App
} // namespace Zelmar
