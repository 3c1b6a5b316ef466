#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectPanelPresenter.h"
#include "base/Core/EventHandlerList.h"
#include "Features/AIUpscaling/Details/TranslatedFrame.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

class DeleteButton;

// The strip under the preview with the "Delete file" button at its right end.
class AIUpscalingActionsPanel : public TranslatedFrame, public Adapters::IAIUpscalingEffectPanelPresenter {
    Q_OBJECT
public:
    explicit AIUpscalingActionsPanel(QWidget* parent = nullptr);
    ~AIUpscalingActionsPanel() override;

    void RegisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* observer) override;
    void SetDeleteEnabled(bool enabled) override;

    DeleteButton* GetDeleteButton() const;

protected:
    void ApplyTexts() override;

private:
    Core::EventHandlerList<Adapters::IAIUpscalingEffectPanelPresenterObserver, Core::SyncExecutePolicy> m_observers;
    class Ui;
    std::unique_ptr<Ui> m_ui;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
