#pragma once

#include "app/UsbDevices/UsbBackend.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace Zelmar::Usb {

// Tells when USB devices come or go. Where libusb reports arrivals and removals itself they are
// used; elsewhere the bus is listed on a timer and compared with the last listing. Plugging in
// one phone gives a burst of reports (the device, then its modes), so the first report is told
// at once and further ones are held back for the debounce interval; when the interval ends and
// the bus differs from what it was when last told, that is told once more. Without USB access
// the watcher stays quiet. GUI thread; the backend's reports are forwarded to it.
class UsbDeviceWatcher : public QObject {
    Q_OBJECT
public:
    enum class Mode { Off, Hotplug, Polling };

    static constexpr int DebounceIntervalMs = 3000;
    static constexpr int PollIntervalMs = 2000;

    explicit UsbDeviceWatcher(std::shared_ptr<IUsbBackend> backend, QObject* parent = nullptr);
    ~UsbDeviceWatcher() override;

    // Hot-plug reports where the backend has them, else the timer; Off without USB access.
    void Start();
    void Stop();
    Mode GetMode() const { return m_mode; }
    void SetIntervals(int debounceMs, int pollMs);

signals:
    // The set of connected devices changed, after the debounce.
    void DevicesChanged();

private slots:
    void OnDeviceReport();

private:
    void Poll();
    void OnDebounceEnded();
    std::vector<UsbDeviceIds> CurrentDevices();

    std::shared_ptr<IUsbBackend> m_backend;
    Mode m_mode = Mode::Off;
    bool m_opened = false;
    QTimer m_pollTimer;
    QTimer m_debounceTimer;
    bool m_reportHeldBack = false;
    // The bus as it was last told, and as the timer last saw it.
    std::vector<UsbDeviceIds> m_told;
    std::vector<UsbDeviceIds> m_polled;
};

} // namespace Zelmar::Usb
