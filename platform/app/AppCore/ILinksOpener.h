#pragma once

#include <QString>

namespace Zelmar {
enum class URLKeys : int;
} // namespace Zelmar

namespace Zelmar { namespace App {

// Opens addresses in the user's browser. Returns false when nothing was opened: the link is not
// configured, or the address is not one the program opens.
class ILinksOpener {
public:
    virtual ~ILinksOpener() = default;
    virtual bool OpenUrl(const QString& url) const = 0;
    virtual bool OpenUrl(Zelmar::URLKeys key) const = 0;
};

}} // namespace Zelmar::App
