#include "Features/AIUpscaling/Details/UpscaleButton.h"

#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

class UpscaleButton::Ui {
public:
    QLabel* m_caption = nullptr;
    QLabel* m_icon = nullptr;
};

UpscaleButton::UpscaleButton(QWidget* parent)
    : QPushButton(parent)
    , m_ui(std::make_unique<Ui>())
{
    m_ui->m_caption = new QLabel(this);
    m_ui->m_caption->setObjectName(Util::Details::removeClassMemberPrefix("m_caption"));
    m_ui->m_caption->setAlignment(Qt::AlignCenter);
    auto* iconFrame = new ZFrame(this);
    iconFrame->setObjectName(Util::Details::removeClassMemberPrefix("m_iconFrame"));
    auto* iconLayout = new QVBoxLayout(iconFrame);
    iconLayout->setObjectName(Util::Details::removeClassMemberPrefix("m_iconLayout"));
    iconLayout->setContentsMargins(0, 0, 0, 0);
    m_ui->m_icon = new QLabel(iconFrame);
    m_ui->m_icon->setObjectName(Util::Details::removeClassMemberPrefix("m_icon"));
    iconLayout->addWidget(m_ui->m_icon);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("m_mainLayout"));
    layout->addStretch();
    layout->addWidget(m_ui->m_caption);
    layout->addStretch();
    layout->addWidget(iconFrame);
    setStyle(::Zelmar::Util::SharedFusionStyle());
}

UpscaleButton::~UpscaleButton() = default;

void UpscaleButton::SetText(const QString& text)
{
    m_ui->m_caption->setText(text);
    setAccessibleName(text);
}

QString UpscaleButton::GetText() const
{
    return m_ui->m_caption->text();
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
