#pragma once

#include <QObject>

namespace Zelmar::App {

// A command target made by code rather than found in a form: the hotkey manager emits
// triggered() when the command's keys are pressed.
class HotkeyListener : public QObject {
    Q_OBJECT
public:
    explicit HotkeyListener(QObject* parent = nullptr);
    ~HotkeyListener() override;

signals:
    void triggered();
};

} // namespace Zelmar::App
