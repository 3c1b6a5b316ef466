#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingFrameViewerPresenter.h"
#include "base/Core/EventHandlerList.h"
#include "Features/AIUpscaling/Details/TranslatedFrame.h"

#include <QString>

#include <memory>

class QLabel;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

class AIUpscalingScaledPixmap;

// Before and after: the left half of the source frame beside the right half of the upscaled one,
// both cut from pictures fitted into the same area so that they read as one frame split in two.
class AIUpscalingFrameViewer : public TranslatedFrame, public Adapters::IAIUpscalingFrameViewerPresenter {
    Q_OBJECT
    Q_PROPERTY(QString progressAnimation READ GetProgressAnimation WRITE SetProgressAnimation)
public:
    explicit AIUpscalingFrameViewer(QWidget* parent = nullptr);
    ~AIUpscalingFrameViewer() override;

    void RegisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingFrameViewerPresenterObserver* observer) override;
    void SetInputResolution(const std::pair<unsigned, unsigned>& size) override;
    void SetOutputResolution(const std::pair<unsigned, unsigned>& size) override;
    void SetInputFrame(const QImage& frame) override;
    void SetOutputFrame(const QImage& frame) override;
    void ClearOutputFrame() override;
    void StartProgress() override;
    void StopProgress() override;

    QString GetProgressAnimation() const;
    void SetProgressAnimation(const QString& fileName);

    AIUpscalingScaledPixmap* GetInputPicture() const;
    AIUpscalingScaledPixmap* GetOutputPicture() const;
    QLabel* GetInputResolutionLabel() const;
    QLabel* GetOutputResolutionLabel() const;
    QLabel* GetPreloaderIcon() const;

protected:
    void ApplyTexts() override;

private:
    QPixmap Half(const QImage& frame, bool right) const;

    Core::EventHandlerList<Adapters::IAIUpscalingFrameViewerPresenterObserver, Core::SyncExecutePolicy> m_observers;
    class Ui;
    std::unique_ptr<Ui> m_ui;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
