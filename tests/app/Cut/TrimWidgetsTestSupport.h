#pragma once

// Shared by the tests of the trim window's widgets.

#include "Utils/HotkeyManagerInstance.h"
#include "ui/Hotkey/HotkeyManager.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace TrimWidgetsSupport {

// A shown, active window holding one widget under test, with the shared hotkey manager alive.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        hotkeys = GetHotkeyManager();
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        window->resize(800, 200);
    }

    void Show()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::shared_ptr<Zelmar::App::HotkeyManager> hotkeys;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
};

// A key press and the control it should reach.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int expected;
};

} // namespace TrimWidgetsSupport
} // namespace Ostrel
} // namespace Zelmar
