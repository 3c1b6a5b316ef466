/*
 * Checks how an application context stores services and tells observers about them. The tests set
 * hardware-info and lifetime services, read them back through getters and the element list, and
 * compare the strings that observers append to a log owned by the test. Observers in one test
 * share that log, so its order shows the order of notification. They are registered by raw pointer
 * and unregistered before they go out of scope.
 */
#include "app/AppFramework/ApplicationContext.h"
#include "app/AppFramework/LifetimeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zelmar::App;

namespace {

class FixedHardwareInfo : public IHardwareInfo {
public:
    explicit FixedHardwareInfo(std::string id) : m_id(std::move(id)) {}
    std::string GetHardwareId() const override { return m_id; }

private:
    std::string m_id;
};

class Context : public ITopManager {
};

// Records every hardware-info and lifetime change it is told of, in order.
class RecordingObserver : public TApplicationContextObservers {
public:
    RecordingObserver(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

// The service list macro applies this to each of its entries, giving an empty override per
// interface, so a subclass replaces just the overload it wants to log.
#define IGNORE_SERVICE(Name, Interface) \
    void OnServiceChanged(const std::shared_ptr<Interface>&, const std::shared_ptr<Interface>&) override {}
    ZELMAR_APP_CONTEXT_SERVICES(IGNORE_SERVICE)
#undef IGNORE_SERVICE

private:
    // Held by reference, so the log must be declared before the observers and outlive them.
    std::vector<std::string>& m_log;
    std::string m_name;

    friend class HardwareRecordingObserver;
};

class HardwareRecordingObserver : public RecordingObserver {
public:
    using RecordingObserver::RecordingObserver;
    // Writes name:new<previous with "-" for null, so replacing a by b gives "first:b<a" and
    // clearing b gives "first:-<b".
    void OnServiceChanged(const std::shared_ptr<IHardwareInfo>& value, const std::shared_ptr<IHardwareInfo>& previous) override
    {
        m_log.push_back(m_name + ":" + (value ? value->GetHardwareId() : "-") + "<" + (previous ? previous->GetHardwareId() : "-"));
    }
};

size_t CountElements(const Context& context)
{
    return context.GetServices().size();
}

} // namespace

TEST(ApplicationContext, UnsetServiceIsEmpty)
{
    Context context;
    EXPECT_EQ(context.GetHardwareInfo(), nullptr);
    EXPECT_EQ(context.GetLifetimeManager(), nullptr);
    EXPECT_EQ(Context::FindLinksManager(context.GetServices()), nullptr);
}

TEST(ApplicationContext, SetNotifiesObserversInOrderWithNewAndPreviousOnlyOnChange)
{
    Context context;
    std::vector<std::string> log;
    HardwareRecordingObserver first(log, "first");
    HardwareRecordingObserver second(log, "second");
    context.RegisterContextObserver(&first);
    context.RegisterContextObserver(&second);

    auto a = std::make_shared<FixedHardwareInfo>("a");
    auto b = std::make_shared<FixedHardwareInfo>("b");
    // Null over nothing is no change, so the expected log starts with a.
    context.SetHardwareInfo(nullptr); // nothing held, nothing set
    context.SetHardwareInfo(a);
    context.SetHardwareInfo(a); // the same object again
    context.SetHardwareInfo(b);
    context.SetHardwareInfo(nullptr);

    EXPECT_EQ(log, (std::vector<std::string> {"first:a<-", "second:a<-", "first:b<a", "second:b<a", "first:-<b", "second:-<b"}));
    EXPECT_EQ(context.GetHardwareInfo(), nullptr);
    EXPECT_EQ(CountElements(context), 1u) << "an empty value over a held one still takes its element";
    context.UnregisterContextObserver(&first);
    context.UnregisterContextObserver(&second);
}

TEST(ApplicationContext, ReplacedServiceMovesToTheEndWithOneElementPerInterface)
{
    Context context;
    auto lifetime = std::make_shared<LifetimeManager>();
    context.SetHardwareInfo(std::make_shared<FixedHardwareInfo>("a"));
    context.SetLifetimeManager(lifetime);
    context.SetHardwareInfo(std::make_shared<FixedHardwareInfo>("b"));

    // Asserted, not expected, because back() below needs a non-empty list.
    ASSERT_EQ(CountElements(context), 2u);
    // The list was hardware, lifetime; setting hardware again leaves lifetime, hardware. The
    // element is typed by the interface pointer, not by FixedHardwareInfo.
    EXPECT_EQ(context.GetServices().back().type(), typeid(std::shared_ptr<IHardwareInfo>));
    EXPECT_EQ(context.GetHardwareInfo()->GetHardwareId(), "b");
    EXPECT_EQ(context.GetLifetimeManager(), lifetime);
}

TEST(ApplicationContext, LateObserverIsNotToldOfEarlierServices)
{
    Context context;
    context.SetHardwareInfo(std::make_shared<FixedHardwareInfo>("a"));
    std::vector<std::string> log;
    HardwareRecordingObserver late(log, "late");
    context.RegisterContextObserver(&late);
    // Registering does not replay services that are already set.
    EXPECT_TRUE(log.empty());
    context.UnregisterContextObserver(&late);
}
