/*
 * Shows a frameless hint window and decides, when it loses the focus, whether to hide or to take
 * the focus back. Show checks the show-once flag and the stored don't-show setting, sizes the
 * window and starts a timer that samples the pointer position. The timer's result, m_cursorAway,
 * is what focusOutEvent goes by; the close button sets it directly. The check box writes its state
 * under the same settings key that Show reads.
 */
#include "Utils/ToolTipWidget.h"

#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"

#include <QCheckBox>
#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar {

ToolTipWidget::ToolTipWidget(QWidget* parent, bool showDontShowCheckBox)
    : QWidget(parent)
    , m_checkBoxShown(showDontShowCheckBox)
    , m_content(new QWidget(this))
    , m_header(new QLabel(m_content))
    , m_body(new QLabel(m_content))
    , m_checkBox(new QCheckBox(m_content))
    , m_closeButton(new QPushButton(m_content))
{
    m_header->setObjectName(QStringLiteral("headerTextLabel"));
    m_body->setObjectName(QStringLiteral("bodyTextLabel"));
    m_body->setOpenExternalLinks(true);
    m_body->setWordWrap(true);
    m_checkBox->setObjectName(QStringLiteral("dontShowTooltipCheckBox"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));

    auto* layout = new QVBoxLayout(m_content);
    auto* headerRow = new QHBoxLayout();
    headerRow->addWidget(m_header, 0, Qt::AlignLeft | Qt::AlignTop);
    headerRow->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(headerRow);
    layout->addWidget(m_body);
    layout->addWidget(m_checkBox);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    m_checkBox->setVisible(showDontShowCheckBox);
    m_checkBox->setChecked(false);
    m_pollTimer.setInterval(100);

    connect(m_checkBox, &QCheckBox::toggled, this, &ToolTipWidget::OnDontShowToggled);
    connect(m_closeButton, &QPushButton::clicked, this, &ToolTipWidget::OnCloseClicked);
    connect(&m_pollTimer, &QTimer::timeout, this, &ToolTipWidget::OnHoverTimer);
}

ToolTipWidget::~ToolTipWidget() = default;

void ToolTipWidget::SetHeaderText(const QString& text)
{
    m_header->setText(text);
}

void ToolTipWidget::SetBodyText(const QString& text)
{
    m_body->setText(text);
}

void ToolTipWidget::SetCheckBoxText(const QString& text)
{
    m_checkBox->setText(text);
}

void ToolTipWidget::SetContentObjectName(const QString& name)
{
    m_content->setObjectName(name);
}

std::shared_ptr<App::ISettingsManager> ToolTipWidget::Settings() const
{
    // A manager set by the owner wins over the application's. The result can be null, so callers
    // must check it.
    if (m_settings) {
        return m_settings;
    }
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}

void ToolTipWidget::Show()
{
    if (m_showOnce && m_shownAlready) {
        return;
    }
    const std::shared_ptr<App::ISettingsManager> settings = Settings();
    // A missing key reads as false and lets the hint appear. Returning here leaves m_shownAlready
    // unset, so a suppressed call does not use up the single showing of show-once mode.
    if (!m_settingsKey.empty() && settings && settings->GetBool(m_settingsKey, false)) {
        return;
    }
    show();
    // The widget has no layout of its own, so it is fitted to its content by hand; the hover test
    // depends on the two sizes agreeing.
    m_content->adjustSize();
    resize(m_content->size());
    setFocus(Qt::OtherFocusReason);
    // Until the first poll, 100 ms later, the pointer counts as being over the hint, so focus lost
    // in that time is taken back.
    m_cursorAway = false;
    m_shownAlready = true;
    m_pollTimer.start();
}

void ToolTipWidget::OnHoverTimer()
{
    QTimerEvent event(m_pollTimer.timerId());
    timerEvent(&event);
}

void ToolTipWidget::timerEvent(QTimerEvent* event)
{
    QWidget::timerEvent(event);
    const QPoint cursor = QCursor::pos();
    const QPoint corner = m_content->mapToGlobal(QPoint(0, 0));
    // Both edges count as inside: with the corner at x = 200 and a width of 300, 200 and 500 are
    // over the hint and 501 is away.
    const bool inside = corner.x() <= cursor.x() && cursor.x() <= corner.x() + width() && corner.y() <= cursor.y()
        && cursor.y() <= corner.y() + height();
    m_cursorAway = !inside;
}

void ToolTipWidget::focusOutEvent(QFocusEvent* event)
{
    if (m_cursorAway) {
        activateWindow();
        hide();
    } else {
        raise();
        setFocus(Qt::OtherFocusReason);
    }
    QWidget::focusOutEvent(event);
}

void ToolTipWidget::OnCloseClicked()
{
    // Set before hiding, because hiding can take the focus away and focusOutEvent would otherwise
    // raise the hint and ask for the focus again.
    m_cursorAway = true;
    hide();
}

void ToolTipWidget::OnDontShowToggled(bool checked)
{
    if (!m_checkBoxShown || m_settingsKey.empty()) {
        return;
    }
    if (const std::shared_ptr<App::ISettingsManager> settings = Settings()) {
        settings->SetBool(m_settingsKey, checked);
    }
}

} // namespace Zelmar
