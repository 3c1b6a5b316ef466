#include "ui/WidgetKit/ZLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QWidget>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

int FullWidth(const ZLabel& label)
{
    return label.fontMetrics().horizontalAdvance(label.GetFullText());
}

} // namespace

// A label squeezed once must not ask for the squeezed width from then on, or a layout that has
// room again keeps showing "In..." for "Input".
TEST(ZLabel, AsksForItsWholeTextAfterBeingSqueezed)
{
    ZLabel label;
    label.SetFullText(QStringLiteral("Output"));
    label.show();
    label.resize(label.fontMetrics().averageCharWidth() * 3, label.height());
    QApplication::processEvents();
    ASSERT_NE(label.text(), label.GetFullText());
    EXPECT_GE(label.sizeHint().width(), FullWidth(label));
}

TEST(ZLabel, GrowsBackToTheWholeTextInALayout)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* label = new ZLabel(&window);
    layout->addWidget(label);
    layout->addStretch();
    label->SetFullText(QStringLiteral("Input"));
    window.resize(label->fontMetrics().averageCharWidth() * 4, 40);
    window.show();
    QApplication::processEvents();
    window.resize(600, 40);
    QApplication::processEvents();
    EXPECT_EQ(label->text(), QStringLiteral("Input"));
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST(ZLabel, ElidesWithTheWholeTextAsTooltip)
{
    ZLabel label;
    label.SetFullText(QStringLiteral("A rather long preset name"));
    label.show();
    label.resize(label.fontMetrics().averageCharWidth() * 6, label.height());
    QApplication::processEvents();
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label.toolTip(), label.GetFullText());
}

// Given the room it asks for, a label shows its whole text, and a screen reader reads the whole
// text however little room it has.
TEST(ZLabel, ShowsTheWholeTextInTheRoomItAsksFor)
{
    for (const QString& text : { QStringLiteral("Output"), QStringLiteral("Input"), QString::fromUtf8("Результат"),
             QString::fromUtf8("Исходный"), QStringLiteral("Wood") }) {
        ZLabel label;
        label.SetFullText(text);
        label.show();
        EXPECT_GE(label.sizeHint().width(), qCeil(QFontMetricsF(label.font()).horizontalAdvance(text)));
        label.resize(label.sizeHint());
        QApplication::processEvents();
        EXPECT_EQ(label.text(), text);
        label.resize(label.fontMetrics().averageCharWidth() * 2, label.height());
        QApplication::processEvents();
        EXPECT_NE(label.text(), text);
        EXPECT_EQ(label.accessibleName(), text);
    }
}
