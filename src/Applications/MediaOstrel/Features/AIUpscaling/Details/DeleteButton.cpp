#include "Features/AIUpscaling/Details/DeleteButton.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

class DeleteButton::Ui {
public:
    QLabel* m_caption = nullptr;
    QLabel* m_icon = nullptr;
};

DeleteButton::DeleteButton(QWidget* parent)
    : QPushButton(parent)
    , m_ui(std::make_unique<Ui>())
{
    m_ui->m_caption = new QLabel(this);
    m_ui->m_caption->setObjectName(Util::Details::removeClassMemberPrefix("m_caption"));
    m_ui->m_icon = new QLabel(this);
    m_ui->m_icon->setObjectName(Util::Details::removeClassMemberPrefix("m_icon"));
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_ui->m_caption, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_ui->m_icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    setLayout(layout);
    setStyle(::Zelmar::Util::SharedFusionStyle());
}

DeleteButton::~DeleteButton() = default;

void DeleteButton::SetText(const QString& text)
{
    m_ui->m_caption->setText(text);
    setAccessibleName(text);
    adjustSize();
}

QString DeleteButton::GetText() const
{
    return m_ui->m_caption->text();
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
