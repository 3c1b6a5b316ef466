/*
 * Turns raw bus reports into a limited number of DevicesChanged signals. Hot-plug reports and the
 * polling timer both end in OnDeviceReport, which signals at once or, while the debounce timer
 * runs, only notes that a report came. OnDebounceEnded then compares the bus with the last told
 * state.
 */
#include "app/UsbDevices/UsbDeviceWatcher.h"

#include <QMetaObject>

#include <algorithm>

#include <glog/logging.h>

namespace Zelmar::Usb {

UsbDeviceWatcher::UsbDeviceWatcher(std::shared_ptr<IUsbBackend> backend, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    m_pollTimer.setInterval(PollIntervalMs);
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(DebounceIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &UsbDeviceWatcher::Poll);
    connect(&m_debounceTimer, &QTimer::timeout, this, &UsbDeviceWatcher::OnDebounceEnded);
}

UsbDeviceWatcher::~UsbDeviceWatcher()
{
    Stop();
}

void UsbDeviceWatcher::SetIntervals(int debounceMs, int pollMs)
{
    m_debounceTimer.setInterval(debounceMs);
    m_pollTimer.setInterval(pollMs);
}

std::vector<UsbDeviceIds> UsbDeviceWatcher::CurrentDevices()
{
    std::vector<UsbDeviceIds> devices;
    if (m_backend && m_opened && m_backend->ListDevices(devices)) {
        // Sorted, so that the same devices listed in another order compare equal. A failed listing
        // looks like an empty bus.
        std::sort(devices.begin(), devices.end());
    } else {
        devices.clear();
    }
    return devices;
}

void UsbDeviceWatcher::Start()
{
    if (m_mode != Mode::Off || !m_backend) {
        return;
    }
    if (!m_backend->Open()) {
        return;
    }
    // Has to be set before CurrentDevices, which returns nothing while it is false.
    m_opened = true;
    m_told = CurrentDevices();
    m_polled = m_told;
    if (m_backend->SupportsHotplug()) {
        // The report comes on the backend's thread and is queued to this one. Stop (also from
        // the destructor) waits for the last report call, so none reaches a watcher that is gone.
        if (m_backend->StartHotplug(
                [this] { QMetaObject::invokeMethod(this, "OnDeviceReport", Qt::QueuedConnection); })) {
            m_mode = Mode::Hotplug;
            LOG(INFO) << "USB devices are watched through hot-plug reports";
            return;
        }
    }
    // Also reached when the backend supports hot-plug but could not start it.
    m_mode = Mode::Polling;
    m_pollTimer.start();
    LOG(INFO) << "USB devices are watched by listing the bus every " << m_pollTimer.interval() << " ms";
}

void UsbDeviceWatcher::Stop()
{
    if (m_mode == Mode::Hotplug) {
        m_backend->StopHotplug();
    }
    m_pollTimer.stop();
    m_debounceTimer.stop();
    m_reportHeldBack = false;
    m_mode = Mode::Off;
    if (m_opened) {
        m_backend->Close();
        m_opened = false;
    }
}

void UsbDeviceWatcher::Poll()
{
    std::vector<UsbDeviceIds> devices = CurrentDevices();
    if (devices == m_polled) {
        return;
    }
    // Kept apart from m_told, so a change held back by the debounce is not reported again at each
    // poll.
    m_polled = std::move(devices);
    OnDeviceReport();
}

void UsbDeviceWatcher::OnDeviceReport()
{
    // A report queued before Stop can still arrive after it and is dropped here.
    if (m_mode == Mode::Off) {
        return;
    }
    if (m_debounceTimer.isActive()) {
        m_reportHeldBack = true;
        return;
    }
    m_told = CurrentDevices();
    m_debounceTimer.start();
    emit DevicesChanged();
}

void UsbDeviceWatcher::OnDebounceEnded()
{
    if (!m_reportHeldBack) {
        return;
    }
    m_reportHeldBack = false;
    // With 3000 ms, a report at 0 signals and one at 500 waits until 3000. A device unplugged and
    // back by then gives no second signal.
    std::vector<UsbDeviceIds> devices = CurrentDevices();
    if (devices == m_told) {
        return;
    }
    m_told = std::move(devices);
    // Restarted after this signal too, so reports in a long burst stay one interval apart.
    m_debounceTimer.start();
    emit DevicesChanged();
}

} // namespace Zelmar::Usb
