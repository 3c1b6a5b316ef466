/*
 * Checks how a table of handlers is filled, called and emptied. Handlers go in under a version and
 * command name but come out by their own identifier, and a call yields an empty optional when no
 * handler ran. The later tests cover removal during a running call and calls after closing.
 */
#include "ipc/IpcInvoker/InvokerStorage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

using namespace Zelmar::UniqueIPC;

namespace {

const ApiVersion Version(1, 0, 0, 0);

TEST(InvokerStorage, KeysOrderByVersionThenNameBytewise)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_TRUE((InvokerKey { ApiVersion(1, 0, 0, 0), "Z" } < InvokerKey { ApiVersion(1, 0, 0, 1), "A" }));
    EXPECT_TRUE((InvokerKey { Version, "OnAdd" } < InvokerKey { Version, "OnAddFiles" }));
    // Bytewise order puts capitals first: 'Z' is 90 and 'a' is 97.
    EXPECT_TRUE((InvokerKey { Version, "OnZ" } < InvokerKey { Version, "Ona" }));
    EXPECT_FALSE((InvokerKey { Version, "OnAdd" } < InvokerKey { Version, "OnAdd" }));
}

TEST(InvokerStorage, EqualKeysAreKeptAndTheFirstAnswers)
{
    InvokerStorage storage;
    storage.Insert({ Version, "Cmd" }, std::make_shared<Invoker>("first", [](const Arguments&) { return true; }));
    storage.Insert({ Version, "Cmd" }, std::make_shared<Invoker>("second", [](const Arguments&) { return false; }));
    // Comparing with a filled optional tells a handler that returned false from no handler at all.
    EXPECT_EQ(storage.Call({ Version, "Cmd" }, {}), std::optional<bool>(true));
    ASSERT_TRUE(storage.Remove("first"));
    EXPECT_EQ(storage.Call({ Version, "Cmd" }, {}), std::optional<bool>(false));
    EXPECT_FALSE(storage.Remove("first"));
    EXPECT_FALSE(storage.Call({ ApiVersion(1, 0, 0, 1), "Cmd" }, {}).has_value());
}

TEST(InvokerStorage, IdentifiersAreUnique)
{
    InvokerStorage storage;
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(seen.insert(storage.generateUUID()).second);
    }
}

TEST(InvokerStorage, RemoveWaitsForTheRunningCallSoItsObjectMayGo)
{
    InvokerStorage storage;
    std::promise<void> entered;
    std::atomic<bool> release { false };
    std::atomic<bool> finished { false };
    storage.Insert({ Version, "Slow" }, std::make_shared<Invoker>("slow", [&](const Arguments&) {
        // A promise can be set only once, so this handler must run a single time.
        entered.set_value();
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        finished = true;
        return true;
    }));
    std::thread caller([&] { storage.Call({ Version, "Slow" }, {}); });
    entered.get_future().wait();
    // Remove blocks the test's own thread, so another thread has to let the handler go. The 50 ms
    // give Remove time to start waiting.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    EXPECT_TRUE(storage.Remove("slow"));
    EXPECT_TRUE(finished) << "Remove returned while the handler still ran";
    caller.join();
    releaser.join();
    EXPECT_FALSE(storage.Call({ Version, "Slow" }, {}).has_value());
}

TEST(InvokerStorage, NothingIsCalledOnceClosed)
{
    InvokerStorage storage;
    int calls = 0;
    // Counts the call and returns true in one expression.
    storage.Insert({ Version, "Cmd" }, std::make_shared<Invoker>("id", [&](const Arguments&) { return ++calls > 0; }));
    storage.Close();
    EXPECT_TRUE(storage.IsClosed());
    EXPECT_FALSE(storage.Call({ Version, "Cmd" }, {}).has_value());
    EXPECT_EQ(calls, 0);
}

} // namespace
