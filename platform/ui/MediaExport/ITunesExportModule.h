#pragma once

#include "ui/MediaExport/IExportModule.h"

#include <QObject>
#include <QPointer>

class QCheckBox;

namespace Zelmar {
namespace MediaExporter {

// Hands converted files to Apple's iTunes media library. iTunes does not exist for Linux, so the
// module is never available: when the user switches it on, every file it is given is reported as
// failed, and the list shows that the export application is missing.
class ITunesExportModule : public QObject, public IExportModule {
    Q_OBJECT
public:
    static constexpr int iTunesExporterId = 1;

    ITunesExportModule();
    ~ITunesExportModule() override;

    void Initialize(IExportModuleEventListener* listener) override;
    bool Install() override;
    bool IsAvailable() const override;
    void PresetChanged(boost::intrusive_ptr<const Conf::IPreset> preset) override;
    bool ExportFile(const ioPath& file) override;
    void Flush() override;
    bool IsEnabled() const override;
    void SetEnable(bool enabled) override;
    QWidget* GetWidget() override;
    int GetId() const override;
    void GetModuleSettings(std::string& name, std::map<std::string, std::string>& parameters) const override;
    bool OfferInstall() override;
    void Clean() override;

private:
    IExportModuleEventListener* m_listener = nullptr;
    bool m_enabled = false;
    // The share menu may take the widget over; the module deletes it only while it is unowned.
    QPointer<QCheckBox> m_widget;
};

} // namespace MediaExporter
} // namespace Zelmar
