/*
 * Ties the acceleration page to the two codec policies, which hold a disabled flag for a pair of
 * codec and implementation. LoadAcceleration asks the codec factory what exists, sets up the rows
 * and fills m_accelerationBoxes, which OnAccelerationStateChanged needs to find the box behind an
 * implementation name. RememberPolicies and RestorePolicies bracket such edits, so the snapshot
 * has to be taken before the first of them. ApplyCodecPolicy saves both policies and hands them
 * on. The notice about an old NVIDIA driver can come from ticking the box or from opening the tab,
 * and m_driverWarningPending is shared between the two paths.
 */
#include "Dialogs/SettingsDialog.h"
#include "Dialogs/SettingsDialogInternal.h"

#include "Zelmar/App/AccelerationHelper/AccelerationHelper.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "media/CodecPolicy/CodecPolicyController.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingSetup/ModuleOptions.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCheckBox>

#include <glog/logging.h>

#include <stdexcept>

namespace Zelmar {

using Proc::ImplNames;
namespace Acceleration = App::AccelerationHelper;
using SettingsDialogInternal::LogDriverUpdateNeeded;

// Without a factory the action is not run at all, so callers see an implementation with no codecs
// instead of an error.
void SettingsDialog::ForEachCodec(
    const std::string& implName, bool encoders, const std::function<void(const std::string&)>& action) const
{
    // Calling an empty std::function would throw std::bad_function_call, so an unset hook is
    // treated like a missing factory.
    const auto factory = m_services.codecFactory ? m_services.codecFactory() : nullptr;
    if (!factory) {
        return;
    }
    for (const std::string& codec : encoders ? factory->GetEncoders(implName, 0) : factory->GetDecoders(implName, 0)) {
        action(codec);
    }
}

// Returns 0 when no QSV encoder is enabled, 1 when some are and 2 when all are. Of 3 encoders, 1
// enabled gives 1 and 3 enabled give 2. An empty list or a missing encoder policy gives 0, so that
// 0 of 0 does not count as all.
int SettingsDialog::EncoderStateOfQsv() const
{
    int total = 0;
    int enabled = 0;
    ForEachCodec(ImplNames::QSV, true, [&](const std::string& codec) {
        ++total;
        if (m_encoderPolicy && !m_encoderPolicy->IsImplementationDisabled(codec, ImplNames::QSV)) {
            ++enabled;
        }
    });
    if (total == 0 || enabled == 0) {
        return 0;
    }
    return enabled == total ? 2 : 1;
}

// Changes the policies as well as the widgets: the flags are adjusted first, because the boxes
// take their ticks from them further down.
void SettingsDialog::LoadAcceleration()
{
    Form& f = *m_ui;
    const auto factory = m_services.codecFactory ? m_services.codecFactory() : nullptr;
    const auto codecs = [&](const std::string& impl) {
        return factory && Acceleration::Details::HasCodecsForImplementation(*factory, impl);
    };
    const auto impl
        = [&](const std::string& name) { return factory && Acceleration::Details::HasImplementation(*factory, name); };
    const auto state = [&](const std::string& name) {
        return factory && m_encoderPolicy && m_decoderPolicy
            ? Acceleration::Details::GetImplementationState(*factory, name, *m_encoderPolicy, *m_decoderPolicy)
            : 0;
    };
    // While the driver notice is still due, the NVENC encoders start out disabled. Once it has
    // been given, loading again leaves their flags alone.
    if (Acceleration::NeedToUpdateDriver(ImplNames::NVENC) && m_driverWarningPending && codecs(ImplNames::NVENC)
        && m_encoderPolicy) {
        ForEachCodec(ImplNames::NVENC, true, [&](const std::string& codec) {
            m_encoderPolicy->SetImplementationDisabled(codec, ImplNames::NVENC, true);
        });
    }
    // Evens out the NVDEC decoders: a state other than 0 allows all of them, and 0 disables all of
    // them. One box cannot show a mixture.
    if (codecs(ImplNames::NVDEC) && m_decoderPolicy) {
        const bool on = state(ImplNames::NVDEC) != 0;
        ForEachCodec(ImplNames::NVDEC, false, [&](const std::string& codec) {
            m_decoderPolicy->SetImplementationDisabled(codec, ImplNames::NVDEC, !on);
        });
    }

    const bool nvenc = codecs(ImplNames::NVENC);
    const bool nvdec = codecs(ImplNames::NVDEC);
    const bool qsv = codecs(ImplNames::QSV);
    const bool amf = codecs(ImplNames::AMF);
    // With neither NVENC nor NVDEC codecs, no branch below sets this box, so it is cleared here.
    f.nvidiaConversionCheckBox->setCheckState(Qt::Unchecked);
    f.nvidiaConversionCheckBox->setEnabled(nvenc || nvdec);
    f.nvidiaConversionLabel->setEnabled(nvenc || nvdec);
    f.intelHWConversionCheckBox->setEnabled(qsv);
    f.intelHWConversionLabel->setEnabled(qsv);
    f.amdConversionCheckBox->setEnabled(amf);
    f.amdConversionLabel->setEnabled(amf);

    // Two levels of availability: a row is hidden when the factory lacks the implementation, and
    // only greyed out when the implementation is there without codecs. The box's parent is the
    // whole row, but the link label lies outside it and has to be hidden separately.
    const bool hasNvidia = impl(ImplNames::NVENC) || impl(ImplNames::NVDEC);
    f.nvidiaConversionCheckBox->parentWidget()->setVisible(hasNvidia);
    f.nvidiaConversionLinkLabel->setVisible(hasNvidia);
    const bool hasIntel = impl(ImplNames::QSV);
    f.intelHWConversionCheckBox->parentWidget()->setVisible(hasIntel);
    f.intelMediaConversionLinkLabel->setVisible(hasIntel);
    const bool hasAmd = impl(ImplNames::AMF);
    f.amdConversionCheckBox->parentWidget()->setVisible(hasAmd);
    f.amdConversionLinkLabel->setVisible(hasAmd);
    f.intelSWConversionCheckBox->parentWidget()->hide();

    // Some or all of an implementation's codecs enabled is a ticked box; OK then enables them all.
    const auto show = [](QCheckBox* box, int value) {
        box->setTristate(false);
        box->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
    };
    if (qsv) {
        show(f.intelHWConversionCheckBox, EncoderStateOfQsv());
    }
    if (amf) {
        show(f.amdConversionCheckBox, state(ImplNames::AMF));
    }
    if (nvenc) {
        show(f.nvidiaConversionCheckBox, state(ImplNames::NVENC));
    } else if (nvdec) {
        show(f.nvidiaConversionCheckBox, state(ImplNames::NVDEC));
    }

    // NVENC and NVDEC share one box, which is registered under a single key, NVENC if it has
    // codecs and NVDEC otherwise. With both present, a lookup for NVDEC finds nothing, and
    // ApplyCodecPolicy brings the decoders into line with the box.
    m_accelerationBoxes.clear();
    if (nvenc) {
        m_accelerationBoxes[ImplNames::NVENC] = f.nvidiaConversionCheckBox;
    } else if (nvdec) {
        m_accelerationBoxes[ImplNames::NVDEC] = f.nvidiaConversionCheckBox;
    }
    if (hasIntel) {
        m_accelerationBoxes[ImplNames::QSV] = f.intelHWConversionCheckBox;
    }
    if (hasAmd) {
        m_accelerationBoxes[ImplNames::AMF] = f.amdConversionCheckBox;
    }
}

void SettingsDialog::ShowDriverNotice(int linkKey)
{
    QString text
        = tr("Your graphics card driver is out of date.<br>This may cause issues with video processing. Please "
             "download and install a new driver from the graphics card vendor's website.<br>");
    const QString url = Url(linkKey);
    // The address goes into an HTML attribute, hence the escaping. Both values are passed to one
    // arg() call, because with chained calls a percent code in the address, such as %2F, could be
    // taken for the place marker %2.
    if (!url.isEmpty()) {
        text += QStringLiteral("<a href=\"%1\">%2</a><br>").arg(url.toHtmlEscaped(), tr("Download NVIDIA Driver"));
    }
    Util::AlertBox::Exec(
        2, tr("Driver Outdated"), text, QMessageBox::Close, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

// Must run before LoadAcceleration touches the flags, or RestorePolicies would bring back the
// adjusted ones.
void SettingsDialog::RememberPolicies()
{
    // Loading again before the dialog was answered (the constructor loads once) keeps the state
    // from before the first load.
    if (m_snapshot) {
        return;
    }
    m_snapshot = std::make_unique<PolicySnapshot>();
    if (m_encoderPolicy) {
        m_snapshot->encoder = m_encoderPolicy->GetImplementationStates();
    }
    if (m_decoderPolicy) {
        m_snapshot->decoder = m_decoderPolicy->GetImplementationStates();
    }
}

void SettingsDialog::RestorePolicies()
{
    if (!m_snapshot) {
        return;
    }
    // A pair that had no flag before is allowed again, as it was.
    const auto restore = [](Proc::IPolicyEx& policy, const std::map<Proc::IPolicyEx::ImplementationKey, bool>& before) {
        // Walks the flags the policy has now, so pairs added since the snapshot are found too. A
        // pair that is disabled now and absent from the snapshot gives disabled = false and is
        // allowed again; unchanged pairs are not written.
        for (const auto& entry : policy.GetImplementationStates()) {
            const auto old = before.find(entry.first);
            const bool disabled = old != before.end() && old->second;
            if (entry.second != disabled) {
                policy.SetImplementationDisabled(entry.first.first, entry.first.second, disabled);
            }
        }
    };
    if (m_encoderPolicy) {
        restore(*m_encoderPolicy, m_snapshot->encoder);
    }
    if (m_decoderPolicy) {
        restore(*m_decoderPolicy, m_snapshot->decoder);
    }
    // Dropping the snapshot lets the next RememberPolicies take a fresh one.
    m_snapshot.reset();
}

// Writes the box's state to all encoders and decoders of the implementation. A name without a
// registered box is ignored.
void SettingsDialog::OnAccelerationStateChanged(std::string implName)
{
    const auto found = m_accelerationBoxes.find(implName);
    if (found == m_accelerationBoxes.end()) {
        return;
    }
    const bool checked = found->second->isChecked();
    if (checked && implName == ImplNames::NVENC && Acceleration::NeedToUpdateDriver(ImplNames::NVENC)
        && m_driverWarningPending) {
        LogDriverUpdateNeeded();
        ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL));
        m_driverWarningPending = false;
    }
    if (m_encoderPolicy) {
        ForEachCodec(implName, true,
            [&](const std::string& codec) { m_encoderPolicy->SetImplementationDisabled(codec, implName, !checked); });
    }
    if (m_decoderPolicy) {
        ForEachCodec(implName, false,
            [&](const std::string& codec) { m_decoderPolicy->SetImplementationDisabled(codec, implName, !checked); });
    }
}

void SettingsDialog::OnCurrentIndexChanged(int index)
{
    // Tabs are compared by index, so this depends on the order in which BuildForm adds the pages.
    if (index != AccelerationTab || !m_driverWarningPending) {
        return;
    }
    if (!Acceleration::SupportCanBeImproved(ImplNames::NVENC) || !Acceleration::NeedToUpdateDriver(ImplNames::NVENC)) {
        return;
    }
    LogDriverUpdateNeeded();
    // Cleared even when the notice is put off below, so switching tabs again does not queue
    // another one.
    m_driverWarningPending = false;
    if (isVisible()) {
        ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL));
        return;
    }
    // A dialog that is not visible yet shows the notice at the next timeout of m_timer. The old
    // connection is dropped first so that only one is waiting, and the handler disconnects itself
    // before showing the notice, which keeps a repeating timer from bringing it up again.
    disconnect(m_driverTimerConnection);
    m_driverTimerConnection = connect(&m_timer, &QTimer::timeout, this, [this] {
        disconnect(m_driverTimerConnection);
        ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL));
    });
}

void SettingsDialog::ApplyCodecPolicy()
{
    // Both policies are checked before anything is written, so a missing one leaves the settings
    // as they were.
    if (!m_encoderPolicy) {
        throw std::logic_error("Can not apply empty encoder policy");
    }
    if (!m_decoderPolicy) {
        throw std::logic_error("Can not apply empty decoder policy");
    }
    const auto factory = m_services.codecFactory ? m_services.codecFactory() : nullptr;
    // The decoders follow the NVIDIA box here, since its change handler may be registered for
    // NVENC only. This has to come before saving, or the old decoder flags would be stored.
    if (factory && Acceleration::Details::HasCodecsForImplementation(*factory, ImplNames::NVDEC)) {
        const bool on = m_ui->nvidiaConversionCheckBox->isChecked();
        ForEachCodec(ImplNames::NVDEC, false, [&](const std::string& codec) {
            m_decoderPolicy->SetImplementationDisabled(codec, ImplNames::NVDEC, !on);
        });
    }
    if (m_services.applicationSettings) {
        App::CodecPolicyController::SaveToSettings(
            m_decoderPolicy, App::CodecPolicyController::PREFIX_DECODER, m_services.applicationSettings);
        App::CodecPolicyController::SaveToSettings(
            m_encoderPolicy, App::CodecPolicyController::PREFIX_ENCODER, m_services.applicationSettings);
    }
    if (m_services.applyPolicies) {
        m_services.applyPolicies(m_encoderPolicy, m_decoderPolicy);
    }
}

} // namespace Zelmar
