#pragma once

#include "base/FilePath/ioPath.h"
#include "media/OstrelCore/CutInterval.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {
class DataItem;

namespace Proc {
class ModelItemWithStreams;
}

namespace Ostrel {
namespace Entities {

// One edited input file as the layered features see it, so that they never touch the
// conversion core's item directly. An item may be invalid (no file yet): the getters that have a
// fallback give it then and the setters do nothing; the others must only be used on a valid item.
class IItem {
public:
    struct FrameSize {
        int width = 0;
        int height = 0;

        friend bool operator==(const FrameSize& a, const FrameSize& b)
        {
            return a.width == b.width && a.height == b.height;
        }
        friend bool operator!=(const FrameSize& a, const FrameSize& b) { return !(a == b); }
    };

    virtual ~IItem() = default;

    virtual bool IsValid() const = 0;
    // Needs a valid item.
    virtual boost::intrusive_ptr<Proc::ModelItemWithStreams> GetModelItemWithStreams() = 0;
    virtual std::shared_ptr<DataItem> GetDataItem() = 0;
    // An independent item over an independent copy of the file; needs a valid item.
    virtual std::shared_ptr<IItem> Clone() = 0;
    virtual ioPath GetSourcePath() = 0;
    // UTF-8 file name of the source without its extension.
    virtual std::string GetName() = 0;
    // Microseconds; needs a valid item.
    virtual std::int64_t GetSourceDuration() = 0;
    // A time of the cut result mapped to the source, in the mode that says times are of the result;
    // the smallest 64-bit integer for an invalid item.
    virtual std::int64_t ResultToSourceTime(std::int64_t time) = 0;
    virtual ioPath GetDestinationPath() = 0;
    // Needs a valid item; the flag goes to the conversion core unchanged.
    virtual std::int64_t GetDestinationDuration(bool flag) = 0;
    virtual std::string GetPresetExtension() = 0;
    virtual FrameSize GetFrameSize() = 0;
    // Keeps the destination folder, replaces the file name.
    virtual void SetDestinationFileName(const std::string& name) = 0;
    virtual void SetDestinationPath(const ioPath& path) = 0;
    virtual void SetCutIntervals(const std::vector<CutInterval>& intervals) = 0;
    virtual void SetMode(int mode) = 0;
    virtual void ResetCutIntervals() = 0;
    virtual std::vector<CutInterval> GetCutIntervals() = 0;
    virtual bool IsImageOrAudio() = 0;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
