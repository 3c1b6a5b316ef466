/*
 * Checks a dependency injection container from registration to resolution. A ContainerBuilder
 * collects types, ready instances and factories; build() turns them into a container, and
 * resolve<T>() returns a shared pointer after resolving the constructor's arguments by type. The
 * Sample types supply the shapes needed: two interfaces on one class, nested dependencies, a cycle
 * and a slow constructor. Failures are checked by exception type and, for several of them, by
 * exact text.
 */
#include "di/Hypodermic/Hypodermic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Sample {

struct ILogger {
    virtual ~ILogger() = default;
    virtual std::string Name() const = 0;
};

struct IClock {
    virtual ~IClock() = default;
};

struct Logger : ILogger {
    std::string Name() const override { return "logger"; }
};

// Two bases, the second at an offset, so a wrong cast would show.
struct Clock : IClock, ILogger {
    std::string Name() const override { return "clock"; }
};

// Takes one dependency by value and the other by const reference, so the container has to match
// both forms of parameter.
struct Service {
    Service(std::shared_ptr<ILogger> logger, const std::shared_ptr<IClock>& clock)
        : logger(std::move(logger))
        , clock(clock)
    {
    }
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<IClock> clock;
};

struct Application {
    // The constructor with the most resolvable arguments is chosen.
    Application() = default;
    explicit Application(std::shared_ptr<Service> service)
        : service(std::move(service))
    {
    }
    // Stays null if the default constructor ran, which is how a test can tell the two constructors
    // apart.
    std::shared_ptr<Service> service;
};

// The count is static and carries over between tests, so a test compares it with a reading taken
// beforehand.
struct Counted {
    static std::atomic<int> made;
    Counted() { ++made; }
};
std::atomic<int> Counted::made { 0 };

struct SlowSingle {
    static std::atomic<int> made;
    SlowSingle()
    {
        ++made;
        // The pause keeps the first construction open long enough for other threads to ask for the
        // same object.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};
std::atomic<int> SlowSingle::made { 0 };

// Egg and Chicken need each other, so neither can be built. The forward declaration is enough
// because Egg takes just a shared_ptr.
struct Chicken;
struct Egg {
    explicit Egg(std::shared_ptr<Chicken>) { }
};
struct Chicken {
    explicit Chicken(std::shared_ptr<Egg>) { }
};

struct SelfNeeding {
    explicit SelfNeeding(std::shared_ptr<ILogger>) { }
};

} // namespace Sample

using namespace Sample;
using Hypodermic::ContainerBuilder;

TEST(Container, TypeOfferedAsInterfaceAndSelf)
{
    ContainerBuilder builder;
    builder.registerType<Clock>().as<ILogger>().as<IClock>().asSelf().singleInstance();
    const auto container = builder.build();

    const auto clock = container->resolve<Clock>();
    const auto logger = container->resolve<ILogger>();
    const auto asClock = container->resolve<IClock>();
    ASSERT_TRUE(clock);
    // The two bases lie at different addresses inside Clock, so each pointer is compared with the
    // cast of the same object. This shows both that one instance is shared and that it was
    // converted properly.
    EXPECT_EQ(logger.get(), static_cast<ILogger*>(clock.get()));
    EXPECT_EQ(asClock.get(), static_cast<IClock*>(clock.get()));
    EXPECT_EQ(logger->Name(), "clock");
}

TEST(Container, WithoutAsTheTypeIsOfferedAsItselfOnly)
{
    ContainerBuilder builder;
    builder.registerType<Logger>();
    const auto container = builder.build();
    EXPECT_TRUE(container->resolve<Logger>());
    // Deriving from ILogger does not offer the type under that interface; as<ILogger>() has to say
    // so.
    EXPECT_THROW(container->resolve<ILogger>(), Hypodermic::DependencyActivationException);
}

TEST(Container, ConstructorArgumentsAreResolvedByType)
{
    ContainerBuilder builder;
    builder.registerType<Logger>().as<ILogger>().singleInstance();
    builder.registerType<Clock>().as<IClock>();
    builder.registerType<Service>();
    builder.registerType<Application>();
    const auto container = builder.build();

    const auto application = container->resolve<Application>();
    ASSERT_TRUE(application->service);
    // The logger is a single instance, so the one injected two levels down is the one resolved
    // directly. The clock below is not, so a second resolve gives a different object.
    EXPECT_EQ(application->service->logger, container->resolve<ILogger>());
    EXPECT_EQ(application->service->logger->Name(), "logger");
    ASSERT_TRUE(application->service->clock);
    EXPECT_NE(application->service->clock, container->resolve<IClock>()) << "not a single instance";
}

TEST(Container, SingleInstanceIsSharedPerRequestIsNew)
{
    ContainerBuilder builder;
    builder.registerType<Logger>().as<ILogger>().singleInstance();
    builder.registerType<Counted>();
    const auto container = builder.build();
    EXPECT_EQ(container->resolve<ILogger>(), container->resolve<ILogger>());
    const int before = Counted::made;
    EXPECT_NE(container->resolve<Counted>(), container->resolve<Counted>());
    // Both results are alive during the comparison, so different addresses mean two objects, and
    // the count confirms two constructions.
    EXPECT_EQ(Counted::made, before + 2);

    // Another container from the same builder has its own single instances.
    EXPECT_NE(builder.build()->resolve<ILogger>(), container->resolve<ILogger>());
}

TEST(Container, InstancesAndFactories)
{
    const auto given = std::make_shared<Logger>();
    ContainerBuilder builder;
    builder.registerInstance(given).as<ILogger>();
    int calls = 0;
    // The factory gets a context through which it can resolve what it needs itself. It captures
    // calls by reference, so the variable must outlive the container's use of it.
    builder.registerInstanceFactory([&calls](Hypodermic::ComponentContext& context) {
        ++calls;
        return std::make_shared<Service>(context.resolve<ILogger>(), nullptr);
    });
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) { return std::shared_ptr<IClock>(); });
    const auto container = builder.build();

    EXPECT_EQ(container->resolve<ILogger>(), given);
    const auto first = container->resolve<Service>();
    const auto second = container->resolve<Service>();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->logger, given);
    // The factory runs for each resolve, as it was not marked as a single instance.
    EXPECT_EQ(calls, 2);
    // A factory may give nothing; that is not an error.
    EXPECT_EQ(container->resolve<IClock>(), nullptr);
}

TEST(Container, LaterRegistrationOfATypeWins)
{
    ContainerBuilder builder;
    builder.registerType<Logger>().as<ILogger>();
    builder.registerType<Clock>().as<ILogger>();
    // Both types are offered as ILogger, and the one registered second answers.
    EXPECT_EQ(builder.build()->resolve<ILogger>()->Name(), "clock");
}

TEST(Container, UnregisteredTypeNamesItInTheError)
{
    ContainerBuilder builder;
    builder.registerType<SelfNeeding>();
    const auto container = builder.build();
    try {
        container->resolve<IClock>();
        FAIL() << "no error";
    } catch (const Hypodermic::DependencyActivationException& e) {
        EXPECT_STREQ(e.what(), "Unable to resolve Sample::IClock");
    }
    // A missing dependency is named as such.
    try {
        container->resolve<SelfNeeding>();
        FAIL() << "no error";
    } catch (const Hypodermic::DependencyActivationException& e) {
        // The text names the type that is missing, ILogger, and not SelfNeeding, which was asked
        // for.
        EXPECT_STREQ(e.what(), "Unable to resolve Sample::ILogger");
    }
}

TEST(Container, DependencyCycleIsReportedNotRecursed)
{
    ContainerBuilder builder;
    builder.registerType<Egg>();
    builder.registerType<Chicken>().singleInstance();
    // This factory asks for the very type it provides, so the cycle runs through user code and
    // shows up just when the factory is called.
    builder.registerInstanceFactory(
        [](Hypodermic::ComponentContext& context) { return std::shared_ptr<ILogger>(context.resolve<ILogger>()); });
    const auto container = builder.build();
    try {
        container->resolve<Egg>();
        FAIL() << "no error";
    } catch (const Hypodermic::CircularDependencyException& e) {
        // The chain starts with the type asked for and ends where a type comes up again, so the
        // whole loop can be read from the message.
        EXPECT_STREQ(e.what(), "Circular dependency: Sample::Egg -> Sample::Chicken -> Sample::Egg");
    }
    EXPECT_THROW(container->resolve<ILogger>(), Hypodermic::CircularDependencyException);
    // The failed single instance is not kept; the container is still usable.
    EXPECT_THROW(container->resolve<Chicken>(), Hypodermic::CircularDependencyException);
}

TEST(Container, SingleInstanceIsMadeOnceUnderConcurrentResolution)
{
    ContainerBuilder builder;
    builder.registerType<SlowSingle>().singleInstance();
    const auto container = builder.build();
    const int before = SlowSingle::made;
    // Sized up front so that each thread writes to its own element and the vector never moves; no
    // lock is needed.
    std::vector<std::shared_ptr<SlowSingle>> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([&, i]() { results[i] = container->resolve<SlowSingle>(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Eight threads asked at about the same time, but the constructor ran once; the others must
    // have received the finished object, as the loop below confirms.
    EXPECT_EQ(SlowSingle::made, before + 1);
    for (const auto& result : results) {
        EXPECT_EQ(result, results.front());
    }
}
