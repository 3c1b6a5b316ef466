/*
 * Keeps an image watermark in step between the panel's controls, the edited item and the preview.
 * Picking a file, moving the slider or toggling the box ends in UpdateEffectInController, which
 * gives the picture a place if it has none, sends the parameters to the preview and writes a mixer
 * into the item. A frame changed on the preview comes back through OnSelectionFrameChanged and is
 * written without being sent out again. SetEditorActive goes the other way and loads the item's
 * mixers into the controls with signals blocked, so that loading does not count as an edit.
 * Nothing is written while m_image is null.
 */
#include "Effect/SettingsWidgets/WatermarkSettingsWidget.h"

#include "Constants/EffectKeys.h"
#include "Effect/SettingsWidgets/WatermarkPageControls.h"
#include "Effect/SettingsWidgets/WatermarkPlacement.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Utils/AdjustPanelControls.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/PropertyTree/Property.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingSettings/ImageWatermarkSettings.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace Zelmar {

namespace Keys = Ostrel::EffectKeys;

namespace {

// The slider is in percent of transparency; the overlay and the mixer count 0..255.
int TransparencyOf(int percent)
{
    // The integer division drops the fraction: 25 percent gives 63, 50 gives 127 and 100 gives
    // 255.
    return percent * 255 / 100;
}

// The percentage that gives back the mixer's opacity, the nearest one for an opacity no
// percentage gives exactly.
int PercentOfAlpha(int alpha)
{
    // Two neighbouring percentages lie 2 or 3 steps apart, so an opacity written from the slider
    // comes back as the same percentage. On a tie the strict comparison keeps the lower one: 254
    // is one away from both 255 (0 percent) and 253 (1 percent), and the answer is 0.
    int best = 0;
    for (int percent = 0; percent <= 100; ++percent) {
        if (std::abs(255 - TransparencyOf(percent) - alpha) < std::abs(255 - TransparencyOf(best) - alpha)) {
            best = percent;
        }
    }
    return best;
}

QHBoxLayout* RowLayout(QWidget* owner, const char* name)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// Builds the controls from top to bottom, then resets them, and connects the signals last, so that
// setting up does not run the edit slots.
WatermarkSettingsWidget::WatermarkSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent)
{
    setObjectName(QStringLiteral("WatermarkSettingsWidget"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMaximumSize);

    auto* pathRow = new ZFrame(this);
    pathRow->setObjectName(QStringLiteral("filpathWidget"));
    QHBoxLayout* pathLayout = RowLayout(pathRow, "horizontalLayout_21");
    m_pathEdit = new QLineEdit(pathRow);
    m_pathEdit->setObjectName(QStringLiteral("filePathEdit"));
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setAcceptDrops(false);
    m_pathEdit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_browse = new QToolButton(pathRow);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setFixedSize(24, 24);
    m_browse->setFocusPolicy(Qt::NoFocus);
    m_browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    pathLayout->addWidget(m_pathEdit, 1);
    pathLayout->addSpacing(4);
    pathLayout->addWidget(m_browse);
    layout->addWidget(pathRow);

    auto* transparencyFrame = new ZFrame(this);
    transparencyFrame->setObjectName(QStringLiteral("transperancyFrame"));
    auto* transparencyLayout = new QVBoxLayout(transparencyFrame);
    transparencyLayout->setObjectName(QStringLiteral("horizontalLayout_23"));
    transparencyLayout->setSpacing(0);
    transparencyLayout->setContentsMargins(0, 0, 0, 0);
    m_transparencyLabel = new QLabel(transparencyFrame);
    m_transparencyLabel->setObjectName(QStringLiteral("transparencyLabel"));
    transparencyLayout->addWidget(m_transparencyLabel);
    auto* sliderRow = new ZFrame(transparencyFrame);
    sliderRow->setObjectName(QStringLiteral("transperancyWidget"));
    QHBoxLayout* sliderLayout = RowLayout(sliderRow, "horizontalLayout");
    m_slider = new QSlider(Qt::Horizontal, sliderRow);
    m_slider->setObjectName(QStringLiteral("transparencySlider"));
    m_slider->setRange(0, 100);
    m_slider->setMinimumHeight(24);
    // The counter has to exist before ResetControls below, which reaches it through
    // UpdateControlsState.
    m_counter = WatermarkPageControls::AddSliderAndCounter(sliderRow, sliderLayout, m_slider);
    transparencyLayout->addWidget(sliderRow);
    layout->addWidget(transparencyFrame);

    m_keepAspect = new QCheckBox(this);
    m_keepAspect->setObjectName(QStringLiteral("keepAspectRatioCheckbox"));
    m_keepAspect->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_keepAspect);
    layout->addStretch(1);

    SetSettingsClassList({ Proc::SettingsWatermarkMixer::CLASS_ID });
    // Called from a constructor, this runs the version of this class even if a derived class
    // overrides it.
    ResetControls();

    connect(m_browse, &QToolButton::clicked, this, &WatermarkSettingsWidget::BrowseClicked);
    connect(m_slider, &QSlider::valueChanged, this, &WatermarkSettingsWidget::TransparencyChanged);
    connect(m_keepAspect, &QCheckBox::toggled, this, &WatermarkSettingsWidget::KeepAspectChecked);
    // The counter has no edit slot of its own: it moves the slider, and the slider's valueChanged
    // does the work. Both signals may bring the same number, but QSlider emits nothing for an
    // unchanged value, so one entry makes one edit.
    connect(m_counter, &QSpinBox::editingFinished, this, [this] { m_slider->setValue(m_counter->value()); });
    connect(m_counter, qOverload<int>(&QSpinBox::valueChanged), m_slider, &QSlider::setValue);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    Retranslate();
}

WatermarkSettingsWidget::~WatermarkSettingsWidget() = default;

std::string WatermarkSettingsWidget::GetEffectId() const
{
    return Keys::GUI_EFFECT_WATERMARK;
}

// Texts fetched with tr() stay in the language they were fetched in, so they are all set here, for
// the constructor and for each language change.
void WatermarkSettingsWidget::Retranslate()
{
    m_pathEdit->setPlaceholderText(tr("Click Browse to add an image file"));
    m_browse->setToolTip(tr("Open File"));
    // The button shows an icon and no text, so a screen reader needs the name set apart.
    m_browse->setAccessibleName(m_browse->toolTip());
    m_transparencyLabel->setText(tr("Transparency"));
    AdjustPanelControls::NameAfter(m_transparencyLabel, { m_slider, m_counter });
    m_pathEdit->setAccessibleName(tr("Image file"));
    m_keepAspect->setText(tr("Keep aspect ratio"));
}

void WatermarkSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        UpdateControlsState();
    }
    QWidget::changeEvent(event);
}

// The full path lives in m_filePath. The edit gets a copy cut at its end to fit 218 pixels, so the
// path must not be read back from the edit. An empty path brings the placeholder text back.
void WatermarkSettingsWidget::SetWatermarkPath(const QString& path)
{
    m_filePath = QDir::toNativeSeparators(path);
    m_pathEdit->setText(QFontMetrics(m_pathEdit->font()).elidedText(m_filePath, Qt::ElideRight, 218));
    m_pathEdit->setToolTip(m_filePath);
}

// Brings the counter and the enabled states in line with the slider and m_controlsEnabled. It has
// to be called after the slider was set with its signals blocked, or the counter would show the
// old number.
void WatermarkSettingsWidget::UpdateControlsState()
{
    {
        // The counter's valueChanged is connected to the slider; blocked, the copy does not travel
        // back.
        const QSignalBlocker blocker(m_counter);
        m_counter->setValue(m_slider->value());
    }
    m_keepAspect->setEnabled(m_controlsEnabled);
    m_slider->setEnabled(m_controlsEnabled);
    m_counter->setEnabled(m_controlsEnabled);
}

void WatermarkSettingsWidget::BrowseClicked()
{
    // The manager given to the widget comes before the application's. With neither, the dialog
    // still opens, but the folder is not remembered.
    std::shared_ptr<App::ISettingsManager> settings = m_settings;
    if (!settings && App::Application::Instance()) {
        settings = App::Application::Instance()->GetSettingsManager();
    }
    QString folder = settings ? QString::fromStdString(settings->GetString(Settings::lastWatermarkPath, std::string()))
                              : QString();
    // No folder is stored yet, or there is no manager to ask.
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    }
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Open File"), folder,
        tr("Images (*.BMP *.GIF *.JPG *.JPEG *.PNG *.PBM *.PGM *.PPM *.TIFF *.TIF)"));
    // The dialog was cancelled: the present watermark stays as it is.
    if (chosen.isEmpty()) {
        return;
    }
    if (settings) {
        // Stored before the picture is loaded, so the folder is remembered even when the file is
        // then refused.
        settings->SetString(Settings::lastWatermarkPath, QFileInfo(chosen).absolutePath().toStdString());
    }
    OpenPicture(chosen);
}

// The path is shown before the file is loaded, so a refused file's name stays visible beside the
// message. On refusal m_image becomes null, which disables the controls and makes IsDefaultState
// true. Both signals go out in either case, the second telling whether there is something to
// reset.
bool WatermarkSettingsWidget::OpenPicture(const QString& path)
{
    SetWatermarkPath(path);
    QString refusal;
    m_image = WatermarkPlacement::LoadPicture(path, &refusal);
    // A new picture takes its own default place, not the frame of the one before.
    m_frame = QRectF();
    m_controlsEnabled = m_image != nullptr;
    if (m_image) {
        UpdateEffectInController();
    } else {
        const QString title = tr("Invalid watermark image");
        // A refusal without a reason of its own shows the title as the message.
        const QString message = refusal.isEmpty() ? title : refusal;
        if (m_alert) {
            m_alert(message);
        } else {
            Util::AlertBox::Exec(Util::AlertBox::Error, title, message);
        }
    }
    // Needed for the refused file; for a loaded one UpdateEffectInController has already done it.
    UpdateControlsState();
    emit ItemChanged();
    emit ChangeResetState(m_image != nullptr);
    return m_image != nullptr;
}

// Reached by the slider itself and by the counter through it. The value is not used, because the
// parameters and the mixer read the slider directly.
void WatermarkSettingsWidget::TransparencyChanged(int)
{
    UpdateEffectInController();
    emit ItemChanged();
    emit ChangeResetState(m_image != nullptr);
    Ostrel::WatermarkStatisticsHandler::GetInstance().SetTransparencyChanged();
}

void WatermarkSettingsWidget::KeepAspectChecked(bool)
{
    UpdateEffectInController();
    emit ItemChanged();
    emit ChangeResetState(m_image != nullptr);
}

// The overlay gets the transparency, while the mixer in ApplyEffectLocal gets its opposite, the
// opacity. At 25 percent the tree carries 63 and the mixer 192.
Core::Property WatermarkSettingsWidget::BuildParameters() const
{
    Core::Property tree(Keys::GUI_EFFECT_WATERMARK);
    tree.AddChild(Keys::WATERMARK_IMAGE_PATH, m_filePath.toStdString());
    tree.AddChild(Keys::WATERMARK_KEEP_ASPECT_RATIO, m_keepAspect->isChecked());
    tree.AddChild(Keys::WATERMARK_TRANSPARENCY, TransparencyOf(m_slider->value()));
    WatermarkPlacement::AddFrameTo(tree, m_frame);
    return tree;
}

// Fills m_frame just when it is empty and both a picture and an item are there. A frame that is
// already set is kept, so changing the transparency does not move the watermark.
void WatermarkSettingsWidget::EnsureFrame()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!m_image || !item || !m_frame.isEmpty()) {
        return;
    }
    m_frame = WatermarkPlacement::DefaultFrame(
        QSize(m_image->GetWidth(), m_image->GetHeight()), WatermarkPlacement::OutputFrameOf(*item));
}

// The frame is settled before BuildParameters reads it; otherwise the preview would be sent an
// empty one for a new picture. The preview is told even without a picture, which is how it learns
// of a reset, while the item is written only with one.
void WatermarkSettingsWidget::UpdateEffectInController()
{
    m_effectShown = true;
    EnsureFrame();
    UpdateControlsState();
    WatermarkPageControls::TellPreview(m_handler, Keys::GUI_EFFECT_WATERMARK, BuildParameters());
    if (m_image) {
        ApplyEffectLocal();
    }
}

// Turns the panel's state into one mixer: the frame becomes pixels of the item's output, and the
// percentage becomes an opacity. Without an item or a picture it does nothing, so callers need not
// check.
void WatermarkSettingsWidget::ApplyEffectLocal()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item || !m_image) {
        return;
    }
    const WatermarkPlacement::OutputFrame output = WatermarkPlacement::OutputFrameOf(*item);
    EnsureFrame();
    const QRect pixels = WatermarkPlacement::ToPixels(m_frame, output);
    if (pixels.width() <= 0 || pixels.height() <= 0) {
        // Nothing of the picture would show: an invisible mixer is not written.
        return;
    }
    const auto mixer = WatermarkPlacement::MixerAt(m_image, pixels, output, 255 - TransparencyOf(m_slider->value()));
    // The path and the aspect choice travel with the mixer in these extra settings, and
    // SetEditorActive reads them back from there. They are attached before WriteMixer, so that
    // what is written already holds them.
    auto extra = std::make_shared<Proc::ImageWatermarkSettings>();
    extra->SetFilePath(m_filePath.toStdString());
    extra->SetKeepAspectRatio(m_keepAspect->isChecked());
    mixer->SetExtraSettings(extra);
    WatermarkPlacement::WriteMixer(*item, mixer, GetEffectId());
}

// Takes over a frame reported from outside, and does not send it to the preview in turn. Without
// an item the comparison of places is skipped and the frame is just stored, since ApplyEffectLocal
// then returns at once.
void WatermarkSettingsWidget::OnSelectionFrameChanged(const CropFrameSettings& settings)
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (item && WatermarkPlacement::IsSamePlace(m_frame, settings.frame, WatermarkPlacement::OutputFrameOf(*item))) {
        // The preview showing the frame where it is: nothing was edited.
        return;
    }
    // Compares the old frame with the new one, so it must come before m_frame is overwritten.
    if (WatermarkPlacement::IsMove(m_frame, settings.frame)) {
        Ostrel::WatermarkStatisticsHandler::GetInstance().SetPositionChanged();
    }
    m_frame = settings.frame;
    ApplyEffectLocal();
    emit ItemChanged();
    emit ChangeResetState(m_image != nullptr);
}

// Loads the watermark found in the item, if there is one, and then reports whether it was found
// through both state signals. Nothing is written to the item here.
void WatermarkSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    // The controls show this item: what an earlier item left in them goes first.
    m_effectShown = false;
    const std::shared_ptr<DataItem> item = GetEditedItem();
    bool found = false;
    if (item) {
        const WatermarkPlacement::OutputFrame output = WatermarkPlacement::OutputFrameOf(*item);
        // The loop does not stop at the first match: if several mixers hold a picture, the last
        // one sets the controls.
        for (const auto& mixer : WatermarkPlacement::MixersOf(*item, GetEffectId())) {
            if (!mixer->GetImage()) {
                continue;
            }
            // Unblocked, setting the slider or the box would run the edit slots, which write the
            // mixer again and, for the slider, count as a change in the statistics. The blockers
            // end with each pass, so the signals after the loop do go out.
            const QSignalBlocker blocker(this);
            const QSignalBlocker sliderBlocker(m_slider);
            const QSignalBlocker aspectBlocker(m_keepAspect);
            m_image = mixer->GetImage();
            m_frame = WatermarkPlacement::FrameOfMixer(*mixer, output);
            // Turns the stored opacity back into a percentage: 192 gives 25.
            m_slider->setValue(PercentOfAlpha(mixer->alpha));
            if (const auto extra = std::dynamic_pointer_cast<Proc::ImageWatermarkSettings>(mixer->GetExtraSettings())) {
                SetWatermarkPath(QString::fromStdString(extra->GetFilePath()));
                m_keepAspect->setChecked(extra->GetKeepAspectRatio());
            }
            m_controlsEnabled = true;
            m_effectShown = true;
            found = true;
        }
    }
    // The slider was set with its signals blocked, so the counter has to be brought up to date
    // here.
    UpdateControlsState();
    if (found) {
        emit ItemChanged();
    }
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
    Ostrel::WatermarkStatisticsHandler::GetInstance().OnTabOpened();
}

// Ends in the statistics the visit that SetEditorActive began with OnTabOpened.
void WatermarkSettingsWidget::ReleaseItem()
{
    AbstractItemEditor::ReleaseItem();
    Ostrel::WatermarkStatisticsHandler::GetInstance().OnTabClosed();
}

// The given id is ignored in favour of this panel's own. The controls are cleared before the
// update, so m_image is null by then: the preview is sent the empty state and no mixer is written
// back.
void WatermarkSettingsWidget::ResetEffect(const std::string&)
{
    AbstractItemEditor::ResetEffect(Keys::GUI_EFFECT_WATERMARK);
    ResetControls();
    UpdateEffectInController();
}

// Clears the panel alone and leaves the item untouched. The slider and the box are blocked because
// their slots would take the defaults for an edit; the defaults are full opacity and a kept aspect
// ratio.
void WatermarkSettingsWidget::ResetControls()
{
    const QSignalBlocker sliderBlocker(m_slider);
    const QSignalBlocker aspectBlocker(m_keepAspect);
    m_image.reset();
    m_frame = QRectF();
    SetWatermarkPath(QString());
    m_slider->setValue(0);
    m_keepAspect->setChecked(true);
    m_controlsEnabled = false;
    UpdateControlsState();
}

// The mixer is written first, so the base class applies an item that matches the controls.
void WatermarkSettingsWidget::Apply()
{
    ApplyEffectLocal();
    AbstractItemEditor::Apply();
}

// Sends the parameters again without writing the item. m_effectShown is false after an item
// without a watermark was activated, and stays so until an edit or a reset, so such an item draws
// no answer.
void WatermarkSettingsWidget::OnResendActiveEffectSettings()
{
    // The preview was rebuilt and asks what to draw: the item already holds the picture.
    if (HasItem() && m_effectShown) {
        EnsureFrame();
        WatermarkPageControls::TellPreview(m_handler, Keys::GUI_EFFECT_WATERMARK, BuildParameters());
    }
}

} // namespace Zelmar
