#pragma once

#include "DeviceDetector/Device.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class DeviceDetectionDialog;
}

namespace Zelmar::Core {
class ILocalizationDomain;
}

// Tells the user that a known device was connected and offers the preset made for it: one device
// by name, or a choice among several, with the preset's name and parameters, and, for automatic
// detection, "Don't show when I connect this device". Built once and reused for each detection.
class DeviceDetectionDialog : public QDialog {
    Q_OBJECT
public:
    DeviceDetectionDialog(boost::intrusive_ptr<Zelmar::ClientAPI::PresetStorage> storage, QWidget* parent);
    ~DeviceDetectionDialog() override;

    // Fills the dialog and runs it; 1 when the user took the settings, 0 when closed or when no
    // device of the list has a preset in the storage (then nothing is shown). Throws
    // std::logic_error for an empty list.
    int ShowDialog(const std::vector<Device>& devices, bool offerDontShow);
    Device GetSelectedDevice() const { return m_selectedDevice; }

    // The parameter line of a preset: format, resolution, video codec, audio codec.
    static std::string MakePresetParamsText(const Zelmar::Conf::IPresetPtr& preset);

signals:
    void DontShowDeviceAgain(Device device);

public slots:
    void Apply();
    void CurrentDeviceChanged(const QString& deviceName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FillDeviceList(const std::vector<Device>& devices);
    Zelmar::Conf::IPresetPtr FindDevicePreset(const Device& device) const;
    void SetDeviceName(const std::string& name);
    void ShowDevicePreset(const Device& device, const Zelmar::Conf::IPresetPtr& preset);
    void Retranslate();

    std::unique_ptr<Ui::DeviceDetectionDialog> m_ui;
    boost::intrusive_ptr<Zelmar::ClientAPI::PresetStorage> m_storage;
    std::vector<Device> m_devices;
    Device m_selectedDevice;
    QString m_currentDeviceName;
};
