/*
 * Drives modal alert boxes from within their own event loop and checks icons, results, default
 * buttons and changed button texts. Exec blocks until the box closes, so each test that calls it
 * first queues an action with WhenShown. The timer then fires inside the modal loop, finds the
 * active box and presses a button or closes it, which lets Exec return its result to the test.
 */
#include "ui/QtUtil/AlertBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using Zelmar::Util::AlertBox;

namespace {

// Acts on the alert box once it is shown modally; retries until it is up, within a bound.
void WhenShown(std::function<void(AlertBox*)> action, int attemptsLeft = 200)
{
    // The first check and 200 retries, 10 ms apart, give the box about two seconds to appear.
    QTimer::singleShot(10, [action, attemptsLeft]() {
        auto* box = qobject_cast<AlertBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            action(box);
        } else if (attemptsLeft > 0) {
            WhenShown(action, attemptsLeft - 1);
        }
    });
}

} // namespace

struct LevelCase {
    int level;
    QMessageBox::Icon icon;
};

class AlertBoxLevel : public ::testing::TestWithParam<LevelCase> { };

TEST_P(AlertBoxLevel, PicksIcon)
{
    AlertBox box(GetParam().level, QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Ok);
    EXPECT_EQ(box.icon(), GetParam().icon);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Title"));
    EXPECT_EQ(box.text(), QStringLiteral("Text"));
}

// Levels 0 to 2 have icons of their own; 7 stands for a level outside that range, which gets no
// icon.
INSTANTIATE_TEST_SUITE_P(Levels, AlertBoxLevel,
    ::testing::Values(LevelCase { 0, QMessageBox::Information }, LevelCase { 1, QMessageBox::Critical },
        LevelCase { 2, QMessageBox::Question }, LevelCase { 7, QMessageBox::NoIcon }));

TEST(AlertBox, ExecReturnsTheButtonPressed)
{
    AlertBox box(2, QString(), QStringLiteral("Remove all files?"), QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("removeAllQuestion"));
    box.setInformativeText(QStringLiteral("All files will be removed from the list."));
    WhenShown([](AlertBox* shown) {
        EXPECT_EQ(shown->objectName(), QStringLiteral("removeAllQuestion"));
        shown->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(box.Exec(), QMessageBox::No);
}

TEST(AlertBox, ClosedWithoutAButtonReturnsNoButton)
{
    AlertBox box(2, QString(), QStringLiteral("Question"), QMessageBox::Yes | QMessageBox::No);
    // Calling done(0) ends the dialog without a click, so no button can be taken as the answer.
    WhenShown([](AlertBox* shown) { shown->done(0); });
    EXPECT_EQ(box.Exec(), QMessageBox::NoButton);
}

TEST(AlertBox, StaticExecWithoutButtonsOffersOkAndHonoursTheDefault)
{
    WhenShown([](AlertBox* shown) {
        ASSERT_NE(shown->button(QMessageBox::Ok), nullptr);
        shown->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(AlertBox::Exec(1, QString(), QStringLiteral("Error")), QMessageBox::Ok);

    WhenShown([](AlertBox* shown) {
        // Clicking through defaultButton() ties the two checks together: Exec returns Cancel if
        // the requested default was really applied, although Ok is offered too.
        EXPECT_EQ(shown->defaultButton(), shown->button(QMessageBox::Cancel));
        shown->defaultButton()->click();
    });
    EXPECT_EQ(AlertBox::Exec(2, QString(), QStringLiteral("Sure?"), QMessageBox::Ok | QMessageBox::Cancel, nullptr,
                  AlertBox::DefaultFlags, QMessageBox::Cancel),
        QMessageBox::Cancel);
}

TEST(AlertBox, ButtonTextOverride)
{
    AlertBox box(2, QStringLiteral("Low Volume"), QStringLiteral("Too quiet"), QMessageBox::Yes | QMessageBox::Close);
    EXPECT_TRUE(box.SetButtonText(QMessageBox::Yes, QStringLiteral("Boost Volume")));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("Boost Volume"));
    // The box was built with Yes and Close, so there is no No button to rename and the call
    // reports false.
    EXPECT_FALSE(box.SetButtonText(QMessageBox::No, QStringLiteral("Never")));
}
