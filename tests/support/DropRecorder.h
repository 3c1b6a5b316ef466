#pragma once

#include "ui/QtControls/IDragDropEventFilterObserver.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Test {

// Takes the paths a drop filter asks about and those dropped, in order; which it accepts is the
// test's to say (all unless told).
class DropRecorder : public Gui::IDragDropEventFilterObserver {
public:
    explicit DropRecorder(std::function<bool(const std::string&)> acceptable = [](const std::string&) { return true; })
        : m_acceptable(std::move(acceptable))
    {
    }
    bool IsAcceptable(const std::string& path) override
    {
        asked.push_back(path);
        return m_acceptable(path);
    }
    bool OnDropped(const std::string& path) override
    {
        dropped.push_back(path);
        return true;
    }
    std::vector<std::string> asked;
    std::vector<std::string> dropped;

private:
    std::function<bool(const std::string&)> m_acceptable;
};

} // namespace Test
} // namespace Zelmar
