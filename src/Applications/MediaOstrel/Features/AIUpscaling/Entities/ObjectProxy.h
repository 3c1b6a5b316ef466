#pragma once

#include <QObject>

namespace Zelmar {
namespace Ostrel {
namespace Entities {

// Carries the request to enable or disable the editing controls from a feature's item editor to
// the main window's effect mediator, which knows the controls; neither side knows the other.
class ObjectProxy : public QObject {
    Q_OBJECT

public:
    // The one object of the process, made on first use and gone at process exit.
    static ObjectProxy* Instance();

signals:
    void ControlsEnableRequsted(bool enabled);

private:
    ObjectProxy() = default;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
