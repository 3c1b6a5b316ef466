#pragma once

#include "ui/WidgetKit/ZFrame.h"

class QLabel;
class QPushButton;

namespace Zelmar::Ostrel {

// The short status text of a file row and of the joined file's header line, in one of five looks
// that the style sheet draws by the "statusMessageStyle" property. In the warning and error
// looks the text is a flat button the user clicks for details.
class StatusWidget : public ZFrame {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment textAlignment READ GetTextAlignment WRITE SetTextAlignment DESIGNABLE true)

public:
    enum State { Default = 0, Processing = 1, Success = 2, Warning = 3, Error = 4 };

    explicit StatusWidget(QWidget* parent = nullptr);

    void SetState(int state);
    int GetState() const { return m_state; }
    void SetText(const QString& text);
    // The text on the widget that the current state shows.
    QString GetText() const;

    Qt::Alignment GetTextAlignment() const;
    void SetTextAlignment(Qt::Alignment alignment);

signals:
    void Clicked();

private:
    void ApplyStateStyle(int state);

    int m_state = Default;
    QLabel* m_messageIcon;
    QLabel* m_message;
    QFrame* m_statusFrame;
    QPushButton* m_statusButton;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace Zelmar::Ostrel
