/*
 * Runs the life cycle of the processing core through the states Idle, Initializing and
 * Initialized, which Impl keeps with its shared objects under one mutex. Initialize starts a
 * thread for Run, which reads the codec entries, may start a second thread that probes the
 * hardware, publishes the factory and new policies, and then runs the queued callbacks.
 * WaitUntilInitialized sleeps on stateChanged until Run gets that far, and throws if a failure was
 * stored. Uninitialize joins the threads before it drops the shared objects and goes back to Idle,
 * from where Initialize can start again.
 */
#include "media/ProcessingCore/CoreManager.h"

#include "base/Exception/Exception.h"
#include "media/ProcessingCore/CodecFactory.h"
#include "media/ProcessingCore/LibavLogRouter.h"
#include "media/ProcessingPolicy/PolicyDefault.h"
#include "media/ProcessingSetup/CoreManagerOptions.h"

#include <glog/logging.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Zelmar {
namespace Core {

namespace {

// Limits one call of WaitUntilInitialized, counted from that call. Running out stops neither
// thread and leaves the state alone, so a later wait can still succeed.
constexpr auto InitializationLimit = std::chrono::seconds(60);

// Collects the values of one option of one module. A missing module or option gives an empty set,
// and empty or repeated values vanish: "a", "", "a" becomes {"a"}.
std::set<std::string> OptionSet(const ModuleOptions& options, const std::string& module, const std::string& option)
{
    std::set<std::string> values;
    const auto moduleOptions = options.find(module);
    if (moduleOptions == options.end()) {
        return values;
    }
    const auto found = moduleOptions->second.find(option);
    if (found == moduleOptions->second.end()) {
        return values;
    }
    for (const std::string& value : found->second) {
        if (!value.empty()) {
            values.insert(value);
        }
    }
    return values;
}

} // namespace

const std::string CoreManager::MESSAGE_DOMAIN = "ProcessingCore";

// The mutex is released before callbacks run and before threads are joined, because both may need
// it themselves.
struct CoreManager::Impl {
    enum class State { Idle, Initializing, Initialized };

    mutable std::mutex mutex;
    std::condition_variable stateChanged;
    State state = State::Idle;
    // Diagnostic text of the last Run; empty means it succeeded. The state alone does not tell,
    // since it becomes Initialized in both cases.
    std::string failure;
    // Filled by Initialize and emptied by Run. Entries may be empty functions, so they are tested
    // before the call.
    std::vector<std::function<void()>> pendingDone;
    // The done callbacks are running: a waiter is let go only after them, so what they set up is
    // there when WaitUntilInitialized returns.
    bool runningDone = false;
    std::thread initializer;
    std::thread probe;
    boost::intrusive_ptr<Proc::ICodecFactory> codecFactory;
    boost::intrusive_ptr<Proc::IPolicyEx> encoderPolicy;
    boost::intrusive_ptr<Proc::IPolicyEx> decoderPolicy;
    boost::intrusive_ptr<Proc::IPolicyEx> muxerPolicy;
    boost::intrusive_ptr<Proc::IPolicyEx> parserPolicy;
    boost::intrusive_ptr<Tracking::CoreTracker> tracker;

    void Run(const ModuleOptions& options, bool skipHardwareProbe);
    void JoinThreads();
};

// Body of the initialiser thread. An exception while the codecs are read or the factory is built
// is turned into text here, since one that left the thread function would end the process.
void CoreManager::Impl::Run(const ModuleOptions& options, bool skipHardwareProbe)
{
    std::string error;
    boost::intrusive_ptr<Proc::ICodecFactory> factory;
    try {
        Proc::LibavLogRouter::Install();
        const std::set<std::string> disabled = OptionSet(
            options, Proc::CoreManagerOptions::MODULE_PLUGIN_LOADER, Proc::CoreManagerOptions::OPT_DISABLED_PLUGINS);
        const std::set<std::string> blackList = OptionSet(
            options, Proc::CoreManagerOptions::MODULE_CODEC_FACTORY, Proc::CoreManagerOptions::OPT_BLACK_LISTED_CODECS);
        for (const std::string& name : disabled) {
            LOG(INFO) << "Processing module disabled: " << name;
        }
        for (const std::string& name : blackList) {
            LOG(INFO) << "Codec black-listed: " << name;
        }
        std::vector<Proc::CodecEntry> entries = Proc::CodecFactory::ReadLibavcodec(blackList, disabled);
        Proc::CodecFactory::WorkingHardware working;
        if (!skipHardwareProbe) {
            // The future is handed to the factory at once and the probe fulfils the promise later,
            // so the core gets ready without waiting for the devices.
            auto promise = std::make_shared<std::promise<std::set<std::string>>>();
            working = promise->get_future().share();
            // JoinThreads swaps this member out under the same mutex.
            std::lock_guard<std::mutex> lock(mutex);
            // The lambda takes its own copy of entries, which leaves the original free to be moved
            // into the factory below.
            probe = std::thread([promise, entries] {
                try {
                    promise->set_value(Proc::CodecFactory::ProbeHardware(entries));
                } catch (...) {
                    LOG(ERROR) << "Hardware probe failed: " << boost::current_exception_diagnostic_information();
                    // The promise has to be fulfilled on failure too, or queries waiting on the
                    // future would get a broken-promise exception. An empty set means that no
                    // hardware codec works.
                    promise->set_value({});
                }
            });
        }
        factory = new Proc::CodecFactory(std::move(entries), working);
    } catch (...) {
        error = boost::current_exception_diagnostic_information();
        LOG(ERROR) << "Processing core initialisation failed: " << error;
    }

    std::vector<std::function<void()>> done;
    {
        // Everything is published in one locked step, so whoever sees Initialized also sees the
        // factory, the policies and the failure. After a failure the factory is null, but the
        // state still advances so that waiters wake up and can report it. runningDone is set in
        // the same step, which leaves no gap for a waiter to slip through before the callbacks.
        std::lock_guard<std::mutex> lock(mutex);
        codecFactory = factory;
        encoderPolicy = Proc::PolicyDefault::CreateEncoderPolicy();
        decoderPolicy = Proc::PolicyDefault::CreateDecoderPolicy();
        muxerPolicy = Proc::PolicyDefault::CreateMuxerPolicy();
        parserPolicy = Proc::PolicyDefault::CreateParserPolicy();
        failure = error;
        state = State::Initialized;
        done.swap(pendingDone);
        runningDone = true;
    }
    // Runs without the lock, so a callback may call methods such as GetCodecFactory or
    // IsInitialized, which take the non-recursive mutex.
    for (const auto& function : done) {
        if (function) {
            function();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        runningDone = false;
    }
    // Notified only here because the wait condition stays false for other threads until
    // runningDone is cleared.
    stateChanged.notify_all();
}

// Takes each thread out of its member under the lock and joins it outside, since Run needs the
// mutex to finish. Calling it with no threads running does nothing.
void CoreManager::Impl::JoinThreads()
{
    std::thread initializerThread;
    std::thread probeThread;
    {
        std::lock_guard<std::mutex> lock(mutex);
        initializerThread.swap(initializer);
    }
    // A completion function that uninitialises runs on the initialiser thread itself.
    if (initializerThread.joinable()) {
        if (initializerThread.get_id() == std::this_thread::get_id()) {
            // A thread that joins itself would get a deadlock error.
            initializerThread.detach();
        } else {
            initializerThread.join();
        }
    }
    {
        // The probe is fetched only now because Run may assign it at any time until the
        // initialiser has ended.
        std::lock_guard<std::mutex> lock(mutex);
        probeThread.swap(probe);
    }
    if (probeThread.joinable()) {
        probeThread.join();
    }
}

CoreManager& CoreManager::Instance()
{
    static CoreManager manager;
    return manager;
}

CoreManager::CoreManager()
    : m_impl(std::make_unique<Impl>())
{
}

// Destroying a std::thread that is still joinable would terminate the process.
CoreManager::~CoreManager()
{
    m_impl->JoinThreads();
}

void CoreManager::Initialize(std::function<void()> done, const ModuleOptions& options,
    boost::intrusive_ptr<Tracking::CoreTracker> tracker, bool skipHardwareProbe)
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (m_impl->state != Impl::State::Idle) {
        LOG(WARNING) << "The processing core is already initialised";
        if (m_impl->state == Impl::State::Initializing) {
            m_impl->pendingDone.push_back(std::move(done));
            return;
        }
        // Already initialised: done runs right here on the caller's thread, with the lock released
        // so that it can use the core.
        lock.unlock();
        if (done) {
            done();
        }
        return;
    }
    m_impl->state = Impl::State::Initializing;
    m_impl->failure.clear();
    m_impl->tracker = std::move(tracker);
    m_impl->pendingDone.push_back(std::move(done));
    // The thread takes the lock for the probe thread only after this function releases it.
    m_impl->initializer
        = std::thread([impl = m_impl.get(), options, skipHardwareProbe] { impl->Run(options, skipHardwareProbe); });
}

// The limit also covers the callbacks, as they must end before another thread is let through.
void CoreManager::WaitUntilInitialized()
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (m_impl->state == Impl::State::Idle) {
        ZELMAR_THROW(Exception("The processing core is not being initialised"));
    }
    if (!m_impl->stateChanged.wait_for(
            lock, InitializationLimit, [&] {
                // A done callback that waits itself must not wait for its own end.
                return m_impl->state == Impl::State::Initialized
                    && (!m_impl->runningDone || std::this_thread::get_id() == m_impl->initializer.get_id());
            })) {
        ZELMAR_THROW(Exception("The processing core did not get ready in time"));
    }
    if (!m_impl->failure.empty()) {
        ZELMAR_THROW(Exception("The processing core could not be initialised: " + m_impl->failure));
    }
}

bool CoreManager::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->state == Impl::State::Initialized;
}

// Joining comes before locking, because Run could not finish while this thread held the mutex. In
// the Idle state nothing is reset and the log callback stays as it is.
void CoreManager::Uninitialize()
{
    m_impl->JoinThreads();
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->state == Impl::State::Idle) {
            return;
        }
        m_impl->codecFactory.reset();
        m_impl->encoderPolicy.reset();
        m_impl->decoderPolicy.reset();
        m_impl->muxerPolicy.reset();
        m_impl->parserPolicy.reset();
        m_impl->tracker.reset();
        m_impl->failure.clear();
        m_impl->state = Impl::State::Idle;
    }
    Proc::LibavLogRouter::Uninstall();
}

// The pointer is copied under the lock and holds its own reference, so the factory outlives a
// later Uninitialize for as long as the caller keeps it.
boost::intrusive_ptr<Proc::ICodecFactory> CoreManager::GetCodecFactory() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->codecFactory;
}

// Generates a locked setter and getter for one policy member. Run replaces the policies with
// defaults and Uninitialize drops them, so a policy has to be set after the core is ready, and
// again after each restart.
#define ZELMAR_CORE_POLICY_ACCESSORS(Name, member)                                                                     \
    void CoreManager::Set##Name##Policy(const boost::intrusive_ptr<Proc::IPolicyEx>& policy)                           \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(m_impl->mutex);                                                               \
        m_impl->member = policy;                                                                                       \
    }                                                                                                                  \
    boost::intrusive_ptr<Proc::IPolicyEx> CoreManager::Get##Name##Policy() const                                       \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(m_impl->mutex);                                                               \
        return m_impl->member;                                                                                         \
    }

ZELMAR_CORE_POLICY_ACCESSORS(Encoder, encoderPolicy)
ZELMAR_CORE_POLICY_ACCESSORS(Decoder, decoderPolicy)
ZELMAR_CORE_POLICY_ACCESSORS(Muxer, muxerPolicy)
ZELMAR_CORE_POLICY_ACCESSORS(Parser, parserPolicy)

#undef ZELMAR_CORE_POLICY_ACCESSORS

} // namespace Core
} // namespace Zelmar
