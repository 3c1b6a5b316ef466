/*
 * Joins a drop-down button to the streams panel it opens. The panel holds the stream names and the
 * checked indexes, and the setters mostly pass values on to it; the button itself keeps only
 * whether there is audio. The panel's signals are relayed as the button's own, and the caption is
 * rebuilt from the panel's checked names whenever the streams, the choice or the audio flag
 * change.
 */
#include "FileList/ComboBoxForMediaStreams.h"

#include "FileList/StreamsPanel.h"

#include <QEvent>

namespace Zelmar {

ComboBoxForMediaStreams::ComboBoxForMediaStreams(QWidget* parent)
    : GUI::ComboBoxButton(parent)
    , m_panel(std::make_unique<StreamsPanel>(nullptr))
{
    SetDropDownDefaultOffset(QSize(1, 4));
    connect(this, &DropDownButton::DropDownRequested, this, [this]() { ShowDropDown(m_panel.get(), false); });
    // Lets the button know that the panel has closed, whichever way that came about.
    connect(m_panel.get(), &StreamsPanel::hiding, this, &DropDownButton::OnHideDropDown);
    connect(m_panel.get(), &StreamsPanel::currentIndexesChanged, this, &ComboBoxForMediaStreams::currentIndexesChanged);
    connect(m_panel.get(), &StreamsPanel::canceled, this, &ComboBoxForMediaStreams::audioStreamsChangeCanceled);
    connect(m_panel.get(), &StreamsPanel::ApplyAudioToAll, this, &ComboBoxForMediaStreams::ApplyAudioToAll);
    // Connected here, ahead of slots added from outside, so with direct connections the caption is
    // already up to date when they run.
    connect(this, &ComboBoxForMediaStreams::currentIndexesChanged, this, &ComboBoxForMediaStreams::UpdateButtonText);
    UpdateButtonText();
}

ComboBoxForMediaStreams::~ComboBoxForMediaStreams()
{
    // The panel's hiding must not call back into a button that is half gone.
    m_panel->disconnect(this);
}

void ComboBoxForMediaStreams::SetStreams(const QStringList& names)
{
    m_panel->SetStreams(names);
    UpdateButtonText();
}

void ComboBoxForMediaStreams::SetCurrentIndexes(const QVariantList& indexes)
{
    m_panel->SetCurrentIndexes(indexes);
    UpdateButtonText();
}

void ComboBoxForMediaStreams::SetMaxStreamsCount(int maximum)
{
    m_panel->SetMaxStreamsCount(maximum);
}

void ComboBoxForMediaStreams::SetAudioPreset(bool audioPreset)
{
    m_panel->SetAudioPreset(audioPreset);
}

void ComboBoxForMediaStreams::SetFormatName(const QString& name)
{
    m_panel->SetFormatName(name);
}

void ComboBoxForMediaStreams::SetHasAudio(bool hasAudio)
{
    // The flag starts as false, so the caption reads "No audio" until this is called with true,
    // even if streams are already checked.
    if (hasAudio == m_hasAudio) {
        return;
    }
    m_hasAudio = hasAudio;
    UpdateButtonText();
}

void ComboBoxForMediaStreams::HideDropDown()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
    }
}

void ComboBoxForMediaStreams::UpdateButtonText()
{
    const QStringList names = m_panel->GetCheckedStreamNames();
    QString caption;
    // Either condition is enough: checked streams are not named while the audio flag is off.
    if (!m_hasAudio || names.isEmpty()) {
        caption = tr("No audio");
    } else {
        caption = names.join(QStringLiteral(", "));
        if (names.size() > 1) {
            // Two checked streams "English" and "French" give "(2) English, French"; a single one
            // is shown without a count. The number is filled in before the prefix is joined on, so
            // a "%1" inside a stream name stays as it is.
            caption.prepend(QStringLiteral("(%1) ").arg(names.size()));
        }
    }
    SetButtonText(caption);
    setToolTip(caption);
    setAccessibleName(caption);
}

void ComboBoxForMediaStreams::changeEvent(QEvent* event)
{
    if (!isEnabled() && event->type() == QEvent::LanguageChange) {
        UpdateButtonText();
    }
    GUI::ComboBoxButton::changeEvent(event);
}

void ComboBoxForMediaStreams::resizeEvent(QResizeEvent* event)
{
    // Closes an open panel first, so it does not stay up beside a button whose size has changed.
    HideDropDown();
    GUI::ComboBoxButton::resizeEvent(event);
}

} // namespace Zelmar
