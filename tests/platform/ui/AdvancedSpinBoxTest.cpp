#include "ui/GuiToolkit/AdvancedSpinBox.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TypedCase {
    int minimum;
    int maximum;
    const char* suffix;
    const char* typed;
    int held;
};

class AdvancedSpinBoxTyping : public ::testing::TestWithParam<TypedCase> { };

// A number typed beyond the range is held to its nearer end once the typing is done, and every
// key of it is taken on the way: "-45" in a box of -30 to 0 is -30, not "-4".
TEST_P(AdvancedSpinBoxTyping, HoldsATypedNumberToTheRange)
{
    const TypedCase& c = GetParam();
    Zelmar::Gui::AdvancedSpinBox box;
    box.setRange(c.minimum, c.maximum);
    box.setSuffix(QString::fromLatin1(c.suffix));
    box.setValue(c.maximum);
    box.show();
    box.selectAll();
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box.text(), QString::fromLatin1(c.typed) + QString::fromLatin1(c.suffix));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), c.held);
    EXPECT_EQ(box.text(), QString::number(c.held) + QString::fromLatin1(c.suffix));
}

INSTANTIATE_TEST_SUITE_P(Table, AdvancedSpinBoxTyping,
    ::testing::Values(TypedCase { -30, 0, "dB", "-45", -30 }, TypedCase { 0, 400, " %", "450", 400 },
        TypedCase { 1, 32, "", "40", 32 }, TypedCase { -255, 255, "", "-17", -17 },
        TypedCase { -30, 0, "dB", "-12", -12 }));

TEST(AdvancedSpinBox, RefusesWhatIsNoNumber)
{
    Zelmar::Gui::AdvancedSpinBox box;
    box.setRange(0, 100);
    box.setValue(40);
    box.show();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("x"));
    EXPECT_EQ(box.text(), QStringLiteral("40"));
}

} // namespace
