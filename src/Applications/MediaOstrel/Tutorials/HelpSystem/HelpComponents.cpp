/*
 * Implements the nodes of the help tree and the geometry of the widgets they point at. Each node
 * owns its children through shared pointers and announces changes by signals, sent after its own
 * state is updated, so a listener can query the tree at once. Targets hold widgets weakly and are
 * measured anew on each call, so moved, hidden or destroyed widgets are taken into account.
 */
#include "Tutorials/HelpSystem/HelpComponents.h"

#include <algorithm>

namespace Zelmar {
namespace GUI {

Target::Target(const QList<QWidget*>& list, const QMargins& m)
    : margins(m)
{
    for (QWidget* widget : list) {
        widgets.append(QPointer<QWidget>(widget));
    }
}

Target::Target(const QList<QWidget*>& list, int left, int top, int right, int bottom)
    : Target(list, QMargins(left, top, right, bottom))
{
}

QRect Target::RectIn(const QWidget* space) const
{
    QRect joint;
    for (const QPointer<QWidget>& widget : widgets) {
        // A QPointer turns null when its widget is destroyed, so dead widgets are skipped like
        // hidden ones.
        if (!widget || !widget->isVisible() || !space) {
            continue;
        }
        // The way goes up to the window and down again because mapTo needs an ancestor of the
        // widget. The widgets must therefore lie in the same window as the given space.
        const QPoint origin = widget->mapTo(const_cast<QWidget*>(space->window()), QPoint(0, 0));
        const QPoint inSpace = space->mapFrom(const_cast<QWidget*>(space->window()), origin);
        joint |= QRect(inSpace, widget->size());
    }
    // Tested before the margins are added; otherwise margins alone could make a frame around
    // nothing. Two widgets of 100x20 at (10,10) and (10,40) join to 100x50 at (10,10), and margins
    // of 4 make that 108x58 at (6,6).
    if (joint.isEmpty()) {
        return QRect();
    }
    // Positive margins grow the frame, negative ones pull it in.
    return joint.marginsAdded(margins);
}

bool Target::HasVisibleWidget() const
{
    return std::any_of(widgets.begin(), widgets.end(),
        [](const QPointer<QWidget>& widget) { return widget && widget->isVisible(); });
}

} // namespace GUI

namespace HelpSystem {

TutorialComponent::TutorialComponent(
    QString id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter, int placement)
    : m_id(std::move(id))
    , m_target(std::move(target))
    , m_highlighter(std::move(highlighter))
    , m_placement(placement)
{
}

TutorialComponent::~TutorialComponent() = default;

void TutorialComponent::SetTarget(GUI::Target target)
{
    m_target = std::move(target);
    // Sent even when the new target equals the old one, unlike the expanded state and the text,
    // which are compared first.
    emit TargetChanged();
}

void TutorialComponent::SetExpanded(bool expanded)
{
    if (m_expanded == expanded) {
        return;
    }
    m_expanded = expanded;
    emit ExpandedChanged(expanded);
}

void TutorialComponent::Add(std::shared_ptr<TutorialComponent> child, int index)
{
    if (!child || HasChild(child)) {
        return;
    }
    // With three children, index 1 inserts before the second, while -1, 3 or more append.
    if (index < 0 || std::size_t(index) >= m_children.size()) {
        m_children.push_back(child);
    } else {
        m_children.insert(m_children.begin() + index, child);
    }
    emit ChildAdded(child);
}

void TutorialComponent::Remove(const std::shared_ptr<TutorialComponent>& child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end()) {
        return;
    }
    // Keeps the node alive after the erase, even if the caller's reference was the last other
    // owner or named the erased slot.
    const std::shared_ptr<TutorialComponent> removed = *found;
    m_children.erase(found);
    // Collapsed first, so listeners of ChildRemoved meet a closed node.
    removed->SetExpanded(false);
    emit ChildRemoved(removed);
}

std::shared_ptr<TutorialComponent> TutorialComponent::GetChild(std::size_t index) const
{
    return index < m_children.size() ? m_children[index] : nullptr;
}

bool TutorialComponent::HasChild(const std::shared_ptr<TutorialComponent>& child) const
{
    return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

std::shared_ptr<TutorialComponent> TutorialComponent::FindChild(const QString& id) const
{
    // Looks at direct children only; with duplicate ids the first in order wins.
    for (const auto& child : m_children) {
        if (child->GetID() == id) {
            return child;
        }
    }
    return nullptr;
}

TooltipComponent::TooltipComponent(
    QString id, QString text, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter, int placement)
    : TutorialComponent(std::move(id), std::move(target), std::move(highlighter), placement)
    , m_text(std::move(text))
{
}

void TooltipComponent::SetText(QString text)
{
    if (m_text != text) {
        m_text = std::move(text);
        emit TextChanged();
    }
}

TutorialAreaComponent::TutorialAreaComponent(
    QString id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter, int placement)
    : TutorialComponent(std::move(id), std::move(target), std::move(highlighter), placement)
{
}

namespace TutorialIterator {

void ForEachTreeNode(const std::shared_ptr<TutorialComponent>& root, const Visitor& visitor, const Filter& filter)
{
    // A node refused by the filter hides its whole subtree. An empty filter accepts every node,
    // but the visitor must be callable.
    if (!root || (filter && !filter(root))) {
        return;
    }
    visitor(root);
    // A copy: a visitor may change the tree it walks.
    std::vector<std::shared_ptr<TutorialComponent>> children;
    // Read after the visit, so children the visitor adds to this node are walked too.
    for (std::size_t i = 0; i < root->GetChildrenCount(); ++i) {
        children.push_back(root->GetChild(i));
    }
    for (const auto& child : children) {
        ForEachTreeNode(child, visitor, filter);
    }
}

} // namespace TutorialIterator

} // namespace HelpSystem
} // namespace Zelmar
