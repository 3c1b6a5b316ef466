#pragma once

#include "app/UsbDevices/UsbBackend.h"

#include <atomic>
#include <mutex>
#include <thread>

struct libusb_context;
struct libusb_device;

namespace Zelmar::Usb {

// libusb with a context of its own, so that nothing else in the process that uses libusb's
// default context is disturbed. Hot-plug reports need libusb's events handled: a thread does
// that while reports are wanted.
class LibusbBackend : public IUsbBackend {
public:
    LibusbBackend() = default;
    ~LibusbBackend() override;
    LibusbBackend(const LibusbBackend&) = delete;
    LibusbBackend& operator=(const LibusbBackend&) = delete;

    bool Open() override;
    void Close() override;
    bool ListDevices(std::vector<UsbDeviceIds>& devices) override;
    bool SupportsHotplug() override;
    bool StartHotplug(std::function<void()> onChange) override;
    void StopHotplug() override;

    // libusb's event thread reports an arrival or a removal.
    void OnHotplugEvent();

private:
    std::mutex m_mutex;
    libusb_context* m_context = nullptr;
    int m_openCount = 0;
    bool m_hotplugRegistered = false;
    int m_hotplugHandle = 0;
    std::function<void()> m_onChange;
    std::atomic<bool> m_stopEvents { false };
    std::thread m_eventThread;
};

} // namespace Zelmar::Usb
