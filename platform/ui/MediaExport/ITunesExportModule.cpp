/*
 * Stands in as an export target that takes no files: while enabled and given a listener, it
 * answers each ExportFile with a Failed report. The enabled flag is mirrored in a check box made
 * on first request, and a change on either side reaches the other.
 */
#include "ui/MediaExport/ITunesExportModule.h"

#include "ui/MediaExport/IExportModuleEventListener.h"

#include <QCheckBox>

namespace Zelmar {
namespace MediaExporter {

ITunesExportModule::ITunesExportModule() = default;

ITunesExportModule::~ITunesExportModule()
{
    // The QPointer reads null once a parent has destroyed the box, so it is not deleted twice.
    if (m_widget && !m_widget->parent()) {
        delete m_widget.data();
    }
}

void ITunesExportModule::Initialize(IExportModuleEventListener* listener)
{
    m_listener = listener;
}

bool ITunesExportModule::Install()
{
    return false;
}

bool ITunesExportModule::IsAvailable() const
{
    return false;
}

void ITunesExportModule::PresetChanged(boost::intrusive_ptr<const Conf::IPreset>) { }

bool ITunesExportModule::ExportFile(const ioPath& file)
{
    // Without a report the file's state stays as it was; the return value is false either way.
    if (!m_enabled || !m_listener) {
        return false;
    }
    m_listener->OnExportStateChanged(file, iTunesExporterId, ExporterTask::Failed);
    return false;
}

void ITunesExportModule::Flush() { }

bool ITunesExportModule::IsEnabled() const
{
    return m_enabled;
}

void ITunesExportModule::SetEnable(bool enabled)
{
    m_enabled = enabled;
    if (m_widget && m_widget->isChecked() != enabled) {
        m_widget->setChecked(enabled);
    }
}

QWidget* ITunesExportModule::GetWidget()
{
    if (!m_widget) {
        m_widget = new QCheckBox(tr("Add to iTunes"));
        m_widget->setObjectName(QStringLiteral("iTunesExportCheckBox"));
        // Takes over a SetEnable made before the box existed.
        m_widget->setChecked(m_enabled);
        // Passing this as context ends the connection with the module, so a box that outlives it
        // cannot call back into it.
        connect(m_widget.data(), &QCheckBox::toggled, this, [this](bool checked) { m_enabled = checked; });
    }
    return m_widget;
}

int ITunesExportModule::GetId() const
{
    return iTunesExporterId;
}

void ITunesExportModule::GetModuleSettings(std::string& name, std::map<std::string, std::string>& parameters) const
{
    name = "ITUNES";
    parameters.clear();
}

bool ITunesExportModule::OfferInstall()
{
    // Nothing can be installed here; the conversion goes ahead and each file reports the missing
    // application on its row.
    return true;
}

void ITunesExportModule::Clean() { }

} // namespace MediaExporter
} // namespace Zelmar
