#pragma once

#include "base/Core/EventHandlerList.h"
#include "base/Core/EventPublisher.h"

#include <QString>

#include <memory>

namespace Zelmar { namespace Ostrel { namespace Feedback {

class IFeedbackModelObserver {
public:
    virtual void OnEmailChanged() = 0;
    virtual void OnTextChanged() = 0;
    virtual void OnScoreChanged() = 0;
    virtual ~IFeedbackModelObserver() = default;
};

// What the feedback window edits: the user's e-mail, the message and a recommendation score.
class FeedbackModel : public Core::EventHandlerList<IFeedbackModelObserver> {
public:
    FeedbackModel();
    ~FeedbackModel() override;

    QString GetEmail() const;
    void SetEmail(const QString& email);
    QString GetText() const;
    // A text over the limit (in UTF-8 bytes, what the service accepts) is refused unchanged.
    void SetText(const QString& text);
    // -1 until a score is set; then clamped to 0..10.
    int GetScore() const;
    void SetScore(int score);
    static int GetMaxTextLength() { return 1300; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}}} // namespace Zelmar::Ostrel::Feedback
