#pragma once

#include "base/FilePath/ioPath.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <map>
#include <string>

class QWidget;

namespace Zelmar {
namespace Conf {
class IPreset;
}
namespace MediaExporter {

class IExportModuleEventListener;

// A target to which converted files are handed on after conversion.
class IExportModule {
public:
    virtual ~IExportModule() = default;
    virtual void Initialize(IExportModuleEventListener* listener) = 0;
    virtual bool Install() = 0;
    // Whether the target application is present.
    virtual bool IsAvailable() const = 0;
    virtual void PresetChanged(boost::intrusive_ptr<const Conf::IPreset> preset) = 0;
    // The result comes back through the listener.
    virtual bool ExportFile(const ioPath& file) = 0;
    // The batch has ended: hand over what was gathered.
    virtual void Flush() = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnable(bool enabled) = 0;
    // The entry of the share menu; null when the module has none.
    virtual QWidget* GetWidget() = 0;
    virtual int GetId() const = 0;
    virtual void GetModuleSettings(std::string& name, std::map<std::string, std::string>& parameters) const = 0;
    // Offers to install the missing target application; whether exporting may go ahead.
    virtual bool OfferInstall() = 0;
    // Forgets what the previous batch left.
    virtual void Clean() = 0;
};

} // namespace MediaExporter
} // namespace Zelmar
