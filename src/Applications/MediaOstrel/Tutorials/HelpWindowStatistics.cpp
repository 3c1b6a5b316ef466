/*
 * Turns expand and collapse signals from a help tree into calls on the statistics handler. The
 * constructor connects the nodes already present, and the ChildAdded and ChildRemoved signals of
 * the window connect and disconnect whole subtrees afterwards. A single slot serves all nodes
 * below the window and tells them apart by the sender's type.
 */
#include "Tutorials/HelpWindowStatistics.h"

#include "Statistics/StatisticsHandler.h"
#include "Tutorials/HelpSystem/HelpComponents.h"

namespace Zelmar::Ostrel {

using HelpSystem::TutorialComponent;

HelpWindowStatistics::HelpWindowStatistics(
    std::shared_ptr<TutorialComponent> helpWindow, std::shared_ptr<StatisticsHandler> statistics)
    : m_helpWindow(std::move(helpWindow))
    , m_statistics(std::move(statistics))
{
    if (!m_helpWindow) {
        return;
    }
    // Only the children are followed. The window itself gets its own handler below, which reports
    // nothing but the collapse.
    for (std::size_t i = 0; i < m_helpWindow->GetChildrenCount(); ++i) {
        Follow(m_helpWindow->GetChild(i), true);
    }
    connect(m_helpWindow.get(), &TutorialComponent::ExpandedChanged, this, [this](bool expanded) {
        if (!expanded && m_statistics) {
            m_statistics->OnHelpWindowClosed();
        }
    });
    // Areas come and go with the window's content, the file row's area among them.
    connect(m_helpWindow.get(), &TutorialComponent::ChildAdded, this,
        [this](const std::shared_ptr<TutorialComponent>& child) { Follow(child, true); });
    // A removed subtree may be kept alive by another owner, so its nodes are disconnected rather
    // than left to report.
    connect(m_helpWindow.get(), &TutorialComponent::ChildRemoved, this,
        [this](const std::shared_ptr<TutorialComponent>& child) { Follow(child, false); });
}

HelpWindowStatistics::~HelpWindowStatistics() = default;

void HelpWindowStatistics::Follow(const std::shared_ptr<TutorialComponent>& subtree, bool follow)
{
    HelpSystem::TutorialIterator::ForEachTreeNode(
        subtree,
        [this, follow](const std::shared_ptr<TutorialComponent>& node) {
            if (follow) {
                // The unique connection keeps a node that is followed twice from being counted
                // twice. Qt supports this for member functions but not for lambdas, so the slot
                // has to stay a member.
                connect(node.get(), &TutorialComponent::ExpandedChanged, this,
                    &HelpWindowStatistics::OnComponentExpandedChanged, Qt::UniqueConnection);
            } else {
                disconnect(node.get(), &TutorialComponent::ExpandedChanged, this,
                    &HelpWindowStatistics::OnComponentExpandedChanged);
            }
        },
        [](const std::shared_ptr<TutorialComponent>&) { return true; });
}

void HelpWindowStatistics::OnComponentExpandedChanged(bool expanded)
{
    if (!m_statistics) {
        return;
    }
    // sender() is set only while a signal is being delivered; after a direct call it is null, both
    // casts fail and nothing is reported.
    QObject* source = sender();
    if (auto* tooltip = qobject_cast<HelpSystem::TooltipComponent*>(source)) {
        // A tooltip counts when it expands; its collapse is not reported.
        if (expanded) {
            m_statistics->OnHintViewed(tooltip->GetID());
        }
    } else if (auto* area = qobject_cast<HelpSystem::TutorialAreaComponent*>(source)) {
        if (expanded) {
            m_statistics->OnHelpAreaOpened(area->GetID());
        } else {
            m_statistics->OnHelpAreaClosed(area->GetID());
        }
    }
}

} // namespace Zelmar::Ostrel
