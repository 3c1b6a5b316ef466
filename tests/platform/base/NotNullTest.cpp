/*
 * Checks a pointer wrapper that refuses null when constructed and otherwise gives access like the
 * pointer it holds, including conversion from derived to base.
 */
#include "base/Exception/NotNull.h"

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Base {
    virtual ~Base() = default;
    int value = 3;
};
struct Derived : Base { };

// Takes the pointer by value and moves it on, so the move-only unique_ptr works as well.
template <class Pointer> void ExpectNullRejected(Pointer pointer)
{
    try {
        Zelmar::NotNull<Pointer> guarded(std::move(pointer));
        FAIL() << "a null pointer was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "NotNull can not initialized by null");
        // std::logic_error and boost::exception are unrelated types, so only a dynamic cast can
        // cross from one to the other within the thrown object.
        const auto* boostError = dynamic_cast<const boost::exception*>(&e);
        ASSERT_NE(boostError, nullptr);
        EXPECT_NE(boost::get_error_info<Zelmar::TagCallStack>(*boostError), nullptr);
    }
}

TEST(NotNull, RejectsNullRawAndSmartPointers)
{
    ExpectNullRejected<Base*>(nullptr);
    ExpectNullRejected(std::shared_ptr<Base>());
    ExpectNullRejected(std::unique_ptr<Base>());
}

TEST(NotNull, GivesAccessToThePointee)
{
    auto shared = std::make_shared<Derived>();
    Zelmar::NotNull<std::shared_ptr<Derived>> guarded(shared);
    EXPECT_EQ(guarded->value, 3);
    EXPECT_EQ((*guarded).value, 3);
    EXPECT_EQ(guarded.get(), shared);

    // Derived to base keeps the same object, and the check is not repeated.
    Zelmar::NotNull<std::shared_ptr<Base>> base(guarded);
    EXPECT_EQ(base.get().get(), shared.get());
    const std::shared_ptr<Base>& plain = base;
    // The three owners are shared, guarded and base. The reference must bind to the pointer inside
    // base; a converted copy would make the count 4.
    EXPECT_EQ(plain.use_count(), 3);

    Derived object;
    Zelmar::NotNull<Derived*> raw(&object);
    Zelmar::NotNull<Base*> rawBase(raw);
    EXPECT_EQ(rawBase->value, 3);
    EXPECT_TRUE(rawBase == Zelmar::NotNull<Base*>(&object));
}

} // namespace
