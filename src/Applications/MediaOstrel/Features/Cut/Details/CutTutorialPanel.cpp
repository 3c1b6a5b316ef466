/*
 * Builds a column of four rows, each a themed icon beside a translated tip, and rewrites the tips
 * when the application language changes. The text labels are made with the Impl and kept there
 * because Retranslate needs them again. The icon labels are local to the constructor, which puts
 * both kinds into Qt layouts that give them parents. Retranslate runs once at the end of
 * construction and again from changeEvent.
 */
#include "Features/Cut/Details/CutTutorialPanel.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace Zelmar::Ostrel::Details {

namespace {

// The label has no parent yet: the caller must put it in a layout, which gives it an owner.
QLabel* NewLabel(const char* name)
{
    auto* label = new QLabel();
    label->setObjectName(QString::fromLatin1(name));
    // The side panel is narrow; a tip wraps rather than being cut off.
    label->setWordWrap(true);
    return label;
}

} // namespace

class CutTutorialPanel::Impl {
public:
    explicit Impl(QWidget* owner)
        : owner(owner)
    {
    }

    void Retranslate()
    {
        markerText->setText(
            QCoreApplication::translate("TrimWindow", "Set the playback marker to where you want to cut the file."));
        scissorsText->setText(QCoreApplication::translate("TrimWindow", "Click the scissors to cut the file."));
        trashText->setText(QCoreApplication::translate("TrimWindow", "Click the trash can to delete a segment."));
        zoomText->setText(QCoreApplication::translate("TrimWindow", "Zoom the timeline to make the best cut."));
    }

    QLabel* markerText = NewLabel("markerDescriptionLabel");
    QLabel* scissorsText = NewLabel("scissorsDescriptionLabel");
    QLabel* trashText = NewLabel("trashDescriptionLabel");
    QLabel* zoomText = NewLabel("zoomDescriptionLabel");
    QWidget* owner;
};

CutTutorialPanel::CutTutorialPanel(QWidget* parent)
    : ZFrame(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    QLabel* markerIcon = NewLabel("markerIconLabel");
    QLabel* scissorsIcon = NewLabel("scissorsIconLabel");
    QLabel* trashIcon = NewLabel("trashIconLabel");
    QLabel* zoomIcon = NewLabel("zoomIconLabel");
    // This table sets the order of the rows from top to bottom; the order of the pictures table
    // has no such effect.
    const std::pair<QLabel*, QLabel*> tips[] = { { markerIcon, m_impl->markerText }, { zoomIcon, m_impl->zoomText },
        { scissorsIcon, m_impl->scissorsText }, { trashIcon, m_impl->trashText } };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const std::pair<QLabel*, const char*> pictures[] = { { markerIcon, "go-down" }, { zoomIcon, "zoom-in" },
        { scissorsIcon, "edit-cut" }, { trashIcon, "user-trash" } };
    for (const auto& [label, name] : pictures) {
        // A theme without the named icon gives a null pixmap, and the row then shows its text
        // alone.
        label->setPixmap(QIcon::fromTheme(QString::fromLatin1(name)).pixmap(16, 16));
        label->setContentsMargins(0, 0, 6, 0);
    }
    for (const auto& [icon, text] : tips) {
        auto* row = new ZFrame();
        row->setObjectName(QStringLiteral("frame"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        rowLayout->addWidget(icon);
        rowLayout->addWidget(text);
        rowLayout->addStretch();
        layout->addWidget(row);
    }
    layout->addStretch();
    // setStyle takes no ownership, so the style stays shared. On a null result the panel keeps the
    // style it has.
    if (QStyle* fusion = Util::SharedFusionStyle()) {
        setStyle(fusion);
    }
    // The width stays at the size hint; extra height is allowed and goes to the stretch under the
    // last row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_impl->Retranslate();
}

CutTutorialPanel::~CutTutorialPanel() = default;

void CutTutorialPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_impl->Retranslate();
    }
    ZFrame::changeEvent(event);
}

} // namespace Zelmar::Ostrel::Details
