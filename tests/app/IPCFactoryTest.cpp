/*
 * Checks the life of the process-wide IPC factory, partly through its log: a second Initialize
 * replaces the first instance, and without managers no controller appears. LogLines collects the
 * messages while it is in scope.
 */
#include "IPC/IPCFactory.h"

#include "app/AppRegistry/IApplicationRegistryProvider.h"

#include <glog/logging.h>
#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <vector>

using namespace Zelmar::Ostrel;
using ::testing::ElementsAre;

namespace {

class LogLines : public google::LogSink {
public:
    // The logging library keeps only the bare pointer, so the destructor has to remove the sink
    // before the object goes.
    LogLines() { google::AddLogSink(this); }
    ~LogLines() override { google::RemoveLogSink(this); }

    void send(google::LogSeverity severity, const char*, const char*, int, const struct ::tm*, const char* message,
        size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The message comes with a length and need not end in a zero, so the length limits the
        // copy.
        m_lines.push_back(std::string(google::GetLogSeverityName(severity)) + " " + std::string(message, length));
    }

    // Returns a copy made under the lock, as another thread may log while the caller reads.
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

std::shared_ptr<Zelmar::App::IApplicationRegistryProvider> MakeRegistryProvider()
{
    return Zelmar::App::CreateApplicationRegistryProvider(Zelmar::App::ParsingOptions {});
}

TEST(IPCFactory, FirstInitializeInstallsAFactoryAndASecondReplacesIt)
{
    LogLines log;
    IPCFactory::Initialize(MakeRegistryProvider());
    IPCFactory* first = IPCFactory::Instance();
    ASSERT_NE(first, nullptr);
    IPCFactory::Initialize(MakeRegistryProvider());
    // The first pointer is dangling by now and is not compared: a new factory could even have the
    // same address.
    EXPECT_NE(IPCFactory::Instance(), nullptr);

    const auto lines = log.Lines();
    // The second Initialize announces itself, then destroys the first factory.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
        ElementsAre("INFO Initializing IPCFactory", "INFO Destoying IPCFactory"));
}

TEST(IPCFactory, NoControllerIsMadeWithoutTransportAndResetIsHarmless)
{
    IPCFactory::Initialize(MakeRegistryProvider());
    IPCFactory* factory = IPCFactory::Instance();
    EXPECT_TRUE(factory->GetIPCController().expired());
    factory->CreateIPCController(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(factory->GetIPCController().expired());
    // Resetting with no controller present must leave the factory unchanged.
    factory->ResetIPCController();
    EXPECT_TRUE(factory->GetIPCController().expired());
}

} // namespace
