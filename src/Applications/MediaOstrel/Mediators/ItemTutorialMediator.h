#pragma once

#include <memory>

class DragDropListView;

namespace Zelmar {
class TranscoderModel;
namespace HelpSystem {
class ITargetHighlighter;
class TutorialComponent;
} // namespace HelpSystem

namespace Ostrel {

// Keeps the help tree's "Item" area over the first visible file row that is ready to convert,
// with one tooltip for each part of the row (fewer in join mode), always as the tree's first
// child, and drops it while no such row is in sight.
class ItemTutorialMediator {
public:
    ItemTutorialMediator(TranscoderModel& model, DragDropListView* fileList,
        std::shared_ptr<HelpSystem::TutorialComponent> parent,
        std::shared_ptr<HelpSystem::ITargetHighlighter> highlighter);
    ~ItemTutorialMediator();
    ItemTutorialMediator(const ItemTutorialMediator&) = delete;
    ItemTutorialMediator& operator=(const ItemTutorialMediator&) = delete;

    void Retranslate();
    // Looks again at the first visible row (the view's scrolling and the model's events do this
    // by themselves).
    void Update();

    // The area while it covers a row, else none.
    std::shared_ptr<HelpSystem::TutorialComponent> GetArea() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace Ostrel
} // namespace Zelmar
