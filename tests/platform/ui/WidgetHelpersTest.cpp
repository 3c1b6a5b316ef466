#include "ui/QtUtil/WidgetHelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Zelmar::Util;

namespace {

void ExpectCompact(QLayout* layout)
{
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 0);
}

} // namespace

TEST(CompactLayouts, NewOnesHaveNoParentAndNoGaps)
{
    std::unique_ptr<QHBoxLayout> row(NewCompactHBoxLayout());
    std::unique_ptr<QVBoxLayout> column(NewCompactVBoxLayout());
    ExpectCompact(row.get());
    ExpectCompact(column.get());
    EXPECT_EQ(row->parent(), nullptr);
    EXPECT_EQ(column->parent(), nullptr);
}

TEST(CompactLayouts, CreatedOnesAreInstalledOnTheWidget)
{
    QWidget row, column, grid;
    QLayout* layouts[] = { CreateHBoxLayout(&row), CreateVBoxLayout(&column), CreateGridLayout(&grid) };
    EXPECT_EQ(row.layout(), layouts[0]);
    EXPECT_EQ(column.layout(), layouts[1]);
    EXPECT_EQ(grid.layout(), layouts[2]);
    for (QLayout* layout : layouts) {
        ExpectCompact(layout);
    }
    auto* gridLayout = static_cast<QGridLayout*>(layouts[2]);
    EXPECT_EQ(gridLayout->horizontalSpacing(), 0);
    EXPECT_EQ(gridLayout->verticalSpacing(), 0);
}

TEST(ApplyWidgetStyle, StyleSheetFollowsTheNewHint)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QPushButton[styleHint=\"activeButton\"] { color: rgb(10, 200, 30); }"));
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    window.show();
    const QColor before = button->palette().color(QPalette::ButtonText);
    ASSERT_NE(before, QColor(10, 200, 30));

    ApplyWidgetStyle(button, QStringLiteral("activeButton"), "styleHint");
    EXPECT_EQ(button->property("styleHint").toString(), QStringLiteral("activeButton"));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(10, 200, 30));

    ApplyWidgetStyle(button, QStringLiteral("rejectButton"), "styleHint");
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), before);
    ApplyWidgetStyle(nullptr, QStringLiteral("activeButton"), "styleHint");
}

struct PrefixCase {
    const char* member;
    const char* name;
};

class RemoveClassMemberPrefix : public ::testing::TestWithParam<PrefixCase> { };

TEST_P(RemoveClassMemberPrefix, Name)
{
    EXPECT_EQ(Details::removeClassMemberPrefix(GetParam().member).toStdString(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Members, RemoveClassMemberPrefix,
    ::testing::Values(PrefixCase { "m_timeline", "timeline" },
        PrefixCase { "m_fileLoadingProgress", "fileLoadingProgress" }, PrefixCase { "timeline", "timeline" },
        PrefixCase { "m_", "" }, PrefixCase { "mm_x", "mm_x" }, PrefixCase { "m_m_x", "m_x" },
        PrefixCase { nullptr, "" }));

struct FilenameCase {
    const char* name;
    QValidator::State state;
};

class FilenameValidatorCases : public ::testing::TestWithParam<FilenameCase> { };

TEST_P(FilenameValidatorCases, State)
{
    QObject owner;
    QValidator* validator = GetFilenameValidator(&owner);
    ASSERT_EQ(validator->parent(), &owner);
    QString text = QString::fromUtf8(GetParam().name);
    int position = text.size();
    EXPECT_EQ(validator->validate(text, position), GetParam().state) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, FilenameValidatorCases,
    ::testing::Values(FilenameCase { "holiday.mp4", QValidator::Acceptable },
        FilenameCase { "Ünïcødé 映画 (1).mkv", QValidator::Acceptable },
        FilenameCase { ".hidden", QValidator::Acceptable }, FilenameCase { "", QValidator::Intermediate },
        FilenameCase { "   ", QValidator::Intermediate }, FilenameCase { ".", QValidator::Intermediate },
        FilenameCase { "..", QValidator::Intermediate }, FilenameCase { "../escape.mp4", QValidator::Invalid },
        FilenameCase { "a/b.mp4", QValidator::Invalid }, FilenameCase { "a\\b.mp4", QValidator::Invalid },
        FilenameCase { "what?.mp4", QValidator::Invalid }, FilenameCase { "c:.mp4", QValidator::Invalid },
        FilenameCase { "a\"b", QValidator::Invalid }, FilenameCase { "a<b>c|d*e", QValidator::Invalid },
        FilenameCase { "tab\there", QValidator::Invalid }));
