#pragma once

#include <memory>
#include <string>

namespace Zelmar {
namespace Proc {

// Base of every processing settings object: plain parameters of one filter or effect, found on an
// item by the class id of its concrete class. The instance name tells apart objects of one class
// written by different tools (the captions and the image watermark share the mixer class).
class Settings {
public:
    virtual ~Settings() = default;

    virtual const std::string& GetClassId() const = 0;
    // A deep copy: an item's clone must not share parameters with the list's item.
    virtual std::shared_ptr<Settings> Clone() const = 0;
    // Same concrete class, same instance name and same parameters.
    virtual bool IsEqual(const Settings& other) const = 0;

    const std::string& GetInstanceName() const { return m_instanceName; }
    void SetInstanceName(const std::string& name) { m_instanceName = name; }

protected:
    Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;

private:
    std::string m_instanceName;
};

} // namespace Proc
} // namespace Zelmar
