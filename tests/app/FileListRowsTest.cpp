#include "FileList/DataItemDelegate.h"
#include "FileList/DataItemWidget.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/StatusWidget.h"

#include "FileListTestSupport.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "support/MediaFixture.h"
#include "ui/GuiToolkit/ComboBoxButton.h"
#include "ui/QtControls/ExtendedLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <gmock/gmock.h>

namespace Zelmar {
namespace {

using namespace FileListTest;

Test::MediaFixture& Fixture()
{
    static Test::MediaFixture fixture;
    return fixture;
}

// The real list: the core probes generated clips, the list model shows them, and the view opens
// one row widget per model row through the delegate.
class RowsHarness {
public:
    RowsHarness()
        : model(core, nullptr)
    {
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        view.setModel(&model);
        view.resize(1100, 600);
        delegate.AttachTo(&view);
        view.show();
    }

    std::uint32_t Add(Test::Clip clip, const Conf::IPresetPtr& preset)
    {
        return core.AddItem(ioPath(Fixture().Path(clip)), preset);
    }

    bool WaitAnalysed(int rows)
    {
        return PumpUntil([&] {
            if (model.rowCount() != rows) {
                return false;
            }
            for (int row = 0; row < rows; ++row) {
                if (model.data(model.index(row), StatusRole).toInt() == DataItemStatusAnalyzing) {
                    return false;
                }
            }
            return true;
        }, 20000);
    }

    DataItemWidget* Row(int row)
    {
        return qobject_cast<DataItemWidget*>(view.indexWidget(model.index(row)));
    }

    TranscoderModel core;
    MediaFileListModel model;
    QListView view;
    DataItemDelegate delegate;
};

TEST(FileListRowsTest, ScreenshotOfProbedRows)
{
    RowsHarness list;
    list.Add(Zelmar::Test::Clip::Mp4H264Aac, Mp4Preset());
    list.Add(Zelmar::Test::Clip::Mp3, Mp3Preset());
    list.Add(Zelmar::Test::Clip::Png, Mp4Preset());
    list.Add(Zelmar::Test::Clip::RandomBytes, Mp4Preset());
    list.Add(Zelmar::Test::Clip::MkvTwoAudioSubtitle, Mp4Preset());
    ASSERT_TRUE(list.WaitAnalysed(5));
    Pump();
    QDir().mkpath(QStringLiteral("screenshots"));
    list.view.grab().save(QStringLiteral("screenshots/rows.png"));
}

} // namespace
} // namespace Zelmar
