#pragma once

#include "SingleItemJobs/SingleItemJob.h"
#include "media/MediaData/avTime.h"

namespace Zelmar {
namespace Ostrel {

// A short clip of one item converted as the item will be, so the user can judge the quality
// before the whole file is converted. It is written next to the item's normal output.
class PreviewClipJob : public SingleItemJob {
    Q_OBJECT
public:
    enum { JobKind = 1 };

    int GetJobKind() const override { return JobKind; }
    // A clone of the item, cut to the clip's duration and named "Preview <title>".
    std::shared_ptr<DataItem> MakeOutputItem(const std::shared_ptr<DataItem>& item) override;

    void SetClipDuration(avTime duration) { m_clipDuration = duration; }
    avTime GetClipDuration() const { return m_clipDuration; }

private:
    avTime m_clipDuration = 30000000;
};

} // namespace Ostrel
} // namespace Zelmar
