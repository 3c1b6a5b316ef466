#pragma once

#include "media/OstrelCore/DataItemStatus.h"
#include "media/ProcessingApi/ProcessingError.h"

#include <QObject>
#include <QString>

namespace Zelmar {

namespace Ostrel {
class StatusWidget;
}

// Turns an item's status and processing error into the text and look of a status strip, and
// answers a click on the strip: the volume boost offer for a quiet ready file, else the stored
// error message. One per file row and one for the joined file's header line. GUI thread only.
class ConversionStatusInformator : public QObject {
    Q_OBJECT

public:
    struct StatusDetails {
        QString errorMessage;
        bool lowVolume = false;
    };

    ConversionStatusInformator(Ostrel::StatusWidget* statusWidget, QObject* parent = nullptr);

    void SetStatus(const DataItemStatus& status, const Proc::ProcessingError& error);
    void SetStatusDetails(StatusDetails details);
    const StatusDetails& GetStatusDetails() const { return m_details; }
    int GetLastStatus() const { return m_status; }

    // The text and strip state of a status; false when the strip is to stay as it is.
    static bool StatusText(int status, int errorCode, QString& text, int& state);

signals:
    void OpenAudioEditor();

private slots:
    void OnStatusClicked();

private:
    Ostrel::StatusWidget* m_statusWidget;
    StatusDetails m_details;
    int m_status = 0;
};

} // namespace Zelmar
