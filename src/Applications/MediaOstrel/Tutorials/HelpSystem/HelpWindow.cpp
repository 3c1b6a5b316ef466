/*
 * Runs a guided tour over a window. Expanding the help window flattens its tree of components into
 * a list of steps that have something visible to point at, then shows them one at a time. For each
 * step the overlay dims the parent, leaves a hole around the target and places a bubble with text
 * and buttons. The buttons' clicks come back to Next, Back and Skip, which move the current index
 * or collapse the window. The index and the step list belong together and must be changed
 * together.
 */
#include "Tutorials/HelpSystem/HelpWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Zelmar {
namespace HelpSystem {

namespace {
// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation.
QString Translate(const char* text)
{
    return QCoreApplication::translate("Tutorial", text);
}
} // namespace

// Dims the parent, cuts the highlighted target out of the dimming and holds the step's bubble.
class HelpOverlay : public QWidget, public ITargetHighlighter {
public:
    explicit HelpOverlay(QWidget* parent)
        : QWidget(parent)
        , m_bubble(new QFrame(this))
        , m_text(new QLabel(m_bubble))
        , m_counter(new QLabel(m_bubble))
        , m_back(new QPushButton(m_bubble))
        , m_next(new QPushButton(m_bubble))
        , m_skip(new QPushButton(m_bubble))
    {
        setObjectName(QStringLiteral("helpWindow"));
        setFocusPolicy(Qt::StrongFocus);
        // The window under it must show through: the theme's widget background would hide it.
        setAttribute(Qt::WA_NoSystemBackground);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("#helpWindow { background: transparent; }"));
        m_bubble->setObjectName(QStringLiteral("helpBubble"));
        m_bubble->setFrameShape(QFrame::StyledPanel);
        m_bubble->setAutoFillBackground(true);
        m_text->setObjectName(QStringLiteral("helpText"));
        m_text->setWordWrap(true);
        m_text->setMinimumWidth(240);
        m_text->setMaximumWidth(320);
        m_counter->setObjectName(QStringLiteral("helpStepCounter"));
        m_back->setObjectName(QStringLiteral("helpBackButton"));
        m_next->setObjectName(QStringLiteral("helpNextButton"));
        m_skip->setObjectName(QStringLiteral("helpSkipButton"));
        for (QPushButton* button : { m_back, m_next, m_skip }) {
            // Clicking a button leaves the keyboard focus on the overlay, so Escape still reaches
            // keyPressEvent.
            button->setFocusPolicy(Qt::NoFocus);
        }
        auto* column = new QVBoxLayout(m_bubble);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(8);
        column->addWidget(m_text);
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        row->addWidget(m_counter);
        row->addStretch(1);
        row->addWidget(m_skip);
        row->addWidget(m_back);
        row->addWidget(m_next);
        column->addLayout(row);
        // A child widget is not told of its parent's resizes, so the overlay watches the parent's
        // events to keep covering it.
        parent->installEventFilter(this);
        hide();
        Retranslate();
    }

    void Highlight(const GUI::Target& target) override
    {
        m_target = target;
        update();
    }
    void Clear() override
    {
        m_target = GUI::Target();
        update();
    }

    // Expects Highlight to have been called for the same step, since the bubble is placed beside
    // the stored target.
    void ShowStep(const QString& text, int index, int count, int placement)
    {
        m_text->setText(text);
        // The index counts from 0 and the display from 1: index 0 of 5 reads "1 of 5".
        m_counter->setText(Translate(QT_TRANSLATE_NOOP("Tutorial", "%1 of %2")).arg(index + 1).arg(count));
        m_back->setEnabled(index > 0);
        m_last = index + 1 >= count;
        m_next->setText(m_last ? Translate(QT_TRANSLATE_NOOP("Tutorial", "Done")) : Translate(QT_TRANSLATE_NOOP("Tutorial", "Next")));
        m_placement = placement;
        // Resizes that came while the overlay was hidden were ignored by the filter, so the size
        // is taken afresh here.
        setGeometry(parentWidget()->rect());
        show();
        // Siblings created later would otherwise lie above the overlay.
        raise();
        setFocus(Qt::OtherFocusReason);
        // The new text may need another size, so the bubble is fitted before it is placed.
        m_bubble->adjustSize();
        PlaceBubble();
    }

    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* SkipButton() const { return m_skip; }
    QWidget* Bubble() const { return m_bubble; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
            setGeometry(parentWidget()->rect());
            PlaceBubble();
        }
        // The event is only observed; returning true would keep the resize from the parent.
        return false;
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            Retranslate();
        }
        QWidget::changeEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            // Goes through the button, so Escape ends the tour by the same path as a mouse click.
            m_skip->click();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath dimmed;
        dimmed.addRect(rect());
        // Measured on each paint, so the hole follows the target whenever the overlay is
        // repainted. An empty result leaves the whole area dimmed, without a frame.
        const QRect hole = m_target.RectIn(this);
        if (!hole.isEmpty()) {
            QPainterPath cut;
            cut.addRoundedRect(hole, 4, 4);
            dimmed = dimmed.subtracted(cut);
        }
        painter.fillPath(dimmed, QColor(0, 0, 0, 110));
        if (!hole.isEmpty()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRoundedRect(hole, 4, 4);
        }
    }

private:
    void Retranslate()
    {
        m_back->setText(Translate(QT_TRANSLATE_NOOP("Tutorial", "Back")));
        // Uses the remembered m_last, as a language change arrives without the step's index or
        // count.
        m_next->setText(m_last ? Translate(QT_TRANSLATE_NOOP("Tutorial", "Done")) : Translate(QT_TRANSLATE_NOOP("Tutorial", "Next")));
        m_skip->setText(Translate(QT_TRANSLATE_NOOP("Tutorial", "Skip tour")));
    }

    // Tries the places in order: the centre when there is no target, the right side if asked for
    // and wide enough, below, and at last above. Other placement values get the below-or-above
    // choice, and so does RightOf without enough room.
    void PlaceBubble()
    {
        const QRect area = rect();
        const QRect target = m_target.RectIn(this);
        const QSize size = m_bubble->sizeHint().expandedTo(m_bubble->minimumSizeHint());
        m_bubble->resize(size);
        QPoint corner;
        if (target.isEmpty()) {
            // Half the bubble's size is taken off the centre point because move sets the top left
            // corner.
            corner = area.center() - QPoint(size.width() / 2, size.height() / 2);
        } else if (m_placement == GUI::PlacementUtils::RightOf && target.right() + 8 + size.width() <= area.right()) {
            // With the target's right edge at 199, a bubble 300 wide and the area's right edge at
            // 799, 199 + 8 + 300 = 507 fits, so the bubble starts at x = 207.
            corner = QPoint(target.right() + 8, target.top());
        } else if (target.bottom() + 8 + size.height() <= area.bottom()) {
            corner = QPoint(target.left(), target.bottom() + 8);
        } else {
            corner = QPoint(target.left(), target.top() - 8 - size.height());
        }
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. For an area 200 wide and a bubble of 320 the upper bound would be 199 -
        // 320 - 4 = -125; it becomes 4, and the bubble starts at the left margin.
        corner.setX(std::clamp(corner.x(), area.left() + 4, std::max(area.left() + 4, area.right() - size.width() - 4)));
        corner.setY(std::clamp(corner.y(), area.top() + 4, std::max(area.top() + 4, area.bottom() - size.height() - 4)));
        m_bubble->move(corner);
        m_bubble->raise();
    }

    QFrame* m_bubble;
    QLabel* m_text;
    QLabel* m_counter;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_skip;
    GUI::Target m_target;
    int m_placement = GUI::PlacementUtils::Below;
    bool m_last = false;
};

namespace {
// The overlay belongs to the widget tree; the components hold it only while it lives.
class OverlayHighlighter : public ITargetHighlighter {
public:
    explicit OverlayHighlighter(HelpOverlay* overlay)
        : m_overlay(overlay)
    {
    }
    void Highlight(const GUI::Target& target) override
    {
        if (m_overlay) {
            m_overlay->Highlight(target);
        }
    }
    void Clear() override
    {
        if (m_overlay) {
            m_overlay->Clear();
        }
    }

private:
    // Turns null when the overlay is destroyed, after which both calls do nothing, even if a
    // component still shares this highlighter.
    QPointer<HelpOverlay> m_overlay;
};
} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : TutorialComponent(QStringLiteral("HelpWindow"), GUI::Target({ parent }, 0, 0, 0, 0), nullptr, 0)
    , m_overlay(new HelpOverlay(parent))
{
    // The base was given no highlighter, because the overlay it needs is created only after the
    // base. This one is handed out by GetTargetHighlighter.
    m_highlighter = std::make_shared<OverlayHighlighter>(m_overlay.data());
    connect(m_overlay->NextButton(), &QPushButton::clicked, this, &HelpWindow::Next);
    connect(m_overlay->BackButton(), &QPushButton::clicked, this, &HelpWindow::Back);
    connect(m_overlay->SkipButton(), &QPushButton::clicked, this, &HelpWindow::Skip);
    // A step that leaves the tree while shown (its row went away) is not pointed at any more.
    connect(this, &TutorialComponent::ChildRemoved, this, [this] {
        // The signal comes from the node that lost the child, so this runs for direct children of
        // the help window.
        if (IsExpanded() && m_current >= 0 && m_current < int(m_steps.size())) {
            // A copy, because the list it comes from is replaced below.
            const Step shown = m_steps[std::size_t(m_current)];
            bool stillThere = false;
            for (const Step& step : CollectSteps()) {
                stillThere = stillThere || step.tooltip == shown.tooltip;
            }
            if (!stillThere) {
                // Must come before the list and the index change, as it finds the step to collapse
                // through both.
                LeaveStep();
                const int shownIndex = m_current;
                // Stops ShowStep from taking the old index for a previous step in the new list.
                m_current = -1;
                m_steps = CollectSteps();
                if (m_steps.empty()) {
                    SetExpanded(false);
                } else {
                    // The step that moved into the gap is shown, or the last one: if index 4 of
                    // five steps went away, min(4, 3) shows index 3.
                    ShowStep(std::min(shownIndex, int(m_steps.size()) - 1));
                }
            }
        }
    });
}

HelpWindow::~HelpWindow()
{
    // The parent may have deleted its child overlay already; the pointer is then null and the
    // delete does nothing.
    delete m_overlay.data();
}

std::shared_ptr<ITargetHighlighter> HelpWindow::GetTargetHighlighter() const
{
    return m_highlighter;
}

QWidget* HelpWindow::GetOverlay() const
{
    return m_overlay.data();
}

QString HelpWindow::GetCurrentStepId() const
{
    if (!IsExpanded() || m_current < 0 || m_current >= int(m_steps.size())) {
        return QString();
    }
    return m_steps[std::size_t(m_current)].tooltip->GetID();
}

// Walks depth first, children in order, and pairs each tooltip with its nearest enclosing area, or
// with none. Tooltips whose target has no visible widget at this moment are left out, so the step
// count depends on what is on screen when it is called.
std::vector<HelpWindow::Step> HelpWindow::CollectSteps() const
{
    std::vector<Step> steps;
    std::function<void(const std::shared_ptr<TutorialComponent>&, const std::shared_ptr<TutorialComponent>&)> walk
        = [&](const std::shared_ptr<TutorialComponent>& node, const std::shared_ptr<TutorialComponent>& area) {
              for (std::size_t i = 0; i < node->GetChildrenCount(); ++i) {
                  const std::shared_ptr<TutorialComponent> child = node->GetChild(i);
                  if (auto tooltip = std::dynamic_pointer_cast<TooltipComponent>(child)) {
                      if (tooltip->GetTarget().HasVisibleWidget()) {
                          steps.push_back({ tooltip, area });
                      }
                  }
                  // An area replaces the outer one for everything below it; other nodes pass on
                  // the area they were given.
                  walk(child, std::dynamic_pointer_cast<TutorialAreaComponent>(child) ? child : area);
              }
          };
    // The root is this object; it is walked without being owned here.
    for (std::size_t i = 0; i < GetChildrenCount(); ++i) {
        const std::shared_ptr<TutorialComponent> child = GetChild(i);
        if (auto tooltip = std::dynamic_pointer_cast<TooltipComponent>(child)) {
            if (tooltip->GetTarget().HasVisibleWidget()) {
                steps.push_back({ tooltip, nullptr });
            }
        }
        walk(child, std::dynamic_pointer_cast<TutorialAreaComponent>(child) ? child : nullptr);
    }
    return steps;
}

void HelpWindow::SetExpanded(bool expanded)
{
    if (expanded == IsExpanded()) {
        return;
    }
    if (expanded) {
        // Sent before the steps are collected, so directly connected slots can still change the
        // tree or show widgets for the tour.
        emit AboutToExpand();
        m_steps = CollectSteps();
        // Set even if there are no steps, so listeners get ExpandedChanged with true and then
        // false.
        TutorialComponent::SetExpanded(true);
        if (m_steps.empty()) {
            // Nothing on screen to point at: the tour is over before it began.
            TutorialComponent::SetExpanded(false);
            return;
        }
        ShowStep(0);
        return;
    }
    // Collapses the current step while the index and the list still name it.
    LeaveStep();
    m_current = -1;
    m_steps.clear();
    if (m_overlay) {
        m_overlay->Clear();
        m_overlay->hide();
    }
    // Comes last, so listeners of ExpandedChanged find the overlay hidden and no current step.
    TutorialComponent::SetExpanded(false);
}

void HelpWindow::LeaveStep()
{
    if (m_current < 0 || m_current >= int(m_steps.size())) {
        return;
    }
    const Step& step = m_steps[std::size_t(m_current)];
    step.tooltip->SetExpanded(false);
    if (step.area) {
        step.area->SetExpanded(false);
    }
}

void HelpWindow::ShowStep(int index)
{
    // A bad index or a destroyed overlay leaves the current step as it was.
    if (index < 0 || index >= int(m_steps.size()) || !m_overlay) {
        return;
    }
    const std::shared_ptr<TutorialComponent> previousArea
        = (m_current >= 0 && m_current < int(m_steps.size())) ? m_steps[std::size_t(m_current)].area : nullptr;
    if (m_current >= 0 && m_current < int(m_steps.size())) {
        m_steps[std::size_t(m_current)].tooltip->SetExpanded(false);
    }
    const Step& step = m_steps[std::size_t(index)];
    // An area shared by both steps stays expanded, so it does not close and reopen between them.
    if (previousArea && previousArea != step.area) {
        previousArea->SetExpanded(false);
    }
    // Set before the new step expands, so listeners asking for the current step's id get the new
    // one.
    m_current = index;
    if (step.area) {
        step.area->SetExpanded(true);
    }
    step.tooltip->SetExpanded(true);
    // Has to precede the overlay's ShowStep, which places the bubble by the target stored here.
    m_overlay->Highlight(step.tooltip->GetTarget());
    m_overlay->ShowStep(step.tooltip->GetText(), index, int(m_steps.size()), step.tooltip->GetPlacement());
}

void HelpWindow::Next()
{
    if (!IsExpanded()) {
        return;
    }
    // On the last step, index 4 of five, 4 + 1 reaches the count and the tour closes.
    if (m_current + 1 >= int(m_steps.size())) {
        SetExpanded(false);
        return;
    }
    ShowStep(m_current + 1);
}

void HelpWindow::Back()
{
    // Does nothing on the first step, so the index cannot go below 0.
    if (IsExpanded() && m_current > 0) {
        ShowStep(m_current - 1);
    }
}

void HelpWindow::Skip()
{
    // Harmless when the tour is already closed, because SetExpanded returns on an unchanged state.
    SetExpanded(false);
}

} // namespace HelpSystem
} // namespace Zelmar
