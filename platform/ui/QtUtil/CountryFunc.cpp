/*
 * Supplies a function that writes the system locale's country into a parameter map, replacing an
 * existing entry. The locale is read at each call.
 */
#include "ui/QtUtil/CountryFunc.h"

#include <QLocale>
#include <QString>

namespace Zelmar::Util {

std::function<void(std::map<std::string, std::string>&)> GetCountryFunc()
{
    return [](std::map<std::string, std::string>& params) {
        // "de_DE": the part after the separator is the country.
        const QString name = QLocale::system().name();
        const int separator = name.indexOf(QLatin1Char('_'));
        const QString country = separator > 0 ? name.mid(separator + 1) : QString();
        // "C" has no separator and "es_419" gives three characters, so both become "UNKNOWN".
        params["COUNTRY"] = country.size() == 2 ? country.toUpper().toStdString() : std::string("UNKNOWN");
    };
}

} // namespace Zelmar::Util
