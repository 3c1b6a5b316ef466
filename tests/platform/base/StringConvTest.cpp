/*
 * Checks that text and raw bytes survive the way into Qt types and back.
 */
#include "base/StringConv/StringConv.h"

#include <gtest/gtest.h>

using namespace Zelmar::Util;

TEST(StringConv, RoundTripsNonLatinTextAsUtf8)
{
    // In UTF-16 units: 5 + 1 + 2 + 1 + 1 + 1 + 2 = 13, where the last 2 stand for the single
    // emoji.
    const std::string utf8 = "Видео 動画 ü \xF0\x9F\x8E\xAC";
    const QString text = Utf8ToQString(utf8);
    EXPECT_EQ(text.size(), 13); // the clapper board is a surrogate pair
    EXPECT_EQ(text.left(5), QString::fromWCharArray(L"Видео"));
    EXPECT_EQ(QStringToUtf8(text), utf8);
}

TEST(StringConv, KeepsEmbeddedZerosAndHighBytes)
{
    // The length is given because the constructor would otherwise stop at the zero and keep just
    // "a".
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(Utf8ToQString(withZero).size(), 3);

    const std::vector<std::uint8_t> bytes { 0x00, 0xFF, 0x80, 0x7F, 0x00 };
    const QByteArray data = BytesToQByteArray(bytes);
    EXPECT_EQ(data.size(), 5);
    EXPECT_EQ(QByteArrayToBytes(data), bytes);
    EXPECT_TRUE(QByteArrayToBytes(QByteArray()).empty());
}
