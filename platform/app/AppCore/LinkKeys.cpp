/*
 * Maps a link number to its text key; an unlisted number gives an empty text.
 */
#include "app/AppCore/LinkKeys.h"

namespace Zelmar {
namespace App {

std::string FindLinkKey(int link)
{
    const auto found = LinkKeys.find(link);
    return found == LinkKeys.end() ? std::string() : found->second;
}

} // namespace App
} // namespace Zelmar
