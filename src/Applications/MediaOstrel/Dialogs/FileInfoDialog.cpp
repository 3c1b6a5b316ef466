/*
 * Turns the result of a media analysis into translated "name: value" lines and shows them in a
 * read-only window. The small formatters return an empty string for an unknown value, and the
 * helper that adds a line drops empty values, so a missing fact leaves no bare label behind. The
 * text is built once, when the window is constructed. Copying reads it back from the widget, so
 * the clipboard gets what is on screen.
 */
#include "Dialogs/FileInfoDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar {

namespace {

// Integer division cuts off what is below a millisecond: 3723004567 gives 3723004 ms and 3723 s,
// shown as 01:02:03.004. Two digits is a minimum width for the hours, so 100 hours prints all
// three.
QString Duration(avTime microseconds)
{
    // An empty result makes Line leave the whole row out.
    if (microseconds <= 0) {
        return QString();
    }
    const qint64 milliseconds = microseconds / 1000;
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

// Rounds down to whole thousands: 128500 gives 128, and 999 still yields a row, with 0.
QString Bitrate(std::int64_t bitsPerSecond)
{
    return bitsPerSecond > 0 ? FileInfoDialog::tr("%1 kbit/s").arg(bitsPerSecond / 1000) : QString();
}

void Line(QStringList& lines, const QString& name, const QString& value)
{
    if (!value.isEmpty()) {
        // Both values go in through one arg call, so a "%1" inside a file name or title is not
        // taken for a placeholder.
        lines.append(QStringLiteral("%1: %2").arg(name, value));
    }
}

QString Kind(int kind)
{
    switch (kind) {
    case ModelStreamInfo::KIND_VIDEO:
        return FileInfoDialog::tr("Video");
    case ModelStreamInfo::KIND_AUDIO:
        return FileInfoDialog::tr("Audio");
    case ModelStreamInfo::KIND_SUBTITLE:
        return FileInfoDialog::tr("Subtitles");
    default:
        return FileInfoDialog::tr("Other");
    }
}

} // namespace

QString FileInformationText(const FileInformation& info)
{
    QStringList lines;
    Line(lines, FileInfoDialog::tr("File"), info.path);
    Line(lines, FileInfoDialog::tr("Format"), QString::fromStdString(info.metadata.formatName));
    Line(lines, FileInfoDialog::tr("Title"), QString::fromStdString(info.metadata.title));
    Line(lines, FileInfoDialog::tr("Duration"), Duration(info.metadata.duration));
    // The check has to be here: the formatted size is never an empty string, so Line would let a
    // zero size through.
    if (info.metadata.fileSize > 0) {
        Line(lines, FileInfoDialog::tr("Size"),
            FileInfoDialog::tr("%1 (%2 bytes)")
                .arg(QLocale::c().formattedDataSize(qint64(info.metadata.fileSize)))
                .arg(info.metadata.fileSize));
    }
    Line(lines, FileInfoDialog::tr("Bitrate"), Bitrate(info.metadata.bitrate));
    // Counts streams of all kinds together, starting from 1.
    int number = 0;
    for (const ModelStreamInfo& stream : info.streams) {
        lines.append(QString());
        lines.append(FileInfoDialog::tr("Stream #%1: %2").arg(++number).arg(Kind(stream.kind)));
        Line(lines, FileInfoDialog::tr("Codec"), QString::fromStdString(stream.codecId));
        if (stream.kind == ModelStreamInfo::KIND_VIDEO) {
            if (stream.width > 0 && stream.height > 0) {
                Line(lines, FileInfoDialog::tr("Frame size"), QStringLiteral("%1x%2").arg(stream.width).arg(stream.height));
            }
            if (stream.GetFrameRate() > 0) {
                // Three decimals keep close rates apart, such as 23.976 and 24.000.
                Line(lines, FileInfoDialog::tr("Frame rate"),
                    FileInfoDialog::tr("%1 fps").arg(QString::number(stream.GetFrameRate(), 'f', 3)));
            }
            // Equal numbers mean square pixels, which are not worth a row; 16:15 is shown.
            if (stream.parNum > 0 && stream.parDen > 0 && stream.parNum != stream.parDen) {
                Line(lines, FileInfoDialog::tr("Pixel aspect"), QStringLiteral("%1:%2").arg(stream.parNum).arg(stream.parDen));
            }
            if (stream.rotation != 0) {
                Line(lines, FileInfoDialog::tr("Rotation"), FileInfoDialog::tr("%1°").arg(stream.rotation));
            }
            Line(lines, FileInfoDialog::tr("Pixel format"), QString::fromStdString(stream.pixelFormat));
        }
        if (stream.kind == ModelStreamInfo::KIND_AUDIO) {
            if (stream.sampleRate > 0) {
                Line(lines, FileInfoDialog::tr("Sample rate"), FileInfoDialog::tr("%1 Hz").arg(stream.sampleRate));
            }
            if (stream.channels > 0) {
                // The layout only qualifies the count, as in "6 (5.1)"; without a count it is not
                // shown.
                QString channels = QString::number(stream.channels);
                if (!stream.channelLayout.empty()) {
                    channels += QStringLiteral(" (%1)").arg(QString::fromStdString(stream.channelLayout));
                }
                Line(lines, FileInfoDialog::tr("Channels"), channels);
            }
        }
        Line(lines, FileInfoDialog::tr("Bitrate"), Bitrate(stream.bitrate));
        Line(lines, FileInfoDialog::tr("Language"), QString::fromStdString(stream.language));
        Line(lines, FileInfoDialog::tr("Title"), QString::fromStdString(stream.title));
    }
    return lines.join(QLatin1Char('\n'));
}

FileInfoDialog::FileInfoDialog(const FileInformation& info, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FileInfoDialog"));
    setWindowTitle(tr("File information - %1").arg(QFileInfo(info.path).fileName()));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("fileInfoText"));
    m_text->setReadOnly(true);
    m_text->setPlainText(FileInformationText(info));
    m_text->setAccessibleName(tr("File information"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A button with the action role does not close the dialog, so the window stays open after
    // copying.
    QPushButton* copy = buttons->addButton(tr("Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyButton"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Text()); });
    // The standard Close button has the reject role, so its click arrives as rejected, not
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 460);
}

QString FileInfoDialog::Text() const
{
    return m_text->toPlainText();
}

} // namespace Zelmar
