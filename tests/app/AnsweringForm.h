/*
 * Stands in for the main window in tests: the hooks through which the window would question or
 * warn a person are overridden to give prepared answers and record what was asked. Set the answer
 * fields before the action under test, then read the recorded lists and the counter.
 */
#pragma once

#include "MainWindow/MainForm.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace Zelmar {
namespace MainWindowTest {

// The window with its questions answered by the test instead of a person.
class AnsweringForm : public MainForm {
public:
    explicit AnsweringForm(TranscoderModel& model)
        : MainForm(model, nullptr)
    {
    }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    bool closeAccepted = true;
    int closeAction = 1;
    QStringList questions;
    QStringList warnings;
    int closeQuestions = 0;
    QList<QObject*> adapted;

protected:
    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons, const QString&) override
    {
        questions << text;
        return answer;
    }
    void Warn(const QString&, const QString& text) override { warnings << text; }
    void AdaptToBuild(QObject* object) override { adapted << object; }
    bool AskCloseAction(int& action) override
    {
        ++closeQuestions;
        // Written even when closeAccepted is false, so the caller's variable changes on a refusal
        // too.
        action = closeAction;
        return closeAccepted;
    }
};

} // namespace MainWindowTest
} // namespace Zelmar
