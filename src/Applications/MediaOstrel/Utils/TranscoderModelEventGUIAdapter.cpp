/*
 * Packs every transcoder event with its arguments into a closure and gives it to one shared
 * forwarder, which keeps events of different kinds in a single sequence. The handlers return
 * without waiting for the target, so by the time the target hears of an item the model may have
 * moved on, and it should read the current state from the model.
 */
#include "Utils/TranscoderModelEventGUIAdapter.h"

TranscoderModelEventGUIAdapter::TranscoderModelEventGUIAdapter(ITranscoderModelEvent* target)
    : m_target(target)
{
}

TranscoderModelEventGUIAdapter::~TranscoderModelEventGUIAdapter() = default;

// Each call object owns copies of the arguments: the core may free or reuse its own as soon as
// the adapter returns.

void TranscoderModelEventGUIAdapter::OnStatusChanged(unsigned int flags)
{
    // A local copy of the pointer lets the closure run without touching the adapter; the target
    // itself is not owned and must stay alive.
    ITranscoderModelEvent* target = m_target;
    m_forwarder.Forward([target, flags]() { target->OnStatusChanged(flags); });
}

void TranscoderModelEventGUIAdapter::OnItemAdded(unsigned int uid)
{
    ITranscoderModelEvent* target = m_target;
    m_forwarder.Forward([target, uid]() { target->OnItemAdded(uid); });
}

void TranscoderModelEventGUIAdapter::OnItemsAdded(const std::vector<unsigned int>& uids)
{
    ITranscoderModelEvent* target = m_target;
    // The vector is captured by value although it arrives by reference, since the caller's vector
    // may be gone when the closure runs.
    m_forwarder.Forward([target, uids]() { target->OnItemsAdded(uids); });
}

void TranscoderModelEventGUIAdapter::OnItemChanged(unsigned int uid)
{
    ITranscoderModelEvent* target = m_target;
    m_forwarder.Forward([target, uid]() { target->OnItemChanged(uid); });
}

void TranscoderModelEventGUIAdapter::OnItemRemoved(unsigned int uid)
{
    ITranscoderModelEvent* target = m_target;
    m_forwarder.Forward([target, uid]() { target->OnItemRemoved(uid); });
}

void TranscoderModelEventGUIAdapter::OnAllTranscodingCompleted(bool success, const Zelmar::PathList& outputs)
{
    ITranscoderModelEvent* target = m_target;
    m_forwarder.Forward([target, success, outputs]() { target->OnAllTranscodingCompleted(success, outputs); });
}

void TranscoderModelEventGUIAdapter::OnAllTranscodingAborted(const Zelmar::PathList& outputs)
{
    ITranscoderModelEvent* target = m_target;
    m_forwarder.Forward([target, outputs]() { target->OnAllTranscodingAborted(outputs); });
}
