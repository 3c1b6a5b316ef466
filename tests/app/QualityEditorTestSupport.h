#pragma once

#include "FileList/FileListRows.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"

#include "FileListTestSupport.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QSlider>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace Zelmar {
namespace QualityEditorTest {

// A model of analysed items (2 Mb/s video, 128 Kb/s audio, 3 s), the list and its rows in a view:
// what every quality editor test opens its editor from.
class ListedItems {
public:
    ListedItems()
        : list(core, nullptr)
        , rows(&view, &list, &core, nullptr)
    {
        view.resize(1100, 600);
        view.show();
    }

    std::uint32_t Add(const Conf::IPresetPtr& preset, int audio = 1, int video = 1)
    {
        const std::uint32_t uid = core.AddItem(ioPath("/nowhere/clip.mp4"), preset);
        FileListTest::MarkAnalysed(core, uid, audio, video);
        FileListTest::Pump();
        return uid;
    }

    TrimmedPreset Written(std::uint32_t uid) { return core.GetItem(uid)->GetTrimmedPreset(); }

    std::int64_t WrittenBitrate(std::uint32_t uid)
    {
        const Core::Property codec = Written(uid).GetMainStreamEncoderSettings();
        return codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE)
            ? codec.Child(Conf::IFormatCodec::TAG_BITRATE).GetInt64()
            : 0;
    }

    // Moves the open editor's quality slider, then removes the item under it, as a user can: the
    // editor has to close and leave the item's output as it was.
    void ExpectRemovingClosesWithoutWriting(std::uint32_t uid)
    {
        const DataItemPtr item = core.GetItem(uid);
        QWidget* editor = rows.GetQualityEditor();
        ASSERT_NE(editor, nullptr);
        auto* slider = editor->findChild<QSlider*>(QStringLiteral("qualitySlider"));
        ASSERT_NE(slider, nullptr);
        slider->setValue(0);
        list.RemoveItem(list.GetIndexByUid(uid).row());
        FileListTest::Pump();
        EXPECT_EQ(rows.GetQualityEditor(), nullptr);
        EXPECT_FALSE(item->GetTrimmedPreset().modified);
    }

    // The open editor has nothing to edit: it says why and its controls are greyed, but the
    // pop-up itself still takes input, so that a click beside it closes it as any pop-up.
    void ExpectNothingToEditAndAClickBesideCloses(const char* why)
    {
        QWidget* editor = rows.GetQualityEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isEnabled()) << "a disabled pop-up keeps all input and nothing closes it";
        auto* warning = editor->findChild<QLabel*>(QStringLiteral("warningLabel"));
        ASSERT_NE(warning, nullptr);
        EXPECT_TRUE(warning->isVisibleTo(editor));
        EXPECT_TRUE(warning->text().contains(QLatin1String(why))) << warning->text().toStdString();
        for (QWidget* control : editor->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control)
                || qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QComboBox*>(control)) {
                EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
            }
        }
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(-5, -5));
        FileListTest::Pump();
        EXPECT_EQ(rows.GetQualityEditor(), nullptr);
    }

    int RowLevel(std::uint32_t uid) { return list.data(list.GetIndexByUid(uid), QualityLevelRole).toInt(); }

    TranscoderModel core;
    MediaFileListModel list;
    QListView view;
    FileListRows rows;
};

} // namespace QualityEditorTest
} // namespace Zelmar
