#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QLabel;
class QPushButton;
class ZFrame;

namespace Zelmar {

// The pop-up "Applied effects:" beside a row's button: one line per group of tools applied to
// the item, and Remove for the selected group.
class EffectListWidget : public QWidget {
    Q_OBJECT
public:
    explicit EffectListWidget(QWidget* parent = nullptr);
    ~EffectListWidget() override;

    void SetEffectGroups(const QStringList& groupKeys);
    QStringList GetEffectGroups() const;
    QListWidget* GetList() const { return m_list; }
    QPushButton* GetRemoveButton() const { return m_remove; }

    void OnRemoveButtonClicked();

signals:
    void RemoveEffectsGroupRequested(QString effectGroup);
    void Closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void FitHeight();

    ZFrame* m_container;
    ZFrame* m_listFrame;
    QLabel* m_label;
    QListWidget* m_list;
    QPushButton* m_remove;
};

} // namespace Zelmar
