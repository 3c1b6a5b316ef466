#pragma once

#include "FileList/SizePair.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zelmar {

// The size text of a predicted size: one size, or "~" and the maximum when the two ends read
// differently.
QString FormatSizePair(const SizePair& pair);

// The live widget of one file list row. It starts on a light loading page and builds its full
// layout once the core has analysed the file; while the file converts, a refresh touches only the
// progress bar and the status strip. It reads its item only through the list model's roles by its
// persistent index and writes back only through DataEdited.
class RowThumbnails;

class DataItemWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap previewVideo READ GetPreviewVideo WRITE SetPreviewVideo)
    Q_PROPERTY(QPixmap previewAudio READ GetPreviewAudio WRITE SetPreviewAudio)
    Q_PROPERTY(QPixmap previewUnknown READ GetPreviewUnknown WRITE SetPreviewUnknown)
    Q_PROPERTY(QPixmap previewInvalid READ GetPreviewInvalid WRITE SetPreviewInvalid)

public:
    DataItemWidget(const QModelIndex& index, QWidget* parent = nullptr);
    ~DataItemWidget() override;

    void UpdateWidget();
    bool IsLoadingMode() const;
    void ActivateRename();
    // The size hint of a full row, for the delegate's template row, which is never refreshed.
    void BuildTemplateLayout();
    const QPersistentModelIndex& GetIndex() const { return m_index; }
    // Where the row's picture comes from when the core can extract one; none keeps the probe's.
    void SetThumbnails(RowThumbnails* thumbnails) { m_thumbnails = thumbnails; }

    QPixmap GetPreviewVideo() const { return m_previewVideo; }
    void SetPreviewVideo(const QPixmap& pixmap) { m_previewVideo = pixmap; }
    QPixmap GetPreviewAudio() const { return m_previewAudio; }
    void SetPreviewAudio(const QPixmap& pixmap) { m_previewAudio = pixmap; }
    QPixmap GetPreviewUnknown() const { return m_previewUnknown; }
    void SetPreviewUnknown(const QPixmap& pixmap) { m_previewUnknown = pixmap; }
    QPixmap GetPreviewInvalid() const { return m_previewInvalid; }
    void SetPreviewInvalid(const QPixmap& pixmap) { m_previewInvalid = pixmap; }

signals:
    void IndexStreamsChanged();
    void ItemAboutToRemove(const QPersistentModelIndex& index);
    void ItemSelectionChanged(const QPersistentModelIndex& index);
    void EffectListRequested(const QPersistentModelIndex& index, QWidget* anchor);
    void ItemQualityEditorRequested(uint32_t itemUid, QWidget* anchor);
    void OutputPathEditorRequested(uint32_t itemUid, QWidget* anchor);
    void OpenAccelerationSettingsRequested();
    void AccelerationAvailableChanged();
    void DataEdited(const QPersistentModelIndex& index, const QVariant& value, int role);
    void PausePlayback();
    void ShowPlayer();
    void ShowEditor();
    void OpenAudioEditor();
    void ApplyAudioToAllRequested(uint32_t itemUid, const QVector<int>& indexes);
    void ExtractSubtitles(uint32_t itemUid, size_t trackIndex);
    void ApplySubtitlesToAllRequested(uint32_t itemUid);
    void SubtitlesListClearRequested();
    void GotSubtitlesList(QStringList list);
    void SubtitlesIndexSelected(int index);
    void EncodingSelected(QString encoding);

public slots:
    void OnThemeChanged();
    void OnBlockInterface(bool block);
    void OnSubtitilesChanged();
    void UpdateWidgetByUid(uint32_t itemUid);
    void OnExtractSubtitles(size_t trackIndex);

private slots:
    void OnAudioStreamCurrentIndexesChanged(QVector<int> index);
    void OnRemoveClicked();
    void OnItemSelectionChanged();
    void ShowEffectList();
    void OnOutputFileSizeClicked();
    void OnOutputIconClicked();
    void UpdateLowVolumeStatus();
    void OnApplySubtitlesToAll();
    void OnApplyAudioToAll(QVector<int> indexes);
    void OnAudioStreamsChangeCanceled();
    void OnSelectItemRequested(bool selected);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Widgets;

    QVariant Role(int role) const;
    // Empty while the row is on its loading page, whose widgets are not made yet.
    QVariant LoadedRole(int role) const;
    uint32_t Uid() const;
    void BuildFullLayout();
    void ConnectFullRow();
    void UpdateNames();
    void UpdateOutputContainerText();
    void UpdateProgress();
    void UpdatePreview();
    void UpdateInputIcons();
    void UpdateOutputIcons();
    void UpdateStreams();
    void UpdateOutputSize();
    void DisableForFailedItem();
    void UpdateEnabledState();
    bool IsOnScreen() const;
    void BuildWhenOnScreen();
    QPixmap Placeholder(const QPixmap& styled, const char* iconName) const;

    QPersistentModelIndex m_index;
    int m_rowKind = 1;
    bool m_updating = false;
    // The file is analysed but the row has not been on screen since: its full layout is built
    // when the view first shows it, so that a thousand analysed files do not make a thousand
    // full rows at once.
    bool m_fullLayoutPending = false;
    bool m_buildQueued = false;
    bool m_blockKnown = false;
    bool m_blocked = false;
    std::unique_ptr<Widgets> w;
    QString m_outputFormatText;
    QString m_outputCodecText;
    RowThumbnails* m_thumbnails = nullptr;
    QPixmap m_previewVideo;
    QPixmap m_previewAudio;
    QPixmap m_previewUnknown;
    QPixmap m_previewInvalid;
};

} // namespace Zelmar
