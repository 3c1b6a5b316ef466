#pragma once

#include <QMap>
#include <QString>

namespace Zelmar {
// The link numbers; the table itself belongs to the program.
enum class URLKeys : int;
} // namespace Zelmar

namespace Zelmar {
namespace App {

// Builds finished web addresses from link keys. An empty address means the link is not available.
class ILinksGenerator {
public:
    virtual ~ILinksGenerator() = default;
    virtual QString GetUrl(const QString& key) = 0;
    virtual QString GetUrl(Zelmar::URLKeys key) = 0;
    // The address of key with arguments filled in: "1" or "%1" fills the marker "%1" of the template
    // (percent-encoded); any other name is added as a query argument.
    virtual QString GenerateUrl(const QString& key, QMap<QString, QString> arguments) = 0;
    // The address as configured, also when it is not an https address; for the web services,
    // which refuse such an address and tell the user why instead of calling it unset.
    virtual QString GetConfiguredUrl(Zelmar::URLKeys key) { return GetUrl(key); }
};

} // namespace App
} // namespace Zelmar
