#pragma once

#include "base/Core/EventPublisher.h"
#include "base/RefCount/IRefCountable.h"
#include "media/ProcessingApi/IAudioViewSource.h"
#include "media/ProcessingApi/IVideoViewSource.h"
#include "playback/PlaybackEngine/IAudioRenderer.h"
#include "playback/PlaybackEngine/IPlayerControl.h"
#include "playback/PlaybackEngine/IPlayerEventObserver.h"
#include "playback/PlaybackEngine/IVideoRenderer.h"

namespace Zelmar {
namespace Player {

class IPlayerCore : public IPlayerControl, public virtual IRefCountable {
public:
    virtual Core::EventPublisher<IPlayerEventObserver>& GetEventSender() = 0;

    virtual void SetVideoRenderer(const IVideoRendererPtr& renderer) = 0;
    virtual void SetAudioRenderer(const IAudioRendererPtr& renderer) = 0;
    // The view to play, either part may be empty. Prepared sources are handed over: from now on
    // only the engine's thread calls them. Answered by psStreamVideoHasBeenSet and
    // psStreamAudioHasBeenSet from the engine's thread.
    virtual void SetSources(const Proc::IVideoViewSourcePtr& video, const Proc::IAudioViewSourcePtr& audio) = 0;
    // A second picture shown beside the first; not offered: an empty reference is all it takes.
    virtual void SetSubsidiarySource(const Proc::IVideoViewSourcePtr& video) = 0;
};

using IPlayerCorePtr = boost::intrusive_ptr<IPlayerCore>;

} // namespace Player
} // namespace Zelmar
