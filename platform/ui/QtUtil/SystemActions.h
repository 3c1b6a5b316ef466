#pragma once

#include "base/FilePath/ioPath.h"

#include <QStringList>

#include <functional>
#include <vector>

class QDBusConnection;

namespace Zelmar::Util {

// Opens folder in the desktop's file manager with files (absolute, or relative to folder)
// selected. Without files, or when no file manager answers on the session bus, the folder is
// opened through QDesktopServices. Nothing is ever run through a shell.
void ExploreFile(const ioPath& folder, const std::vector<ioPath>& files);
// Opens the folder holding path with path selected.
void ExploreFile(const ioPath& path);

// Ask logind to power the machine off or to hibernate it; false when the system bus is not
// there or logind refuses (no permission, not supported).
bool TurnOffSystem();
bool HibernateSystem();
// Asks logind, without waiting, whether this session may power off or hibernate without a
// password; answer runs later on the calling thread's loop, false without a system bus.
void QueryCanTurnOffSystem(std::function<void(bool)> answer);
void QueryCanHibernateSystem(std::function<void(bool)> answer);

namespace Details {

// What the functions above do, on a given bus.
void ExploreFileOn(const QDBusConnection& sessionBus, const QString& folder, const QStringList& files);
bool CallLoginManager(const QDBusConnection& systemBus, const QString& method);
// method is "CanPowerOff" or "CanHibernate"; only "yes" counts.
void QueryLoginManager(const QDBusConnection& systemBus, const QString& method, std::function<void(bool)> answer);

} // namespace Details

} // namespace Zelmar::Util
