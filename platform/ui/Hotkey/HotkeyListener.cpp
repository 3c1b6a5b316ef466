/*
 * Holds just construction and destruction; the signal is emitted from outside.
 */
#include "ui/Hotkey/HotkeyListener.h"

namespace Zelmar::App {

HotkeyListener::HotkeyListener(QObject* parent)
    : QObject(parent)
{
}

HotkeyListener::~HotkeyListener() = default;

} // namespace Zelmar::App
