/*
 * Puts a row of the file list into words for a screen reader: a short name and a longer
 * description. Both functions read the row through the roles of its index and keep no state, so
 * the text is as fresh as the model's answers at the time of the call. The description gathers
 * source, output, status and error in that order, leaves out what is blank, and joins the rest
 * with semicolons.
 */
#include "FileList/RowAccessibleText.h"

#include "FileList/ConversionStatusInformator.h"
#include "FileList/DataItemWidget.h"
#include "FileList/MediaFileListRoles.h"
#include "FileList/SizePair.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "ui/QtUtil/Formatting.h"
#include "ui/QtUtil/TimeFormatting.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace Zelmar {

namespace {

// The context has to be the one given in the QT_TRANSLATE_NOOP marks below, or the lookup finds no
// translation and returns the source text.
QString Tr(const char* text)
{
    return QCoreApplication::translate("DataItemWidget", text);
}

// The role may hold a ProcessingError or a plain number; an invalid value reads as 0.
int ErrorCode(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<Proc::ProcessingError>()) {
        return value.value<Proc::ProcessingError>().GetErrorCode();
    }
    return value.toInt();
}

// Blank texts are dropped here so that the joined lists have no empty places between separators.
void AddIfAny(QStringList& parts, const QString& text)
{
    if (!text.trimmed().isEmpty()) {
        parts.append(text.trimmed());
    }
}

} // namespace

QString RowAccessibleName(const QModelIndex& index)
{
    if (!index.isValid()) {
        return QString();
    }
    if (index.data(RowKindRole).toInt() == MediaFileItemJoinHeader) {
        return Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Joined file %1")).arg(index.data(OutputFileNameRole).toString());
    }
    const QVariant title = index.data(TitleRole);
    // Only an invalid title means a missing file; a valid but empty one is returned as it is.
    return title.isValid() ? title.toString() : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "File not found"));
}

QString RowAccessibleDescription(const QModelIndex& index)
{
    if (!index.isValid()) {
        return QString();
    }
    QStringList source;
    AddIfAny(source, index.data(SourceFormatRole).toString());
    const QVariant size = index.data(SourceSizeRole);
    if (size.isValid()) {
        // A negative size is raised to 0 first, since the cast to unsigned would turn it into a
        // huge number.
        const quint64 bytes = quint64(std::max<qlonglong>(0, size.toLongLong()));
        source.append(Util::FormatFileSize(bytes, Util::PrecisionForFileSize(bytes), 0, 1024));
    }
    const QVariant duration = index.data(OutputDurationRole);
    if (duration.isValid() && duration.toLongLong() > 0) {
        // Microseconds are cut to whole seconds: 90500000 is read out as 90 seconds.
        source.append(
            Tr(QT_TRANSLATE_NOOP("DataItemWidget", "duration %1"))
                .arg(Util::DurationInSecondsToString(duration.toLongLong() / 1000000, QStringLiteral("HH:mm:ss"))));
    }

    QStringList output;
    AddIfAny(output, index.data(OutputFileNameRole).toString());
    const QString format = index.data(OutputFormatRole).toString();
    AddIfAny(output, format);
    const QVariant predicted = index.data(OutputSizeRole);
    const bool image = OstrelCore::IsImageFormat(format.toLower().toStdString(), Conf::ExcludeAnimatedImages);
    if (!image && predicted.canConvert<SizePair>()) {
        const SizePair pair = predicted.value<SizePair>();
        // The pair's second value decides: at 0 no size is read out.
        if (pair.second > 0) {
            output.append(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "size %1")).arg(FormatSizePair(pair)));
        }
    }

    QStringList parts;
    AddIfAny(parts, source.join(QStringLiteral(", ")));
    if (!output.isEmpty()) {
        parts.append(Tr(QT_TRANSLATE_NOOP("DataItemWidget", "output: %1")).arg(output.join(QStringLiteral(", "))));
    }
    const QVariant status = index.data(StatusRole);
    if (status.isValid()) {
        QString text;
        int state = 0;
        // When StatusText returns false the status is left out; state has to be passed but is not
        // used here.
        if (ConversionStatusInformator::StatusText(
                status.toInt(), ErrorCode(index.data(ProcessingErrorRole)), text, state)) {
            // While converting, the progress follows the text: at 45 the part ends in "45%".
            AddIfAny(parts,
                status.toInt() == DataItemStatusConverting
                    ? QStringLiteral("%1 %2%").arg(text).arg(index.data(ProgressRole).toInt())
                    : text);
        }
    }
    // The message is rich text for the row's label (links to help); a screen reader gets its words.
    const QString error = index.data(ErrorMessageRole).toString();
    AddIfAny(parts, Qt::mightBeRichText(error) ? QTextDocumentFragment::fromHtml(error).toPlainText() : error);
    return parts.join(QStringLiteral("; "));
}

} // namespace Zelmar
