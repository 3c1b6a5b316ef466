#pragma once

#include "Tutorials/HelpSystem/HelpComponents.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace Zelmar {
namespace HelpSystem {

class HelpOverlay;

// The root of a help tree and the tour through it: expanded, it dims its parent widget and
// steps through the tree's tooltips whose targets are on screen, one bubble at a time, in tree
// order; the user goes back and forth, skips the rest, or finishes with the last step. Either
// way the window collapses, and it comes back only when it is expanded again.
class HelpWindow : public TutorialComponent {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);
    ~HelpWindow() override;

    std::shared_ptr<ITargetHighlighter> GetTargetHighlighter() const;
    void SetExpanded(bool expanded) override;

    // The tour as it stands: the shown step's id (empty while collapsed), its index and the
    // number of steps.
    QString GetCurrentStepId() const;
    int GetCurrentStepIndex() const { return m_current; }
    int GetStepCount() const { return int(m_steps.size()); }
    void Next();
    void Back();
    void Skip();

    // The widget that draws the tour; a child of the parent given at construction.
    QWidget* GetOverlay() const;

signals:
    // Before the steps are gathered: the last moment to bring the tree up to date.
    void AboutToExpand();

private:
    struct Step {
        std::shared_ptr<TooltipComponent> tooltip;
        std::shared_ptr<TutorialComponent> area;
    };
    std::vector<Step> CollectSteps() const;
    void ShowStep(int index);
    void LeaveStep();

    QPointer<HelpOverlay> m_overlay;
    std::shared_ptr<ITargetHighlighter> m_highlighter;
    std::vector<Step> m_steps;
    int m_current = -1;
};

} // namespace HelpSystem
} // namespace Zelmar
