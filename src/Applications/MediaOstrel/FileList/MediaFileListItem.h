#pragma once

#include "FileList/MediaFileListRoles.h"
#include "FileList/SizePair.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"

#include <QPixmap>
#include <QStringList>
#include <QVariant>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace Zelmar {

class TranscoderModel;

// One row of the file list: turns the conversion core's item into the values of the data roles
// and applies the values written back. The item pointer is cached and refreshed when the model
// announces a change of the row. Reading a role never changes the item.
class MediaFileListItem {
public:
    MediaFileListItem(std::uint32_t uid, TranscoderModel* model, boost::intrusive_ptr<ClientAPI::PresetStorage> presets);

    QVariant Data(int role);
    bool SetData(int role, const QVariant& value);

    // Builds the stream texts of roles 276 and 277 once, and the audio texts again when what the
    // output makes of the sound changes (another preset, another rate).
    void RefreshStreamTexts();
    // Builds the stream texts again, in the language now in force.
    void RetranslateStreamTexts();
    void RefreshDataItem();

    std::uint32_t GetUid() const { return m_uid; }

    static QString FormatVideoStreamText(const ModelStreamInfo& stream);
    static QString FormatAudioStreamText(const ModelStreamInfo& stream);
    // The predicted size of the item's output, as a range of bytes.
    static SizePair ReckonOutputSize(const DataItem& item);

private:
    bool SetAudioSelection(const QVariant& value);
    bool SetBitrateSettings(const QVariant& value);
    bool SetSubtitleSelection(const QVariant& value);

    QVariant PreviewType() const;
    QVariant PreviewPixmap();
    QVariant OutputSize() const;
    // A video preset writes only the audio of such a source.
    bool IsAudioOnlySource() const;
    QVariant SizeEditable() const;
    QVariant LowVolume() const;
    QVariant SubtitlesManager() const;
    QVariant AudioSelection() const;
    QVariant AllAudioTracksFit() const;
    bool IsEdited(const std::vector<Proc::SettingsEditStreamPtr>& streams) const;
    // The audio track as the output writes it: the preset's codec, rate and channels where it
    // sets them, the track's own where it keeps them.
    ModelStreamInfo AsWritten(const ModelStreamInfo& stream) const;
    QString WrittenSoundKey() const;

    std::uint32_t m_uid;
    TranscoderModel* m_model;
    std::shared_ptr<DataItem> m_item;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presets;
    bool m_textsBuilt = false;
    // What the audio texts were made for: the output's sound as the preset gives it.
    QString m_writtenSound;
    bool m_audioSelectionSet = false;
    QStringList m_videoStreamTexts;
    QStringList m_audioStreamTexts;
    QPixmap m_preview;
};

} // namespace Zelmar
