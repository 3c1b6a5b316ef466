#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Zelmar {
namespace Ostrel {

// The bubble under the help button that tells where the tour lives; its close button hides it.
class MainFormHelpTooltip : public QWidget {
    Q_OBJECT
public:
    explicit MainFormHelpTooltip(QWidget* parent);

    QString GetText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* m_text;
    QPushButton* m_closeButton;
};

} // namespace Ostrel
} // namespace Zelmar
