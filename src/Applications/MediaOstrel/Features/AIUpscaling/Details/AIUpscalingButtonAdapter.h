#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingButtonPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <QPointer>

class QObject;
class QAbstractButton;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// The main window's AI upscaling button as the use case sees it. The button stays the window's.
class AIUpscalingButtonAdapter : public UseCases::IAIUpscalingButtonPresenter {
public:
    explicit AIUpscalingButtonAdapter(QObject* button);
    ~AIUpscalingButtonAdapter() override;

    void RegisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* observer) override;
    void ShowMarker() override;
    void HideMarker() override;

private:
    void SetMarker(bool visible);

    QPointer<QAbstractButton> m_button;
    Core::EventHandlerList<UseCases::IAIUpscalingButtonPresenterObserver, Core::SyncExecutePolicy> m_observers;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
