#pragma once

#include <boost/variant.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zelmar { namespace App { namespace WebSocket {

struct Nothing {
    friend bool operator==(const Nothing&, const Nothing&) { return true; }
};

// One value of a message's payload. The alternatives keep their index order:
// nothing, text, 32-bit integer, 8-byte number, bool, map, sequence.
using MessageValue = boost::make_recursive_variant<
    Nothing, std::string, int32_t, int64_t, bool,
    std::map<std::string, boost::recursive_variant_>,
    std::vector<boost::recursive_variant_>>::type;

using MessageMap = std::map<std::string, MessageValue>;
using MessageSequence = std::vector<MessageValue>;

struct Message {
    // The dispatch key, compared byte for byte.
    std::string type;
    MessageValue payload;
};

class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    virtual void Handle(const Message& message) = 0;
};

}}} // namespace Zelmar::App::WebSocket
