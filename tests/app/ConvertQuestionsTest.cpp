/*
 * Starts batches and asks for settings on a real main window with nobody at the screen. The
 * confirmation is modal and blocks the start, so a timer armed beforehand finds the box and
 * answers it from inside the box's own event loop. The batch cases share one window and one
 * settings object, so an answer given in one case still holds in the next. The preferences are not
 * run at all: an override notes which page was open and returns at once.
 */
#include "Dialogs/SettingsDialog.h"
#include "FileList/DataItemDelegate.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "Mediators/Mediator.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/InMemorySettingsManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Zelmar;

namespace {

// Answers the first message box that opens, ticking its check box when told to.
struct Answer {
    QMessageBox::StandardButton button = QMessageBox::Cancel;
    bool dontAsk = false;
    int boxes = 0;
    // Has to be called before the start, because that call does not return while the box is open.
    void Arm()
    {
        QTimer::singleShot(0, [this] { Poll(0); });
    }
    // Looks for a modal message box and, if there is none yet, looks again every 10 ms until tries
    // reaches 50, about half a second in all.
    void Poll(int tries)
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            EXPECT_EQ(box->objectName(), QStringLiteral("confirmDialogBeforeConvert"));
            // checkBox returns null for a box that has none.
            if (box->checkBox()) {
                box->checkBox()->setChecked(dontAsk);
            }
            box->button(button)->click();
            return;
        }
        if (tries < 50) {
            QTimer::singleShot(10, [this, tries] { Poll(tries + 1); });
        }
    }
};

TEST(ConvertQuestions, AChosenWebUploadAsksBeforeABatchThatEndsInShutDown)
{
    // The share widgets are their giver's (the export manager's): lent to the window, they must
    // outlive it.
    const auto upload = std::make_unique<QWidget>();
    auto* choice = new QCheckBox(QStringLiteral("Upload"), upload.get());
    TranscoderModel core;
    MainFormTest::QuietForm form(core);
    auto settings = std::make_shared<InMemorySettingsManager>();
    form.SetSettingsManager(settings);
    form.SetShareWidgets({ upload.get() });
    QSignalSpy started(&form, &MainForm::ConvertStartClicked);

    // The order of the rows matters. The fourth ticks the box and confirms, so the fifth expects
    // no box and a start, although its own answer would be to cancel.
    struct Case {
        const char* name;
        bool checked;
        int mode;
        QMessageBox::StandardButton answer;
        bool dontAsk;
        int boxes;
        bool starts;
    } const cases[] = {
        { "no upload chosen", false, 1, QMessageBox::Ok, false, 0, true },
        { "nothing after the batch", true, 0, QMessageBox::Ok, false, 0, true },
        { "cancelled", true, 1, QMessageBox::Cancel, false, 1, false },
        { "confirmed for hibernation, not again", true, 2, QMessageBox::Ok, true, 1, true },
        { "not asked again", true, 1, QMessageBox::Cancel, false, 0, true },
    };
    for (const Case& c : cases) {
        choice->setChecked(c.checked);
        (c.mode == 1 ? form.GetUi().actionShutDown : c.mode == 2 ? form.GetUi().actionDoHybernate
                                                                 : form.GetUi().actionDoNothing)
            ->trigger();
        ASSERT_EQ(form.GetWhenCompleteMode(), c.mode) << c.name;
        Answer answer;
        answer.button = c.answer;
        answer.dontAsk = c.dontAsk;
        answer.Arm();
        // The spy collects over the whole loop, so it is emptied for each case.
        started.clear();
        form.OnConvertStartClicked();
        QCoreApplication::processEvents();
        EXPECT_EQ(answer.boxes, c.boxes) << c.name;
        EXPECT_EQ(started.count(), c.starts ? 1 : 0) << c.name;
    }
    // The last case leaves shutting down chosen, so the window is put back to doing nothing after
    // a batch.
    form.GetUi().actionDoNothing->trigger();
}

// The window answering the preferences without running them, remembering the page.
class PreferencesForm : public MainFormTest::QuietForm {
public:
    using QuietForm::QuietForm;
    // Stays -1 when the dialog was never run or has no tab widget.
    int tabWhenRun = -1;

protected:
    // Reads the page at the moment the dialog would open and answers as if the user had cancelled
    // it.
    int RunPreferencesDialog() override
    {
        auto* tabs = GetPreferencesDialog()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        tabWhenRun = tabs ? tabs->currentIndex() : -1;
        return QDialog::Rejected;
    }
};

TEST(ConvertQuestions, ARowsAccelerationRequestOpensTheAccelerationPage)
{
    TranscoderModel core;
    PreferencesForm form(core);
    Mediator mediator(&form, core, nullptr, ioPath(), nullptr, nullptr);
    auto* delegate = qobject_cast<DataItemDelegate*>(form.GetFileListView()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The page is compared straight after this line, so the request has to be served within the
    // emit.
    emit delegate->OpenAccelerationSettingsRequested();
    EXPECT_EQ(form.tabWhenRun, SettingsDialog::AccelerationTab);
}

} // namespace
