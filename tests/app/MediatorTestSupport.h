#pragma once

#include "FileList/MediaFileListModel.h"
#include "MainWindow/IMainWindowSignals.h"
#include "MainWindow/MainFormUi.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Zelmar {
namespace MediatorTest {

// The main window as the conversion mediator sees it, without any widgets: as the real window
// does, it hands the chosen output folder on to the conversion core, and shows nothing.
class FolderFollowingWindow : public IMainWindowSignals {
public:
    explicit FolderFollowingWindow(TranscoderModel& core)
        : core(core)
    {
    }
    void OnDestinationDirectoryChanged(QString path, bool sameAsInput) override
    {
        core.SetDestinationTheSameAsSource(sameAsInput);
        core.SetDestinationDirectoryPath(ioPath(path.toStdString()), false);
    }
    void ShowErrorMessage(const QString&, const QString&) override { }
    QAbstractItemView* GetFileListView() override { return nullptr; }

    TranscoderModel& core;
};

// Keeps, batch by batch, whether the list reported the batch done with success.
inline void RecordCompletions(IMainWindowSignals& window, std::vector<bool>& completions)
{
    QObject::connect(&window, &IMainWindowSignals::AllTranscodingCompleted,
        [&completions](bool success, const PathList&) { completions.push_back(success); });
}

// The real window's mediators, converting into folder as a user who chose it would.
inline std::unique_ptr<Mediator> MediatorsConvertingInto(MainForm& form, TranscoderModel& core, const QString& folder)
{
    auto mediator = std::make_unique<Mediator>(&form, core, nullptr, ioPath(), nullptr, nullptr);
    mediator->GetTranscoderMediator()->GetDestinationDirectoryMediator()->OnActionSelected(
        QDir::toNativeSeparators(folder));
    return mediator;
}

// The window of the given kind with its real mediators, converting into a folder of its own;
// the mediators go before the window.
template <class Form> class WindowWithMediatorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        mediator = MediatorsConvertingInto(form, core, output.path());
        conversion = mediator->GetTranscoderMediator();
    }
    void TearDown() override { mediator.reset(); }
    MediaFileListModel* List() const { return conversion->GetListModel(); }

    QTemporaryDir output;
    TranscoderModel core;
    Form form { core };
    Ui::MainFormClass& ui = form.GetUi();
    std::unique_ptr<Mediator> mediator;
    TranscoderMediator* conversion = nullptr;
};

} // namespace MediatorTest
} // namespace Zelmar
