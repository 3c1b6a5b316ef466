/*
 * Finds connected USB devices that have a preset in the device database. DetectDevices gathers the
 * IDs from the USB backend and the settings, drops the devices the user has disabled, and returns
 * the database records that match the rest, preferring a record for the device's own revision.
 * LoadDeviceDatabase has to run first, because without records nothing matches. DisableDevice adds
 * to the disabled list and saves it, and each detection reads that list back from the settings.
 * IDs are compared as exact texts throughout.
 */
#include "DeviceDetector/DeviceDetector.h"

#include "app/SettingsStore/ISettingsManager.h"
#include "base/AppPaths/AppLocations.h"
#include "base/DataIo/DataStreams.h"
#include "base/FilePath/FileHelpers.h"
#include "base/PropertyTree/PropertySerializer.h"
#include "media/OstrelCore/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <sstream>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

using namespace Zelmar;

namespace {

const char* const CurrentDevicesKey = "currentDevices";

} // namespace

DeviceDetector::DeviceDetector(
    std::shared_ptr<App::ISettingsManager> settings, std::shared_ptr<Usb::IUsbBackend> backend, ioPath databasePath)
    : m_settings(std::move(settings))
    , m_backend(std::move(backend))
    , m_databasePath(std::move(databasePath))
{
    // A null backend counts as one that didn't open. The other methods test this flag before they
    // use the backend, so no further null check is needed.
    m_usbReady = m_backend && m_backend->Open();
    if (!m_usbReady) {
        // Logged, never shown: most machines without USB access are containers or sandboxes.
        LOG(ERROR) << "Can't open and initialize libusb";
    }
}

DeviceDetector::~DeviceDetector()
{
    // Close is called only for a backend that this object opened successfully.
    if (m_usbReady) {
        m_backend->Close();
    }
}

ioPath DeviceDetector::GetDatabasePath()
{
    return Core::AppLocations::GetLocations().GetApplicationFolder() / "devices.json";
}

std::string DeviceDetector::FormatHexId(unsigned short id)
{
    char text[8];
    // Pads to four digits, as the database is compared text by text: 0xA1 becomes "00a1" and,
    // after the step below, "00A1". An unsigned short of 16 bits needs at most four digits, so the
    // buffer is large enough.
    std::snprintf(text, sizeof(text), "%04x", static_cast<unsigned>(id));
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// False when USB is not available or the file is missing or can't be read as a whole. A single bad
// record doesn't make it fail: the result is true even if some or all records were left out.
bool DeviceDetector::LoadDeviceDatabase()
{
    if (!m_usbReady) {
        return false;
    }
    if (!Core::FileExists(m_databasePath)) {
        LOG(ERROR) << "Can't read the device database " << m_databasePath.ToUtf8() << ": file not found";
        return false;
    }
    Core::Property tree("devices");
    try {
        Core::PropertySerializer::Deserialize(tree, Core::DataInputFile(m_databasePath), true);
    } catch (const std::exception& e) {
        // A hand-edited file that no longer reads: no device is offered, the program goes on.
        LOG(ERROR) << "Can't read the device database " << m_databasePath.ToUtf8()
                   << ", it is ignored: " << boost::diagnostic_information(e);
        return false;
    }
    std::size_t index = 0;
    for (const Core::Property& record : tree) {
        // Counted before the record is read, so the number in the log is the record's place in the
        // file, starting at 1, with bad ones included.
        ++index;
        try {
            Device device;
            device.vendorId = record.Child("vendorID").GetString();
            device.productId = record.Child("productID").GetString();
            // Only the revision is optional; any other ID or the name missing throws and leaves
            // the record out.
            if (record.ChildExists("revisionID")) {
                device.revisionId = record.Child("revisionID").GetString();
            }
            device.presetId = record.Child("presetID").GetString();
            device.displayName = record.Child("displayName").GetString();
            // Comes last, so a record that throws halfway is never added in part.
            m_database.push_back(std::move(device));
        } catch (const std::exception& e) {
            LOG(ERROR) << "Device record " << index << " of " << m_databasePath.ToUtf8()
                       << " is left out: " << boost::diagnostic_information(e);
        }
    }
    return true;
}

std::vector<Device> DeviceDetector::GetConnectedDevices()
{
    std::vector<Device> devices;
    if (!m_usbReady) {
        return devices;
    }
    std::vector<Usb::UsbDeviceIds> ids;
    // An empty list is treated like a failed one. Both return before the devices from the settings
    // are added.
    if (!m_backend->ListDevices(ids) || ids.empty()) {
        LOG(ERROR) << "Error enumerating devices";
        return devices;
    }
    // Two identical phones are one device to offer.
    std::sort(ids.begin(), ids.end());
    // std::unique removes only equal neighbours, hence the sort before it. The revision is part of
    // the IDs, so two revisions of one product remain two devices.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const Usb::UsbDeviceIds& id : ids) {
        // The preset and the name stay empty here; they come from the database record that
        // DetectDevices finds.
        devices.push_back({ FormatHexId(id.vendorId), FormatHexId(id.productId), FormatHexId(id.revision), {}, {} });
    }
    // Added after the duplicates are removed, so a device named in the settings may repeat one
    // found on the bus.
    AddDevicesFromSettings(devices);
    return devices;
}

void DeviceDetector::AddDevicesFromSettings(std::vector<Device>& devices) const
{
    const std::string text = m_settings ? m_settings->GetString(CurrentDevicesKey, std::string()) : std::string();
    if (text.empty()) {
        return;
    }
    // Any text may precede "VID_", but nothing may follow the IDs, as regex_match needs the whole
    // piece. "VID_1234&PID_5678&REV_0100" gives "1234", "5678" and "0100". Without the "&REV_"
    // part group 4 is unmatched and the revision stays empty. The pattern is static so that it is
    // compiled once.
    static const std::regex pattern(".*VID_([a-fA-F0-9]+)&PID_([a-fA-F0-9]+)(&REV_([a-fA-F0-9]+)|)");
    std::stringstream pieces(text);
    std::string piece;
    while (std::getline(pieces, piece, ',')) {
        std::smatch match;
        // A piece that doesn't fit is skipped without a log entry, and the pieces after it are
        // still read.
        if (piece.empty() || !std::regex_match(piece, match, pattern)) {
            continue;
        }
        Device device;
        device.vendorId = match[1].str();
        device.productId = match[2].str();
        if (match[4].matched) {
            device.revisionId = match[4].str();
        }
        devices.push_back(std::move(device));
    }
}

void DeviceDetector::LoadDisabledDevices()
{
    // Cleared first, so the list mirrors the settings and is empty when they have no text.
    m_disabled.clear();
    const std::string text
        = m_settings ? m_settings->GetString(Settings::disabledDevices, std::string()) : std::string();
    if (text.empty()) {
        return;
    }
    try {
        Core::Property tree;
        Core::PropertySerializer::Deserialize(tree, Core::DataInputString(text), true);
        if (!tree.IsArray()) {
            LOG(ERROR) << "Can't parse devices that were disabled in auto-detection dialog";
            return;
        }
        for (const Core::Property& child : tree) {
            if (!child.IsArray() || !child.ChildExists("vendorID") || !child.ChildExists("productID")) {
                LOG(ERROR) << "Disabled devices aren't stored in array or don't have vendor or product ID";
                // Skips just this entry; the others still count.
                continue;
            }
            Device device;
            device.vendorId = child.Child("vendorID").GetString();
            device.productId = child.Child("productID").GetString();
            if (child.ChildExists("revisionID")) {
                device.revisionId = child.Child("revisionID").GetString();
            }
            m_disabled.push_back(std::move(device));
        }
    } catch (const std::exception& e) {
        // Entries read before the exception stay in the list. Those after it are lost, so their
        // devices are offered again.
        LOG(ERROR) << "Exception caught while reading devices that were disabled for auto-detect. Details: "
                   << boost::diagnostic_information(e);
    }
}

void DeviceDetector::SaveDisabledDevices()
{
    if (!m_settings) {
        return;
    }
    Core::Property tree(Settings::disabledDevices);
    // LoadDisabledDevices rejects a tree or an entry that is not an array, so both types must be
    // set even when the list is empty.
    tree.SetArrayType();
    for (const Device& device : m_disabled) {
        Core::Property child;
        child.SetArrayType();
        child.AddChild("vendorID", device.vendorId);
        child.AddChild("productID", device.productId);
        // An absent revision is read back as an empty one, which IsDisabled takes to mean every
        // revision. The preset and the name are not saved, as the IDs alone identify an entry.
        if (!device.revisionId.empty()) {
            child.AddChild("revisionID", device.revisionId);
        }
        tree.AddChild(std::move(child));
    }
    Core::DataOutputString output;
    Core::PropertySerializer::Serialize(tree, output, true);
    m_settings->SetString(Settings::disabledDevices, output.GetString());
}

void DeviceDetector::DisableDevice(const Device& device)
{
    // New entries go to the back and the limit removes from the front, so the oldest are forgotten
    // first: with a limit of 2, adding C to A and B leaves B and C. A limit of 0 keeps nothing,
    // not even the new entry.
    m_disabled.push_back(device);
    const int max = m_settings
        ? m_settings->GetInt(Settings::disabledDevicesMaxCount, Settings::disabledDevicesMaxCountDefault)
        : Settings::disabledDevicesMaxCountDefault;
    // A negative count means no limit.
    if (max >= 0) {
        while (m_disabled.size() > static_cast<std::size_t>(max)) {
            m_disabled.pop_front();
        }
    }
    // Saved at once, because the next detection replaces the list in memory with the one in the
    // settings.
    SaveDisabledDevices();
}

bool DeviceDetector::IsDisabled(const Device& connected) const
{
    // The entries are the database records the dialog offered. One without a revision stands for
    // every revision; one with a revision stands for the connected device when that revision is
    // the device's own, or when the database has no record of the device's own revision (the
    // dialog then offered a record of another revision for it).
    const bool ownRevisionKnown = std::any_of(m_database.begin(), m_database.end(), [&](const Device& record) {
        return record.vendorId == connected.vendorId && record.productId == connected.productId
            && !record.revisionId.empty() && record.revisionId == connected.revisionId;
    });
    // Example: the entry has revision 0100 and the connected device 0300. If the database has no
    // record for 0300 the device is hidden; if it has one, the device is still offered. A
    // connected device without a revision counts as having no record of its own, so any entry with
    // its vendor and product ID hides it.
    return std::any_of(m_disabled.begin(), m_disabled.end(), [&](const Device& entry) {
        return entry.vendorId == connected.vendorId && entry.productId == connected.productId
            && (entry.revisionId.empty() || entry.revisionId == connected.revisionId || !ownRevisionKnown);
    });
}

std::vector<Device> DeviceDetector::DetectDevices(bool includeDisabled)
{
    std::vector<Device> connected = GetConnectedDevices();
    // Loaded even when disabled devices are included, because DisableDevice adds to this list and
    // writes it back whole; with a stale list it would overwrite the saved entries.
    LoadDisabledDevices();
    if (!includeDisabled) {
        // Filtered before the database is searched, since IsDisabled needs the revision of the
        // connected device and not that of a record.
        connected.erase(std::remove_if(connected.begin(), connected.end(),
                            [this](const Device& device) { return IsDisabled(device); }),
            connected.end());
    }
    std::vector<Device> result;
    // The revision is ignored at this stage, so a device brings in the records of all revisions,
    // and the loop below narrows them down. A device with no record adds nothing.
    for (const Device& device : connected) {
        for (const Device& record : m_database) {
            if (record.vendorId == device.vendorId && record.productId == device.productId) {
                result.push_back(record);
            }
        }
    }
    // A record for the device's own revision wins over the records for other or all revisions.
    for (const Device& device : connected) {
        // Without a revision no record can be preferred, so all that were found stay.
        if (device.revisionId.empty()) {
            continue;
        }
        const auto sameIds = [&](const Device& record) {
            return record.vendorId == device.vendorId && record.productId == device.productId;
        };
        // Say the records have revisions 0100, 0200 and none. A device of revision 0100 keeps just
        // the first; one of revision 0300 has no exact record and keeps all three. Erasing without
        // this test would leave the second device with nothing to offer.
        const bool exact = std::any_of(result.begin(), result.end(),
            [&](const Device& record) { return sameIds(record) && record.revisionId == device.revisionId; });
        if (exact) {
            result.erase(
                std::remove_if(result.begin(), result.end(),
                    [&](const Device& record) { return sameIds(record) && record.revisionId != device.revisionId; }),
                result.end());
        }
    }
    return result;
}
