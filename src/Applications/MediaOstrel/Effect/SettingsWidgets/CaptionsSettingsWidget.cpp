/*
 * Turns typed text, a font, two colours, a transparency and a time span into a picture that a
 * watermark mixer lays over the item's video. The controls hold the current state: an edit gathers
 * them in BuildParameters, passes the result to the preview and the generator, and
 * ApplyEffectLocal then writes the picture, loads it back and stores a mixer with the editable
 * caption settings attached. SetEditorActive goes the other way and fills the controls from such a
 * mixer. Filling and resetting run with signals blocked, so that they don't count as edits. Times
 * are microseconds on the source's timeline, and SetSpanRange must set the limits before SetSpan
 * places a span within them.
 */
#include "Effect/SettingsWidgets/CaptionsSettingsWidget.h"

#include "Constants/EffectKeys.h"
#include "Effect/SettingsWidgets/WatermarkPageControls.h"
#include "Effect/SettingsWidgets/WatermarkPlacement.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Utils/AdjustPanelControls.h"
#include "base/FilePath/ProductTemporaryFiles.h"
#include "base/FilePath/QtPathHelpers.h"
#include "base/PropertyTree/Property.h"
#include "media/OstrelCore/CaptionsGenerator.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/CaptionsSettings.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextCursor>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <algorithm>
#include <tuple>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

namespace {

// One value shared by all the widgets, created on first use. Until SetProductId replaces it,
// picture paths are built from the default set here.
std::string& ProductId()
{
    static std::string id = "MediaOstrel";
    return id;
}

// The clip length a caption's span is chosen within when the source gives none.
constexpr std::int64_t UnknownDurationUs = 24LL * 3600 * 1000000 - 1000;
// The shortest span: a caption of no time at all would never be seen.
constexpr int ShortestSpanMs = 100;

// Drops the part below a millisecond, so 1,500,900 us shows as 00:00:01.500. The clamp matters
// because QTime wraps at midnight: a longer time is held at 23:59:59.999 and a negative one at
// zero.
QTime TimeOf(std::int64_t us)
{
    return QTime(0, 0).addMSecs(int(std::clamp<std::int64_t>(us / 1000, 0, UnknownDurationUs / 1000)));
}

// The inverse of TimeOf down to whole milliseconds: 00:00:01.500 gives 1,500,000 us, whatever
// fraction of a millisecond was dropped on the way in.
std::int64_t UsOf(const QTime& time)
{
    return std::int64_t(QTime(0, 0).msecsTo(time)) * 1000;
}

// The part of the source's timeline a caption can show on: from the start of what the trim keeps
// to its end (the whole clip without a trim). The span is kept on the source's timeline, as the
// conversion reads it.
std::pair<std::int64_t, std::int64_t> KeptSpanOf(const DataItem& item)
{
    std::int64_t duration = item.GetSourceMetadata().duration;
    // The longest of the source's own duration and its video streams counts: 10 s in the metadata
    // and a stream of 12 s give 12 s.
    for (const ModelStreamInfo& info : item.GetVideoStreamsInfo()) {
        duration = std::max<std::int64_t>(duration, info.duration);
    }
    // A zero or negative duration means unknown and takes the limit of a time field, which also
    // caps a longer clip.
    duration = duration > 0 ? std::min(duration, UnknownDurationUs) : UnknownDurationUs;
    const Proc::ModelItemWithStreamsPtr model = item.GetModelItemWithStreams();
    const auto cut = model ? std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
                         model->GetSettings(Proc::SettingsFilterCutController::CLASS_ID))
                           : nullptr;
    // A trim that is stored but switched off leaves the whole clip available, as no trim does.
    if (!cut || !cut->IsEnabled()) {
        return { 0, duration };
    }
    const auto kept = cut->GetKeptRanges(duration);
    // Less than 200 ms kept in all (twice the shortest span), or nothing kept, is treated as no
    // trim, which leaves both time fields room to move.
    if (kept.empty() || kept.back().second - kept.front().first < 2 * ShortestSpanMs * 1000) {
        return { 0, duration };
    }
    // Gaps between kept ranges are not excluded: ranges of 2 to 4 s and 6 to 9 s give one span of
    // 2 to 9 s, held within the clip.
    return { std::max<std::int64_t>(0, kept.front().first), std::min(kept.back().second, duration) };
}

// Transparency runs against alpha: 0 gives an opaque 255, 51 gives 204 and 255 gives an invisible
// 0. The colour is a copy, so the caller's keeps its own alpha.
QColor WithTransparency(QColor color, int transparency)
{
    color.setAlpha(255 - transparency);
    return color;
}

} // namespace

ColorPickerButton::ColorPickerButton(QWidget* parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(20, 20));
    connect(this, &QToolButton::clicked, this, &ColorPickerButton::Choose);
    // Needs the icon size set above, because the swatch is drawn at that size.
    SetColor(Qt::white);
}

// Stores the colour and redraws the icon without emitting ColorChanged. This lets the panel load
// or reset a colour without starting an edit; the signal comes from Choose alone.
void ColorPickerButton::SetColor(const QColor& color)
{
    m_color = color;
    QPixmap swatch(iconSize());
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(color);
    // The half pixel inset puts the middle of the one pixel pen on pixel centres, so the whole
    // outline falls inside the swatch: 20 by 20 is drawn from 0.5 to 19.5.
    painter.drawRoundedRect(QRectF(swatch.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    setIcon(QIcon(swatch));
}

void ColorPickerButton::Choose()
{
    // A cancelled dialog returns an invalid colour; the old one then stays and nothing is emitted.
    const QColor chosen = QColorDialog::getColor(m_color, this, toolTip());
    if (chosen.isValid()) {
        SetColor(chosen);
        emit ColorChanged(chosen);
    }
}

// Changes the folder of every path built afterwards, for all the widgets. Set it before the first
// caption is written, or pictures of one run end up under two ids.
void CaptionsSettingsWidget::SetProductId(const std::string& productId)
{
    ProductId() = productId;
}

// The item id alone names the file, so an item has one caption picture and each new rendering goes
// to the same path. Getting the folder can throw, which ApplyEffectLocal catches.
QString CaptionsSettingsWidget::PicturePathOf(std::uint32_t itemId)
{
    // The user's own folder, made private (0700) and checked to be no link: a caption picture
    // never lands where another user could swap it.
    return Util::PathToQString(Core::GetProductTemporaryFilesDir(ProductId())) + QString::number(itemId)
        + QStringLiteral(".png");
}

CaptionsSettingsWidget::CaptionsSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_generator(std::make_unique<CaptionsGenerator>())
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("CaptionsSettingsWidget"));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("captionsTextEdit"));
    m_text->setMaximumHeight(60);
    layout->addWidget(m_text);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("captionsNoteLabel"));
    m_note->setWordWrap(true);
    m_note->setVisible(false);
    layout->addWidget(m_note);

    auto* content = new ZFrame(this);
    content->setObjectName(QStringLiteral("contentFrame"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setObjectName(QStringLiteral("verticalLayout"));
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(11, 11, 11, 11);
    auto* buttons = new ZFrame(content);
    buttons->setObjectName(QStringLiteral("buttonsWidget"));
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonsLayout->setSpacing(0);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_selectFont = new QToolButton(buttons);
    m_selectFont->setObjectName(QStringLiteral("selectFont"));
    m_selectFont->setFocusPolicy(Qt::NoFocus);
    m_selectFont->setIcon(QIcon::fromTheme(QStringLiteral("preferences-desktop-font")));
    m_fill = new ColorPickerButton(buttons);
    m_fill->setObjectName(QStringLiteral("textColorPicker"));
    m_outline = new ColorPickerButton(buttons);
    m_outline->setObjectName(QStringLiteral("outlineColorPicker"));
    buttonsLayout->addWidget(m_selectFont);
    buttonsLayout->addStretch(1);
    buttonsLayout->addWidget(m_fill);
    buttonsLayout->addStretch(1);
    buttonsLayout->addWidget(m_outline);
    contentLayout->addWidget(buttons);

    auto* sliderFrame = new ZFrame(content);
    sliderFrame->setObjectName(QStringLiteral("labelAndSliderFrame"));
    auto* sliderFrameLayout = new QVBoxLayout(sliderFrame);
    sliderFrameLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    sliderFrameLayout->setSpacing(0);
    sliderFrameLayout->setContentsMargins(0, 11, 0, 0);
    m_transparencyLabel = new QLabel(sliderFrame);
    m_transparencyLabel->setObjectName(QStringLiteral("textTransperancyLabel"));
    m_transparencyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sliderFrameLayout->addWidget(m_transparencyLabel);
    auto* sliderRow = new ZFrame(sliderFrame);
    sliderRow->setObjectName(QStringLiteral("trancparancyWidget"));
    auto* sliderLayout = new QHBoxLayout(sliderRow);
    sliderLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    sliderLayout->setSpacing(0);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, sliderRow);
    m_slider->setObjectName(QStringLiteral("transparencySlider"));
    // The same scale as colour alpha, so 255 minus the position is the opacity. The counter beside
    // it shows the position as a percentage.
    m_slider->setRange(0, 255);
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slider->setFocusPolicy(Qt::WheelFocus);
    m_counter = WatermarkPageControls::AddSliderAndCounter(sliderRow, sliderLayout, m_slider);
    sliderFrameLayout->addWidget(sliderRow);
    contentLayout->addWidget(sliderFrame);

    auto* spanFrame = new ZFrame(content);
    spanFrame->setObjectName(QStringLiteral("timeSpanFrame"));
    auto* spanLayout = new QGridLayout(spanFrame);
    spanLayout->setObjectName(QStringLiteral("timeSpanLayout"));
    spanLayout->setContentsMargins(0, 11, 0, 0);
    spanLayout->setHorizontalSpacing(8);
    spanLayout->setVerticalSpacing(4);
    const auto makeTimeEdit = [spanFrame](const char* name) {
        auto* edit = new QTimeEdit(spanFrame);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("hh:mm:ss.zzz"));
        edit->setCurrentSection(QDateTimeEdit::SecondSection);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFocusPolicy(Qt::ClickFocus);
        return edit;
    };
    m_showFromLabel = new QLabel(spanFrame);
    m_showFromLabel->setObjectName(QStringLiteral("showFromLabel"));
    m_showFrom = makeTimeEdit("showFromEdit");
    m_showUntilLabel = new QLabel(spanFrame);
    m_showUntilLabel->setObjectName(QStringLiteral("showUntilLabel"));
    m_showUntil = makeTimeEdit("showUntilEdit");
    m_showFromLabel->setBuddy(m_showFrom);
    m_showUntilLabel->setBuddy(m_showUntil);
    spanLayout->addWidget(m_showFromLabel, 0, 0);
    spanLayout->addWidget(m_showFrom, 0, 1);
    spanLayout->addWidget(m_showUntilLabel, 1, 0);
    spanLayout->addWidget(m_showUntil, 1, 1);
    spanLayout->setColumnStretch(1, 1);
    contentLayout->addWidget(spanFrame);
    layout->addWidget(content);
    layout->addStretch(1);

    SetSettingsClassList({ Proc::SettingsWatermarkMixer::CLASS_ID });
    // The first frame, font and colours come from the generator, which therefore has to exist
    // before the controls are filled. ResetControls reads the same values again.
    m_frame = m_generator->GetFrameRect();
    SetCaptionFont(m_generator->GetFont());
    m_fill->SetColor(m_generator->GetTextColor());
    m_outline->SetColor(m_generator->GetOutlineColor());
    setProperty("platform", QStringLiteral("win"));

    connect(m_fill, &ColorPickerButton::ColorChanged, this, [this] {
        EditStep();
        Ostrel::CaptionsStatisticsHandler::GetInstance().SetColorChanged();
    });
    connect(m_outline, &ColorPickerButton::ColorChanged, this, [this] {
        EditStep();
        Ostrel::CaptionsStatisticsHandler::GetInstance().SetOutlineChanged();
    });
    connect(m_selectFont, &QToolButton::clicked, this, &CaptionsSettingsWidget::SelectFontClicked);
    connect(m_slider, &QSlider::valueChanged, this, &CaptionsSettingsWidget::TransparencyChanged);
    connect(m_text, &QPlainTextEdit::textChanged, this, &CaptionsSettingsWidget::OnTextChanged);
    connect(m_counter, qOverload<int>(&QSpinBox::valueChanged), this, [this](int percent) {
        {
            // Without the blocker the slider would call TransparencyChanged, which rounds down and
            // would overwrite the number just entered: 50 % sets the slider to 127, and 127 * 100
            // / 255 is 49.
            const QSignalBlocker blocker(m_slider);
            m_slider->setValue(percent * 255 / 100);
        }
        UpdateEffectInController();
    });
    connect(m_showFrom, &QTimeEdit::timeChanged, this, &CaptionsSettingsWidget::SpanChanged);
    connect(m_showUntil, &QTimeEdit::timeChanged, this, &CaptionsSettingsWidget::SpanChanged);
    // The range comes first because SetSpan clamps to it. With no item yet it is the full day, and
    // the zero span after it opens the caption over all of that.
    SetSpanRange(0, UnknownDurationUs);
    SetSpan(0, 0);
    Retranslate();
    UpdateEnabledState();
}

CaptionsSettingsWidget::~CaptionsSettingsWidget() = default;

std::string CaptionsSettingsWidget::GetEffectId() const
{
    return Keys::GUI_EFFECT_CAPTIONS;
}

// Only the text counts: a changed font, colour or span without text is still the default state,
// since no caption is written for it.
bool CaptionsSettingsWidget::IsDefaultState() const
{
    return m_text->toPlainText().isEmpty();
}

// Runs once from the constructor and again at each language change, so every translated text of
// the panel belongs here.
void CaptionsSettingsWidget::Retranslate()
{
    m_text->setPlaceholderText(tr("Type your text here"));
    // Icon buttons: a screen reader reads what the tooltip shows.
    m_selectFont->setToolTip(tr("Font"));
    m_selectFont->setAccessibleName(m_selectFont->toolTip());
    m_fill->setToolTip(tr("Fill color"));
    m_fill->setAccessibleName(m_fill->toolTip());
    m_outline->setToolTip(tr("Outline color"));
    m_outline->setAccessibleName(m_outline->toolTip());
    m_transparencyLabel->setText(tr("Text transparency"));
    AdjustPanelControls::NameAfter(m_transparencyLabel, { m_slider, m_counter });
    m_text->setAccessibleName(tr("Caption text"));
    m_showFromLabel->setText(tr("Show from"));
    m_showUntilLabel->setText(tr("Show until"));
    // The note is put together from translated sentences, so it has to be rebuilt as well.
    UpdateNote();
}

// Builds the note from two flags kept elsewhere: m_textCut for text past the length limit and
// m_layoutCut for text that did not fit the frame. Both can hold at once and then take a line
// each; with neither, the label is hidden.
void CaptionsSettingsWidget::UpdateNote()
{
    QStringList notes;
    if (m_textCut) {
        notes << tr("A caption holds at most %1 characters: the rest of the text was left out.")
                     .arg(CaptionsGenerator::MaxTextLength);
    }
    // ApplyEffectLocal returns before it renews m_layoutCut when the text is empty, so the flag
    // may still describe the text that was just deleted.
    if (m_layoutCut && !m_text->toPlainText().isEmpty()) {
        notes << tr("The caption does not fit its frame at a readable size: its end is left out. Make the frame "
                    "larger or the text shorter.");
    }
    m_note->setText(notes.join(QLatin1Char('\n')));
    m_note->setVisible(!notes.isEmpty());
}

// Despite its name, m_durationUs holds the end of the range and not its length. The limits leave
// room for the shortest span: a range of 2 to 10 s lets the start go from 2.0 to 9.9 s and the end
// from 2.1 to 10.0 s.
void CaptionsSettingsWidget::SetSpanRange(std::int64_t startUs, std::int64_t endUs)
{
    m_startUs = startUs;
    m_durationUs = endUs;
    // Narrowing a range can move the time a field shows; blocked, that does not reach SpanChanged
    // as an edit.
    const QSignalBlocker fromBlocker(m_showFrom);
    const QSignalBlocker untilBlocker(m_showUntil);
    m_showFrom->setTimeRange(TimeOf(startUs), TimeOf(std::max<std::int64_t>(startUs, endUs - ShortestSpanMs * 1000)));
    m_showUntil->setTimeRange(TimeOf(startUs + ShortestSpanMs * 1000), TimeOf(endUs));
}

// An end at or before the start means open, so SetSpan(0, 0) fills the whole range: with limits of
// 2 and 10 s the fields show 2 s and 10 s.
void CaptionsSettingsWidget::SetSpan(std::int64_t fromUs, std::int64_t untilUs)
{
    const QSignalBlocker fromBlocker(m_showFrom);
    const QSignalBlocker untilBlocker(m_showUntil);
    // The inner maximum keeps the upper bound from falling below the lower one in a range shorter
    // than the shortest span; std::clamp is undefined for crossed bounds.
    m_showFrom->setTime(
        TimeOf(std::clamp(fromUs, m_startUs, std::max(m_startUs, m_durationUs - ShortestSpanMs * 1000))));
    // An open end is the end of what is kept; one past it is held there.
    m_showUntil->setTime(TimeOf(untilUs > fromUs ? std::min(untilUs, m_durationUs) : m_durationUs));
}

// Returns the start and end for storing, where an end of 0 means open. The 1000 us margin makes up
// for the dropped fraction of a millisecond: an end of 10,000,700 us shows as 10,000,000, which is
// above 9,999,700 and so still counts as the clip's end.
std::pair<std::int64_t, std::int64_t> CaptionsSettingsWidget::SpanUs() const
{
    // Up to the clip's end is an open end, so a longer output of the same source keeps it.
    const std::int64_t until = UsOf(m_showUntil->time());
    return { UsOf(m_showFrom->time()), until >= m_durationUs - 1000 ? 0 : until };
}

void CaptionsSettingsWidget::SpanChanged()
{
    // The two ends keep their order: moving one past the other takes the other along.
    const QSignalBlocker fromBlocker(m_showFrom);
    const QSignalBlocker untilBlocker(m_showUntil);
    // sender() tells which field moved, so this has to run from a field's signal. With the end at
    // 5.0 s, moving the start to 6.0 s takes the end to 6.1 s. The limits from SetSpanRange leave
    // those 100 ms free, so the sum does not wrap past midnight.
    if (sender() == m_showFrom && m_showUntil->time() < m_showFrom->time().addMSecs(ShortestSpanMs)) {
        m_showUntil->setTime(m_showFrom->time().addMSecs(ShortestSpanMs));
    } else if (sender() == m_showUntil && m_showFrom->time() > m_showUntil->time().addMSecs(-ShortestSpanMs)) {
        m_showFrom->setTime(m_showUntil->time().addMSecs(-ShortestSpanMs));
    }
    EditStep();
}

void CaptionsSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

// Only stores the font and passes it to the fill button. Nothing is drawn again here; a caller
// making an edit follows up with EditStep.
void CaptionsSettingsWidget::SetCaptionFont(const QFont& font)
{
    m_font = font;
    m_fill->setFont(font);
}

// With no text there is nothing to style, so everything but the text field is disabled.
void CaptionsSettingsWidget::UpdateEnabledState()
{
    const bool hasText = !m_text->toPlainText().isEmpty();
    for (QWidget* control : std::initializer_list<QWidget*> { m_fill, m_outline, m_slider, m_counter, m_selectFont,
             m_transparencyLabel, m_showFromLabel, m_showFrom, m_showUntilLabel, m_showUntil }) {
        control->setEnabled(hasText);
    }
}

// The common path of an edit to text, font, colour or span. ItemChanged is emitted on both sides
// of the update, so listeners hear it before and after the item is written. Reset is offered only
// while there is text.
void CaptionsSettingsWidget::EditStep()
{
    UpdateEnabledState();
    emit ItemChanged();
    UpdateEffectInController();
    emit ItemChanged();
    emit ChangeResetState(!m_text->toPlainText().isEmpty());
}

void CaptionsSettingsWidget::OnTextChanged()
{
    // Bounded as a line edit's text is: what is typed or pasted past the bound is not taken.
    const QString text = m_text->toPlainText();
    // Computed afresh at each change, so the note about the cut goes away with the next edit that
    // fits.
    m_textCut = text.size() > CaptionsGenerator::MaxTextLength;
    if (m_textCut) {
        // Setting the shortened text would otherwise call this method again from inside itself.
        const QSignalBlocker blocker(m_text);
        m_text->setPlainText(text.left(CaptionsGenerator::MaxTextLength));
        // Replacing the text sends the cursor to the start, where the next typed letter would
        // land.
        m_text->moveCursor(QTextCursor::End);
    }
    UpdateNote();
    EditStep();
}

void CaptionsSettingsWidget::TransparencyChanged(int transparency)
{
    // The counter's signal is not blocked, so a new percentage also runs its handler, which sets
    // the slider to that percentage's own value: 200 gives 78 %, and the slider then holds 198.
    // The update below reads the slider after that.
    m_counter->setValue(transparency * 100 / 255);
    UpdateEnabledState();
    emit ItemChanged();
    UpdateEffectInController();
    emit ItemChanged();
    emit ChangeResetState(!m_text->toPlainText().isEmpty());
    Ostrel::CaptionsStatisticsHandler::GetInstance().SetTransparencyChanged();
}

// The selector reaches only line edits directly inside a group box, as the dialog's sample line
// is, so the other fields keep their look. Point sizes are cut to whole numbers, 10.5 to 10, and
// any slant, oblique included, counts as italic.
QString CaptionsSettingsWidget::FontSampleStyle(const QFont& font)
{
    // Weights above medium read as bold, as the font list names them.
    const QString style
        = QStringLiteral("font-family: \"%1\"; font-size: %2pt; font-style: %3; font-weight: %4;")
              .arg(font.family())
              .arg(int(font.pointSizeF()))
              .arg(font.style() != QFont::StyleNormal ? QStringLiteral("italic") : QStringLiteral("normal"))
              .arg(font.weight() > 57 ? QStringLiteral("bold") : QStringLiteral("normal"));
    return QStringLiteral("QGroupBox>QLineEdit{ %1}").arg(style);
}

void CaptionsSettingsWidget::SelectFontClicked()
{
    QFontDialog dialog(this);
    // Qt's own dialog is needed here: a native one has no child widgets to find the buttons among,
    // nor a sample line for the style sheet.
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowCloseButtonHint);
    GUI::RoundWidgetCorners(&dialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        Util::ApplyWidgetStyle(buttons->button(QDialogButtonBox::Ok), QStringLiteral("activeButton"), "styleHint");
        Util::ApplyWidgetStyle(buttons->button(QDialogButtonBox::Cancel), QStringLiteral("rejectButton"), "styleHint");
    }
    // The sample line shows each font while the person browses, whatever the style sheet says.
    connect(&dialog, &QFontDialog::currentFontChanged, &dialog,
        [&dialog](const QFont& font) { dialog.setStyleSheet(FontSampleStyle(font)); });
    // Set after the connection, so that the starting font can already style the sample line.
    dialog.setCurrentFont(m_font);
    if (dialog.exec() == QDialog::Accepted) {
        SetCaptionFont(dialog.selectedFont());
        EditStep();
        Ostrel::CaptionsStatisticsHandler::GetInstance().SetFontChanged();
    }
}

// Reads the controls into the one tree that both the preview and the generator are given. The two
// colours carry the slider's transparency as alpha here, unlike the plain colours that
// ApplyEffectLocal stores with the item.
Core::Property CaptionsSettingsWidget::BuildParameters() const
{
    const int transparency = m_slider->value();
    Core::Property tree(Keys::GUI_EFFECT_CAPTIONS);
    tree.AddChild(Keys::CAPTIONS_TEXT, m_text->toPlainText().toStdString());
    tree.AddChild(Keys::CAPTIONS_FONT, CaptionsGenerator::ToHex(m_font).toStdString());
    tree.AddChild(Keys::CAPTIONS_FILL_COLOR,
        CaptionsGenerator::ToHex(WithTransparency(m_fill->GetColor(), transparency)).toStdString());
    tree.AddChild(Keys::CAPTIONS_OUTLINE_COLOR,
        CaptionsGenerator::ToHex(WithTransparency(m_outline->GetColor(), transparency)).toStdString());
    tree.AddChild(Keys::CAPTIONS_TRANSPARENCY, transparency);
    // The preview shows the caption only where the output will.
    const std::pair<std::int64_t, std::int64_t> span = SpanUs();
    tree.AddChild(Keys::CAPTIONS_SHOW_FROM, span.first);
    tree.AddChild(Keys::CAPTIONS_SHOW_UNTIL, span.second);
    WatermarkPlacement::AddFrameTo(tree, m_frame);
    if (const std::shared_ptr<DataItem> item = GetEditedItem()) {
        const WatermarkPlacement::OutputFrame output = WatermarkPlacement::OutputFrameOf(*item);
        // The picture size is added only when an item with a valid output frame is there;
        // otherwise both entries are absent rather than zero.
        if (output.IsValid()) {
            tree.AddChild(Keys::CAPTIONS_PICTURE_WIDTH, std::int64_t(output.width));
            tree.AddChild(Keys::CAPTIONS_PICTURE_HEIGHT, std::int64_t(output.height));
        }
    }
    return tree;
}

// Has to run in this order: the generator takes the new parameters before ApplyEffectLocal draws
// with them. The flag is set even for empty text, so a rebuilt preview is then told of the empty
// caption too.
void CaptionsSettingsWidget::UpdateEffectInController()
{
    m_captionPresent = true;
    const Core::Property tree = BuildParameters();
    WatermarkPageControls::TellPreview(m_handler, Keys::GUI_EFFECT_CAPTIONS, tree);
    m_generator->Initialize(tree);
    ApplyEffectLocal();
}

// Brings the item in line with the controls. It draws with what the generator was last given, so
// after a change Initialize must have run first. Without an item it does nothing.
void CaptionsSettingsWidget::ApplyEffectLocal()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    const WatermarkPlacement::OutputFrame output = WatermarkPlacement::OutputFrameOf(*item);
    const QRect pixels = WatermarkPlacement::ToPixels(m_frame, output);
    // No text is no caption: an empty picture over the video would only cost time.
    if (m_text->toPlainText().isEmpty() || !output.IsValid() || pixels.width() <= 0 || pixels.height() <= 0) {
        // Deleting the text therefore takes the caption off the item, with no separate removal
        // step.
        WatermarkPlacement::RemoveMixers(*item, GetEffectId());
        return;
    }
    m_generator->SetResolution(output.width, output.height);
    QString path;
    try {
        path = PicturePathOf(GetCurrentItemId());
    } catch (const std::exception& error) {
        LOG(ERROR) << "No private folder for the caption picture: " << error.what();
        // Leaves before anything is written, so the item keeps the mixer it had.
        return;
    }
    CaptionsGenerator::Layout laidOut;
    if (!m_generator->GenerateImage(ioPath::FromUtf8(path.toStdString()), &laidOut)) {
        LOG(WARNING) << "The caption picture could not be written";
    }
    // Known only after the layout, as it depends on the text, font, frame and output size
    // together.
    m_layoutCut = laidOut.cut;
    UpdateNote();
    const auto picture = WatermarkPlacement::LoadPicture(path);
    if (!picture) {
        LOG(ERROR) << "Can't get watermark";
        return;
    }
    // The mixer takes opacity, so a slider at 51 becomes 204.
    const auto mixer = WatermarkPlacement::MixerAt(picture, pixels, output, 255 - m_slider->value());
    std::tie(mixer->showFromUs, mixer->showUntilUs) = SpanUs();
    // The picture alone could not be edited again. These settings travel with the mixer so that
    // SetEditorActive can restore the text, font, plain colours and transparency; the span is read
    // from the mixer itself.
    auto captions = std::make_shared<Proc::CaptionsSettings>();
    captions->SetFont(m_font);
    captions->SetTextColor(m_fill->GetColor());
    captions->SetOutlineColor(m_outline->GetColor());
    captions->SetText(m_text->toPlainText().toStdString());
    captions->SetTransparency(m_slider->value());
    mixer->SetExtraSettings(captions);
    WatermarkPlacement::WriteMixer(*item, mixer, GetEffectId());
}

void CaptionsSettingsWidget::OnSelectionFrameChanged(const CropFrameSettings& settings)
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (item && WatermarkPlacement::IsSamePlace(m_frame, settings.frame, WatermarkPlacement::OutputFrameOf(*item))) {
        // The preview showing the frame where it is: nothing was edited.
        return;
    }
    // Compares the old frame with the new one, so it must come before m_frame is overwritten.
    if (WatermarkPlacement::IsMove(m_frame, settings.frame)) {
        Ostrel::CaptionsStatisticsHandler::GetInstance().SetPositionChanged();
    }
    m_frame = settings.frame;
    // The frame is part of the parameters, so the generator needs them again before the picture is
    // drawn. TellPreview is not called on this path.
    m_generator->Initialize(BuildParameters());
    ApplyEffectLocal();
    emit ItemChanged();
    emit ChangeResetState(!m_text->toPlainText().isEmpty());
}

void CaptionsSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    // Cleared first, so that nothing found on an earlier item is reported for this one.
    m_captionPresent = false;
    m_textCut = false;
    m_layoutCut = false;
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (item) {
        const auto [startUs, endUs] = KeptSpanOf(*item);
        SetSpanRange(startUs, endUs);
        SetSpan(0, 0);
        const WatermarkPlacement::OutputFrame output = WatermarkPlacement::OutputFrameOf(*item);
        for (const auto& mixer : WatermarkPlacement::MixersOf(*item, GetEffectId())) {
            const auto captions = std::dynamic_pointer_cast<Proc::CaptionsSettings>(mixer->GetExtraSettings());
            // Only a mixer that carries caption settings can be shown in the controls. If several
            // do, the last one wins, since each overwrites the values of the one before.
            if (!captions) {
                continue;
            }
            // Without the blockers, filling the text would run OnTextChanged and write a half
            // loaded state back to the item that is being read.
            const QSignalBlocker blocker(this);
            const QSignalBlocker textBlocker(m_text);
            const QSignalBlocker sliderBlocker(m_slider);
            const QSignalBlocker counterBlocker(m_counter);
            SetCaptionFont(captions->GetFont());
            m_fill->SetColor(captions->GetTextColor());
            m_outline->SetColor(captions->GetOutlineColor());
            const QString stored = QString::fromStdString(captions->GetText());
            m_textCut = stored.size() > CaptionsGenerator::MaxTextLength;
            m_text->setPlainText(stored.left(CaptionsGenerator::MaxTextLength));
            m_slider->setValue(captions->GetTransparency());
            m_counter->setValue(captions->GetTransparency() * 100 / 255);
            SetSpan(mixer->showFromUs, mixer->showUntilUs);
            // The caption stays where it was written, not where a new caption would start.
            const QRectF written = WatermarkPlacement::FrameOfMixer(*mixer, output);
            // An empty frame means the place could not be worked out; the current frame then
            // stays.
            if (!written.isEmpty()) {
                m_frame = written;
            }
            m_captionPresent = true;
        }
        if (m_captionPresent) {
            // Only lays the text out to learn whether it is cut; no picture is written and the
            // item stays as it is.
            m_generator->Initialize(BuildParameters());
            m_generator->SetResolution(output.width, output.height);
            m_layoutCut = m_generator->LayOut().cut;
        }
    }
    UpdateNote();
    if (m_captionPresent) {
        // Emitted here because the blocker on this widget ended with the loop above and would have
        // swallowed it there.
        emit ItemChanged();
    }
    UpdateEnabledState();
    emit ChangeAppliedState(m_captionPresent);
    emit ChangeResetState(m_captionPresent);
    Ostrel::CaptionsStatisticsHandler::GetInstance().OnTabOpened();
}

void CaptionsSettingsWidget::ReleaseItem()
{
    AbstractItemEditor::ReleaseItem();
    Ostrel::CaptionsStatisticsHandler::GetInstance().OnTabClosed();
}

// The id passed in is ignored: this panel resets its own effect only. The fresh generator has to
// come before ResetControls, which reads the starting font, colours and frame from it.
void CaptionsSettingsWidget::ResetEffect(const std::string&)
{
    AbstractItemEditor::ResetEffect(Keys::GUI_EFFECT_CAPTIONS);
    m_generator = std::make_unique<CaptionsGenerator>();
    ResetControls();
}

// Changes only what the panel shows: with the signals blocked, neither the item nor the preview
// hears of it. The span opens to the whole of the current range, which itself stays.
void CaptionsSettingsWidget::ResetControls()
{
    const QSignalBlocker blocker(this);
    const QSignalBlocker textBlocker(m_text);
    const QSignalBlocker sliderBlocker(m_slider);
    const QSignalBlocker counterBlocker(m_counter);
    SetCaptionFont(m_generator->GetFont());
    m_fill->SetColor(m_generator->GetTextColor());
    m_outline->SetColor(m_generator->GetOutlineColor());
    m_text->clear();
    m_textCut = false;
    m_layoutCut = false;
    UpdateNote();
    m_slider->setValue(0);
    m_counter->setValue(0);
    m_frame = m_generator->GetFrameRect();
    SetSpan(0, 0);
    UpdateEnabledState();
}

// Writes the item once more from the controls, so that the base class applies what the panel
// shows; with empty text, that is an item without a caption.
void CaptionsSettingsWidget::Apply()
{
    ApplyEffectLocal();
    AbstractItemEditor::Apply();
}

// Only the preview is told. The item is not written and no picture is drawn, so a rebuilt preview
// does not count as an edit.
void CaptionsSettingsWidget::OnResendActiveEffectSettings()
{
    // The preview was rebuilt and asks what to draw: the item already holds the caption.
    if (HasItem() && m_captionPresent) {
        WatermarkPageControls::TellPreview(m_handler, Keys::GUI_EFFECT_CAPTIONS, BuildParameters());
    }
}

} // namespace Zelmar
