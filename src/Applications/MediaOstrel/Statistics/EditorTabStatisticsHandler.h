#pragma once

#include <map>
#include <memory>
#include <string>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

// One editor tab's usage record: what the user did between opening the tab and leaving it, sent
// when the tab is left as one event named after the tab followed by "_CLOSED", together with the
// editor-wide flags and the preview player's counters of the same visit. An apply or a discard
// reloads the panel, which opens the tab again: that reopening (and a close before it) belongs
// to the running visit. While no tracker is set, tabs are neither opened nor closed; the
// setters of the derived handlers keep recording all the same. GUI thread only.
class EditorTabStatisticsHandler {
public:
    virtual ~EditorTabStatisticsHandler();
    EditorTabStatisticsHandler(const EditorTabStatisticsHandler&) = delete;
    EditorTabStatisticsHandler& operator=(const EditorTabStatisticsHandler&) = delete;

    virtual std::string GetName() const = 0;
    // Writes the tab's own properties, replacing values of the same names.
    virtual void FillParams(std::map<std::string, std::string>& params) const = 0;
    // Clears what the tab recorded.
    virtual void Reset() = 0;

    void OnTabOpened();
    void OnTabClosed();
    void SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker);
    void ResetTracker();

    bool IsTabOpen() const;

protected:
    EditorTabStatisticsHandler();

    // How the tabs' on/off properties read in an event.
    static std::string YesNo(bool value);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// A number or a text remembered since the last reset; "default" while nothing was recorded.
class RecordedNumber {
public:
    void Set(int value)
    {
        m_value = value;
        m_set = true;
    }
    void Clear() { m_set = false; }
    std::string ToString() const;

private:
    int m_value = 0;
    bool m_set = false;
};

class RecordedText {
public:
    void Set(std::string value)
    {
        m_value = std::move(value);
        m_set = true;
    }
    void Clear()
    {
        m_value.clear();
        m_set = false;
    }
    std::string ToString() const;

private:
    std::string m_value;
    bool m_set = false;
};

} // namespace Ostrel
} // namespace Zelmar
