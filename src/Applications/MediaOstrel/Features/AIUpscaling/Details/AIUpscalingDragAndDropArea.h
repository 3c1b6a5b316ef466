#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropArea.h"
#include "base/Core/EventHandlerList.h"
#include "Features/AIUpscaling/Details/TranslatedFrame.h"

#include <QString>

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Details {
class DragAndDropArea;
}
} // namespace Gui

namespace AIUpscaling {
namespace Details {

// The tool's drop page: a title and a prompt; every dropped file and every click is told to the
// observers, which decide what to do with them.
class AIUpscalingDragAndDropArea : public TranslatedFrame, public Adapters::IAIUpscalingDragAndDropArea {
    Q_OBJECT
    Q_PROPERTY(QString descriptionFontSize READ GetDescriptionFontSize WRITE SetDescriptionFontSize)
    Q_PROPERTY(QString descriptionColor READ GetDescriptionColor WRITE SetDescriptionColor)
public:
    explicit AIUpscalingDragAndDropArea(QWidget* parent = nullptr);
    ~AIUpscalingDragAndDropArea() override;

    void RegisterEventHandler(Adapters::IAIUpscalingDragAndDropAreaObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingDragAndDropAreaObserver* observer) override;

    QString GetDescriptionFontSize() const;
    void SetDescriptionFontSize(const QString& size);
    QString GetDescriptionColor() const;
    void SetDescriptionColor(const QString& color);

    Gui::Details::DragAndDropArea* GetDropField() const;

protected:
    void ApplyTexts() override;

private:

    Core::EventHandlerList<Adapters::IAIUpscalingDragAndDropAreaObserver, Core::SyncExecutePolicy> m_observers;
    class Ui;
    std::unique_ptr<Ui> m_ui;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
