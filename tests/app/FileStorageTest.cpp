#include "IPC/FileStorageHolder.h"
#include "IPC/FileStorageStub.h"
#include "support/FreshProcess.h"

#include <gmock/gmock.h>

using namespace Zelmar::Ostrel;

namespace {

class MockObserver : public IFileStorageObserver {
public:
    MOCK_METHOD(void, OnAddFiles, (const std::vector<Zelmar::ioPath>&), (override));
};

TEST(FileStorageStub, HoldsNothingIgnoresRequestsAndNeverCallsItsObservers)
{
    FileStorageStub stub;
    ::testing::StrictMock<MockObserver> observer;
    stub.AddObserver(&observer);

    stub.AddFiles({ Zelmar::ioPath("/tmp/a.mp4"), Zelmar::ioPath("/tmp/b.mp4") });
    stub.RequestImport();
    EXPECT_FALSE(stub.HasFiles());

    stub.RemoveObserver(&observer);
    stub.RemoveObserver(&observer);
}

// The whole life of the process-wide holder, in a process of its own: Reset cannot be undone,
// and the holder of this process is the other tests'.
TEST(FileStorageHolderDeathTest, StubUntilResetAndCreateProxyWithoutIpcKeepsIt)
{
    Zelmar::Test::ExpectInFreshProcess([] {
        FileStorageHolder& holder = FileStorageHolder::Instance();
        EXPECT_EQ(&FileStorageHolder::Instance(), &holder);

        const std::shared_ptr<IFileStorage> stub = holder.GetStorage();
        ASSERT_NE(std::dynamic_pointer_cast<FileStorageStub>(stub), nullptr);
        EXPECT_EQ(holder.GetStorage(), stub);
        EXPECT_FALSE(stub->HasFiles());

        holder.CreateProxy(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(holder.GetStorage(), stub);
        holder.CreateProxy(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(holder.GetStorage(), stub);

        holder.Reset();
        EXPECT_EQ(holder.GetStorage(), nullptr);
        holder.Reset();
        EXPECT_EQ(holder.GetStorage(), nullptr);
        // A user that copied the pointer before Reset still has a working storage.
        EXPECT_FALSE(stub->HasFiles());
    });
}

} // namespace
