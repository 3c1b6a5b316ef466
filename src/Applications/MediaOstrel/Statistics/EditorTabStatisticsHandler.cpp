/*
 * Turns a tab's opening and closing into one tracked event; a private Impl does the work and calls
 * back into its owner. From Open to Close, Impl observes the editor-wide statistics, and those
 * callbacks decide whether the next close and open are real or just a panel reload. The player and
 * the editor-wide statistics are shared singletons, so Close hands them back reset for the next
 * tab.
 */
#include "Statistics/EditorTabStatisticsHandler.h"

#include "Constants/StatisticsNames.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/PlayerStatistics.h"

#include "stats/GeneralStats/GeneralZelmarTracker.h"

namespace Zelmar::Ostrel {

namespace {

const char* const NotRecorded = "default";

// The player's counting contexts.
constexpr int MainWindowContext = 0;
constexpr int EditorContext = 1;

} // namespace

std::string RecordedNumber::ToString() const
{
    // A recorded 0 comes out as "0"; only a number not set since the last Clear gives the default
    // text.
    return m_set ? std::to_string(m_value) : NotRecorded;
}

std::string RecordedText::ToString() const
{
    return m_set ? m_value : NotRecorded;
}

class EditorTabStatisticsHandler::Impl : public IEditorCommonStatisticsHandlerEventObserver {
public:
    explicit Impl(EditorTabStatisticsHandler& owner)
        : owner(owner)
        , player(PlayerStatistics::GetInstance())
        , common(EditorCommonStatisticsHandler::GetInstance())
    {
    }
    ~Impl() override { common.RemoveObserver(this); }

    void OnResetClicked() override
    {
        if (tracker) {
            owner.Reset();
        }
    }
    void OnChangesDiscarded() override
    {
        if (tracker) {
            // The flag makes the following Close return early and the next Open clear it, so the
            // visit goes on while the tab's own records start afresh; the player's counters stay.
            skip = true;
            owner.Reset();
        }
    }
    void OnChangesApplied() override
    {
        if (tracker) {
            skip = true;
        }
    }
    void OnApplyToAllChanged() override {}

    void Open()
    {
        if (!tracker) {
            return;
        }
        if (skip) {
            skip = false;
            return;
        }
        open = true;
        common.AddObserver(this);
        player.SetSendOnClose(false);
        player.SetActiveContext(EditorContext);
    }

    void Close()
    {
        if (!tracker || skip || !open) {
            return;
        }
        params = player.GetParams();
        const std::map<std::string, std::string> shared = common.GetParams();
        // insert keeps existing keys, so a player value beats an editor-wide one of the same name;
        // FillParams then overwrites both.
        params.insert(shared.begin(), shared.end());
        owner.FillParams(params);
        tracker->TrackEvent(owner.GetName() + StatisticsNames::TAB_CLOSED_SUFFIX, params);
        player.SetSendOnClose(true);
        player.SetActiveContext(MainWindowContext);
        // The three sources are emptied only now that their values have gone into the event.
        common.ResetFlags();
        owner.Reset();
        player.ResetCounters();
        open = false;
        common.RemoveObserver(this);
    }

    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker;
    EditorTabStatisticsHandler& owner;
    PlayerStatistics& player;
    EditorCommonStatisticsHandler& common;
    std::map<std::string, std::string> params;
    bool open = false;
    bool skip = false;
};

EditorTabStatisticsHandler::EditorTabStatisticsHandler()
    : m_impl(std::make_unique<Impl>(*this))
{
}

std::string EditorTabStatisticsHandler::YesNo(bool value)
{
    return value ? StatisticsNames::YES : StatisticsNames::NO;
}

EditorTabStatisticsHandler::~EditorTabStatisticsHandler() = default;

void EditorTabStatisticsHandler::OnTabOpened()
{
    m_impl->Open();
}

void EditorTabStatisticsHandler::OnTabClosed()
{
    m_impl->Close();
}

void EditorTabStatisticsHandler::SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker)
{
    m_impl->tracker = std::move(tracker);
}

void EditorTabStatisticsHandler::ResetTracker()
{
    m_impl->tracker.reset();
}

bool EditorTabStatisticsHandler::IsTabOpen() const
{
    return m_impl->open;
}

} // namespace Zelmar::Ostrel
