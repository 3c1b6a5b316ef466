#pragma once

#include "Features/AIUpscaling/Entities/IItem.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Entities {

// An IItem over a conversion core item that it shares. Callers re-target one proxy to another
// file with SetItem, and everyone holding the proxy sees the new file at once. GUI thread only.
class DataItemProxy : public IItem {
public:
    // Times passed to ResultToSourceTime are times of the cut result.
    static constexpr int ResultTimeMode = 2;

    DataItemProxy();
    ~DataItemProxy() override;
    DataItemProxy(const DataItemProxy&) = delete;
    DataItemProxy& operator=(const DataItemProxy&) = delete;

    // An empty pointer makes the proxy invalid; the mode stays as it was.
    void SetItem(const std::shared_ptr<DataItem>& item);

    bool IsValid() const override;
    boost::intrusive_ptr<Proc::ModelItemWithStreams> GetModelItemWithStreams() override;
    std::shared_ptr<DataItem> GetDataItem() override;
    std::shared_ptr<IItem> Clone() override;
    ioPath GetSourcePath() override;
    std::string GetName() override;
    std::int64_t GetSourceDuration() override;
    std::int64_t ResultToSourceTime(std::int64_t time) override;
    ioPath GetDestinationPath() override;
    std::int64_t GetDestinationDuration(bool flag) override;
    std::string GetPresetExtension() override;
    FrameSize GetFrameSize() override;
    void SetDestinationFileName(const std::string& name) override;
    void SetDestinationPath(const ioPath& path) override;
    void SetCutIntervals(const std::vector<CutInterval>& intervals) override;
    void SetMode(int mode) override;
    void ResetCutIntervals() override;
    std::vector<CutInterval> GetCutIntervals() override;
    bool IsImageOrAudio() override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
