/*
 * Shows the drop page and turns drops and clicks into observer calls. A shared event filter
 * watches both the page and the field in its middle and reports drops to Ui, which forwards the
 * path; clicks come from the field's own signal. The prompt is one rich text string, rebuilt
 * whenever its colour or font size is set.
 */
#include "Features/AIUpscaling/Details/AIUpscalingDragAndDropArea.h"

#include "components/Gui/DragAndDropArea.h"
#include "ui/QtControls/DragDropEventFilter.h"
#include "ui/QtControls/IDragDropEventFilterObserver.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

using Observer = Adapters::IAIUpscalingDragAndDropAreaObserver;

// Stands between the event filter and the observer list. It has no Qt parent and belongs to the
// page's unique_ptr, while the field and the filter are children of the page.
class AIUpscalingDragAndDropArea::Ui : public QObject, public Zelmar::Gui::IDragDropEventFilterObserver {
public:
    Ui(QWidget* area, Core::EventHandlerList<Observer, Core::SyncExecutePolicy>* observers)
        : owner(area)
        , observers(observers)
    {
        m_dragAndDropArea = new Gui::Details::DragAndDropArea(area);
        m_dragAndDropArea->setObjectName(Util::Details::removeClassMemberPrefix("m_dragAndDropArea"));
        eventFilter = new Zelmar::Gui::DragDropEventFilter(area);
    }

    // Every path is accepted here, whatever its type, because choosing what to do with a file is
    // left to the observers.
    bool IsAcceptable(const std::string&) override { return true; }

    // Reports the drop as handled even if no observer wanted the file.
    bool OnDropped(const std::string& utf8Path) override
    {
        observers->Notify(&Observer::OnFileDropped, ioPath(utf8Path));
        return true;
    }

    QWidget* owner;
    Gui::Details::DragAndDropArea* m_dragAndDropArea = nullptr;
    Zelmar::Gui::DragDropEventFilter* eventFilter = nullptr;
    QString descriptionColor;
    QString descriptionFontSize;
    Core::EventHandlerList<Observer, Core::SyncExecutePolicy>* observers;
};

// Ui stores the address of m_observers, which is declared before m_ui and therefore is built
// before it and destroyed after it.
AIUpscalingDragAndDropArea::AIUpscalingDragAndDropArea(QWidget* parent)
    : TranslatedFrame(parent)
    , m_ui(std::make_unique<Ui>(this, &m_observers))
{
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("mainLayout"));
    // Equal stretches above and below keep the field in the vertical middle.
    layout->addStretch();
    layout->addWidget(m_ui->m_dragAndDropArea);
    layout->addStretch();
    setStyle(::Zelmar::Util::SharedFusionStyle());
    ApplyTexts();
    // Qt sends drag events just to widgets that accept drops, so the flag is set on both widgets
    // the filter is installed on. A file may thus be dropped beside the field as well.
    setAcceptDrops(true);
    m_ui->m_dragAndDropArea->setAcceptDrops(true);
    m_ui->eventFilter->InstallDragDropObserver(m_ui.get());
    m_ui->m_dragAndDropArea->installEventFilter(m_ui->eventFilter);
    installEventFilter(m_ui->eventFilter);
    connect(
        m_ui->m_dragAndDropArea, &Gui::Details::DragAndDropArea::Clicked, m_ui->m_dragAndDropArea,
        [this] { m_observers.Notify(&Observer::OnAreaClicked); }, Qt::DirectConnection);
}

// The filter is a child of the page and goes later than Ui, so it has to forget Ui before Ui is
// deleted.
AIUpscalingDragAndDropArea::~AIUpscalingDragAndDropArea()
{
    m_ui->eventFilter->RemoveDragDropObserver(m_ui.get());
}

void AIUpscalingDragAndDropArea::RegisterEventHandler(Observer* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingDragAndDropArea::UnregisterEventHandler(Observer* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

QString AIUpscalingDragAndDropArea::GetDescriptionFontSize() const
{
    return m_ui->descriptionFontSize;
}

void AIUpscalingDragAndDropArea::SetDescriptionFontSize(const QString& size)
{
    m_ui->descriptionFontSize = size;
    ApplyTexts();
}

QString AIUpscalingDragAndDropArea::GetDescriptionColor() const
{
    return m_ui->descriptionColor;
}

void AIUpscalingDragAndDropArea::SetDescriptionColor(const QString& color)
{
    m_ui->descriptionColor = color;
    ApplyTexts();
}

Gui::Details::DragAndDropArea* AIUpscalingDragAndDropArea::GetDropField() const
{
    return m_ui->m_dragAndDropArea;
}

// Each arg call fills the lowest marker left, so the calls must stay in the order title, prompt,
// colour, size, although %3 and %4 stand before %2 in the string. With colour "gray" and size
// "12px" the span reads color:gray; font-size:12px. Until the properties are set, both values are
// empty.
void AIUpscalingDragAndDropArea::ApplyTexts()
{
    const QString text
        = QStringLiteral("%1<br><br><span style=\"color:%3; font-size:%4;\">%2</span>")
              .arg(QCoreApplication::translate(
                  "AIUpscalingDragAndDrop", "Increase the resolution without loss of quality, due to AI"))
              .arg(QCoreApplication::translate("AIUpscalingDragAndDrop", "Drag one video/photo file here"))
              .arg(m_ui->descriptionColor)
              .arg(m_ui->descriptionFontSize);
    m_ui->m_dragAndDropArea->SetText(text);
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
