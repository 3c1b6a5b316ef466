/*
 * Each function copies its input into the result, which therefore stays valid after the argument
 * is gone.
 */
#include "base/StringConv/StringConv.h"

namespace Zelmar::Util {

QString Utf8ToQString(const std::string& utf8)
{
    // The explicit length keeps what follows an embedded zero byte, where a plain C string would
    // end.
    return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
}

std::string QStringToUtf8(const QString& text)
{
    return text.toStdString();
}

std::vector<std::uint8_t> QByteArrayToBytes(const QByteArray& data)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data.constData());
    return std::vector<std::uint8_t>(begin, begin + data.size());
}

QByteArray BytesToQByteArray(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

} // namespace Zelmar::Util
