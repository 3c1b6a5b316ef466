/*
 * Follows device detection from the USB bus to the chosen preset, with a fake in place of the bus
 * in all tests but one. DeviceDetector matches the ids on the bus against a JSON database,
 * UsbDeviceWatcher tells when the bus changes, DeviceDetectionDialog offers the matches, and
 * PresetsController ties them together. A test shares the fake with the object under test, so it
 * can change the bus with Plug() while that object lives. The dialog blocks the call that shows
 * it, so clicks are arranged beforehand with WhenDialogShows().
 */
#include "DeviceDetector/DeviceDetectionDialog.h"
#include "DeviceDetector/DeviceDetector.h"
#include "Presets/PresetsController.h"
#include "Presets/PresetsWidget.h"
#include "app/UsbDevices/UsbBackend.h"
#include "app/UsbDevices/UsbDeviceWatcher.h"
#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/PropertySerializer.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/Settings.h"
#include "support/InMemorySettingsManager.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using Zelmar::ioPath;
using Zelmar::PresetsController;
using Zelmar::PresetsWidget;
using Zelmar::ClientAPI::PresetStorage;
using Zelmar::TestSupport::LogCapture;
using Zelmar::Usb::IUsbBackend;
using Zelmar::Usb::UsbDeviceIds;
using Zelmar::Usb::UsbDeviceWatcher;

namespace {

// A bus the test fills: which devices are plugged in, whether there is access at all, whether
// arrivals are reported, and how often the bus was asked.
class FakeUsbBackend : public IUsbBackend {
public:
    // Counts attempts, failed ones included. A refused attempt therefore leaves opens at 1 while
    // closes is expected to stay at 0.
    bool Open() override
    {
        ++opens;
        return access;
    }
    void Close() override { ++closes; }
    // Fills the list even when it goes on to report failure. A caller that ignored the result
    // would find devices, and the test for a failed listing would notice.
    bool ListDevices(std::vector<UsbDeviceIds>& out) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++listings;
        out = devices;
        return listable;
    }
    bool SupportsHotplug() override { return hotplug; }
    // The callback is stored under the mutex because Report() reads it from another thread. It is
    // kept even if the answer is false.
    bool StartHotplug(std::function<void()> onChange) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        report = std::move(onChange);
        return hotplug;
    }
    // Takes the same mutex as Report(), so it waits for a report in progress, and no callback runs
    // once it has returned.
    void StopHotplug() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        report = nullptr;
    }

    // Changes the listing and tells nobody. A test with hot-plug has to call Report() afterwards,
    // while a polling watcher finds the change at a later listing.
    void Plug(std::vector<UsbDeviceIds> now)
    {
        std::lock_guard<std::mutex> lock(mutex);
        devices = std::move(now);
    }
    // An arrival report from a thread of the bus's own, as libusb sends it.
    void Report()
    {
        // The callback runs with the mutex held, so it must not call ListDevices() or
        // StopHotplug() directly: they lock the same non-recursive mutex and would deadlock.
        // join() makes sure the report has been handed over before Report() returns.
        std::thread([this] {
            std::lock_guard<std::mutex> lock(mutex);
            if (report) {
                report();
            }
        }).join();
    }

    // These three are plain fields without a lock, so the tests set them before the object under
    // test uses the bus. access decides Open(), listable the result of a listing, and hotplug both
    // answers about hot-plug.
    bool access = true;
    bool listable = true;
    bool hotplug = false;
    // The counters are atomic so that a test can read them without taking the mutex.
    std::atomic<int> opens { 0 };
    std::atomic<int> closes { 0 };
    std::atomic<int> listings { 0 };
    std::mutex mutex;
    std::vector<UsbDeviceIds> devices;
    std::function<void()> report;
};

// Ids are text here, with four upper-case hex digits, while the bus gives numbers. The detector
// has to turn 0xab into "00AB" before the two can match.
struct DbRecord {
    const char* vendor;
    const char* product;
    const char* revision; // null: none
    const char* preset;
    const char* name;
};

// A database of three records for one phone: for every revision, for revision 0100 and for 0200;
// and one for a player whose ids need padding.
const std::vector<DbRecord> Records { { "1A2B", "3C4D", nullptr, "p_any", "Phone any" },
    { "1A2B", "3C4D", "0100", "p_100", "Phone 100" }, { "1A2B", "3C4D", "0200", "p_200", "Phone 200" },
    { "00AB", "000C", nullptr, "player", "Player" } };

class DetectorTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Just the path: the file does not exist until a test writes it, which is how the missing
    // database is tested.
    ioPath Database() const { return ioPath(m_folder.filePath("devices.json").toStdString()); }

    void WriteDatabase(const std::vector<DbRecord>& records)
    {
        QJsonArray devices;
        for (const DbRecord& record : records) {
            QJsonObject device { { "vendorID", record.vendor }, { "productID", record.product },
                { "presetID", record.preset }, { "displayName", record.name } };
            // A record without a revision omits the key altogether instead of storing an empty
            // text. Such a record stands for every revision.
            if (record.revision) {
                device.insert("revisionID", record.revision);
            }
            devices.append(device);
        }
        WriteText(QJsonDocument(QJsonObject { { "devices", devices } }).toJson());
    }

    void WriteText(const QByteArray& text)
    {
        QFile file(m_folder.filePath("devices.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Call it once the fake's switches are set, as the detector knows right after construction
    // whether USB is ready. A second call gives a new detector on the same settings, which plays
    // the part of a restart.
    std::unique_ptr<DeviceDetector> MakeDetector()
    {
        return std::make_unique<DeviceDetector>(m_settings, m_usb, Database());
    }

    static std::vector<std::string> Names(const std::vector<Device>& devices)
    {
        std::vector<std::string> names;
        for (const Device& device : devices) {
            names.push_back(device.displayName);
        }
        return names;
    }

    // Counts the entries in the stored list by parsing it. If nothing has been stored the text is
    // empty, and the answer is 0 without parsing.
    int StoredDisabledCount() const
    {
        const std::string text = m_settings->GetString(Zelmar::Settings::disabledDevices, std::string());
        if (text.empty()) {
            return 0;
        }
        Zelmar::Core::Property tree;
        Zelmar::Core::PropertySerializer::Deserialize(tree, Zelmar::Core::DataInputString(text), true);
        return static_cast<int>(tree.Count());
    }

    QTemporaryDir m_folder;
    std::shared_ptr<InMemorySettingsManager> m_settings = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<FakeUsbBackend> m_usb = std::make_shared<FakeUsbBackend>();
};

// bus holds the devices besides the hub, currentDevices is the raw text of the setting, and
// expected lists the display names in the order they must come back.
struct MatchCase {
    const char* name;
    std::vector<UsbDeviceIds> bus;
    const char* currentDevices;
    std::vector<std::string> expected;
};

class DetectorMatchTest : public DetectorTest, public testing::WithParamInterface<MatchCase> { };

// Something unrelated is always on the bus (a hub), so the bus listing never comes back empty.
const UsbDeviceIds Hub { 0x1d6b, 0x0002, 0x0515 };

TEST_P(DetectorMatchTest, ConnectedDevicesAreMatchedOnVendorProductAndRevision)
{
    WriteDatabase(Records);
    std::vector<UsbDeviceIds> bus = GetParam().bus;
    bus.push_back(Hub);
    m_usb->Plug(bus);
    // This setting is a second source of connected devices, a list separated by commas. Its ids
    // are not normalised as those from the bus are: VID_00ab does not match 00AB, and a piece with
    // &MI_00 or a trailing space at its end is not accepted either.
    m_settings->SetString("currentDevices", GetParam().currentDevices);
    auto detector = MakeDetector();
    ASSERT_TRUE(detector->LoadDeviceDatabase());
    // true stands for a search the user asked for, which does not leave out disabled devices.
    EXPECT_EQ(Names(detector->DetectDevices(true)), GetParam().expected);
}

// Revision 0x100 becomes "0100" and has a record of its own, so "Phone any" is not reported beside
// it. 0x300 has none, and all three records of the phone come back, those for 0100 and 0200
// included. Equal devices on the bus are merged, but one that is also named in the settings is
// reported twice.
INSTANTIATE_TEST_SUITE_P(Table, DetectorMatchTest,
    testing::Values(MatchCase { "OwnRevisionRecordWins", { { 0x1a2b, 0x3c4d, 0x100 } }, "", { "Phone 100" } },
        MatchCase { "UnknownRevisionGetsEveryRecord", { { 0x1a2b, 0x3c4d, 0x300 } }, "",
            { "Phone any", "Phone 100", "Phone 200" } },
        MatchCase { "TwoIdenticalPhonesAreOneDevice", { { 0x1a2b, 0x3c4d, 0x200 }, { 0x1a2b, 0x3c4d, 0x200 } }, "",
            { "Phone 200" } },
        MatchCase { "IdsArePaddedAndUpperCased", { { 0xab, 0xc, 0x1 } }, "", { "Player" } },
        MatchCase { "NothingKnownOnTheBus", {}, "", {} },
        MatchCase { "ADeviceNamedInTheSettingsCountsAsConnected", {}, "USB\\VID_00AB&PID_000C", { "Player" } },
        MatchCase { "OnTheBusAndInTheSettingsCountsTwice", { { 0xab, 0xc, 0x1 } }, "USB\\VID_00AB&PID_000C&REV_0001",
            { "Player", "Player" } },
        MatchCase { "SettingsPiecesAreTakenAsWritten", {}, "VID_00ab&PID_000c,,VID_00AB&PID_000C&MI_00", {} },
        MatchCase {
            "ALeadingSpaceIsAcceptedATrailingOneIsNot", {}, " VID_00AB&PID_000C,VID_1A2B&PID_3C4D ", { "Player" } }),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(DetectorTest, ADisabledDeviceIsLeftOutOfAutomaticDetectionOnly)
{
    WriteDatabase(Records);
    // Revision 0300 has no record of its own: the dialog offered the record for every revision.
    m_usb->Plug({ { 0x1a2b, 0x3c4d, 0x300 }, { 0xab, 0xc, 0x1 }, Hub });
    auto detector = MakeDetector();
    ASSERT_TRUE(detector->LoadDeviceDatabase());
    // Three records match this phone, and disabling the one without a revision has to hide them
    // all, which leaves just the player.
    detector->DisableDevice({ "1A2B", "3C4D", "", "p_any", "Phone any" });
    EXPECT_EQ(Names(detector->DetectDevices(false)), (std::vector<std::string> { "Player" }));
    // Three records for the phone and one for the player make four. A search on request takes no
    // notice of the disabled list.
    EXPECT_EQ(Names(detector->DetectDevices(true)).size(), 4u) << "the detect button still finds it";

    // A record of another revision than the device's own stands for the device only when the
    // database has no record of the device's revision.
    auto fresh = std::make_shared<InMemorySettingsManager>();
    // Fresh settings drop the device disabled above. MakeDetector() passes m_settings on, so the
    // swap has to come before the next detector is made.
    m_settings = fresh;
    m_usb->Plug({ { 0x1a2b, 0x3c4d, 0x100 }, Hub });
    auto other = MakeDetector();
    ASSERT_TRUE(other->LoadDeviceDatabase());
    // The phone on the bus has revision 0100 and a record for it, so disabling the 0200 record
    // leaves it on offer. Disabling the 0100 record is what hides it.
    other->DisableDevice({ "1A2B", "3C4D", "0200", "p_200", "Phone 200" });
    EXPECT_EQ(Names(other->DetectDevices(false)), (std::vector<std::string> { "Phone 100" }));
    other->DisableDevice({ "1A2B", "3C4D", "0100", "p_100", "Phone 100" });
    EXPECT_TRUE(other->DetectDevices(false).empty());
}

TEST_F(DetectorTest, TheDisabledListSurvivesARestartAndKeepsAnEmptyRevisionEmpty)
{
    WriteDatabase(Records);
    m_usb->Plug({ { 0xab, 0xc, 0x1 }, Hub });
    // This detector is a temporary that is gone after the statement and never loaded a database.
    // Whatever the next detector knows about the disabled device comes from the settings.
    MakeDetector()->DisableDevice({ "00AB", "000C", "", "player", "Player" });
    const std::string stored = m_settings->GetString(Zelmar::Settings::disabledDevices, std::string());
    // With the revision left out, the stored entry still covers the player on the bus, whose
    // revision is 0x1.
    EXPECT_EQ(stored.find("revisionID"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("presetID"), std::string::npos) << "only the ids are stored";
    auto detector = MakeDetector();
    ASSERT_TRUE(detector->LoadDeviceDatabase());
    EXPECT_TRUE(detector->DetectDevices(false).empty());
}

// kept is the number of entries left after four devices have been disabled one after the other.
struct LimitCase {
    int max;
    int kept;
};

class DisabledLimitTest : public DetectorTest, public testing::WithParamInterface<LimitCase> { };

TEST_P(DisabledLimitTest, TheOldestDisabledDevicesGoBeyondTheLimit)
{
    m_settings->SetInt(Zelmar::Settings::disabledDevicesMaxCount, GetParam().max);
    auto detector = MakeDetector();
    for (const char* product : { "0001", "0002", "0003", "0004" }) {
        detector->DisableDevice({ "1234", product, "", "x", "X" });
    }
    EXPECT_EQ(StoredDisabledCount(), GetParam().kept);
    if (GetParam().kept > 0) {
        const std::string stored = m_settings->GetString(Zelmar::Settings::disabledDevices, std::string());
        EXPECT_NE(stored.find("0004"), std::string::npos) << "the newest stays";
        // With three of four kept, "0001" was disabled first and must be gone; with all four kept
        // it must still be there. The quotes limit the search to the complete id.
        EXPECT_EQ(GetParam().kept < 4, stored.find("\"0001\"") == std::string::npos) << stored;
    }
}

// A limit of 3 drops one of the four devices, 0 keeps none, and a negative limit is no limit.
INSTANTIATE_TEST_SUITE_P(Limits, DisabledLimitTest,
    testing::Values(LimitCase { 3, 3 }, LimitCase { 0, 0 }, LimitCase { -1, 4 }),
    [](const testing::TestParamInfo<LimitCase>& info) {
        // A minus sign is not allowed in a test name, so the negative row gets a word instead.
        return info.param.max < 0 ? std::string("Negative") : "Max" + std::to_string(info.param.max);
    });

TEST_F(DetectorTest, WithoutUsbAccessNothingIsFoundAndTheBusIsNotAsked)
{
    WriteDatabase(Records);
    m_usb->access = false;
    m_usb->Plug({ { 0xab, 0xc, 0x1 } });
    // The settings name the device too, so the empty result shows that this source is not used
    // without USB access either.
    m_settings->SetString("currentDevices", "VID_00AB&PID_000C");
    auto detector = MakeDetector();
    EXPECT_FALSE(detector->IsUsbReady());
    // The database is there and well formed; loading is refused for lack of USB access alone.
    EXPECT_FALSE(detector->LoadDeviceDatabase());
    EXPECT_TRUE(detector->DetectDevices(true).empty());
    EXPECT_EQ(m_usb->listings, 0);
    // The bus would be closed at the latest when the detector is destroyed, so the detector has to
    // go before the counter is read.
    detector.reset();
    EXPECT_EQ(m_usb->closes, 0) << "what was not opened is not closed";
}

TEST_F(DetectorTest, AFailedBusListingFindsNothing)
{
    WriteDatabase(Records);
    m_usb->Plug({ { 0xab, 0xc, 0x1 } });
    m_usb->listable = false;
    auto detector = MakeDetector();
    ASSERT_TRUE(detector->LoadDeviceDatabase());
    // Capturing starts after the database is loaded, so only messages from the detection itself
    // are counted.
    LogCapture log;
    EXPECT_TRUE(detector->DetectDevices(true).empty());
    EXPECT_EQ(log.Count(google::GLOG_ERROR, "Error enumerating devices"), 1);
}

struct DamagedCase {
    const char* name;
    QByteArray text;
    bool loads;
    std::vector<std::string> found;
};

class DamagedDatabaseTest : public DetectorTest, public testing::WithParamInterface<DamagedCase> { };

TEST_P(DamagedDatabaseTest, ADamagedDatabaseIsLoggedAndIgnored)
{
    // A null QByteArray means that no file is written at all, which is the "Missing" row.
    if (!GetParam().text.isNull()) {
        WriteText(GetParam().text);
    }
    m_usb->Plug({ { 0xab, 0xc, 0x1 }, { 0x1a2b, 0x3c4d, 0x300 } });
    auto detector = MakeDetector();
    LogCapture log;
    bool loaded = true;
    ASSERT_NO_THROW(loaded = detector->LoadDeviceDatabase());
    EXPECT_EQ(loaded, GetParam().loads);
    EXPECT_GE(log.Count(google::GLOG_ERROR, ""), 1) << "the problem is in the log";
    // Detection runs even after a failed load. It must then find nothing, although both devices on
    // the bus have ids that these tests know.
    EXPECT_EQ(Names(detector->DetectDevices(true)), GetParam().found);
}

// A bad record drops out alone: Player is still found beside the one without a presetID, and the
// load counts as successful. In the last row 6699 equals 0x1A2B, so the vendor id has the right
// value and is refused because it is a number and not text.
INSTANTIATE_TEST_SUITE_P(Files, DamagedDatabaseTest,
    testing::Values(DamagedCase { "Missing", QByteArray(), false, {} },
        DamagedCase { "NotJson", "{ \"devices\": [ { \"vendorID\": ", false, {} },
        DamagedCase { "ARecordWithoutItsPreset",
            "{\"devices\": [{\"vendorID\": \"1A2B\", \"productID\": \"3C4D\", \"displayName\": \"No preset\"},"
            " {\"vendorID\": \"00AB\", \"productID\": \"000C\", \"presetID\": \"player\", \"displayName\": "
            "\"Player\"}]}",
            true, { "Player" } },
        DamagedCase { "AnIdThatIsNoText",
            "{\"devices\": [{\"vendorID\": 6699, \"productID\": \"3C4D\", \"presetID\": \"p\", \"displayName\": "
            "\"P\"}]}",
            true, {} }),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(DeviceDetectorOnThisMachine, TheRealBusIsListedOrQuietlyAbsent)
{
    // Whatever this machine has: a container has no bus, a desktop a few devices. Neither throws
    // nor shows anything.
    auto settings = std::make_shared<InMemorySettingsManager>();
    // Neither a bus nor a database path is passed in, so the detector uses its own defaults.
    DeviceDetector detector(settings);
    const bool loaded = detector.LoadDeviceDatabase();
    EXPECT_EQ(loaded, detector.IsUsbReady()) << "the shipped database reads wherever USB access exists";
    EXPECT_NO_THROW(detector.DetectDevices(true));
    auto bus = Zelmar::Usb::CreateLibusbBackend();
    if (bus->Open()) {
        std::vector<UsbDeviceIds> devices;
        EXPECT_NO_THROW(bus->ListDevices(devices));
        // Hot-plug reports start and stop again without hanging on libusb's event thread.
        if (bus->SupportsHotplug() && bus->StartHotplug([] { })) {
            bus->StopHotplug();
            EXPECT_TRUE(bus->StartHotplug([] { })) << "reports can start again";
        }
        bus->Close();
    }
}

// ---- the watcher ----------------------------------------------------------------------------

class WatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_usb->Plug({ Hub });
        // The intervals are set here so that they are in place before a test calls Start().
        m_watcher.SetIntervals(DebounceMs, PollMs);
    }

    // The debounce lasts as long as ten polls, so in polling mode a change can be found while the
    // debounce of the previous one is still running.
    static constexpr int DebounceMs = 300;
    static constexpr int PollMs = 30;
    std::shared_ptr<FakeUsbBackend> m_usb = std::make_shared<FakeUsbBackend>();
    // The watcher is initialised from m_usb, and members are initialised in the order of their
    // declaration, so it has to stay below it.
    UsbDeviceWatcher m_watcher { m_usb };
};

TEST_F(WatcherTest, HotplugReportsAreToldAtOnceAndABurstOnlyOnceMore)
{
    m_usb->hotplug = true;
    m_watcher.Start();
    ASSERT_EQ(m_watcher.GetMode(), UsbDeviceWatcher::Mode::Hotplug);
    QSignalSpy changed(&m_watcher, &UsbDeviceWatcher::DevicesChanged);

    m_usb->Plug({ Hub, { 0xab, 0xc, 0x1 } });
    m_usb->Report();
    // wait() counts only signals emitted while it runs the event loop. Report() has returned by
    // now, so the watcher tells the change from the loop and not from inside the bus's thread.
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(changed.count(), 1) << "the first report is told without waiting";

    // The phone switches modes: more reports while the debounce runs, and a new id on the bus.
    m_usb->Plug({ Hub, { 0xab, 0xd, 0x1 } });
    m_usb->Report();
    m_usb->Report();
    // 100 of the 300 ms, so the debounce is still running when the count is checked.
    QTest::qWait(DebounceMs / 3);
    EXPECT_EQ(changed.count(), 1) << "reports during the debounce are held back";
    ASSERT_TRUE(changed.wait(DebounceMs * 3));
    EXPECT_EQ(changed.count(), 2) << "the held-back change is told once when the debounce ends";

    // Reports that leave the bus as it was last told tell nothing more.
    m_usb->Report();
    // 900 ms is well beyond one debounce, so a signal that was merely late would still be counted.
    QTest::qWait(DebounceMs * 3);
    EXPECT_EQ(changed.count(), 2);

    m_watcher.Stop();
    EXPECT_TRUE(m_usb->report == nullptr) << "the reports end with the watcher";
    // Compares the counters instead of expecting a fixed number: each time the bus was opened it
    // must have been closed again.
    EXPECT_EQ(m_usb->closes, m_usb->opens);
}

TEST_F(WatcherTest, WithoutHotplugTheBusIsPolledForChanges)
{
    m_usb->hotplug = false;
    m_watcher.Start();
    ASSERT_EQ(m_watcher.GetMode(), UsbDeviceWatcher::Mode::Polling);
    QSignalSpy changed(&m_watcher, &UsbDeviceWatcher::DevicesChanged);
    // 150 ms leaves room for several polls of 30 ms, each of which finds just the hub.
    QTest::qWait(PollMs * 5);
    EXPECT_EQ(changed.count(), 0) << "an unchanged bus is no news";
    m_usb->Plug({ Hub, { 0xab, 0xc, 0x1 } });
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(changed.count(), 1);
    // Unplugged again right away: held back, then told once.
    m_usb->Plug({ Hub });
    // The change falls into the debounce started by the previous signal and is told after that,
    // hence the longer limit of 1200 ms.
    ASSERT_TRUE(changed.wait(DebounceMs * 4));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(WatcherTest, WithoutUsbAccessTheWatcherStaysQuiet)
{
    m_usb->access = false;
    // Hot-plug is switched on so that the mode Off can only come from the missing access.
    m_usb->hotplug = true;
    m_watcher.Start();
    EXPECT_EQ(m_watcher.GetMode(), UsbDeviceWatcher::Mode::Off);
    QSignalSpy changed(&m_watcher, &UsbDeviceWatcher::DevicesChanged);
    m_usb->Plug({ Hub, { 0xab, 0xc, 0x1 } });
    QTest::qWait(PollMs * 5);
    EXPECT_EQ(changed.count(), 0);
    // The watcher must not fall back to polling either, which would show up as listings.
    EXPECT_EQ(m_usb->listings, 0);
}

// ---- the dialog and the controller ------------------------------------------------------------

QJsonObject VideoPreset(const char* id, const char* name, const QJsonArray& tags)
{
    // A preset with a single H.264 video stream. Its frame size of 1280 by 720 in the mode "upTo"
    // is what the dialog later shows as "up to 1280x720".
    const QJsonObject stream { { "$$TYPE_ID$$", "video" },
        { "$$VIDEO_CODEC$$", QJsonObject { { "codecId", "h264" }, { "encoder", "libx264" } } },
        { "$$VIDEO_RESIZE$$",
            QJsonObject { { "$$RESIZE$$",
                QJsonObject {
                    { "frameSize", "custom" }, { "width", 1280 }, { "height", 720 }, { "mode", "upTo" } } } } } };
    return QJsonObject { { "$$ID$$", id }, { "$$NAME$$", name }, { "$$TAGS$$", tags },
        { "$$CONTAINER$$", QJsonObject { { "$$CONTAINER$$", "mp4" }, { "$$STREAMS$$", QJsonArray { stream } } } } };
}

QJsonObject AudioPreset(const char* id, const char* name)
{
    // An aac stream and no video stream, which makes the dialog's description say that there is no
    // video.
    const QJsonObject stream { { "$$TYPE_ID$$", "audio" },
        { "$$AUDIO_CODEC$$",
            QJsonObject { { "codecId", "aac" }, { "encoder", "aac" }, { "bitrate", 128000 }, { "sampleRate", 44100 },
                { "channelLayout", "stereo" }, { "sampleFormat", "fltp" } } } };
    return QJsonObject { { "$$ID$$", id }, { "$$NAME$$", name }, { "$$TAGS$$", QJsonArray { "device_phone" } },
        { "$$CONTAINER$$", QJsonObject { { "$$CONTAINER$$", "ipod" }, { "$$STREAMS$$", QJsonArray { stream } } } } };
}

// Runs action on the dialog once it is up, from inside its event loop.
void WhenDialogShows(const std::function<void(DeviceDetectionDialog*)>& action)
{
    // Has to be called before the dialog is opened. The call that opens it blocks, but the
    // dialog's own event loop keeps this timer running, and it looks for a visible dialog every 10
    // ms.
    auto* timer = new QTimer;
    // timer and action are captured by value because this function returns long before the lambda
    // runs. The actions themselves refer to locals of the test, so the dialog must be shown and
    // closed while those exist.
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<DeviceDetectionDialog*>(widget);
            if (dialog && dialog->isVisible()) {
                // Stopped before the action runs, so one call serves one dialog; the next dialog
                // needs a new call. deleteLater() is used because the timer is still emitting its
                // signal at this point.
                timer->stop();
                timer->deleteLater();
                action(dialog);
                return;
            }
        }
    });
    timer->start(10);
}

template <class T> T* Child(QWidget* dialog, const char* name)
{
    // GoogleTest's ASSERT macros return without a value and cannot be used in this function, so a
    // missing child is reported here and null is still returned.
    T* child = dialog->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class DeviceDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QJsonObject groups { { "devices",
            QJsonArray { QJsonObject { { "tag", "device_phone" }, { "name", "Phones" } } } } };
        const QJsonArray presets { VideoPreset("p_one", "Phone One", { "device_phone" }),
            VideoPreset("p_two", "Phone Two", { "device_phone" }), AudioPreset("p_audio", "Phone Audio") };
        QFile file(m_folder.filePath("standard.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject { { "version", 1 }, { "groups", groups }, { "presets", presets } }).toJson());
        // The file object stays in scope while the storage reads the file below, so closing it is
        // what gets the buffered text written in time.
        file.close();
        m_storage->LoadPresets(Standard(), User());
        // Nothing has been written to the user file, so all three presets come from the standard
        // one.
        ASSERT_EQ(m_storage->GetPresets().size(), 3u);
    }

    ioPath Standard() const { return ioPath(m_folder.filePath("standard.json").toStdString()); }
    ioPath User() const { return ioPath(m_folder.filePath("user.json").toStdString()); }

    QTemporaryDir m_folder;
    boost::intrusive_ptr<PresetStorage> m_storage = PresetStorage::Create();
    PresetsWidget m_widget;
    // Declared last, so it is built from a finished storage and widget and destroyed before them.
    // As a child of the widget it has to go first: a QWidget deletes the children it still has,
    // and this one is not on the heap.
    DeviceDetectionDialog m_dialog { m_storage, &m_widget };
};

TEST_F(DeviceDialogTest, OneDeviceIsShownByNameAndTaken)
{
    std::string name;
    std::string params;
    // The labels are copied or checked in here because the dialog is closed by the time
    // ShowDialog() returns.
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        EXPECT_EQ(Child<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->objectName(), "oneDevicePage");
        name = Child<QLabel>(dialog, "deviceLabel")->text().toStdString();
        params = Child<QLabel>(dialog, "presetParamsLabel")->text().toStdString();
        EXPECT_EQ(Child<QLabel>(dialog, "presetNameLabel")->text(), "Phone One");
        Child<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(m_dialog.ShowDialog({ { "1A2B", "3C4D", "", "p_one", "My Phone" } }, true), 1);
    EXPECT_EQ(name, "Device: My Phone");
    EXPECT_NE(params.find("up to 1280x720"), std::string::npos) << params;
    EXPECT_EQ(m_dialog.GetSelectedDevice().presetId, "p_one");
}

TEST_F(DeviceDialogTest, ARepeatedNameIsOneChoiceAndTheLaterDeviceIsTaken)
{
    int entries = 0;
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        EXPECT_EQ(Child<QStackedWidget>(dialog, "stackedWidget")->currentWidget()->objectName(), "multipleDevicePage");
        auto* combo = Child<QComboBox>(dialog, "devicesComboBox");
        entries = combo->count();
        combo->setCurrentIndex(combo->findText("Twin"));
        EXPECT_EQ(Child<QLabel>(dialog, "presetNameLabel")->text(), "Phone Audio") << "the later twin is shown";
        Child<QPushButton>(dialog, "okButton")->click();
    });
    // Three devices with two names give two entries. "Twin" stands for the third device, so
    // choosing it must return p_audio and not p_two.
    EXPECT_EQ(m_dialog.ShowDialog({ { "0001", "0001", "", "p_one", "Solo" }, { "0002", "0002", "", "p_two", "Twin" },
                                      { "0003", "0003", "", "p_audio", "Twin" } },
                  true),
        1);
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(m_dialog.GetSelectedDevice().presetId, "p_audio");
}

// automatic goes to ShowDialog() and decides whether the check box is visible. result is the
// return value, 1 for OK and 0 for closing, and disabled is how often DontShowDeviceAgain must be
// emitted.
struct DontShowCase {
    const char* name;
    bool automatic;
    bool tick;
    const char* button;
    int result;
    int disabled;
};

class DontShowTest : public DeviceDialogTest, public testing::WithParamInterface<DontShowCase> { };

TEST_P(DontShowTest, OnlyAnAcceptedAutomaticOfferWithTheBoxTickedDisablesTheDevice)
{
    QSignalSpy disabled(&m_dialog, &DeviceDetectionDialog::DontShowDeviceAgain);
    bool boxShown = false;
    // No signal count can be -1, so a dialog that never emitted finished() would not pass as one
    // that disabled nothing.
    int disabledBeforeClose = -1;
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        auto* box = Child<QCheckBox>(dialog, "dontShowCheckBox");
        boxShown = box->isVisible();
        EXPECT_FALSE(box->isChecked());
        if (GetParam().tick) {
            box->setChecked(true);
        }
        // The count is read from inside finished(), which pins down the order: the device has to
        // be disabled by then and not after ShowDialog() returns.
        QObject::connect(dialog, &QDialog::finished, dialog, [&] { disabledBeforeClose = disabled.count(); });
        Child<QPushButton>(dialog, GetParam().button)->click();
    });
    EXPECT_EQ(
        m_dialog.ShowDialog({ { "1A2B", "3C4D", "", "p_one", "My Phone" } }, GetParam().automatic), GetParam().result);
    EXPECT_EQ(boxShown, GetParam().automatic);
    EXPECT_EQ(disabled.count(), GetParam().disabled);
    EXPECT_EQ(disabledBeforeClose, GetParam().disabled) << "told before the dialog closes";
    if (GetParam().disabled) {
        EXPECT_EQ(disabled.at(0).at(0).value<Device>().vendorId, "1A2B");
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, DontShowTest,
    testing::Values(DontShowCase { "TickedAndAccepted", true, true, "okButton", 1, 1 },
        DontShowCase { "TickedAndClosed", true, true, "closeButton", 0, 0 },
        DontShowCase { "NotTicked", true, false, "okButton", 1, 0 },
        DontShowCase { "AskedByTheUser", false, false, "okButton", 1, 0 }),
    [](const testing::TestParamInfo<DontShowCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceDialogTest, DevicesWithoutAPresetAreNotOffered)
{
    LogCapture log;
    // No click is arranged for this call. It has to return 0 on its own, as a dialog that did open
    // would wait for input.
    EXPECT_EQ(m_dialog.ShowDialog({ { "0001", "0001", "", "gone", "Ghost" } }, true), 0) << "nothing shown";
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "PresetID gone doesn't exist in preset storage. (DeviceName: Ghost)"), 1);

    // A known device after an unknown one is still offered, and only it can be chosen.
    std::string shown;
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        shown = Child<QLabel>(dialog, "deviceLabel")->text().toStdString();
        Child<QPushButton>(dialog, "okButton")->click();
    });
    EXPECT_EQ(
        m_dialog.ShowDialog({ { "0001", "0001", "", "gone", "Ghost" }, { "0002", "0002", "", "p_two", "Real" } }, true),
        1);
    EXPECT_EQ(shown, "Device: Real");
    EXPECT_EQ(m_dialog.GetSelectedDevice().presetId, "p_two");
    // An empty list is an error of the caller and throws, whereas a list in which no device has a
    // known preset simply returns 0.
    EXPECT_THROW(m_dialog.ShowDialog({}, true), std::logic_error);
}

TEST_F(DeviceDialogTest, AnAudioOnlyPresetSaysNoVideo)
{
    const auto preset = m_storage->GetPreset("p_audio");
    ASSERT_TRUE(preset);
    EXPECT_EQ(DeviceDetectionDialog::MakePresetParamsText(preset), preset->GetFormatName() + "  No video aac");
}

// The controller with a detector on a fake bus that holds one known phone.
class DeviceControllerTest : public DeviceDialogTest {
protected:
    void SetUp() override
    {
        // The base has to come first: it checks the temporary folder and loads the presets that
        // the device record below refers to with p_two.
        DeviceDialogTest::SetUp();
        QFile file(m_folder.filePath("devices.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"devices": [{"vendorID": "1A2B", "productID": "3C4D", "presetID": "p_two",
            "displayName": "My Phone"}]})");
        file.close();
        // The record names no revision, so it covers the phone's 0x100.
        m_usb->Plug({ { 0x1a2b, 0x3c4d, 0x100 } });
    }

    // Builds the controller on first use, so a test can still set the fake's switches beforehand,
    // and returns the same one afterwards.
    PresetsController& Controller()
    {
        if (!m_controller) {
            auto detector = std::make_unique<DeviceDetector>(
                m_settings, m_usb, ioPath(m_folder.filePath("devices.json").toStdString()));
            m_controller = std::make_unique<PresetsController>(&m_widget, m_storage, m_settings,
                PresetsController::CatalogueFiles { Standard(), User() }, std::move(detector));
            m_controller->FillAllPresets();
        }
        return *m_controller;
    }

    std::shared_ptr<InMemorySettingsManager> m_settings = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<FakeUsbBackend> m_usb = std::make_shared<FakeUsbBackend>();
    // Declared last in the derived class, so it is destroyed before the settings, the bus and the
    // base's dialog, widget and storage, some of which it was given to work with.
    std::unique_ptr<PresetsController> m_controller;
};

TEST_F(DeviceControllerTest, TheDetectButtonOffersTheDevicePresetAndTakesIt)
{
    PresetsController& controller = Controller();
    QSignalSpy clicked(&controller, &PresetsController::NeedToTrackDeviceDetectClicked);
    QSignalSpy detected(&controller, &PresetsController::NeedToTrackDeviceDetected);
    QSignalSpy current(&m_widget, &PresetsWidget::CurrentPresetChanged);
    // Starts as true so that the later check for false fails if the dialog was never shown.
    bool boxShown = true;
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        boxShown = Child<QCheckBox>(dialog, "dontShowCheckBox")->isVisible();
        Child<QPushButton>(dialog, "okButton")->click();
    });
    QPushButton* detect = m_widget.findChild<QPushButton*>("deviceDetectButton");
    ASSERT_NE(detect, nullptr);
    EXPECT_FALSE(detect->isHidden()) << "the detect button is offered";
    EXPECT_FALSE(detect->accessibleName().isEmpty());
    detect->click();
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(detected.count(), 1);
    // The argument tells whether a device was found; with just the hub on the bus the same signal
    // carries false.
    EXPECT_TRUE(detected.at(0).at(0).toBool());
    EXPECT_FALSE(boxShown) << "the user asked: the device cannot be disabled from here";
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(m_widget.GetCurrentPresetId(), "p_two");
    EXPECT_EQ(m_widget.GetCurrentItem()->data(PresetsWidget::ListKindRole).toInt(), PresetsWidget::NoTab);
    EXPECT_EQ(m_widget.GetCurrentTab(), PresetsWidget::DevicesTab);
    QListWidgetItem* group = PresetsWidget::FindItem(
        m_widget.GetListWidget(PresetsWidget::DevicesTab), "device_phone", PresetsWidget::GroupTagRole);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->data(PresetsWidget::GroupMarkRole).toBool()) << "a device preset marks no group";
}

TEST_F(DeviceControllerTest, AutomaticDetectionFollowsTheSettingAndAnEmptyBusShowsNothing)
{
    PresetsController& controller = Controller();
    QSignalSpy clicked(&controller, &PresetsController::NeedToTrackDeviceDetectClicked);
    QSignalSpy detected(&controller, &PresetsController::NeedToTrackDeviceDetected);
    m_settings->SetBool(Zelmar::Settings::deviceAutoDetect, false);
    // Taken after the controller was built, since building it may already have listed the bus.
    // Only listings from here on matter.
    const int listings = m_usb->listings;
    controller.DetectDevicePreset(false);
    EXPECT_EQ(clicked.count() + detected.count(), 0) << "switched off: nothing at all";
    EXPECT_EQ(m_usb->listings, listings) << "the bus is not asked";

    // The hub is not in the database, so a requested search has to report the click and a negative
    // result without opening the dialog.
    m_usb->Plug({ Hub });
    controller.DetectDevicePreset(true);
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(detected.count(), 1);
    EXPECT_FALSE(detected.at(0).at(0).toBool());
    EXPECT_FALSE(m_controller->GetDeviceDialog()->isVisible());
}

TEST_F(DeviceControllerTest, AnAutomaticOfferTickedAwayIsNotMadeAgain)
{
    PresetsController& controller = Controller();
    int shown = 0;
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        ++shown;
        Child<QCheckBox>(dialog, "dontShowCheckBox")->setChecked(true);
        Child<QPushButton>(dialog, "closeButton")->click();
    });
    // The box was ticked but the dialog closed with closeButton, so nothing is disabled and the
    // next automatic search has to offer the phone again.
    controller.DetectDevicePreset(false);
    EXPECT_EQ(shown, 1);
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        ++shown;
        Child<QCheckBox>(dialog, "dontShowCheckBox")->setChecked(true);
        Child<QPushButton>(dialog, "okButton")->click();
    });
    controller.DetectDevicePreset(false);
    EXPECT_EQ(shown, 2) << "closing is no refusal";
    EXPECT_EQ(m_widget.GetCurrentPresetId(), "p_two");
    // No click is arranged here because no dialog may open: the phone was disabled when the ticked
    // offer was accepted.
    controller.DetectDevicePreset(false);
    EXPECT_EQ(shown, 2) << "remembered";
    bool offered = false;
    WhenDialogShows([&](DeviceDetectionDialog* dialog) {
        offered = true;
        Child<QPushButton>(dialog, "closeButton")->click();
    });
    controller.DetectDevicePreset(true);
    EXPECT_TRUE(offered) << "the detect button still offers it";
}

TEST_F(DeviceControllerTest, TheWatcherFollowsTheBusWhereTheDatabaseIsRead)
{
    // Has to precede Controller(): the watcher is already running when the controller is returned,
    // and its mode was settled by then.
    m_usb->hotplug = true;
    PresetsController& controller = Controller();
    ASSERT_NE(controller.GetDeviceWatcher(), nullptr);
    EXPECT_EQ(controller.GetDeviceWatcher()->GetMode(), UsbDeviceWatcher::Mode::Hotplug);
}

} // namespace
