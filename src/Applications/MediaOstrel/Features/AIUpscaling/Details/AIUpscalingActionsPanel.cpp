/*
 * Builds the strip with the delete button and passes its clicks on to the registered observers.
 * The constructor creates the layout and the button, sets the text, then connects the click to the
 * observer list. Enabling the button is left to the caller through SetDeleteEnabled; the strip
 * does not change that state itself.
 */
#include "Features/AIUpscaling/Details/AIUpscalingActionsPanel.h"

#include "Features/AIUpscaling/Details/DeleteButton.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {
// Looked up at each call and not kept in a constant, so the result follows the translator
// installed at that moment.
QString DeleteText()
{
    return QCoreApplication::translate("AIUpscalingActionsPanel", "Delete file");
}
} // namespace

// Plain pointers: the widgets are children of the panel, and Qt deletes them with it.
class AIUpscalingActionsPanel::Ui {
public:
    QHBoxLayout* m_mainLayout = nullptr;
    DeleteButton* m_deleteButton = nullptr;
};

AIUpscalingActionsPanel::AIUpscalingActionsPanel(QWidget* parent)
    : TranslatedFrame(parent)
    , m_ui(std::make_unique<Ui>())
{
    m_ui->m_mainLayout = new QHBoxLayout(this);
    m_ui->m_mainLayout->setObjectName(Util::Details::removeClassMemberPrefix("m_mainLayout"));
    m_ui->m_deleteButton = new DeleteButton(this);
    m_ui->m_deleteButton->setObjectName(Util::Details::removeClassMemberPrefix("m_deleteButton"));
    // The stretch comes before the button and takes the spare width, which keeps the button at the
    // right end.
    m_ui->m_mainLayout->addStretch(0);
    m_ui->m_mainLayout->addWidget(m_ui->m_deleteButton, 0);
    // Needs the button to exist already. A virtual call in a constructor runs this class's own
    // version.
    ApplyTexts();
    setStyle(::Zelmar::Util::SharedFusionStyle());
    // The call is direct, so observers have finished before the click returns to the button.
    connect(
        m_ui->m_deleteButton, &QAbstractButton::clicked, m_ui->m_deleteButton,
        [this] { m_observers.Notify(&Adapters::IAIUpscalingEffectPanelPresenterObserver::OnDeleteFileClicked); },
        Qt::DirectConnection);
    m_ui->m_deleteButton->setFocusPolicy(Qt::NoFocus);
}

AIUpscalingActionsPanel::~AIUpscalingActionsPanel() = default;

void AIUpscalingActionsPanel::RegisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingActionsPanel::UnregisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void AIUpscalingActionsPanel::SetDeleteEnabled(bool enabled)
{
    m_ui->m_deleteButton->setEnabled(enabled);
}

DeleteButton* AIUpscalingActionsPanel::GetDeleteButton() const
{
    return m_ui->m_deleteButton;
}

void AIUpscalingActionsPanel::ApplyTexts()
{
    m_ui->m_deleteButton->SetText(DeleteText());
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
