/*
 * Checks that callers of GetHotkeyManager share one manager, which lives as long as somebody holds
 * it and is made anew afterwards.
 */
#include "Utils/HotkeyManagerInstance.h"

#include "ui/Hotkey/HotkeyManager.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <future>

using Zelmar::Ostrel::GetHotkeyManager;

TEST(SharedHotkeyManager, HoldersShareOneManagerAndANewOneComesAfterTheLastLetGo)
{
    auto first = GetHotkeyManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetHotkeyManager(), first);
    // A weak pointer does not count as a holder, so it can show that the first reset really
    // destroyed the manager.
    std::weak_ptr<Zelmar::App::HotkeyManager> released = first;
    first.reset();
    EXPECT_TRUE(released.expired());
    auto second = GetHotkeyManager();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSequences("Convert").size(), 0u);
}

TEST(SharedHotkeyManager, NoWidgetOwnsItSoAWindowsDestructionLeavesItAlive)
{
    auto manager = GetHotkeyManager();
    EXPECT_EQ(manager->parent(), nullptr);
    {
        QWidget window;
        window.installEventFilter(manager.get());
        manager->InitHotkeysFromQWidget(&window);
    }
    EXPECT_EQ(GetHotkeyManager(), manager);
}

TEST(SharedHotkeyManager, TwoThreadsAskingAtOnceGetTheSameManager)
{
    auto held = GetHotkeyManager();
    // The thread returns a bare pointer after dropping its own share; held keeps the manager alive
    // for the comparison.
    auto other = std::async(std::launch::async, [] { return GetHotkeyManager().get(); });
    EXPECT_EQ(other.get(), held.get());
}
