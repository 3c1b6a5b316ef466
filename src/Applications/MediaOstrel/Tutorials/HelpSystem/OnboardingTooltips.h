#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QWidget;

namespace Zelmar {
namespace App {
class ISettingsManager;
}

namespace HelpSystem {

// The first-run tooltips over the main window: a bubble beside each of three targets (the drop
// field, the preset browser, the Convert button), a child of the window that moves with it. A bubble never covers the
// part of its target it points at, nor the figures of the window (the list's output size, a batch's remaining time).
class MainWindowTooltipPresenter : public QObject {
    Q_OBJECT
public:
    enum TargetType { AddFiles = 0, ChooseFormat = 1, Convert = 2 };
    // The part of the target a bubble points at, in global coordinates; the whole target when
    // not given.
    using Focus = std::function<QRect()>;

    explicit MainWindowTooltipPresenter(QWidget* window);
    ~MainWindowTooltipPresenter() override;

    void AddTooltipComponents(int type, QWidget* target, Focus focus = nullptr);
    void SetTexts(int type, const QString& title, const QString& text);
    // Shows the bubble beside its target; false (and nothing shown) while the window, the
    // target or, for Convert, its button is not usable.
    bool Show(int type);
    void Hide(int type);
    void HideAll();
    // While the guided tour is open it speaks alone: no bubble shows, and those on screen go.
    void SetSuppressed(bool suppressed);
    // Places the bubble on screen again, as the window around it changed (its size, another
    // hint). The bubbles are the window's own children, so they move with it.
    void PlaceShown();
    bool IsShown(int type) const;
    QWidget* GetTooltip(int type) const;
    // Where the shown bubble points, in global coordinates.
    QRect GetFocus(int type) const;

private:
    struct Component {
        QPointer<QWidget> target;
        Focus focus;
        QFrame* bubble = nullptr;
        QLabel* title = nullptr;
        QLabel* text = nullptr;
    };
    void Place(int type);

    QPointer<QWidget> m_window;
    std::array<Component, 3> m_components;
    bool m_suppressed = false;
};

namespace UseCases {

// Decides when a first-run tooltip shows: each once in the life of the installation, in their
// order, on its cue, and only in the first starts of the program. The next one due is kept in
// the settings.
class TooltipInteractor {
public:
    static constexpr const char* StepKey = "onboardingTooltipStep";
    // A user who has started the program more often than this knows it.
    static constexpr std::int64_t LaunchesWithTooltips = 3;

    TooltipInteractor(
        std::shared_ptr<MainWindowTooltipPresenter> presenter, std::shared_ptr<App::ISettingsManager> settings);

    void UpdateLaunchCount(std::int64_t launchCount);
    // The program has started: the drop field's tooltip, while the list is empty.
    void ShowAddFilesOnboardingTooltip();
    // Files that can be converted are listed: the preset browser's tooltip.
    void ShowChooseFormatOnboardingTooltip();
    // The user chose a preset: the Convert button's tooltip.
    void ShowConvertOnboardingTooltip();
    // The Convert button can be pressed again: its tooltip, when a preset was chosen while it
    // could not (the list still busy with the files).
    void OnConvertEnabled();
    // Files were added: the drop field's tooltip has done its work.
    void OnItemAdded();

    // The next tooltip due, 0 to 3 (3: none is left).
    int GetStep() const;

private:
    bool ShowStep(int step);

    std::shared_ptr<MainWindowTooltipPresenter> m_presenter;
    bool m_convertCued = false;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::int64_t m_launchCount = 1;
};

} // namespace UseCases
} // namespace HelpSystem
} // namespace Zelmar
