#pragma once

#include <QMetaType>
#include <QPair>
#include <QVector>

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

// Kinds of rows of the file list.
enum MediaFileItemStates { MediaFileItemPlain = 1, MediaFileItemJoinHeader = 2, MediaFileItemJoinedMember = 3 };

// What the row's preview shows.
enum MediaFileItemPreviewType {
    MediaFileItemPreviewNone = 0,
    MediaFileItemPreviewVideo = 1,
    MediaFileItemPreviewAudio = 2,
    MediaFileItemPreviewOther = 3,
    MediaFileItemPreviewFrame = 4,
};

namespace Zelmar {

// The data roles of the file list: the vocabulary between the list model and everything that
// shows or edits a row. 258 and 275 are answered by the model; 274 and 280 are unused. Roles 295
// to 298 are written only.
enum MediaFileListRole : int {
    ItemUidRole = 257, // int
    RowKindRole = 258, // MediaFileItemStates
    TitleRole = 259, // QString
    OutputDurationRole = 260, // qlonglong, microseconds
    SourceSizeRole = 261, // qlonglong, bytes
    PreviewTypeRole = 262, // MediaFileItemPreviewType
    PreviewPixmapRole = 263, // QPixmap
    VideoEditedRole = 264, // bool
    AudioEditedRole = 265, // bool
    StatusRole = 266, // Zelmar::DataItemStatus
    ProgressRole = 267, // int
    TranscodingFeaturesRole = 268, // Zelmar::TranscodingFeatures
    OutputSizeRole = 269, // SizePair, bytes
    SizeEditableRole = 270, // bool
    QualityLevelRole = 271, // int
    SourceFormatRole = 272, // QString
    OutputFormatRole = 273, // QString
    ValidItemCountRole = 275, // int, join header only
    VideoStreamTextsRole = 276, // QStringList
    AudioStreamTextsRole = 277, // QStringList
    ErrorMessageRole = 278, // QString
    AutoConvertRole = 279, // bool
    ProcessingErrorRole = 281, // Zelmar::Proc::ProcessingError, converts to int (its code)
    LowVolumeRole = 282, // bool
    SubtitlesManagerRole = 283, // Zelmar::SubtitlesManager*
    CheckedRole = 284, // bool, read and write
    SourceResolutionRole = 285, // QString
    OutputResolutionRole = 286, // QString
    SourceBitrateRole = 287, // QString
    OutputBitrateRole = 288, // QString
    SourceCodecRole = 289, // QString
    OutputCodecRole = 290, // QString
    OutputFileNameRole = 291, // QString, read and write
    AudioSelectionRole = 292, // read QVariantList of int; write AudioSelection
    AudioTrackLimitRole = 293, // qlonglong, 0 for no limit
    AllAudioTracksFitRole = 294, // bool
    RejectChangesRole = 295, // write: any value
    NotifyItemChangedRole = 296, // write: any value
    SubtitleSelectionRole = 297, // write: SizePair (index, stream count)
    BitrateSettingsRole = 298, // write: BitrateSettings
};

// Role 292 written: (number of audio streams the writer saw, positions of the streams to enable).
using AudioSelection = QPair<qulonglong, QVector<int>>;
// Role 298 written: ((bitrate mode, bitrate or VBR scale value), VBR quality).
using BitrateSettings = QPair<QPair<std::string, boost::optional<int64_t>>, boost::optional<int64_t>>;

} // namespace Zelmar

Q_DECLARE_METATYPE(MediaFileItemStates)
Q_DECLARE_METATYPE(MediaFileItemPreviewType)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(boost::optional<int64_t>)
