#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QWidget;

namespace Zelmar {

class ToolTipWidget;
namespace App {
class ISettingsManager;
}

// The first-run guide of the main window: three bubbles, each beside its control, that lead a
// new user through adding files, choosing a format and converting. Each step comes at its
// moment and only after the one before it; a step the user closed, or went past, never comes
// back, also in later runs (the progress is kept in the settings).
class OnboardingTooltips : public QObject {
    Q_OBJECT
public:
    enum Step { AddFiles = 0, ChooseFormat = 1, Convert = 2, Done = 3 };

    OnboardingTooltips(QWidget* window, std::shared_ptr<App::ISettingsManager> settings);
    ~OnboardingTooltips() override;

    void SetSettingsManager(std::shared_ptr<App::ISettingsManager> settings);
    void BindTarget(Step step, QWidget* target);

    // The moments of the steps.
    void ShowAddFilesOnboardingTooltip();
    void ShowChooseFormatOnboardingTooltip();
    void ShowConvertOnboardingTooltip();
    // Files arrived: adding is learnt.
    void OnItemAdded();
    // A batch started: the guide is over.
    void OnConvertStarted();
    // The window moved, changed size or went away: the bubbles would point at nothing.
    void HideAll();
    void Retranslate();

    // The next step to show.
    Step GetStep() const;
    ToolTipWidget* GetBubble(Step step) const;

private:
    void Show(Step step);
    void Finish(Step step);
    void Place(Step step);

    QWidget* m_window;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::array<ToolTipWidget*, 3> m_bubbles {};
    std::array<QPointer<QWidget>, 3> m_targets;
};

} // namespace Zelmar
