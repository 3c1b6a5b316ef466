#pragma once

#include <QObject>

#include <memory>

namespace Zelmar {
class StatisticsHandler;
namespace HelpSystem {
class TutorialComponent;
}
namespace Ostrel {

// Follows a help window's tree, the nodes added later included, and reports to the statistics
// hub when an area opens or closes, a hint is shown and the window closes. The opening of the
// window is reported by whoever opens it, since only it knows from which button. GUI thread only.
class HelpWindowStatistics : public QObject {
    Q_OBJECT
public:
    HelpWindowStatistics(
        std::shared_ptr<HelpSystem::TutorialComponent> helpWindow, std::shared_ptr<StatisticsHandler> statistics);
    ~HelpWindowStatistics() override;

private:
    void Follow(const std::shared_ptr<HelpSystem::TutorialComponent>& subtree, bool follow);
    void OnComponentExpandedChanged(bool expanded);

    std::shared_ptr<HelpSystem::TutorialComponent> m_helpWindow;
    std::shared_ptr<StatisticsHandler> m_statistics;
};

} // namespace Ostrel
} // namespace Zelmar
