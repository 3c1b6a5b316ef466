#pragma once

#include "media/FormatConfig/IConstraint.h"

#include <map>
#include <string>

namespace Zelmar {
namespace Conf {

// What an output format or a codec accepts: constraints by parameter key, fixed properties (the
// format's limits under IFormatFile::TAG_LIMITS), and the correction of a parameter set.
class IDataHelper : public boost::intrusive_ref_counter<IDataHelper, boost::thread_safe_counter> {
public:
    using Constraints = std::map<std::string, boost::intrusive_ptr<const IConstraint>>;

    virtual ~IDataHelper() = default;
    virtual Constraints GetConstraints() const = 0;
    virtual const Core::Property& GetProperties() const = 0;
    // Moves the parameters the node holds (bitrate, sample rate, sample format) to the nearest values
    // the codec supports with the node's other parameters; parameters it does not hold stay absent.
    virtual void Correct(Core::Property& parameters) const = 0;
};

} // namespace Conf
} // namespace Zelmar
