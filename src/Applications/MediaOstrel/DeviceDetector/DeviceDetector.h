#pragma once

#include "DeviceDetector/Device.h"
#include "app/UsbDevices/UsbBackend.h"
#include "base/FilePath/ioPath.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar::App {
class ISettingsManager;
}

// Finds which known portable devices are plugged in: the devices on the USB bus, plus those named
// in the setting "currentDevices", matched against the device database "devices.json" of the
// application folder, without the devices the user asked not to be offered again. Without USB
// access nothing is found and nothing is shown: that is the normal state in a container.
// GUI thread.
class DeviceDetector {
public:
    explicit DeviceDetector(std::shared_ptr<Zelmar::App::ISettingsManager> settings,
        std::shared_ptr<Zelmar::Usb::IUsbBackend> backend = Zelmar::Usb::CreateLibusbBackend(),
        Zelmar::ioPath databasePath = GetDatabasePath());
    ~DeviceDetector();
    DeviceDetector(const DeviceDetector&) = delete;
    DeviceDetector& operator=(const DeviceDetector&) = delete;

    // Reads the device database; false without USB access or without a readable database. A
    // damaged file or record is logged and left out: it never stops the program.
    bool LoadDeviceDatabase();
    // The known devices connected now, as database records. Only automatic detection
    // (includeDisabled false) leaves out the devices the user disabled.
    std::vector<Device> DetectDevices(bool includeDisabled);
    // The user does not want this device offered again.
    void DisableDevice(const Device& device);

    bool IsUsbReady() const { return m_usbReady; }
    const std::shared_ptr<Zelmar::Usb::IUsbBackend>& GetBackend() const { return m_backend; }
    static Zelmar::ioPath GetDatabasePath();
    static std::string FormatHexId(unsigned short id);

private:
    std::vector<Device> GetConnectedDevices();
    void AddDevicesFromSettings(std::vector<Device>& devices) const;
    void LoadDisabledDevices();
    void SaveDisabledDevices();
    bool IsDisabled(const Device& connected) const;

    std::shared_ptr<Zelmar::App::ISettingsManager> m_settings;
    std::shared_ptr<Zelmar::Usb::IUsbBackend> m_backend;
    Zelmar::ioPath m_databasePath;
    std::vector<Device> m_database;
    std::deque<Device> m_disabled;
    bool m_usbReady = false;
};
