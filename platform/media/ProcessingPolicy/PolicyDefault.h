#pragma once

#include "media/ProcessingApi/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

namespace Zelmar {
namespace Proc {

// The policies the core starts with, before the user's choices are applied: every implementation
// the codec factory offers is allowed. Each call makes a new object.
class PolicyDefault {
public:
    static boost::intrusive_ptr<IPolicyEx> CreateEncoderPolicy();
    static boost::intrusive_ptr<IPolicyEx> CreateDecoderPolicy();
    static boost::intrusive_ptr<IPolicyEx> CreateMuxerPolicy();
    static boost::intrusive_ptr<IPolicyEx> CreateParserPolicy();
};

} // namespace Proc
} // namespace Zelmar
