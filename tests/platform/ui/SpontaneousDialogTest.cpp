/*
 * Checks two helpers that depend on application-wide state: the window that unprompted dialogs use
 * as parent, and a palette whose colours come from the style sheet. Both tests end with that state
 * cleared or put back, so later tests are not affected.
 */
#include "ui/QtUtil/SpontaneousDialog.h"
#include "ui/QtUtil/StyledPalette.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>

using Zelmar::Util::SpontaneousDialog;
using Zelmar::Util::StyledPalette;

TEST(SpontaneousDialogTest, ADialogThatComesByItselfSitsOverTheShownWindowOnly)
{
    auto window = std::make_unique<QWidget>();
    // The pointer is registered but not owned; destroying the window further down must clear it
    // without another call.
    SpontaneousDialog::SetMainWindow(window.get());
    EXPECT_EQ(SpontaneousDialog::GetMainWindow(), window.get());
    EXPECT_EQ(SpontaneousDialog::Parent(), nullptr) << "a hidden window is no parent";
    window->show();
    EXPECT_EQ(SpontaneousDialog::Parent(), window.get());
    window->showMinimized();
    EXPECT_EQ(SpontaneousDialog::Parent(), nullptr) << "nor a minimised one";
    window.reset();
    EXPECT_EQ(SpontaneousDialog::GetMainWindow(), nullptr) << "a destroyed window is forgotten";
    EXPECT_EQ(SpontaneousDialog::Parent(), nullptr);
}

TEST(StyledPaletteTest, TheThemesColoursReachThePaletteUntilItGoes)
{
    // Sheet and highlight are saved first because both belong to the whole application.
    const QString sheetBefore = qApp->styleSheet();
    const QColor highlightBefore = QApplication::palette().color(QPalette::Highlight);
    qApp->setStyleSheet(QStringLiteral("#styledPalette { qproperty-highlight: #123456; qproperty-link: #654321; }"));
    {
        StyledPalette palette;
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(QApplication::palette().color(QPalette::Link), QColor(0x65, 0x43, 0x21));
        // A theme switch brings its own colours.
        qApp->setStyleSheet(QStringLiteral("#styledPalette { qproperty-highlight: #abcdef; }"));
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0xab, 0xcd, 0xef));
    }
    // Checked while the theme's sheet is still set, so the old highlight can only be back because
    // the StyledPalette was destroyed.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), highlightBefore);
    qApp->setStyleSheet(sheetBefore);
}
