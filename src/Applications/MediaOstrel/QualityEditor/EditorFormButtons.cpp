/*
 * Builds the Apply and Reset buttons and turns the clicks of a form's buttons into the callbacks
 * its editor passes in. The editor is the context object of those callback connections, so they
 * end when it is destroyed.
 */
#include "QualityEditor/EditorFormButtons.h"

#include "ui/QtControls/ExtendedLabel.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCheckBox>
#include <QPoint>
#include <QPushButton>
#include <QToolTip>

#include <utility>

namespace Zelmar {
namespace Ostrel {

void EditorFormButtons::CreateApplyAndReset(QPushButton*& apply, QPushButton*& reset)
{
    // Neither button has a parent yet, so the caller must put both into a layout or under a
    // parent.
    apply = new QPushButton;
    apply->setObjectName("applyButton");
    Util::ApplyWidgetStyle(apply, "activeButton", "styleHint");
    reset = new QPushButton;
    reset->setObjectName("resetButton");
    Util::ApplyWidgetStyle(reset, "rejectButton", "styleHint");
}

void EditorFormButtons::Connect(QObject* editor, const Controls& controls, std::function<void()> applied,
    std::function<void()> reset, std::function<void(bool)> applyToAllChanged)
{
    QObject::connect(controls.apply, &QPushButton::clicked, editor, [applied = std::move(applied)] { applied(); });
    QObject::connect(controls.reset, &QPushButton::clicked, editor, [reset = std::move(reset)] { reset(); });
    QObject::connect(controls.applyToAllLabel, &Gui::ExtendedLabel::clicked, controls.applyToAll, &QCheckBox::toggle);
    // Listens to the state and not to clicks, so a change made in code is reported too; a partly
    // checked box counts as false.
    QObject::connect(controls.applyToAll, &QCheckBox::stateChanged, editor,
        [changed = std::move(applyToAllChanged)](int state) { changed(state == Qt::Checked); });
}

void EditorFormButtons::ConnectHelp(QObject* editor, std::initializer_list<QPushButton*> helpButtons)
{
    for (QPushButton* help : helpButtons) {
        QObject::connect(help, &QPushButton::clicked, editor,
            [help] { QToolTip::showText(help->mapToGlobal(QPoint(0, 0)), help->toolTip(), help); });
    }
}

} // namespace Ostrel
} // namespace Zelmar
