#pragma once

#include "Mediators/IMainWindowSignals.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QString>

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

} // namespace MediatorTest
} // namespace Zelmar
