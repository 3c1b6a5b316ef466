/*
 * Shows an item's state on its status strip and reacts when the strip is clicked. SetStatus()
 * remembers the status and lets StatusText() choose the wording and look, while SetStatusDetails()
 * separately stores what a click needs. OnStatusClicked() combines the two, so both should be kept
 * current for the same item. The volume editor is not opened here but requested through a signal.
 */
#include "FileList/ConversionStatusInformator.h"

#include "FileList/StatusWidget.h"
#include "media/ProcessingApi/TranscodingErrors.h"
#include "ui/QtUtil/AlertBox.h"

#include <QCoreApplication>
#include <QPushButton>

namespace Zelmar {

namespace {

// The literals reach this function through a variable, which Qt's text extraction cannot follow;
// QT_TRANSLATE_NOOP at each call marks them for it and returns them unchanged. Its context must
// match the one used here, or the lookup finds no translation.
QString Tr(const char* text)
{
    return QCoreApplication::translate("DataItemWidget", text);
}

} // namespace

ConversionStatusInformator::ConversionStatusInformator(Ostrel::StatusWidget* statusWidget, QObject* parent)
    : QObject(parent)
    , m_statusWidget(statusWidget)
{
    // The strip may be null: statuses are then only remembered. It is not owned and is held by a
    // plain pointer, so it has to outlive later SetStatus() calls.
    if (m_statusWidget) {
        connect(m_statusWidget, &Ostrel::StatusWidget::Clicked, this, &ConversionStatusInformator::OnStatusClicked);
    }
}

// Decides in order: statuses with a fixed text first, then error codes that override the rest,
// then finished and ready items. An item that is converting therefore keeps "Converting..." even
// with a source read error. When the result is false, neither text nor state has been written.
bool ConversionStatusInformator::StatusText(int status, int errorCode, QString& text, int& state)
{
    using Ostrel::StatusWidget;
    switch (status) {
    case DataItemStatusAnalyzing:
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Analyzing..."));
        state = StatusWidget::Processing;
        return true;
    case DataItemStatusConverting:
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Converting..."));
        state = StatusWidget::Processing;
        return true;
    case DataItemStatusFailed:
        // A full disk is the user's to mend, not the converter's fault: the row says so at once.
        text = errorCode == Proc::NOT_ENOUGH_DISK_SPACE ? Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Not enough disk space")) : Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Transcoding error"));
        state = StatusWidget::Error;
        return true;
    case DataItemStatusCannotOpen:
    case DataItemStatusDamaged:
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Cannot Open"));
        state = StatusWidget::Error;
        return true;
    case DataItemStatusCopyProtected:
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Protected"));
        state = StatusWidget::Error;
        return true;
    case DataItemStatusExporting:
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Exporting..."));
        state = StatusWidget::Processing;
        return true;
    case DataItemStatusExportFailed:
    case DataItemStatusExportAppMissing:
    case DataItemStatusUploadAppMissing:
    case DataItemStatusBurnAppMissing:
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Failed to export"));
        state = StatusWidget::Error;
        return true;
    default:
        break;
    }
    // A ready or finished item whose source later failed to decode, or whose size the codec
    // refuses, reads as unopenable.
    if (errorCode == Proc::ALL_DECODERS_DISABLED || errorCode == Proc::UNSUPPORTED_RESOLUTION) {
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Cannot Open"));
        state = StatusWidget::Error;
        return true;
    }
    // A damaged source that converts all the same (its end missing, a stream left out) keeps its
    // warning, and the strip offers it; so does an output kept elsewhere because its folder went.
    const bool damaged = errorCode == Proc::SOURCE_FILE_IO_ERROR;
    if (status == DataItemStatusConverted) {
        text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Finished"));
        // With SOURCE_FILE_IO_ERROR a converted item still reads "Finished" but looks like a
        // warning; a ready item with the same code reads "Damaged".
        state
            = damaged || errorCode == Proc::CAN_NOT_CREATE_OUTPUT_FILE ? StatusWidget::Warning : StatusWidget::Success;
        return true;
    }
    if (status == DataItemStatusReady) {
        if (damaged) {
            text = Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Damaged"));
            state = StatusWidget::Warning;
        } else {
            // A ready item without damage clears the strip, removing the text of an earlier
            // status.
            text.clear();
            state = StatusWidget::Default;
        }
        return true;
    }
    return false;
}

void ConversionStatusInformator::SetStatus(const DataItemStatus& status, const Proc::ProcessingError& error)
{
    // Stored even when the strip is missing or stays as it is, since the click handler and
    // GetLastStatus() go by the newest status, not by what is displayed.
    m_status = int(status);
    QString text;
    int state = 0;
    if (m_statusWidget && StatusText(int(status), error.GetErrorCode(), text, state)) {
        m_statusWidget->SetState(state);
        m_statusWidget->SetText(text);
    }
}

void ConversionStatusInformator::SetStatusDetails(StatusDetails details)
{
    m_details = std::move(details);
}

void ConversionStatusInformator::OnStatusClicked()
{
    // The volume offer comes before the stored error message, so a quiet ready file that is also
    // damaged gets the offer. Once the status is no longer ready, the same click shows the
    // message, even if lowVolume is still set.
    if (m_details.lowVolume && m_status == DataItemStatusReady) {
        Util::AlertBox box(Util::AlertBox::Question, Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Low Volume")),
            Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Looks like this file's audio is too quiet. Would you like to adjust the volume?")),
            QMessageBox::Yes | QMessageBox::Close, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        box.SetButtonText(QMessageBox::Yes, Tr(QT_TRANSLATE_NOOP("DataItemWidget", "Boost Volume")));
        // Any other answer closes the box without emitting anything, and the details stay, so the
        // next click makes the offer again.
        if (box.Exec() == QMessageBox::Yes) {
            emit OpenAudioEditor();
        }
        return;
    }
    Util::AlertBox::Exec(Util::AlertBox::Error, QString(), m_details.errorMessage, QMessageBox::NoButton, nullptr,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace Zelmar
