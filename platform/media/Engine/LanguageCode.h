#pragma once

#include <string>

namespace Zelmar {
namespace Proc {

// Language tags as muxers want them. MP4 and MOV store only ISO 639-2 codes and turn anything
// else into "und", while discs and users often give ISO 639-1 codes ("en", "ru").
class LanguageCode {
public:
    // The ISO 639-2/B code of an ISO 639-1 code, in any case ("EN" gives "eng"); any other text,
    // a three-letter code among it, comes back unchanged.
    static std::string ToThreeLetter(const std::string& code);
};

} // namespace Proc
} // namespace Zelmar
