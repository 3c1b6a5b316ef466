/*
 * Shows a preset's details by copying the data roles of a list item into the labels of a generated
 * form. The acceleration kind is kept from the item, and both the help button's visibility and its
 * text follow from it. The button shows only when the caller wants it and the kind has a help
 * text; both conditions are stored or looked up again on each change, so SetPresetItem and
 * SetTooltipButtonVisible may come in either order.
 */
#include "Presets/InGroupItem.h"

#include "Presets/AccelerationCapabilitiesHandler.h"
#include "ui_InGroupItem.h"

#include <QIcon>
#include <QListWidgetItem>
#include <QTimer>
#include <QToolTip>

namespace Zelmar {

namespace {

// These numbers must equal the ones PresetItemCreator passes to setData. Nothing checks that at
// compile time: a mismatch would just leave labels empty.
constexpr int PresetIdRole = 257;
constexpr int PresetNameRole = 259;
constexpr int FormatNameRole = 264;
constexpr int ResolutionRole = 265;
constexpr int VideoCodecRole = 266;
constexpr int AudioCodecRole = 267;

} // namespace

InGroupItem::InGroupItem(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::InGroupItem>())
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("InGroupItem"));
    }
    m_ui->setupUi(this);
    // A style sheet selector, not a text: never translated.
    m_ui->tooltipButton->setProperty("styleHint", QStringLiteral("helpButton"));
    m_ui->tooltipButton->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    m_ui->tooltipButton->setAccessibleName(tr("Acceleration"));
    connect(m_ui->tooltipButton, &QPushButton::clicked, this, &InGroupItem::OnTooltipButtonClicked);
}

InGroupItem::~InGroupItem() = default;

QString InGroupItem::TooltipText(int kind)
{
    // The message ids name the case; where no translation gives them words, these do.
    struct Text {
        int kind;
        const char* id;
        const char* words;
    };
    // QT_TR_NOOP only marks the strings for extraction and leaves them as they are. The
    // translation happens in tr below at each call, so the static table does not freeze the
    // language of its first use.
    static const Text texts[] = {
        { AccelerationCapabilitiesHandler::KindHyperpass,
            QT_TR_NOOP("Tooltip in InGroupItem for Hyperpass Acceleration"),
            QT_TR_NOOP("Fast: the streams are copied without encoding them again, so the conversion takes moments.") },
        { AccelerationCapabilitiesHandler::KindIntel, QT_TR_NOOP("Tooltip in InGroupItem for Intel Acceleration"),
            QT_TR_NOOP("Intel hardware encoding speeds this conversion up.") },
        { AccelerationCapabilitiesHandler::KindNvidia, QT_TR_NOOP("Tooltip in InGroupItem for Nvidia Acceleration"),
            QT_TR_NOOP("NVIDIA hardware encoding speeds this conversion up.") },
        { AccelerationCapabilitiesHandler::KindAmd, QT_TR_NOOP("Tooltip in InGroupItem for Amd Acceleration"),
            QT_TR_NOOP("AMD hardware encoding speeds this conversion up.") },
    };
    for (const Text& text : texts) {
        if (text.kind == kind) {
            // tr returns its source text when it has no translation, so getting the id back means
            // that the plain words must be used instead.
            const QString translated = tr(text.id);
            return translated != QLatin1String(text.id) ? translated : tr(text.words);
        }
    }
    return QString();
}

void InGroupItem::SetPresetItem(QListWidgetItem* item)
{
    // A group item carries its tag under role 258 and has no role 257, so it stops here and the
    // row keeps its earlier texts and kind.
    if (!item || !item->data(PresetIdRole).isValid()) {
        return;
    }
    m_ui->presetName->setText(item->data(PresetNameRole).toString());
    m_ui->format->setText(item->data(FormatNameRole).toString());
    m_ui->resolution->setText(item->data(ResolutionRole).toString());
    m_ui->videoCodec->setText(item->data(VideoCodecRole).toString());
    // A row given one preset after another (the watch-folder settings) shows what each has.
    const QString audio = item->data(AudioCodecRole).toString();
    m_ui->audioCodec->setText(audio);
    m_ui->audioCodec->setVisible(!audio.isEmpty());
    // An item without this role gives 0, which has no help text, so the button is hidden.
    m_accelerationKind = item->data(AccelerationCapabilitiesHandler::AccelerationRole).toInt();
    const bool accelerated = !TooltipText(m_accelerationKind).isEmpty();
    m_ui->tooltipButton->setVisible(m_tooltipButtonWanted && accelerated);
    m_ui->tooltipButton->setAccessibleDescription(TooltipText(m_accelerationKind));
}

void InGroupItem::SetIcon(const QIcon& icon)
{
    // The size is an upper limit: a larger picture is scaled down, a smaller one is not enlarged.
    m_ui->presetIcon->setPixmap(icon.pixmap(QSize(69, 64)));
}

void InGroupItem::SetTooltipButtonVisible(bool visible)
{
    // The wish is stored because the next SetPresetItem decides the visibility again from it.
    m_tooltipButtonWanted = visible;
    m_ui->tooltipButton->setVisible(visible && !TooltipText(m_accelerationKind).isEmpty());
}

void InGroupItem::OnTooltipButtonClicked()
{
    // The zero timer shows the tip from the event loop, after the click itself has been handled.
    // Passing this as the context drops the call if the row is destroyed first.
    QTimer::singleShot(0, this, &InGroupItem::ShowTooltip);
}

void InGroupItem::ShowTooltip()
{
    const QString text = TooltipText(m_accelerationKind);
    // The check matters because QToolTip::showText with an empty text hides a tip instead of
    // showing one.
    if (!text.isEmpty()) {
        QToolTip::showText(m_ui->tooltipButton->mapToGlobal(QPoint(0, 0)), text);
    }
}

} // namespace Zelmar
