/*
 * Names the states of a conversion item, from analysis through conversion to export, including the
 * ways it can fail.
 */
#pragma once

#include <QMetaType>

namespace Zelmar {

enum DataItemStatus : int {
    DataItemStatusAnalyzing = 0,
    DataItemStatusReady = 1,
    DataItemStatusConverting = 2,
    DataItemStatusConverted = 3,
    DataItemStatusFailed = 4,
    DataItemStatusCannotOpen = 5,
    // Damaged, or protected by DRM (encrypted streams).
    DataItemStatusDamaged = 6,
    DataItemStatusCopyProtected = 7,
    DataItemStatusExporting = 8,
    DataItemStatusExportFailed = 9,
    DataItemStatusExportAppMissing = 10,
    DataItemStatusUploadAppMissing = 11,
    DataItemStatusBurnAppMissing = 12,
};

} // namespace Zelmar

// Lets a QVariant hold the enum; the macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Zelmar::DataItemStatus)
