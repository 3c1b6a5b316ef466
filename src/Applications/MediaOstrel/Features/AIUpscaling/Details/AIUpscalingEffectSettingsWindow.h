/*
 * One widget fills two roles: it presents the scale choice with its controls, and it presents the
 * action page, the buttons and the destination path. Both roles have their own presenter interface
 * and their own observer list, so code written against one need not know the other. State comes in
 * through the Set calls, while GetDestinationPath is the one query in the interfaces' part. The
 * child widgets are kept behind Ui, so forward declarations of their classes are enough here.
 */
#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectButtonsPresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectSettingsWindowPresenter.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "base/Core/EventHandlerList.h"
#include "Features/AIUpscaling/Details/TranslatedFrame.h"

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace Zelmar {
namespace GUI {
class AddDestinationButton;
}
namespace Ostrel {
namespace AIUpscaling {
namespace Utils {
class AIUpscalingDirectoryMediator;
}
namespace Details {

class UpscaleButton;

// The panel on the right of the tool: header, the 2x/4x/8x choice, the recommended resolution and
// its warning, the output folder and the Upscale or Stop button. A passive view.
class AIUpscalingEffectSettingsWindow : public TranslatedFrame,
                                        public Adapters::IAIUpscalingEffectSettingsWindowPresenter,
                                        public Adapters::IAIUpscalingEffectButtonsPresenter {
    Q_OBJECT
public:
    // settings keeps the output-folder history; empty: the application's settings.
    explicit AIUpscalingEffectSettingsWindow(
        QWidget* parent = nullptr, std::shared_ptr<App::ISettingsManager> settings = nullptr);
    // Ui is incomplete in this header and unique_ptr needs the full type to delete it, so the body
    // must stay in a source file that defines Ui.
    ~AIUpscalingEffectSettingsWindow() override;

    // The two Register/Unregister pairs are told apart by the observer's type alone. An object
    // that implements both observer interfaces has to be cast to one of them, and registered once
    // for each role.
    void RegisterEventHandler(Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver* observer) override;
    void SetControlEnabled(int control, bool enabled) override;
    void SetControlVisible(int control, bool visible) override;
    void SetScaleFactor(Entity::ScaleFactor factor) override;

    void RegisterEventHandler(Adapters::IAIUpscalingEffectButtonsPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingEffectButtonsPresenterObserver* observer) override;
    void SetActionPage(int page) override;
    void SetButtonEnabled(int button, bool enabled) override;
    ioPath GetDestinationPath() override;

    UpscaleButton* GetScaleButton(int control) const;
    QWidget* GetControl(int control) const;
    QPushButton* GetUpscaleButton() const;
    QPushButton* GetStopButton() const;
    QStackedWidget* GetActionStack() const;
    GUI::AddDestinationButton* GetDestinationButton() const;
    Utils::AIUpscalingDirectoryMediator* GetDirectoryMediator() const;

protected:
    void ApplyTexts() override;

private:

    // Two lists, because the observer types are unrelated here; leaving one role keeps the
    // registration in the other.
    Core::EventHandlerList<Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver, Core::SyncExecutePolicy>
        m_scaleObservers;
    Core::EventHandlerList<Adapters::IAIUpscalingEffectButtonsPresenterObserver, Core::SyncExecutePolicy>
        m_buttonObservers;
    class Ui;
    std::unique_ptr<Ui> m_ui;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
