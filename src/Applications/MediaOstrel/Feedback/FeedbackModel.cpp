/*
 * Keeps the values being edited and tells observers when one of them really changes: the setters
 * store before they notify, so an observer reading the model back gets the new value, and one
 * writing that same value again stops at the comparison instead of looping.
 */
#include "Feedback/FeedbackModel.h"

#include <algorithm>

namespace Zelmar { namespace Ostrel { namespace Feedback {

struct FeedbackModel::Impl {
    QString email;
    QString text;
    int score = -1;
};

FeedbackModel::FeedbackModel()
    : m_impl(std::make_unique<Impl>())
{
}

FeedbackModel::~FeedbackModel() = default;

QString FeedbackModel::GetEmail() const
{
    return m_impl->email;
}

void FeedbackModel::SetEmail(const QString& email)
{
    if (email == m_impl->email) {
        return;
    }
    m_impl->email = email;
    Notify(&IFeedbackModelObserver::OnEmailChanged);
}

QString FeedbackModel::GetText() const
{
    return m_impl->text;
}

void FeedbackModel::SetText(const QString& text)
{
    // 700 Cyrillic letters take 1400 bytes and are refused, while 1300 Latin ones still pass.
    if (text.toUtf8().size() > GetMaxTextLength() || text == m_impl->text) {
        return;
    }
    m_impl->text = text;
    Notify(&IFeedbackModelObserver::OnTextChanged);
}

int FeedbackModel::GetScore() const
{
    return m_impl->score;
}

void FeedbackModel::SetScore(int score)
{
    // Clamped before the comparison, so 15 after a stored 10 is no change; -1 becomes 0, so a
    // score cannot be unset.
    score = std::clamp(score, 0, 10);
    if (score == m_impl->score) {
        return;
    }
    m_impl->score = score;
    Notify(&IFeedbackModelObserver::OnScoreChanged);
}

}}} // namespace Zelmar::Ostrel::Feedback
