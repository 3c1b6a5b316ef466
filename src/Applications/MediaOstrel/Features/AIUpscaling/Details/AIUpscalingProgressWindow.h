/*
 * Widget side of the upscaling progress presenter: callers push an UpscalingProgress in and
 * register observers through the interface, while the label and the bar sit in a private Ui class
 * and are reached from outside through plain getters.
 */
#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingProgressPresenter.h"
#include "base/Core/EventHandlerList.h"
#include "Features/AIUpscaling/Details/TranslatedFrame.h"

#include <memory>

class QLabel;
class QProgressBar;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// "Remaining time:" with the time the conversion core estimates, and a progress bar.
class AIUpscalingProgressWindow : public TranslatedFrame, public Adapters::IAIUpscalingProgressPresenter {
    Q_OBJECT
public:
    explicit AIUpscalingProgressWindow(QWidget* parent = nullptr);
    ~AIUpscalingProgressWindow() override;

    void RegisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingProgressPresenterObserver* observer) override;
    void SetProgress(const UseCases::UpscalingProgress& progress) override;

    QLabel* GetRemainingTimeLabel() const;
    QProgressBar* GetProgressBar() const;

protected:
    void ApplyTexts() override;

private:
    void Update();

    Core::EventHandlerList<Adapters::IAIUpscalingProgressPresenterObserver, Core::SyncExecutePolicy> m_observers;
    class Ui;
    // Ui is only declared here, so the destructor has to be defined where Ui is complete:
    // unique_ptr cannot delete an incomplete type.
    std::unique_ptr<Ui> m_ui;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
