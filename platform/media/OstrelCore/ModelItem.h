#pragma once

#include "base/RefCount/IRefCountable.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/ModelStreamFormat.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace Zelmar {

class DataItem;
class TrimmedPreset;

namespace Proc {

// What an item's streams are, and what they would become in an output. It describes the item as
// it was when asked (DataItem::GetModelItem), so a view can read it while the list changes.
class ModelItem : public virtual IRefCountable {
public:
    static boost::intrusive_ptr<ModelItem> Create(std::shared_ptr<const DataItem> snapshot);

    // The chosen video stream (cover pictures left out) and the chosen audio streams of the source,
    // video first.
    std::vector<ModelStreamFormatPtr> GetStreamFormats() const;
    // The output's streams for the preset: the preset's codec, the picture size after the edits and
    // the preset's frame box, the rate the preset (or the quality editor) sets, else the source's.
    // A stream kind the preset does not write, or the source does not have, is left out.
    std::vector<ModelStreamFormatPtr> GetStreamFormats(const TrimmedPreset& preset) const;
    // Microseconds; a still picture preset makes a single frame, 0 long.
    avTime GetOutputDuration(const Conf::IPresetPtr& preset, bool exact) const;

protected:
    explicit ModelItem(std::shared_ptr<const DataItem> snapshot);

private:
    std::shared_ptr<const DataItem> m_item;
};

using ModelItemPtr = boost::intrusive_ptr<ModelItem>;

} // namespace Proc
} // namespace Zelmar
