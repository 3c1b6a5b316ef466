/*
 * Checks which modules ExportManager hands a file to, how a module's report changes the item, and
 * what the readiness question answers. Most tests register mock modules, put items into a
 * map-backed source, call ExportItem and then play the module's part by calling
 * OnExportStateChanged with the destination path, the module id and a state. The order matters: a
 * report finds its item through the task that ExportItem recorded for that path. The later tests
 * replace parts of this with the real iTunes module, or with the real transcoder model and file
 * list.
 */
#include "Mediators/ExportManager.h"

#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "FileListTestSupport.h"
#include "media/OstrelCore/TranscoderModel.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "ui/MediaExport/ITunesExportModule.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Zelmar;
using MediaExporter::ExporterTask;
using ::testing::_;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

// Stands in for an export module. The defaults set in the constructor also serve expectations that
// name no action of their own, so a test can count calls without losing the id or the module name.
class MockExportModule : public MediaExporter::IExportModule {
public:
    explicit MockExportModule(int id)
    {
        ON_CALL(*this, GetId()).WillByDefault(Return(id));
        // The name is built from the id, so a test can tell from the Exported signal which module
        // the result belongs to: id 7 reports as MODULE_7.
        ON_CALL(*this, GetModuleSettings(_, _))
            .WillByDefault([id](std::string& name, std::map<std::string, std::string>& parameters) {
                name = "MODULE_" + std::to_string(id);
                parameters = { { "KIND", "test" } };
            });
    }
    MOCK_METHOD(void, Initialize, (MediaExporter::IExportModuleEventListener*), (override));
    MOCK_METHOD(bool, Install, (), (override));
    MOCK_METHOD(bool, IsAvailable, (), (const, override));
    MOCK_METHOD(void, PresetChanged, (boost::intrusive_ptr<const Conf::IPreset>), (override));
    MOCK_METHOD(bool, ExportFile, (const ioPath&), (override));
    MOCK_METHOD(void, Flush, (), (override));
    MOCK_METHOD(bool, IsEnabled, (), (const, override));
    MOCK_METHOD(void, SetEnable, (bool), (override));
    MOCK_METHOD(QWidget*, GetWidget, (), (override));
    MOCK_METHOD(int, GetId, (), (const, override));
    MOCK_METHOD(void, GetModuleSettings, ((std::string&), (std::map<std::string, std::string>&)), (const, override));
    MOCK_METHOD(bool, OfferInstall, (), (override));
    MOCK_METHOD(void, Clean, (), (override));
};

// The list as the export manager sees it: items by uid, and the change notices it sends.
class ItemSource : public IDataItemSourceChangeable {
public:
    // The source path is the same for each item; the destination is what tells exports apart,
    // because reports carry that path. The caller shares ownership with the map and can still
    // inspect the item after Remove.
    std::shared_ptr<DataItem> Add(DataItemStatus status, const std::string& destination)
    {
        auto item = std::make_shared<DataItem>(ioPath("/media/in.mp4"), Conf::IPresetPtr());
        item->SetStatus(status);
        item->SetDestinationPath(ioPath(destination));
        m_items[item->GetUid()] = item;
        return item;
    }
    // An unknown or removed uid gives null, which the tests for gone items rely on.
    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override
    {
        const auto found = m_items.find(uid);
        return found == m_items.end() ? nullptr : found->second;
    }
    void NotifyItemChanged(std::uint32_t uid) override { changed.push_back(uid); }
    void Remove(std::uint32_t uid) { m_items.erase(uid); }

    // Holds one entry per notice, in order and with repeats, so a test can check the exact number
    // of notices.
    std::vector<std::uint32_t> changed;

private:
    std::map<std::uint32_t, std::shared_ptr<DataItem>> m_items;
};

class ExportManagerTest : public ::testing::Test {
protected:
    // The answers are set before the module is registered, so a question asked during registration
    // already gets them. Expectations that a test adds later do not count calls made in here.
    std::shared_ptr<NiceMock<MockExportModule>> AddModule(int id, bool enabled, bool available)
    {
        auto module = std::make_shared<NiceMock<MockExportModule>>(id);
        ON_CALL(*module, IsEnabled()).WillByDefault(Return(enabled));
        ON_CALL(*module, IsAvailable()).WillByDefault(Return(available));
        manager.AddExportModule(module);
        return module;
    }

    // Declared before the manager, which keeps working with its address; reverse destruction order
    // then removes the manager first.
    ItemSource items;
    ExportManager manager { &items };
};

TEST_F(ExportManagerTest, DisabledModuleIsOnlyCleanedAndExportsNothing)
{
    auto module = AddModule(1, false, false);
    EXPECT_CALL(*module, Clean()).Times(1);
    EXPECT_CALL(*module, OfferInstall()).Times(0);
    EXPECT_CALL(*module, ExportFile(_)).Times(0);
    // The module's application is missing, but as the module is disabled this neither triggers an
    // install offer nor spoils the answer.
    EXPECT_TRUE(manager.IsReadyToExport());

    auto item = items.Add(DataItemStatusConverted, "/out/a.mp4");
    manager.ExportItem(item->GetUid());
    // The task exists: a late report for the file still reaches the item.
    manager.OnExportStateChanged(ioPath("/out/a.mp4"), 1, ExporterTask::Exporting);
    EXPECT_EQ(item->GetStatus(), DataItemStatusExporting);
}

// The parameter is the answer the first module's install offer gives.
class ExportReadiness : public ExportManagerTest, public ::testing::WithParamInterface<bool> { };

TEST_P(ExportReadiness, MissingApplicationAnswersWhatTheInstallOfferSays)
{
    // Both modules are enabled without their application, the combination that leads to an install
    // offer.
    auto first = AddModule(1, true, false);
    auto second = AddModule(2, true, false);
    const bool accepted = GetParam();
    // With true, both modules are asked and the manager is ready; with false, the first refusal
    // settles the answer.
    EXPECT_CALL(*first, OfferInstall()).WillOnce(Return(accepted));
    // After a refusal nobody else is asked, but everybody is still cleaned.
    EXPECT_CALL(*second, OfferInstall()).Times(accepted ? 1 : 0).WillRepeatedly(Return(true));
    EXPECT_CALL(*second, Clean()).Times(1);
    EXPECT_EQ(manager.IsReadyToExport(), accepted);
}

INSTANTIATE_TEST_SUITE_P(Offer, ExportReadiness, ::testing::Bool());

TEST_F(ExportManagerTest, OnlyConvertedItemsAreExportedThroughEnabledModules)
{
    auto enabled = AddModule(1, true, true);
    auto disabled = AddModule(2, false, true);
    auto converted = items.Add(DataItemStatusConverted, "/out/a.mp4");
    auto failed = items.Add(DataItemStatusFailed, "/out/b.mp4");
    // NiceMock keeps quiet only about methods without expectations. Once ExportFile has one, a
    // call with /out/b.mp4 would match nothing and fail the test.
    EXPECT_CALL(*enabled, ExportFile(ioPath("/out/a.mp4"))).Times(1);
    EXPECT_CALL(*disabled, ExportFile(_)).Times(0);
    manager.ExportItem(converted->GetUid());
    manager.ExportItem(failed->GetUid());
    // A uid that was not added: the source returns null and the call must pass without effect.
    manager.ExportItem(987654);
}

TEST_F(ExportManagerTest, ASecondModuleWithTheSameIdIsDropped)
{
    auto first = AddModule(1, true, true);
    auto second = std::make_shared<NiceMock<MockExportModule>>(1);
    // Set before registration, because a module that is dropped must not even be initialized.
    EXPECT_CALL(*second, Initialize(_)).Times(0);
    manager.AddExportModule(second);
    auto item = items.Add(DataItemStatusConverted, "/out/a.mp4");
    EXPECT_CALL(*first, ExportFile(_)).Times(1);
    EXPECT_CALL(*second, ExportFile(_)).Times(0);
    manager.ExportItem(item->GetUid());
}

// One report from a module and its expected effect. success is compared only when exportedSignals
// is not zero.
struct StateCase {
    const char* name;
    int moduleId;
    ExporterTask::State state;
    DataItemStatus expectedStatus;
    int exportedSignals;
    bool success;
};

class ExportStates : public ExportManagerTest, public ::testing::WithParamInterface<StateCase> { };

TEST_P(ExportStates, ModuleReportsSetTheItemStatusAndAnnounceResults)
{
    const StateCase& c = GetParam();
    AddModule(c.moduleId, true, true);
    auto item = items.Add(DataItemStatusConverted, "/out/a.mp4");
    manager.ExportItem(item->GetUid());
    // Created after ExportItem, so the count covers just the signals caused by the report.
    QSignalSpy exported(&manager, &ExportManager::Exported);

    manager.OnExportStateChanged(ioPath("/out/a.mp4"), c.moduleId, c.state);

    EXPECT_EQ(item->GetStatus(), c.expectedStatus);
    // Fatal, because the lines below read the first recorded signal and need it to exist.
    ASSERT_EQ(exported.count(), c.exportedSignals);
    if (c.exportedSignals) {
        EXPECT_EQ(exported.at(0).at(0).value<std::string>(), "MODULE_" + std::to_string(c.moduleId));
        EXPECT_EQ(exported.at(0).at(1).toBool(), c.success);
    }
    // One report gives exactly one change notice, also for Exporting, which emits no signal;
    // ExportItem itself adds none.
    EXPECT_EQ(items.changed, std::vector<std::uint32_t> { item->GetUid() });
}

// The same Failed state ends in two statuses: the iTunes id yields the missing application status,
// another id such as 7 the general export failure. Done puts the item back to converted and
// announces success.
INSTANTIATE_TEST_SUITE_P(Table, ExportStates,
    ::testing::Values(StateCase { "Exporting", 1, ExporterTask::Exporting, DataItemStatusExporting, 0, false },
        StateCase { "Done", 1, ExporterTask::Done, DataItemStatusConverted, 1, true },
        StateCase { "ITunesFailed", MediaExporter::ITunesExportModule::iTunesExporterId, ExporterTask::Failed,
            DataItemStatusExportAppMissing, 1, false },
        StateCase { "OtherModuleFailed", 7, ExporterTask::Failed, DataItemStatusExportFailed, 1, false }),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(ExportManagerTest, ReportsForUnknownFilesOrGoneItemsChangeNoItem)
{
    AddModule(1, true, true);
    auto item = items.Add(DataItemStatusConverted, "/out/a.mp4");
    manager.ExportItem(item->GetUid());
    // No task was recorded for this path, so the report has no item to go to.
    manager.OnExportStateChanged(ioPath("/out/other.mp4"), 1, ExporterTask::Exporting);
    // The task for a.mp4 remains, but its uid no longer leads to an item. The local pointer keeps
    // the object alive, so the test can see that its status did not move.
    items.Remove(item->GetUid());
    manager.OnExportStateChanged(ioPath("/out/a.mp4"), 1, ExporterTask::Exporting);
    EXPECT_EQ(item->GetStatus(), DataItemStatusConverted);
    EXPECT_TRUE(items.changed.empty());
}

TEST_F(ExportManagerTest, ExportingTheSameFileAgainReplacesItsTask)
{
    AddModule(1, true, true);
    auto first = items.Add(DataItemStatusConverted, "/out/a.mp4");
    // Same destination as the first item, so both exports compete for one task; the report below
    // must reach the later one.
    auto second = items.Add(DataItemStatusConverted, "/out/a.mp4");
    manager.ExportItem(first->GetUid());
    manager.ExportItem(second->GetUid());
    manager.OnExportStateChanged(ioPath("/out/a.mp4"), 1, ExporterTask::Exporting);
    EXPECT_EQ(first->GetStatus(), DataItemStatusConverted);
    EXPECT_EQ(second->GetStatus(), DataItemStatusExporting);
}

TEST_F(ExportManagerTest, PresetAndEndOfBatchReachEveryModuleInIdOrder)
{
    // Registered as 5 and then 2, so the expected order 2, 5 can't come from the order of
    // registration. Both are disabled and are still told.
    auto late = AddModule(5, false, true);
    auto early = AddModule(2, false, true);
    {
        // Expectations created while this object lives must be met in order, which also puts both
        // preset notices before the first flush.
        InSequence order;
        EXPECT_CALL(*early, PresetChanged(_));
        EXPECT_CALL(*late, PresetChanged(_));
        EXPECT_CALL(*early, Flush());
        EXPECT_CALL(*late, Flush());
    }
    manager.SetPreset(nullptr);
    manager.OnAllTranscodingFinished();
}

TEST(ExportManagerITunes, SwitchedOnWithoutITunesTheItemShowsTheMissingApplication)
{
    ItemSource items;
    ExportManager manager(&items);
    manager.AddExportModules();
    // The repeated call must not add modules again; the single widget below proves it.
    manager.AddExportModules();
    const QList<QWidget*> widgets = manager.GetExportWidgets();
    ASSERT_EQ(widgets.size(), 1);
    // Setting the widget's property is how the test switches the module on, without knowing the
    // widget's class.
    widgets.first()->setProperty("checked", true);
    EXPECT_TRUE(manager.IsReadyToExport());

    QSignalSpy exported(&manager, &ExportManager::Exported);
    auto item = items.Add(DataItemStatusConverted, "/out/a.mp4");
    manager.ExportItem(item->GetUid());
    // The module's report travels through the GUI thread's queue.
    EXPECT_EQ(item->GetStatus(), DataItemStatusConverted);
    // Delivers the queued report; until then the item keeps its converted status.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(item->GetStatus(), DataItemStatusExportAppMissing);
    ASSERT_EQ(exported.count(), 1);
    EXPECT_FALSE(exported.at(0).at(1).toBool());
}

// A module id and the status its failure must leave in the list row.
struct RowCase {
    const char* name;
    int moduleId;
    DataItemStatus expectedStatus;
};

class FailedExportRow : public ::testing::TestWithParam<RowCase> { };

// The list shows what the export left: a failure stays a failure, with its warning, and the row
// does not go back to analysing.
TEST_P(FailedExportRow, TheListRowShowsTheFailure)
{
    const RowCase& c = GetParam();
    // The list and the export manager work on this same model, so a status set by the manager has
    // to travel through it to the row.
    TranscoderModel core;
    MediaFileListModel list(core, nullptr);
    ExportManager manager(&core);
    auto module = std::make_shared<NiceMock<MockExportModule>>(c.moduleId);
    // IsAvailable keeps gMock's default answer, false; the failure report is expected to reach the
    // item all the same.
    ON_CALL(*module, IsEnabled()).WillByDefault(Return(true));
    manager.AddExportModule(module);

    const std::uint32_t uid = core.AddItem(ioPath("/media/clip.mp4"), nullptr);
    FileListTest::MarkAnalysed(core, uid);
    // Both the converted status and the destination must be set before ExportItem: the first lets
    // the item through, the second is the path the report is matched by.
    core.GetItem(uid)->SetStatus(DataItemStatusConverted);
    core.GetItem(uid)->SetDestinationPath(ioPath("/out/clip.mp4"));
    FileListTest::Pump();
    manager.ExportItem(uid);
    manager.OnExportStateChanged(ioPath("/out/clip.mp4"), c.moduleId, ExporterTask::Failed);
    FileListTest::Pump();

    const QModelIndex row = list.GetIndexByUid(uid);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(list.data(row, StatusRole).value<DataItemStatus>(), c.expectedStatus);
    // The text itself is left open; the row just has to have some warning.
    EXPECT_FALSE(list.data(row, ErrorMessageRole).toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, FailedExportRow,
    ::testing::Values(
        RowCase { "ITunes", MediaExporter::ITunesExportModule::iTunesExporterId, DataItemStatusExportAppMissing },
        RowCase { "OtherModule", 7, DataItemStatusExportFailed }),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

} // namespace
