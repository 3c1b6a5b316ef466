#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class TrimSettingsWidget;
}

namespace Zelmar {

namespace Ostrel::Adapters {
class ICutItemCollectionPanel;
}

// The trim tool's page of the effect editor: it only hosts the segment list panel and hands it
// to the rest of the program, which drives it from the player's control panel.
class TrimSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit TrimSettingsWidget(QWidget* parent = nullptr);
    ~TrimSettingsWidget() override;

    // The panel of the most recently made trim page; empty before the first. The pointer shares
    // the widget, which outlives its page while anyone holds it.
    static std::shared_ptr<Ostrel::Adapters::ICutItemCollectionPanel> GetCutItemCollectionPanel();

private:
    std::unique_ptr<Ui::TrimSettingsWidget> m_ui;
    // Guarded: a newer page's panel may have replaced and deleted this one.
    QPointer<QWidget> m_panel;
};

} // namespace Zelmar
