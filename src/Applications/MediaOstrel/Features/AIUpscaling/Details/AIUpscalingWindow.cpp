/*
 * Builds the tool's window and switches its pages. An outer stack shows either the drop area or
 * the preview; under the preview an inner stack shows either the timeline or the progress, and the
 * settings panel stays beside them. SetState picks the pages, while presenters fetch the child
 * widgets as shared pointers to their interfaces and drive them directly. The busy flag is
 * separate from the state: while it is set, closeEvent refuses to close and only tells the
 * observers. Showing and closing are reported to the same observers.
 */
#include "Features/AIUpscaling/Details/AIUpscalingWindow.h"

#include "Features/AIUpscaling/Details/AIUpscalingActionsPanel.h"
#include "Features/AIUpscaling/Details/AIUpscalingDragAndDropArea.h"
#include "Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.h"
#include "Features/AIUpscaling/Details/AIUpscalingFrameViewer.h"
#include "Features/AIUpscaling/Details/AIUpscalingProgressWindow.h"
#include "Features/AIUpscaling/Details/AIUpscalingTimeline.h"
#include "ui/WidgetKit/WrapWithZFrame.h"
#include "ui/XkGui/TimeScale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

using Observer = Adapters::IAIUpscalingWindowObserver;

// Holds the child widgets, which have two owners at once: a shared pointer here and their Qt
// parent. Detach has to end the second ownership before the window goes.
class AIUpscalingWindow::Impl {
public:
    explicit Impl(QWidget* owner)
        : owner(owner)
        , mainStack(std::make_shared<QStackedWidget>(owner))
        , innerStack(std::make_shared<QStackedWidget>(owner))
        , dropArea(std::make_shared<AIUpscalingDragAndDropArea>(owner))
        , settingsPanel(std::make_shared<AIUpscalingEffectSettingsWindow>(owner))
        , frameViewer(std::make_shared<AIUpscalingFrameViewer>(owner))
        , timeline(std::make_shared<AIUpscalingTimeline>(owner))
        , timeScale(std::make_shared<Gui::Details::TimeScale>(owner))
        , actionsPanel(std::make_shared<AIUpscalingActionsPanel>(owner))
        , progress(std::make_shared<AIUpscalingProgressWindow>(owner))
    {
        mainStack->setObjectName(QStringLiteral("mainStackedWidget"));
        innerStack->setObjectName(QStringLiteral("timelineProgressStackedWidget"));
        dropArea->setObjectName(QStringLiteral("dragAndDropArea"));
        settingsPanel->setObjectName(QStringLiteral("effectSettingsWindow"));
        frameViewer->setObjectName(QStringLiteral("aiUpscalingFrameViewer"));
        timeline->setObjectName(QStringLiteral("timeline"));
        timeScale->setObjectName(QStringLiteral("timeScale"));
        actionsPanel->setObjectName(QStringLiteral("actionsPanel"));
        progress->setObjectName(QStringLiteral("progress"));
    }

    // The widgets leave the Qt parent chain first, so that only the shared pointers decide when
    // they go (a presenter may still hold one).
    void Detach()
    {
        for (QWidget* widget : Widgets()) {
            widget->setParent(nullptr);
        }
    }

    // Has to list each widget held by a shared pointer below. One left out would be deleted along
    // with its Qt parent even while a presenter still holds it.
    std::vector<QWidget*> Widgets() const
    {
        return { mainStack.get(), innerStack.get(), dropArea.get(), settingsPanel.get(), frameViewer.get(),
            timeline.get(), timeScale.get(), actionsPanel.get(), progress.get() };
    }

    QWidget* owner;
    std::shared_ptr<QStackedWidget> mainStack;
    std::shared_ptr<QStackedWidget> innerStack;
    std::shared_ptr<AIUpscalingDragAndDropArea> dropArea;
    std::shared_ptr<AIUpscalingEffectSettingsWindow> settingsPanel;
    std::shared_ptr<AIUpscalingFrameViewer> frameViewer;
    std::shared_ptr<AIUpscalingTimeline> timeline;
    std::shared_ptr<Gui::Details::TimeScale> timeScale;
    std::shared_ptr<AIUpscalingActionsPanel> actionsPanel;
    std::shared_ptr<AIUpscalingProgressWindow> progress;
    // Changed only by SetBusy. Entering the Upscaling state does not set it, so blocking the close
    // takes a call of its own.
    bool busy = false;
};

AIUpscalingWindow::AIUpscalingWindow(QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    // SetState selects pages by number, so the indexes used here and there have to change
    // together.
    Impl& impl = *m_impl;
    // Page 0 of the main stack: the drop area.
    impl.mainStack->insertWidget(0, Util::wrapWithZFrame(impl.dropArea.get(), 0));

    // Page 1: the preview with the actions and the timeline or the progress under it.
    auto* previewFrame = new ZFrame(this);
    previewFrame->setObjectName(QStringLiteral("frameViewerFrame"));
    auto* previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->setObjectName(QStringLiteral("frameViewerLayout"));
    // The viewer has the only stretch above zero, so spare height goes to it and not to the
    // actions or the inner stack.
    previewLayout->addWidget(Util::wrapWithZFrame(impl.frameViewer.get(), 0), 1);
    previewLayout->addWidget(Util::wrapWithZFrame(impl.actionsPanel.get(), 0), 0);
    previewLayout->addWidget(impl.innerStack.get(), 0);
    previewLayout->addStretch(0);
    impl.mainStack->insertWidget(1, previewFrame);

    auto* timelineFrame = new ZFrame(this);
    timelineFrame->setObjectName(QStringLiteral("timelineFrame"));
    auto* timelineLayout = new QVBoxLayout(timelineFrame);
    timelineLayout->setObjectName(QStringLiteral("timelineLayout"));
    timelineLayout->addWidget(impl.timeline.get());
    timelineLayout->addWidget(impl.timeScale.get());
    // The labels stand over the times they name on the track.
    impl.timeScale->SetSideInset(impl.timeline->SideInset());
    // Room under the track for the time edit that floats beneath the thumb.
    timelineLayout->addSpacing(32);
    // Page 0 of the inner stack is the timeline and page 1 the progress.
    impl.innerStack->insertWidget(0, Util::wrapWithZFrame(timelineFrame, 0));
    impl.innerStack->insertWidget(1, Util::wrapWithZFrame(impl.progress.get(), 0));
    // The window starts with the same main page that the Empty state selects.
    impl.mainStack->setCurrentIndex(0);
    impl.innerStack->setCurrentIndex(0);

    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->addWidget(impl.mainStack.get(), 1);
    mainLayout->addWidget(Util::wrapWithZFrame(impl.settingsPanel.get(), 0), 0);
    mainLayout->addStretch(0);

    // Modality takes effect when a window is shown, so it is set before the first Show.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QCoreApplication::translate("AIUpscalingWindow", "AI Upscaling"));
    resize(1100, 680);
}

AIUpscalingWindow::~AIUpscalingWindow()
{
    // innerStack, for one, lies inside mainStack by now. Without this step, destroying mainStack
    // would delete it as a Qt child even if a shared pointer elsewhere still held it.
    m_impl->Detach();
    m_impl.reset();
}

void AIUpscalingWindow::RegisterEventHandler(Observer* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingWindow::UnregisterEventHandler(Observer* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// Maps a state to the pages and to the settings panel's action page. Empty changes only the main
// stack; the inner stack and the action page keep their last choice until another state sets them.
// An unknown state changes nothing.
void AIUpscalingWindow::SetState(UseCases::AIUpscalingWindowState state)
{
    Impl& impl = *m_impl;
    switch (state) {
    case UseCases::Empty:
        impl.mainStack->setCurrentIndex(0);
        break;
    case UseCases::Ready:
    // Shares the Ready pages: the preview, the timeline and the upscale action stay in view.
    case UseCases::OutputTooLarge:
        impl.mainStack->setCurrentIndex(1);
        impl.innerStack->setCurrentIndex(0);
        impl.settingsPanel->SetActionPage(Adapters::UpscalePage);
        break;
    case UseCases::Upscaling:
        impl.mainStack->setCurrentIndex(1);
        impl.innerStack->setCurrentIndex(1);
        impl.settingsPanel->SetActionPage(Adapters::StopPage);
        break;
    default:
        break;
    }
}

void AIUpscalingWindow::SetBusy(bool busy)
{
    m_impl->busy = busy;
}

bool AIUpscalingWindow::IsBusy()
{
    return m_impl->busy;
}

void AIUpscalingWindow::Show()
{
    // Opened from the main window, the tool comes up over it rather than wherever the desktop puts
    // a new window.
    if (!isVisible()) {
        QWidget* active = QApplication::activeWindow();
        // Without another active window to go by, the widest visible top-level window stands in
        // for it.
        if (!active || active == this) {
            active = nullptr;
            for (QWidget* candidate : QApplication::topLevelWidgets()) {
                // Comparing the window type with Qt::Window leaves out dialogs, popups and tool
                // windows, which have types of their own.
                if (candidate != this && candidate->isVisible() && candidate->windowType() == Qt::Window
                    && (!active || candidate->width() > active->width())) {
                    active = candidate;
                }
            }
        }
        if (active) {
            // Lines up the two centres. With the other window centred at (960, 540) and this one
            // 1100x680, whose own centre is (549, 339), the new corner is (411, 201).
            move(active->frameGeometry().center() - rect().center());
        }
    }
    // A window already on screen keeps its place and is only raised and activated.
    show();
    raise();
    activateWindow();
}

// Goes through closeEvent, so the observers have been told by the time this returns. The result is
// false when the busy flag made the event be ignored.
bool AIUpscalingWindow::Close()
{
    return close();
}

// This and the presenter getters below share ownership, so a caller that keeps the pointer keeps
// the widget alive after the window is gone.
std::shared_ptr<Gui::Adapters::ITimeScale> AIUpscalingWindow::GetTimeScale()
{
    return m_impl->timeScale;
}

std::shared_ptr<Adapters::IAIUpscalingDragAndDropArea> AIUpscalingWindow::GetDragAndDropArea()
{
    return m_impl->dropArea;
}

std::shared_ptr<Adapters::IAIUpscalingTimelinePresenter> AIUpscalingWindow::GetTimelinePresenter()
{
    return m_impl->timeline;
}

std::shared_ptr<Adapters::IAIUpscalingFrameViewerPresenter> AIUpscalingWindow::GetFrameViewerPresenter()
{
    return m_impl->frameViewer;
}

// The settings panel serves two interfaces: this pointer and the one from
// GetEffectButtonsPresenter lead to the same widget.
std::shared_ptr<Adapters::IAIUpscalingEffectSettingsWindowPresenter>
AIUpscalingWindow::GetEffectSettingsWindowPresenter()
{
    return m_impl->settingsPanel;
}

std::shared_ptr<Adapters::IAIUpscalingEffectButtonsPresenter> AIUpscalingWindow::GetEffectButtonsPresenter()
{
    return m_impl->settingsPanel;
}

std::shared_ptr<Adapters::IAIUpscalingEffectPanelPresenter> AIUpscalingWindow::GetEffectPanelPresenter()
{
    return m_impl->actionsPanel;
}

std::shared_ptr<Adapters::IAIUpscalingProgressPresenter> AIUpscalingWindow::GetProgressPresenter()
{
    return m_impl->progress;
}

// The raw pointers from here on carry no ownership and last only as long as a shared pointer holds
// the widget.
QStackedWidget* AIUpscalingWindow::GetMainStack() const
{
    return m_impl->mainStack.get();
}

QStackedWidget* AIUpscalingWindow::GetInnerStack() const
{
    return m_impl->innerStack.get();
}

AIUpscalingDragAndDropArea* AIUpscalingWindow::GetDropAreaWidget() const
{
    return m_impl->dropArea.get();
}

AIUpscalingEffectSettingsWindow* AIUpscalingWindow::GetSettingsWidget() const
{
    return m_impl->settingsPanel.get();
}

AIUpscalingFrameViewer* AIUpscalingWindow::GetFrameViewerWidget() const
{
    return m_impl->frameViewer.get();
}

AIUpscalingTimeline* AIUpscalingWindow::GetTimelineWidget() const
{
    return m_impl->timeline.get();
}

AIUpscalingActionsPanel* AIUpscalingWindow::GetActionsPanelWidget() const
{
    return m_impl->actionsPanel.get();
}

AIUpscalingProgressWindow* AIUpscalingWindow::GetProgressWidget() const
{
    return m_impl->progress.get();
}

void AIUpscalingWindow::closeEvent(QCloseEvent* event)
{
    if (m_impl->busy) {
        // An ignored event keeps the window open and makes close() return false; the observers
        // decide what follows.
        event->ignore();
        m_observers.Notify(&Observer::OnCloseRequestedWhileBusy);
        return;
    }
    ZFrame::closeEvent(event);
    // Accepting after the base class overrides its answer, so OnWindowClosed is sent only for a
    // close that goes ahead. Qt hides the window after this handler returns, so observers are
    // called before that.
    event->accept();
    m_observers.Notify(&Observer::OnWindowClosed);
}

// Qt also sends show events when the window system restores a minimised window, so observers may
// hear OnWindowShown more than once for one call of Show.
void AIUpscalingWindow::showEvent(QShowEvent* event)
{
    ZFrame::showEvent(event);
    m_observers.Notify(&Observer::OnWindowShown);
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
