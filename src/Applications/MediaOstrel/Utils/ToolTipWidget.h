#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Zelmar {

namespace App {
class ISettingsManager;
}

// The program's own pop-up hint: a bold header line, a close button, a body that may hold links
// and, when asked for, a "don't show again" box whose state is kept in the settings. Shown on
// demand; it stays while the pointer is over it and closes when it loses the focus with the
// pointer elsewhere, or by its close button.
class ToolTipWidget : public QWidget {
    Q_OBJECT

public:
    ToolTipWidget(QWidget* parent, bool showDontShowCheckBox);
    ~ToolTipWidget() override;

    void SetHeaderText(const QString& text);
    void SetBodyText(const QString& text);
    void SetCheckBoxText(const QString& text);
    void SetContentObjectName(const QString& name);
    void SetSettingsKey(const std::string& key) { m_settingsKey = key; }
    void SetShowOnce(bool showOnce) { m_showOnce = showOnce; }
    // The settings the don't-show state is kept in; the application's unless told otherwise.
    void SetSettingsManager(std::shared_ptr<App::ISettingsManager> settings) { m_settings = std::move(settings); }

    bool IsCursorAway() const { return m_cursorAway; }

public slots:
    void Show();

protected:
    void timerEvent(QTimerEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnDontShowToggled(bool checked);
    void OnCloseClicked();
    void OnHoverTimer();
    std::shared_ptr<App::ISettingsManager> Settings() const;

    QTimer m_pollTimer;
    bool m_cursorAway = false;
    bool m_checkBoxShown;
    bool m_showOnce = false;
    bool m_shownAlready = false;
    std::string m_settingsKey;
    std::shared_ptr<App::ISettingsManager> m_settings;
    QWidget* m_content;
    QLabel* m_header;
    QLabel* m_body;
    QCheckBox* m_checkBox;
    QPushButton* m_closeButton;
};

} // namespace Zelmar
