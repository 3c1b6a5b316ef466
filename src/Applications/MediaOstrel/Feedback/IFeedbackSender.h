#pragma once

#include "base/Core/EventPublisher.h"

#include <QString>

#include <cstdint>

namespace Zelmar {
namespace Ostrel {
namespace Feedback {

class IFeedbackSenderObserver {
public:
    virtual void OnFinished(int64_t requestId, bool success) = 0;
    virtual ~IFeedbackSenderObserver() = default;
};

// Sends one request at a time: a send while one is pending returns -1.
class IFeedbackSender : public virtual Core::EventPublisher<IFeedbackSenderObserver> {
public:
    ~IFeedbackSender() override = default;
    virtual int64_t SendFeedback(const QString& text, const QString& email) = 0;
    virtual int64_t SendNPS(int score) = 0;
    // Whether the service has a usable address; without one nothing is offered to send.
    virtual bool IsConfigured() const = 0;
    // Whether an address is set but refused, for not being an https address.
    virtual bool IsAddressRefused() const { return false; }
};

} // namespace Feedback
} // namespace Ostrel
} // namespace Zelmar
