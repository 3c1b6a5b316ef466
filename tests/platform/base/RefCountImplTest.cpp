/*
 * Exercises an intrusive reference count through boost::intrusive_ptr. Tracked offers two
 * interfaces over one count and adds to a counter owned by the test when it is destroyed. The
 * tests compare that counter and GetRefCount after plain use, after copying on many threads and
 * after a last release that two threads race for. Plain serves to check what copying an object
 * does to its count.
 */
#include "base/RefCount/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Virtual inheritance here and in INamed gives an object with both interfaces a single
// IRefCountable, so pointers of either type change the same count.
class ICounted : public virtual Zelmar::IRefCountable {
public:
    virtual int Value() const = 0;
};

class INamed : public virtual Zelmar::IRefCountable {
public:
    virtual const char* Name() const = 0;
};

// Counts its destructions, so a test sees a double delete or a leak.
class Tracked : public Zelmar::RefCountImpl<ICounted, INamed> {
public:
    explicit Tracked(std::atomic<int>* destroyed)
        : m_destroyed(destroyed)
    {
    }
    int Value() const override { return 7; }
    const char* Name() const override { return "tracked"; }

protected:
    // Protected, so test code can neither delete a Tracked directly nor put one on the stack; it
    // ends through its last release.
    ~Tracked() override { ++*m_destroyed; }

private:
    // Not owned; the test's counter has to outlive the object.
    std::atomic<int>* m_destroyed;
};

TEST(RefCountImpl, DeletesWithTheLastReference)
{
    std::atomic<int> destroyed { 0 };
    auto* object = new Tracked(&destroyed);
    // A new object starts at 0, and the first intrusive_ptr takes it to 1.
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        // Pointers to const must be able to count as well, so both are declared that way.
        boost::intrusive_ptr<const ICounted> first(object);
        boost::intrusive_ptr<const INamed> second(object);
        EXPECT_EQ(object->GetRefCount(), 2);
        EXPECT_EQ(first->Value(), 7);
        EXPECT_STREQ(second->Name(), "tracked");
        first.reset();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountImpl, CountsExactlyAcrossThreads)
{
    std::atomic<int> destroyed { 0 };
    boost::intrusive_ptr<ICounted> shared(new Tracked(&destroyed));
    std::vector<std::thread> threads;
    // Eight threads make 20000 rounds of two copies, 320000 increments and as many decrements. A
    // lost update would leave a count other than 1 or delete the object early.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&shared]() {
            for (int i = 0; i < 20000; ++i) {
                boost::intrusive_ptr<ICounted> copy(shared);
                boost::intrusive_ptr<ICounted> another(copy);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    shared.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountImpl, LastReleaseOnAnotherThreadDeletesOnce)
{
    std::atomic<int> destroyed { 0 };
    for (int round = 0; round < 200; ++round) {
        boost::intrusive_ptr<ICounted> first(new Tracked(&destroyed));
        boost::intrusive_ptr<ICounted> second(first);
        // The second reference moves into the thread, so each thread drops one and either may be
        // the last. A single round seldom hits the tight timing, hence 200 of them, with exactly
        // one deletion expected per round.
        std::thread other([moved = std::move(second)]() mutable { moved.reset(); });
        first.reset();
        other.join();
    }
    EXPECT_EQ(destroyed, 200);
}

class Plain : public Zelmar::RefCountImpl<Zelmar::IRefCountable> { };

TEST(RefCountImpl, ACopyStartsWithoutReferences)
{
    boost::intrusive_ptr<Zelmar::IRefCountable> original(new Plain);
    boost::intrusive_ptr<Zelmar::IRefCountable> keep(original);
    // The source has two references at this point. Had the count been copied, the new object would
    // show 3 and its own pointer could never bring it to 0.
    boost::intrusive_ptr<Zelmar::IRefCountable> copy(new Plain(static_cast<const Plain&>(*original)));
    EXPECT_EQ(original->GetRefCount(), 2);
    EXPECT_EQ(copy->GetRefCount(), 1);
}

} // namespace
