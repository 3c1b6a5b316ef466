#pragma once

#include <QWidget>

class QLabel;

namespace Zelmar {
namespace Ostrel {

// The strip above the empty drop area that invites a new user to try the program.
class IntroTutorialPanel : public QWidget {
    Q_OBJECT
public:
    explicit IntroTutorialPanel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_label;
};

} // namespace Ostrel
} // namespace Zelmar
