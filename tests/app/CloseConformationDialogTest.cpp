/*
 * Checks a dialog that asks whether closing should minimise (action 0) or exit (action 1) and that
 * keeps the answer in the settings. The tests build it over an in-memory settings object, answer
 * it from a callback while exec() runs, then read the result from both the dialog and the
 * settings. A second dialog over the same settings shows what was remembered. With false as the
 * third constructor argument, minimising is not on offer and the action is 1.
 */
#include "MainWindow/CloseConformationDialog.h"

#include "support/InMemorySettingsManager.h"

#include "media/OstrelCore/Settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using Zelmar::CloseConformationDialog;
namespace Settings = Zelmar::Settings;

namespace {

class CloseConformationDialogTest : public ::testing::Test {
protected:
    // Must be declared before settings, which is initialised from it. Both point to one object, so
    // what the dialog writes is what the tests read back.
    std::shared_ptr<InMemorySettingsManager> memory = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<Zelmar::App::IApplicationSettingsManager> settings = memory;

    // Finds the button by its object name, so the names in the form are part of what these tests
    // rely on. An unknown name gives null.
    static QRadioButton* Radio(CloseConformationDialog& dialog, const char* name)
    {
        return dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
    }

    // Runs the dialog as the quit routine does and answers it with answer.
    static int Run(CloseConformationDialog& dialog, std::function<void()> answer)
    {
        // Queued before exec() because exec() blocks: the zero timer fires only once the dialog's
        // own event loop is running. The callback has to close the dialog, or Run does not return.
        QTimer::singleShot(0, &dialog, std::move(answer));
        return dialog.exec();
    }

    static void Press(CloseConformationDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which)->click();
    }
};

} // namespace

TEST_F(CloseConformationDialogTest, TheFormHasItsNamesSizeAndButtonStyles)
{
    CloseConformationDialog dialog(nullptr, settings, true);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CloseConformationDialog"));
    // Minimum and maximum are equal, which makes the size fixed.
    EXPECT_EQ(dialog.minimumSize(), QSize(474, 171));
    EXPECT_EQ(dialog.maximumSize(), QSize(474, 171));
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Ok)->property("styleHint").toString(), QStringLiteral("activeButton"));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->property("styleHint").toString(), QStringLiteral("rejectButton"));
    EXPECT_NE(dialog.findChild<QCheckBox*>(QStringLiteral("dontShow")), nullptr);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
}

namespace {

// One row: stored is used only when hasValue is true, watchFolder goes to the constructor, and
// action is the expected GetSelectedAction() before any answer is given.
struct StoredCase {
    const char* name;
    bool hasValue;
    int stored;
    bool watchFolder;
    int action;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name
// instead of its raw bytes.
void PrintTo(const StoredCase& value, std::ostream* os)
{
    *os << value.name;
}

class CloseConformationStoredTest : public CloseConformationDialogTest,
                                    public ::testing::WithParamInterface<StoredCase> { };

} // namespace

// Anything but 0 or 1 falls back: a stored 7 gives 0 with a watch folder and 1 without one. A
// stored 0 also becomes 1 when there is no watch folder. In the Exit row the action is 1 while the
// minimise button is still the checked one, so the stored action does not decide the preselection.
TEST_P(CloseConformationStoredTest, TheStoredActionIsReadOnlyWhenItIsAChoiceAndTheDialogOpensOnMinimise)
{
    const StoredCase& param = GetParam();
    if (param.hasValue) {
        // Skipped for NothingStored, so that row meets a missing key and not a stored zero.
        settings->SetInt(Settings::selectedCloseAction, param.stored);
    }
    CloseConformationDialog dialog(nullptr, settings, param.watchFolder);
    EXPECT_EQ(dialog.GetSelectedAction(), param.action);
    // Nothing here sets dontShowCloseDialog, so only a missing watch folder can skip the question.
    EXPECT_EQ(dialog.IsQuestionSkipped(), !param.watchFolder);
    if (param.watchFolder) {
        EXPECT_TRUE(Radio(dialog, "minimizeRadio")->isChecked());
        EXPECT_TRUE(Radio(dialog, "minimizeRadio")->isEnabled());
    } else {
        EXPECT_FALSE(Radio(dialog, "minimizeRadio")->isEnabled());
    }
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Stored, CloseConformationStoredTest,
    ::testing::Values(StoredCase { "NothingStored", false, 0, true, Settings::selectedCloseActionDefault },
        StoredCase { "Minimise", true, 0, true, 0 }, StoredCase { "Exit", true, 1, true, 1 },
        StoredCase { "OutOfRange", true, 7, true, 0 }, StoredCase { "Negative", true, -3, true, 0 },
        StoredCase { "NoWatchFolderMinimise", true, 0, false, 1 },
        StoredCase { "NoWatchFolderOutOfRange", true, 7, false, 1 }),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(CloseConformationDialogTest, OkStoresTheChoiceAndRememberingSkipsTheNextQuestion)
{
    {
        CloseConformationDialog dialog(nullptr, settings, true);
        ASSERT_FALSE(dialog.IsQuestionSkipped());
        const int result = Run(dialog, [&] {
            Radio(dialog, "closeRadio")->setChecked(true);
            dialog.findChild<QCheckBox*>(QStringLiteral("dontShow"))->setChecked(true);
            Press(dialog, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.GetSelectedAction(), 1);
    }
    // The fallback -1 is no valid choice, so a key that was never written fails here instead of
    // passing as a default.
    EXPECT_EQ(settings->GetInt(Settings::selectedCloseAction, -1), 1);
    EXPECT_TRUE(settings->GetBool(Settings::dontShowCloseDialog, false));

    // Built after the first dialog is gone, so the remembered answer can only come from the
    // settings.
    CloseConformationDialog next(nullptr, settings, true);
    EXPECT_TRUE(next.IsQuestionSkipped());
    EXPECT_EQ(next.GetSelectedAction(), 1);
    EXPECT_TRUE(next.findChild<QCheckBox*>(QStringLiteral("dontShow"))->isChecked());
}

TEST_F(CloseConformationDialogTest, OkWithoutRememberingStoresTheChoiceButAsksAgain)
{
    CloseConformationDialog dialog(nullptr, settings, true);
    // No radio button is touched, so OK takes the preselected minimise choice and stores 0.
    Run(dialog, [&] { Press(dialog, QDialogButtonBox::Ok); });
    EXPECT_EQ(dialog.GetSelectedAction(), 0);
    EXPECT_EQ(settings->GetInt(Settings::selectedCloseAction, -1), 0);
    EXPECT_FALSE(CloseConformationDialog(nullptr, settings, true).IsQuestionSkipped());
}

TEST_F(CloseConformationDialogTest, CancelStoresNothing)
{
    CloseConformationDialog dialog(nullptr, settings, true);
    const int result = Run(dialog, [&] {
        // Ticked before cancelling to show that the check box alone writes nothing; only accepting
        // does.
        dialog.findChild<QCheckBox*>(QStringLiteral("dontShow"))->setChecked(true);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(settings->Contains(Settings::selectedCloseAction));
    EXPECT_FALSE(settings->Contains(Settings::dontShowCloseDialog));
}

TEST_F(CloseConformationDialogTest, AQuestionThatIsSkippedAcceptsByItselfAndStoresNothing)
{
    CloseConformationDialog dialog(nullptr, settings, false);
    // No answer is queued, so exec() has to finish on its own; if the dialog waited for input, the
    // test would hang.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedAction(), 1);
    EXPECT_FALSE(settings->Contains(Settings::selectedCloseAction));
}

TEST_F(CloseConformationDialogTest, WithoutAWatchFolderOkCanOnlyMeanExit)
{
    // Were the dialog shown anyway, its preselected choice must not be the missing watch folder.
    CloseConformationDialog dialog(nullptr, settings, false);
    EXPECT_TRUE(Radio(dialog, "closeRadio")->isChecked());
    // Calls the slot by name without an event loop. The name is looked up at run time, so renaming
    // the slot still compiles but leaves the setting unwritten and fails the last check.
    QMetaObject::invokeMethod(&dialog, "OnAccept");
    EXPECT_EQ(dialog.GetSelectedAction(), 1);
    EXPECT_EQ(settings->GetInt(Settings::selectedCloseAction, -1), 1);
}

// The choices answer a question the dialog asks, above them and whole within its fixed size.
TEST_F(CloseConformationDialogTest, TheChoicesComeWithTheirQuestion)
{
    CloseConformationDialog dialog(nullptr, settings, true);
    // Needed before measuring: a child is not visible, and its layout may not be settled, until
    // the dialog is shown.
    dialog.show();
    auto* question = dialog.findChild<QLabel*>(QStringLiteral("questionLabel"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_TRUE(question->text().endsWith(QLatin1Char('?'))) << question->text().toStdString();
    EXPECT_TRUE(question->text().contains(QStringLiteral("watch folder"))) << question->text().toStdString();
    // heightForWidth gives the height the wrapped text needs at the label's width, so a longer
    // text that would be cut off fails here.
    EXPECT_GE(question->height(), question->heightForWidth(question->width()));
    EXPECT_LE(question->geometry().bottom(), Radio(dialog, "minimizeRadio")->geometry().top());
    EXPECT_GE(question->geometry().top(), 0);
}
