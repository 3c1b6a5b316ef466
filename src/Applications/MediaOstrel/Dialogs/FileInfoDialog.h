#pragma once

#include "media/MediaData/ItemMetadata.h"
#include "media/OstrelCore/ModelStreamInfo.h"

#include <QDialog>
#include <QString>

#include <vector>

class QPlainTextEdit;

namespace Zelmar {

// What the analysis of a source found, as the file information window shows it.
struct FileInformation {
    QString path;
    Proc::ItemMetadata metadata;
    std::vector<ModelStreamInfo> streams;
};

// The file information as plain text, one "name: value" line per fact, a block per stream.
QString FileInformationText(const FileInformation& info);

// A read-only window with an item's media information, which the user can copy as text.
class FileInfoDialog : public QDialog {
    Q_OBJECT
public:
    FileInfoDialog(const FileInformation& info, QWidget* parent);

    QString Text() const;

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace Zelmar
