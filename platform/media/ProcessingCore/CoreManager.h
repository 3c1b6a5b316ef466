#pragma once

#include "media/ProcessingApi/IPolicyEx.h"
#include "media/ProcessingCore/ICodecFactory.h"
#include "media/ProcessingSetup/ModuleOptions.h"
#include "stats/CoreStats/CoreTracker.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Zelmar {
namespace Core {

using ModuleOptions = Proc::ModuleOptions;

// The processing core of this process: its codec factory and the policies that choose among
// the implementations. Initialising reads libavcodec's codec list on the core's own thread,
// applies the disabled modules and black-listed codecs of the options, routes libav's log to
// glog and starts the hardware probe in the background.
class CoreManager {
public:
    // The translation domain of the core's messages.
    static const std::string MESSAGE_DOMAIN;

    static CoreManager& Instance();

    // Returns at once; done runs on the core's thread when the core is ready. skipHardwareProbe
    // leaves every hardware implementation out, without trying the devices. A call while the
    // core is initialised or initialising is ignored (done still runs once it is ready).
    void Initialize(std::function<void()> done, const ModuleOptions& options,
        boost::intrusive_ptr<Tracking::CoreTracker> tracker, bool skipHardwareProbe);
    // Blocks until the core is ready. Throws when it was not initialised, when initialising
    // failed or took longer than a minute.
    void WaitUntilInitialized();
    bool IsInitialized() const;
    // Waits for the core's threads (the hardware probe is bounded in time), then drops the
    // factory and the policies. The core can be initialised again afterwards.
    void Uninitialize();

    // Null while the core is not initialised.
    boost::intrusive_ptr<Proc::ICodecFactory> GetCodecFactory() const;

    void SetEncoderPolicy(const boost::intrusive_ptr<Proc::IPolicyEx>& policy);
    boost::intrusive_ptr<Proc::IPolicyEx> GetEncoderPolicy() const;
    void SetDecoderPolicy(const boost::intrusive_ptr<Proc::IPolicyEx>& policy);
    boost::intrusive_ptr<Proc::IPolicyEx> GetDecoderPolicy() const;
    void SetMuxerPolicy(const boost::intrusive_ptr<Proc::IPolicyEx>& policy);
    boost::intrusive_ptr<Proc::IPolicyEx> GetMuxerPolicy() const;
    void SetParserPolicy(const boost::intrusive_ptr<Proc::IPolicyEx>& policy);
    boost::intrusive_ptr<Proc::IPolicyEx> GetParserPolicy() const;

    CoreManager(const CoreManager&) = delete;
    CoreManager& operator=(const CoreManager&) = delete;

private:
    CoreManager();
    ~CoreManager();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Core
} // namespace Zelmar
