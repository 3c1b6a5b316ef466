/*
 * Turns a two-letter language code into its three-letter form by looking it up in a fixed table,
 * and hands back anything it cannot translate as it came. The input is first brought to lower case
 * in a small local buffer, because the table holds lower case only. Nothing is kept between calls
 * and the table is constant, so calls from several threads do not affect each other.
 */
#include "media/Engine/LanguageCode.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Zelmar {
namespace Proc {

namespace {

// One row of the table. Both pointers refer to string literals, which last as long as the program,
// so nothing has to be freed.
struct CodePair {
    const char* twoLetter;
    const char* threeLetter;
};

// Every ISO 639-1 code with its bibliographic ISO 639-2 code, the form Matroska and MP4 expect.
// libavformat has the same table but keeps it private.
// clang-format off
const CodePair Codes[] = {
    { "aa", "aar" }, { "ab", "abk" }, { "ae", "ave" }, { "af", "afr" }, { "ak", "aka" }, { "am", "amh" },
    { "an", "arg" }, { "ar", "ara" }, { "as", "asm" }, { "av", "ava" }, { "ay", "aym" }, { "az", "aze" },
    { "ba", "bak" }, { "be", "bel" }, { "bg", "bul" }, { "bh", "bih" }, { "bi", "bis" }, { "bm", "bam" },
    { "bn", "ben" }, { "bo", "tib" }, { "br", "bre" }, { "bs", "bos" }, { "ca", "cat" }, { "ce", "che" },
    { "ch", "cha" }, { "co", "cos" }, { "cr", "cre" }, { "cs", "cze" }, { "cu", "chu" }, { "cv", "chv" },
    { "cy", "wel" }, { "da", "dan" }, { "de", "ger" }, { "dv", "div" }, { "dz", "dzo" }, { "ee", "ewe" },
    { "el", "gre" }, { "en", "eng" }, { "eo", "epo" }, { "es", "spa" }, { "et", "est" }, { "eu", "baq" },
    { "fa", "per" }, { "ff", "ful" }, { "fi", "fin" }, { "fj", "fij" }, { "fo", "fao" }, { "fr", "fre" },
    { "fy", "fry" }, { "ga", "gle" }, { "gd", "gla" }, { "gl", "glg" }, { "gn", "grn" }, { "gu", "guj" },
    { "gv", "glv" }, { "ha", "hau" }, { "he", "heb" }, { "hi", "hin" }, { "ho", "hmo" }, { "hr", "hrv" },
    { "ht", "hat" }, { "hu", "hun" }, { "hy", "arm" }, { "hz", "her" }, { "ia", "ina" }, { "id", "ind" },
    { "ie", "ile" }, { "ig", "ibo" }, { "ii", "iii" }, { "ik", "ipk" }, { "io", "ido" }, { "is", "ice" },
    { "it", "ita" }, { "iu", "iku" }, { "ja", "jpn" }, { "jv", "jav" }, { "ka", "geo" }, { "kg", "kon" },
    { "ki", "kik" }, { "kj", "kua" }, { "kk", "kaz" }, { "kl", "kal" }, { "km", "khm" }, { "kn", "kan" },
    { "ko", "kor" }, { "kr", "kau" }, { "ks", "kas" }, { "ku", "kur" }, { "kv", "kom" }, { "kw", "cor" },
    { "ky", "kir" }, { "la", "lat" }, { "lb", "ltz" }, { "lg", "lug" }, { "li", "lim" }, { "ln", "lin" },
    { "lo", "lao" }, { "lt", "lit" }, { "lu", "lub" }, { "lv", "lav" }, { "mg", "mlg" }, { "mh", "mah" },
    { "mi", "mao" }, { "mk", "mac" }, { "ml", "mal" }, { "mn", "mon" }, { "mr", "mar" }, { "ms", "may" },
    { "mt", "mlt" }, { "my", "bur" }, { "na", "nau" }, { "nb", "nob" }, { "nd", "nde" }, { "ne", "nep" },
    { "ng", "ndo" }, { "nl", "dut" }, { "nn", "nno" }, { "no", "nor" }, { "nr", "nbl" }, { "nv", "nav" },
    { "ny", "nya" }, { "oc", "oci" }, { "oj", "oji" }, { "om", "orm" }, { "or", "ori" }, { "os", "oss" },
    { "pa", "pan" }, { "pi", "pli" }, { "pl", "pol" }, { "ps", "pus" }, { "pt", "por" }, { "qu", "que" },
    { "rm", "roh" }, { "rn", "run" }, { "ro", "rum" }, { "ru", "rus" }, { "rw", "kin" }, { "sa", "san" },
    { "sc", "srd" }, { "sd", "snd" }, { "se", "sme" }, { "sg", "sag" }, { "si", "sin" }, { "sk", "slo" },
    { "sl", "slv" }, { "sm", "smo" }, { "sn", "sna" }, { "so", "som" }, { "sq", "alb" }, { "sr", "srp" },
    { "ss", "ssw" }, { "st", "sot" }, { "su", "sun" }, { "sv", "swe" }, { "sw", "swa" }, { "ta", "tam" },
    { "te", "tel" }, { "tg", "tgk" }, { "th", "tha" }, { "ti", "tir" }, { "tk", "tuk" }, { "tl", "tgl" },
    { "tn", "tsn" }, { "to", "ton" }, { "tr", "tur" }, { "ts", "tso" }, { "tt", "tat" }, { "tw", "twi" },
    { "ty", "tah" }, { "ug", "uig" }, { "uk", "ukr" }, { "ur", "urd" }, { "uz", "uzb" }, { "ve", "ven" },
    { "vi", "vie" }, { "vo", "vol" }, { "wa", "wln" }, { "wo", "wol" }, { "xh", "xho" }, { "yi", "yid" },
    { "yo", "yor" }, { "za", "zha" }, { "zh", "chi" }, { "zu", "zul" },
};
// clang-format on

} // namespace

// There is no failure value: a caller that must know whether a code was recognised has to compare
// the result with what it passed. "DE" gives "ger", "deu" stays "deu", and "Xx" stays "Xx".
std::string LanguageCode::ToThreeLetter(const std::string& code)
{
    // Covers the empty string and codes already in three letters, which are neither checked nor
    // changed in case. It also guarantees the two characters that the loop below reads.
    if (code.size() != 2) {
        return code;
    }
    // The third character stays zero and ends the string for strcmp.
    char lower[3] = { 0, 0, 0 };
    for (size_t i = 0; i < 2; ++i) {
        const char c = code[i];
        // Only A to Z are shifted, whatever the locale: 'D' is 68 - 65 + 97 = 100, which is 'd'.
        // Other bytes, such as those of a UTF-8 letter, pass unchanged and then match no row.
        lower[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    // A linear scan, so the rows need not be sorted and a new one can go anywhere, but its
    // two-letter code must be lower case and not yet listed: the first match wins.
    const auto found = std::find_if(std::begin(Codes), std::end(Codes),
        [&](const CodePair& pair) { return std::strcmp(pair.twoLetter, lower) == 0; });
    // Without a match the caller's own spelling is returned, not the lower-case copy.
    return found == std::end(Codes) ? code : std::string(found->threeLetter);
}

} // namespace Proc
} // namespace Zelmar
