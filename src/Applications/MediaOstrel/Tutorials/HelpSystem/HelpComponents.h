#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Zelmar {
namespace GUI {

namespace PlacementUtils {
// Where a bubble goes beside its target. Distinct values, one meaning each in every tutorial.
enum Placement : int {
    Below = 1,
    BesideArea = 12,
    RightOf = 16,
    AroundArea = 40,
};
} // namespace PlacementUtils

// The widgets a help component points at, and the margins added around their joint rectangle.
struct Target {
    Target() = default;
    Target(const QList<QWidget*>& widgets, const QMargins& margins);
    Target(const QList<QWidget*>& widgets, int left, int top, int right, int bottom);

    // The joint rectangle of the visible widgets in the coordinates of `space`, grown by the
    // margins; empty when no widget is visible.
    QRect RectIn(const QWidget* space) const;
    bool HasVisibleWidget() const;

    QList<QPointer<QWidget>> widgets;
    QMargins margins;
};

} // namespace GUI

namespace HelpSystem {

class TutorialComponent;

class ITargetHighlighter {
public:
    virtual ~ITargetHighlighter() = default;
    virtual void Highlight(const GUI::Target& target) = 0;
    virtual void Clear() = 0;
};

class ITutorialTreeContainer {
public:
    // index -1 appends.
    virtual void Add(std::shared_ptr<TutorialComponent> child, int index) = 0;
    virtual void Remove(const std::shared_ptr<TutorialComponent>& child) = 0;
    virtual std::size_t GetChildrenCount() const = 0;
    virtual std::shared_ptr<TutorialComponent> GetChild(std::size_t index) const = 0;
    virtual bool HasChild(const std::shared_ptr<TutorialComponent>& child) const = 0;
    virtual ~ITutorialTreeContainer() = default;
};

class ITutorialStep {
public:
    virtual ~ITutorialStep() = default;
    virtual QString GetText() const = 0;
};

// A node of the help tree: an id, a target, an expanded state and ordered children.
class TutorialComponent : public QObject, public ITutorialTreeContainer {
    Q_OBJECT
public:
    TutorialComponent(QString id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter, int placement);
    ~TutorialComponent() override;

    QString GetID() const { return m_id; }
    const GUI::Target& GetTarget() const { return m_target; }
    void SetTarget(GUI::Target target);
    int GetPlacement() const { return m_placement; }
    const std::shared_ptr<ITargetHighlighter>& GetHighlighter() const { return m_highlighter; }

    bool IsExpanded() const { return m_expanded; }
    virtual void SetExpanded(bool expanded);

    void Add(std::shared_ptr<TutorialComponent> child, int index) override;
    void Remove(const std::shared_ptr<TutorialComponent>& child) override;
    std::size_t GetChildrenCount() const override { return m_children.size(); }
    std::shared_ptr<TutorialComponent> GetChild(std::size_t index) const override;
    bool HasChild(const std::shared_ptr<TutorialComponent>& child) const override;
    // The child with that id, or none.
    std::shared_ptr<TutorialComponent> FindChild(const QString& id) const;

signals:
    void ExpandedChanged(bool expanded);
    void ChildAdded(std::shared_ptr<Zelmar::HelpSystem::TutorialComponent> child);
    void ChildRemoved(std::shared_ptr<Zelmar::HelpSystem::TutorialComponent> child);
    void TargetChanged();

private:
    const QString m_id;
    GUI::Target m_target;
    std::shared_ptr<ITargetHighlighter> m_highlighter;
    const int m_placement;
    bool m_expanded = false;
    std::vector<std::shared_ptr<TutorialComponent>> m_children;
};

// One step of a tour: a text shown in a bubble beside its target.
class TooltipComponent : public TutorialComponent, public ITutorialStep {
    Q_OBJECT
public:
    TooltipComponent(QString id, QString text, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter,
        int placement);

    QString GetText() const override { return m_text; }
    void SetText(QString text);

signals:
    void TextChanged();

private:
    QString m_text;
};

// A group of steps over one part of the window.
class TutorialAreaComponent : public TutorialComponent {
    Q_OBJECT
public:
    TutorialAreaComponent(
        QString id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter, int placement);
};

namespace TutorialIterator {
using Visitor = std::function<void(const std::shared_ptr<TutorialComponent>&)>;
using Filter = std::function<bool(const std::shared_ptr<TutorialComponent>&)>;
// Depth first, parents before their children, children in order.
void ForEachTreeNode(const std::shared_ptr<TutorialComponent>& root, const Visitor& visitor, const Filter& filter);
} // namespace TutorialIterator

} // namespace HelpSystem
} // namespace Zelmar
