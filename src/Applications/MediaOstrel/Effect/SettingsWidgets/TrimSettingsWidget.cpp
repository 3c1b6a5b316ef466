#include "Effect/SettingsWidgets/TrimSettingsWidget.h"

#include "Features/Cut/Details/CutItemCollectionPanel.h"

#include "ui_TrimSettingsWidget.h"

#include <QCoreApplication>

namespace Zelmar {

namespace {

std::shared_ptr<Ostrel::Details::CutItemCollectionPanel>& SharedPanel()
{
    static std::shared_ptr<Ostrel::Details::CutItemCollectionPanel> panel;
    return panel;
}

} // namespace

TrimSettingsWidget::TrimSettingsWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TrimSettingsWidget>())
{
    m_ui->setupUi(this);
    m_panel = m_ui->cutItemCollectionPanel;
    // The shared pointer owns the panel from now on; the page only shows it. A widget cannot go
    // once the application object is gone (the pointer is a static): it is left to the exit then.
    SharedPanel() = std::shared_ptr<Ostrel::Details::CutItemCollectionPanel>(
        m_ui->cutItemCollectionPanel, [](Ostrel::Details::CutItemCollectionPanel* panel) {
            if (QCoreApplication::instance()) {
                delete panel;
            }
        });
}

TrimSettingsWidget::~TrimSettingsWidget()
{
    // Out of the page before the page's children go, so the shared owner alone decides its end.
    if (m_panel) {
        m_panel->setParent(nullptr);
    }
}

std::shared_ptr<Ostrel::Adapters::ICutItemCollectionPanel> TrimSettingsWidget::GetCutItemCollectionPanel()
{
    return SharedPanel();
}

} // namespace Zelmar
