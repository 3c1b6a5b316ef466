#pragma once

#include "media/ProcessingSettings/SettingsEditStream.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QLabel;
class QSlider;
class QSpinBox;

namespace Zelmar {

// What the adjust panels' forms have alike: sliders with a number box, help buttons, and the
// settings of one class kept on every stream of a kind.
namespace AdjustPanelControls {

// Sets up a generated form on the panel. The page that holds the panel names it, and that name
// wins over the form's own, which is only for a panel made on its own.
template <typename Form> void SetUpForm(Form& form, QWidget* panel)
{
    const QString name = panel->objectName();
    form.setupUi(panel);
    if (!name.isEmpty()) {
        panel->setObjectName(name);
    }
}

// The form's texts again after the language changed.
template <typename Form> void RetranslateOnLanguageChange(const QEvent* event, Form& form, QWidget* panel)
{
    if (event->type() == QEvent::LanguageChange) {
        form.retranslateUi(panel);
    }
}

// The slider drives the number box and a typed value comes back through the slider, so only the
// slider's own handler needs to write the item.
void Couple(QSlider* slider, QSpinBox* box);

// The controls that a label stands over are read by its text to screen readers (a slider and
// its number box both), and the label is the label of the one the keyboard reaches on the accessibility bus (a combo
// box is read by that relation alone). Called again after a language change.
void NameAfter(QLabel* label, std::initializer_list<QWidget*> controls);

// A small round question mark, not an empty box, whatever the theme paints for the style hint.
void ShowAsHelpButton(QAbstractButton* button);

// An icon-only button that shows its tooltip where it is when clicked, styled as the themes'
// help button and named for a screen reader.
void SetUpHelpButton(QAbstractButton* button, const QString& accessibleName);

// Silences every child of the panel while the controls are set back, and lets each speak as
// before when it goes.
class ChildSignalBlocker {
public:
    explicit ChildSignalBlocker(QWidget* root);
    ~ChildSignalBlocker();
    ChildSignalBlocker(const ChildSignalBlocker&) = delete;
    ChildSignalBlocker& operator=(const ChildSignalBlocker&) = delete;

private:
    std::vector<std::pair<QWidget*, bool>> m_children;
};

// Hands each stored settings object of the class to read; true when any stream had one. The
// panels keep their settings under the empty owner id.
template <typename Settings, typename Read>
bool ReadStored(const std::vector<Proc::SettingsEditStreamPtr>& streams, Read read)
{
    bool found = false;
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        if (const auto settings
            = std::dynamic_pointer_cast<Settings>(stream->GetSettings(Settings::CLASS_ID, std::string()))) {
            read(*settings);
            found = true;
        }
    }
    return found;
}

// A new settings object from make on every stream: no two streams share one.
template <typename Make> void WriteToEach(const std::vector<Proc::SettingsEditStreamPtr>& streams, Make make)
{
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        stream->SetSettings(make(), std::string());
    }
}

void RemoveFromEach(const std::vector<Proc::SettingsEditStreamPtr>& streams, const std::string& classId);

} // namespace AdjustPanelControls
} // namespace Zelmar
