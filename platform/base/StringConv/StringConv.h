#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Every string that crosses into the processing libraries is UTF-8; Qt holds UTF-16. These are
// the only crossings, so a malformed byte sequence is handled in one place (Qt's replacement
// character).
namespace Zelmar::Util {

QString Utf8ToQString(const std::string& utf8);
std::string QStringToUtf8(const QString& text);

std::vector<std::uint8_t> QByteArrayToBytes(const QByteArray& data);
QByteArray BytesToQByteArray(const std::vector<std::uint8_t>& bytes);

} // namespace Zelmar::Util
