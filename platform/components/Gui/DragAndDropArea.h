#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace Zelmar::Ostrel::Gui::Details {

// The empty-list drop field: a framed area with a picture and a caption that invites the user to
// drop files or click. A left click (or Space/Enter while it has focus) emits Clicked(); what a
// drop does is decided by the drag-and-drop filter installed on it.
class DragAndDropArea : public QFrame {
    Q_OBJECT
public:
    explicit DragAndDropArea(QWidget* parent = nullptr);
    ~DragAndDropArea() override;

    void SetText(const QString& text);
    QString GetText() const;

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateIcon();

    QLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    bool m_pressed = false;
};

} // namespace Zelmar::Ostrel::Gui::Details
