#pragma once

#include <QString>

#include <cstdint>

namespace Zelmar::Util {

// A bitrate in bits per second as text: "800 bps", "128 Kbps", "4.5 Mbps".
QString FormatBitrate(std::uint64_t bitsPerSecond);

// Units of FormatFileSize; Auto picks the largest unit that keeps the number at 1 or more.
enum FileSizeUnit { Auto = 0, Bytes = 1, KiloBytes = 2, MegaBytes = 3, GigaBytes = 4, TeraBytes = 5 };

// A byte count as text such as "1.50 MB". A negative precision takes PrecisionForFileSize's;
// kilo is the size of one step between units (1024 or 1000).
QString FormatFileSize(std::uint64_t bytes, int precision = -1, int unit = Auto, int kilo = 1024);

// Decimals that give about three significant digits in the automatic 1024-based unit; none
// for plain bytes.
int PrecisionForFileSize(std::uint64_t bytes);

// A rich text with every link that leads nowhere (an empty or blank href, as a message built
// around an unset link address has) turned into its plain text; other links stay as they are.
QString WithoutEmptyLinks(const QString& html);

} // namespace Zelmar::Util
