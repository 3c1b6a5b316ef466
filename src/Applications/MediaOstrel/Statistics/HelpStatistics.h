#pragma once

#include <QString>

#include <memory>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

// How the help was used: the help window's and the help areas' openings and closings, with how
// long each stayed open and how many hints were viewed in an area. GUI thread only.
class HelpStatistics {
public:
    explicit HelpStatistics(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker);
    ~HelpStatistics();
    HelpStatistics(const HelpStatistics&) = delete;
    HelpStatistics& operator=(const HelpStatistics&) = delete;

    // Areas and hints are named by their fixed ids, never by what they show.
    void OnHelpAreaOpened(const QString& name);
    void OnHelpAreaClosed(const QString& name);
    void OnHintViewed(const QString& name);
    // 0 the hint button, 1 the start button.
    void OnHelpWindowOpened(int button);
    void OnHelpWindowClosed();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Ostrel
} // namespace Zelmar
