/*
 * Reduces file extensions, error texts and export parameters by checking characters against a
 * short ASCII list. Text that fails the check gives way to a fixed word or to its length, and an
 * error text is cut down to its length in every case.
 */
#include "Statistics/StatisticsPrivacy.h"

#include "media/OstrelCore/DataItem.h"

#include <QString>

namespace Zelmar::Ostrel {

namespace {

// An empty text passes, so an empty parameter value is recorded as it is and not as "LENGTH=0".
bool IsPlainWord(const QString& text, int maxLength)
{
    if (text.size() > maxLength) {
        return false;
    }
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('-')
            && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string StatisticsFileExtension(const std::string& extension)
{
    const QString text = QString::fromStdString(extension).toLower();
    // The size counts the dot: ".mp4" is 4, ".jpeg2" is 6 and still accepted, a lone "." is
    // refused.
    if (text.size() < 2 || text.size() > 6 || !text.startsWith(QLatin1Char('.'))) {
        return "OTHER";
    }
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            return "OTHER";
        }
    }
    return text.toStdString();
}

std::string StatisticsFileExtension(const DataItem& item)
{
    if (item.IsDVD()) {
        return "dvd title";
    }
    return StatisticsFileExtension(item.GetSourcePath().extension().ToUtf8());
}

std::string StatisticsErrorDescription(const std::string& description)
{
    return std::to_string(QString::fromStdString(description).size());
}

std::pair<std::string, std::string> StatisticsExportParameter(const std::string& key, const std::string& value)
{
    const QString text = QString::fromStdString(value);
    if (IsPlainWord(text, 24)) {
        return { key, value };
    }
    // "C:/a" fails on the colon and becomes "LENGTH=4".
    return { key, "LENGTH=" + std::to_string(text.size()) };
}

} // namespace Zelmar::Ostrel
