#pragma once

#include "base/PropertyTree/Property.h"
#include "base/RefCount/IRefCountable.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

namespace Zelmar::Proc {

// One stream of an item's source or of the output it would give: its kind (1 video, 2 audio) and
// its codec description, a node the preset layer's codec objects read (IFormatCodec::SetProperty).
class ModelStreamFormat : public virtual IRefCountable {
public:
    static boost::intrusive_ptr<const ModelStreamFormat> Create(int streamType, const Core::Property& format);

    int GetStreamType() const { return m_streamType; }
    const Core::Property& GetFormat() const { return m_format; }

protected:
    ModelStreamFormat(int streamType, const Core::Property& format);

private:
    int m_streamType = 0;
    Core::Property m_format;
};

using ModelStreamFormatPtr = boost::intrusive_ptr<const ModelStreamFormat>;

} // namespace Zelmar::Proc
