#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace Zelmar::Usb {

// The ids of one device as its device descriptor gives them.
struct UsbDeviceIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // bcdDevice
    std::uint16_t revision = 0;

    friend bool operator==(const UsbDeviceIds& a, const UsbDeviceIds& b)
    {
        return std::tie(a.vendorId, a.productId, a.revision) == std::tie(b.vendorId, b.productId, b.revision);
    }
    friend bool operator!=(const UsbDeviceIds& a, const UsbDeviceIds& b) { return !(a == b); }
    friend bool operator<(const UsbDeviceIds& a, const UsbDeviceIds& b)
    {
        return std::tie(a.vendorId, a.productId, a.revision) < std::tie(b.vendorId, b.productId, b.revision);
    }
};

// Access to the USB bus. The program uses libusb; tests put a bus of their own in its place.
// A machine without USB access (no permission, no usbfs, a container) is no error: Open fails
// and the program simply finds no devices.
class IUsbBackend {
public:
    virtual ~IUsbBackend() = default;

    // Starts access to the bus; every successful Open is paired with one Close.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The devices on the bus, in the bus's order; false when the bus cannot be listed. A device
    // whose descriptor cannot be read is left out.
    virtual bool ListDevices(std::vector<UsbDeviceIds>& devices) = 0;
    // Whether the bus reports arrivals and removals by itself; without it the caller polls.
    virtual bool SupportsHotplug() = 0;
    // onChange is called, on a thread of the backend's own, for every arrival and removal until
    // StopHotplug. False when the reports cannot be started.
    virtual bool StartHotplug(std::function<void()> onChange) = 0;
    // Returns after the last onChange call has finished.
    virtual void StopHotplug() = 0;
};

// The system's bus through libusb.
std::shared_ptr<IUsbBackend> CreateLibusbBackend();

} // namespace Zelmar::Usb
