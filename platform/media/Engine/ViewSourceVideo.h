#pragma once

#include "media/Engine/ViewSourceBase.h"
#include "media/ProcessingApi/IVideoViewSource.h"

namespace Zelmar {
namespace Proc {

// The picture of a preview view, decoded and filtered on the reader's thread.
class ViewSourceVideo : public ViewSourceBase<IVideoViewSource, ViewFrame> {
public:
    // Throws as the source opens: Core::IOException, EngineFailure.
    static boost::intrusive_ptr<ViewSourceVideo> Create(
        ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds);

    int GetStreamKind() const override { return StreamKindFilter::KindVideo; }
    ViewFramePtr ReadFrame() override { return Read(); }

protected:
    ViewSourceVideo(ViewSourcePlan plan, std::shared_ptr<const StreamKindFilter> kinds);

private:
    ViewFramePtr Convert(const AVFrame& frame, const boost::optional<avTime>& end, bool* last) override;
};

} // namespace Proc
} // namespace Zelmar
