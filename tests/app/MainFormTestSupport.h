#pragma once

#include "MainWindow/MainForm.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QMessageBox>
#include <QString>

namespace Zelmar {
namespace MainFormTest {

// The window with every question it asks answered "Yes", so that no test waits for a person.
class QuietForm : public MainForm {
public:
    explicit QuietForm(TranscoderModel& model)
        : MainForm(model, nullptr)
    {
    }

protected:
    QMessageBox::StandardButton Ask(const QString&, QMessageBox::StandardButtons, const QString&) override
    {
        return QMessageBox::Yes;
    }
};

} // namespace MainFormTest
} // namespace Zelmar
