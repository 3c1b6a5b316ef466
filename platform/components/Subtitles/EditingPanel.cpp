/*
 * Edits which subtitles of an item become output tracks, which one is burnt into the picture and
 * how burnt text looks. The edits live in m_choice: a setter changes it, then Write stores it in
 * the item, reads part of it back, refills the controls and emits SubtitlesEdited. Fill rebuilds
 * the controls from m_choice with m_filling raised, so their change signals are not taken for user
 * input. SetItem only swaps the item; Refresh must follow to load that item's choice. Changes made
 * elsewhere arrive through ItemObserver, which triggers Refresh for the item on show.
 */
#include "components/Subtitles/EditingPanel.h"

#include "media/OstrelCore/MediaProber.h"

#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/FormatConfig/IFormatCodecSubtitle.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Items/ItemControllerProxy.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {
namespace Details {

namespace {

using Track = Proc::SettingsSubtitleSoft::Track;
using Mixer = Proc::SettingsSubtitleMixer;

// Rows of the stream list carry their stream id under this role. The placeholder row shown for a
// file without subtitles carries none, which UpdateButtons checks for.
constexpr int StreamIdRole = Qt::UserRole;
// Rows of the file list carry the full path here, since their text shows just the file name and
// its use.
constexpr int FilePathRole = Qt::UserRole + 1;
// The largest shift offered, either way: an hour.
constexpr double LargestShiftSeconds = 3600;

// Decides whether a stream can be saved as a text file: ExtractStream refuses other codecs, and
// UpdateButtons disables the button for them.
bool IsTextCodec(const std::string& codecId)
{
    using Conf::IFormatCodecSubtitle;
    return codecId == IFormatCodecSubtitle::CODEC_ID_SRT || codecId == IFormatCodecSubtitle::CODEC_ID_SUBRIP
        || codecId == IFormatCodecSubtitle::CODEC_ID_TEXT || codecId == IFormatCodecSubtitle::CODEC_ID_ASS
        || codecId == IFormatCodecSubtitle::CODEC_ID_SSA;
}

// The character sets offered for subtitle files, by their iconv names; the empty name leaves it
// to the conversion, which reads UTF-8 and files with a byte order mark as they are and guesses
// the code page of others.
struct Encoding {
    const char* name;
    const char* text;
};
// Retranslate sets the combo box texts by index into this table, so these rows must stay first in
// the box and in this order; FillFileControls appends unlisted names after them.
const Encoding Encodings[] = {
    { "", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Auto") },
    { "CP1251", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Cyrillic (Windows-1251)") },
    { "KOI8-R", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Cyrillic (KOI8-R)") },
    { "CP1252",
        QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Western European (Windows-1252)") },
    { "ISO-8859-1",
        QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Western European (ISO-8859-1)") },
    { "CP1250",
        QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Central European (Windows-1250)") },
    { "CP1253", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Greek (Windows-1253)") },
    { "CP1254", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Turkish (Windows-1254)") },
    { "CP1255", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Hebrew (Windows-1255)") },
    { "CP1256", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Arabic (Windows-1256)") },
    { "CP1257", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Baltic (Windows-1257)") },
    { "SHIFT_JIS", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Japanese (Shift_JIS)") },
    { "GB18030",
        QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Chinese Simplified (GB18030)") },
    { "BIG5", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Chinese Traditional (Big5)") },
    { "EUC-KR", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Korean (EUC-KR)") },
    { "UTF-16", QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Unicode (UTF-16)") },
};

// In the order of SettingsSubtitleMixer::Position.
const char* const Positions[] = {
    QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "As in the file"),
    QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Upper edge"),
    QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Centre"),
    QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Lower edge"),
    QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Bottom left"),
    QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Bottom"),
    QT_TRANSLATE_NOOP("Zelmar::Ostrel::Subtitles::Details::EditingPanel", "Bottom right"),
};
// Also the limit for valid positions in SetPosition and FillStyleControls, so a new entry in the
// table widens the accepted range.
constexpr int PositionCount = int(sizeof Positions / sizeof Positions[0]);

// The number counts from one. An empty language or title leaves no gap: a second stream with
// neither reads "Track 2" followed by its codec in brackets.
QString StreamText(const ModelStreamInfo& info, std::size_t number)
{
    QStringList parts;
    parts << EditingPanel::tr("Track %1").arg(number);
    if (!info.language.empty()) {
        parts << QString::fromStdString(info.language);
    }
    if (!info.title.empty()) {
        parts << QString::fromStdString(info.title);
    }
    return parts.join(QStringLiteral(" · ")) + QStringLiteral(" (%1)").arg(QString::fromStdString(info.codecId));
}

// The name part the saved file takes: the stream's title, else its language, else its number.
std::string TrackName(const ModelStreamInfo& info, std::size_t number)
{
    if (!info.title.empty()) {
        return info.title;
    }
    if (!info.language.empty()) {
        return info.language;
    }
    return "track" + std::to_string(number);
}

// Default for m_fileQuestion. A cancelled dialog gives an empty path, which OnAddClicked takes as
// no request.
QString AskForFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, EditingPanel::tr("Add subtitles"), QString(),
        EditingPanel::tr("Subtitle files (*.srt *.ass *.ssa *.vtt *.sub *.txt)"));
}

// Default for m_colorQuestion. A cancelled dialog gives an invalid colour, and OnColorClicked then
// leaves the setting alone.
QColor AskForColor(QWidget* parent, const QColor& initial, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}

// Any negative number means that no colour is set and becomes an invalid QColor. RgbOf is the way
// back.
QColor ColorOf(int rgb)
{
    return rgb >= 0 ? QColor(QRgb(rgb)) : QColor();
}

int RgbOf(const QColor& color)
{
    // QColor::rgb() carries the alpha in its top byte. Opaque orange is 0xffff8000 and the mask
    // leaves 0xff8000; unmasked, it would turn negative as an int and read as no colour.
    return color.isValid() ? int(color.rgb() & 0xffffff) : Mixer::NO_COLOR;
}

// A colour button shows the colour as a swatch and by its name, or says the file's stays.
void ShowColor(QPushButton* button, int rgb)
{
    const int side = button->fontMetrics().height();
    QPixmap swatch(side, side);
    // A new pixmap has undefined contents. Filling it also gives the button an icon of the same
    // size when no colour is set, so its layout does not shift.
    swatch.fill(Qt::transparent);
    if (rgb >= 0) {
        QPainter painter(&swatch);
        painter.setPen(button->palette().color(QPalette::ButtonText));
        painter.setBrush(ColorOf(rgb));
        // The one-pixel outline is drawn beyond the given width and height, so side - 1 fills the
        // pixmap exactly.
        painter.drawRect(0, 0, side - 1, side - 1);
    }
    button->setIcon(QIcon(swatch));
    button->setText(rgb >= 0 ? ColorOf(rgb).name().toUpper() : EditingPanel::tr("As in the file"));
}

} // namespace

// Hears of subtitle changes made elsewhere for as long as the panel lives.
class EditingPanel::ItemObserver : public Items::Adapters::IItemControllerProxyEventObserver {
public:
    explicit ItemObserver(EditingPanel* owner)
        : m_owner(owner)
    {
        // The proxy is given a bare pointer to this observer, so the destructor has to take it
        // back before the object goes.
        Items::Adapters::ItemControllerProxy::GetInstance().RegisterEventHandler(this);
    }
    ~ItemObserver() override { Items::Adapters::ItemControllerProxy::GetInstance().UnregisterEventHandler(this); }
    void ApplySubtitleSettings(unsigned int) override { }
    void RefreshSubtitleSettings(unsigned int itemUid) override
    {
        // The QPointer turns null once the panel is destroyed, so a late notice does not reach a
        // dead object.
        if (m_owner) {
            m_owner->OnRefreshRequested(itemUid);
        }
    }

private:
    QPointer<EditingPanel> m_owner;
};

EditingPanel::EditingPanel(QWidget* parent)
    : QWidget(parent)
    , m_itemObserver(std::make_unique<ItemObserver>(this))
    , m_fileQuestion(&AskForFile)
    , m_colorQuestion(&AskForColor)
    , m_streamsLabel(new QLabel(this))
    , m_streams(new QListWidget(this))
    , m_extract(new QPushButton(this))
    , m_filesLabel(new QLabel(this))
    , m_files(new QListWidget(this))
    , m_add(new QPushButton(this))
    , m_remove(new QPushButton(this))
    , m_encodingLabel(new QLabel(this))
    , m_encoding(new QComboBox(this))
    , m_shiftLabel(new QLabel(this))
    , m_shift(new QDoubleSpinBox(this))
    , m_burnInLabel(new QLabel(this))
    , m_burnIn(new QComboBox(this))
    , m_fontLabel(new QLabel(this))
    , m_font(new QComboBox(this))
    , m_textColorLabel(new QLabel(this))
    , m_textColor(new QPushButton(this))
    , m_outlineColorLabel(new QLabel(this))
    , m_outlineColor(new QPushButton(this))
    , m_positionLabel(new QLabel(this))
    , m_position(new QComboBox(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("subtitleEditingPanel"));
    m_streams->setObjectName(QStringLiteral("subtitleStreamList"));
    m_extract->setObjectName(QStringLiteral("extractSubtitlesButton"));
    m_files->setObjectName(QStringLiteral("subtitleFileList"));
    m_add->setObjectName(QStringLiteral("addSubtitleFileButton"));
    m_remove->setObjectName(QStringLiteral("removeSubtitleFileButton"));
    m_encoding->setObjectName(QStringLiteral("subtitleEncodingComboBox"));
    m_shift->setObjectName(QStringLiteral("subtitleShiftSpinBox"));
    m_burnIn->setObjectName(QStringLiteral("burnInComboBox"));
    m_font->setObjectName(QStringLiteral("subtitleFontComboBox"));
    m_textColor->setObjectName(QStringLiteral("subtitleTextColorButton"));
    m_outlineColor->setObjectName(QStringLiteral("subtitleOutlineColorButton"));
    m_position->setObjectName(QStringLiteral("subtitlePositionComboBox"));
    m_status->setObjectName(QStringLiteral("subtitlesStatusLabel"));
    m_status->setWordWrap(true);

    // The rows start with data only. Retranslate supplies their texts, at construction and after
    // each language change.
    for (const Encoding& encoding : Encodings) {
        m_encoding->addItem(QString(), QString::fromLatin1(encoding.name));
    }
    // The same limit clamps values in SetFileShift, so a shift set in code stays within what the
    // box can show.
    m_shift->setRange(-LargestShiftSeconds, LargestShiftSeconds);
    m_shift->setDecimals(2);
    m_shift->setSingleStep(0.1);
    // A shift is written when it is entered, not at every key.
    m_shift->setKeyboardTracking(false);
    // The first row stands for keeping the file's own font. Retranslate names row 0, so it must
    // stay ahead of the installed families.
    m_font->addItem(QString(), QString());
    for (const QString& family : QFontDatabase().families()) {
        m_font->addItem(family, family);
    }
    for (int position = 0; position < PositionCount; ++position) {
        m_position->addItem(QString());
    }
    // The page is narrow: a long font or file name does not widen a list of choices beyond it.
    for (QComboBox* choices : { m_encoding, m_burnIn, m_font, m_position }) {
        choices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        choices->setMinimumContentsLength(8);
    }
    // Buddies must be set before Retranslate runs, because it reaches each control through its
    // label to give it an accessible name.
    m_encodingLabel->setBuddy(m_encoding);
    m_shiftLabel->setBuddy(m_shift);
    m_burnInLabel->setBuddy(m_burnIn);
    m_fontLabel->setBuddy(m_font);
    m_textColorLabel->setBuddy(m_textColor);
    m_outlineColorLabel->setBuddy(m_outlineColor);
    m_positionLabel->setBuddy(m_position);
    m_streamsLabel->setBuddy(m_streams);
    m_filesLabel->setBuddy(m_files);
    // A track reads "Track 1 · eng · English subtitles (subrip)": whole, on two lines if need be.
    for (QListWidget* list : { m_streams, m_files }) {
        list->setWordWrap(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_streamsLabel);
    layout->addWidget(m_streams, 1);
    auto* streamButtons = new QHBoxLayout();
    streamButtons->addStretch(1);
    streamButtons->addWidget(m_extract);
    layout->addLayout(streamButtons);
    layout->addWidget(m_filesLabel);
    layout->addWidget(m_files, 1);
    auto* fileButtons = new QHBoxLayout();
    fileButtons->addWidget(m_add);
    fileButtons->addStretch(1);
    fileButtons->addWidget(m_remove);
    layout->addLayout(fileButtons);
    // One form, so the labels of the file's rows and of the look's rows share one column.
    auto* form = new QFormLayout();
    form->addRow(m_encodingLabel, m_encoding);
    form->addRow(m_shiftLabel, m_shift);
    form->addRow(m_burnInLabel, m_burnIn);
    form->addRow(m_fontLabel, m_font);
    form->addRow(m_textColorLabel, m_textColor);
    form->addRow(m_outlineColorLabel, m_outlineColor);
    form->addRow(m_positionLabel, m_position);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addStretch(1);

    // Fill sets check states too, hence the guard. SetStreamKept ends in a rebuild of this list,
    // so row must not be used after that call.
    connect(m_streams, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) {
        if (!m_filling) {
            SetStreamKept(row->data(StreamIdRole).toInt(), row->checkState() == Qt::Checked);
        }
    });
    // No guard is needed here, as UpdateButtons only reads state and never writes to the item.
    connect(m_streams, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // Another current file means other encoding and shift values. While Fill is rebuilding the
    // list this is skipped, since Fill refreshes those controls itself at the end.
    connect(m_files, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling) {
            FillFileControls();
            UpdateButtons();
        }
    });
    connect(m_extract, &QPushButton::clicked, this, &EditingPanel::OnExtractClicked);
    connect(m_add, &QPushButton::clicked, this, &EditingPanel::OnAddClicked);
    connect(m_remove, &QPushButton::clicked, this, &EditingPanel::OnRemoveClicked);
    // activated is sent for a user's choice alone, not for setCurrentIndex, so this handler works
    // without the m_filling guard.
    connect(m_burnIn, QOverload<int>::of(&QComboBox::activated), this, &EditingPanel::OnBurnInChosen);
    connect(m_encoding, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!m_filling && index >= 0) {
            SetFileEncoding(ChosenFilePath(), m_encoding->itemData(index).toString().toStdString());
        }
    });
    connect(m_shift, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double seconds) {
        if (!m_filling) {
            // Seconds are rounded to whole milliseconds and stored as microseconds: 1.25 becomes
            // 1250 ms, then 1250000. Rounding keeps a double just below a whole millisecond from
            // losing one.
            SetFileShift(ChosenFilePath(), std::llround(seconds * 1000) * 1000);
        }
    });
    connect(m_font, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!m_filling && index >= 0) {
            SetFontName(m_font->itemData(index).toString());
        }
    });
    connect(m_textColor, &QPushButton::clicked, this, [this] { OnColorClicked(false); });
    connect(m_outlineColor, &QPushButton::clicked, this, [this] { OnColorClicked(true); });
    connect(m_position, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!m_filling && index >= 0) {
            SetPosition(index);
        }
    });
    // Texts come first, then contents. Both need the rows that were added to the combo boxes
    // above.
    Retranslate();
    Fill();
}

// Defined in this file because ItemObserver is complete here, which a unique_ptr needs in order to
// delete it.
EditingPanel::~EditingPanel() = default;

void EditingPanel::RegisterEventObserver(Adapters::ITrackEditorEventObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void EditingPanel::UnregisterEventObserver(Adapters::ITrackEditorEventObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void EditingPanel::SetItem(std::shared_ptr<DataItem> item)
{
    // m_choice is left as it was. Until Refresh is called the controls combine the new item's
    // streams with the earlier choice, and Apply would write that choice into the new item. A null
    // item is allowed and disables the controls.
    m_item = std::move(item);
    m_status->clear();
    Fill();
}

void EditingPanel::Refresh()
{
    // Edits held here that were not written to the item are replaced. Without an item the choice
    // returns to its defaults.
    m_choice = m_item ? SubtitleChoice::FromItem(*m_item) : SubtitleChoice();
    Fill();
}

// Writes the choice as it stands. Unlike Write, it neither reads the result back nor emits
// SubtitlesEdited.
void EditingPanel::Apply()
{
    if (m_item) {
        SubtitleChoice::WriteToItem(*m_item, m_choice);
    }
}

void EditingPanel::Reset()
{
    m_choice = SubtitleChoice();
    m_status->clear();
    // The defaults go to the item at once, but through Apply, so no SubtitlesEdited follows.
    Apply();
    Fill();
}

void EditingPanel::SetStreamKept(int streamId, bool kept)
{
    if (!m_item) {
        return;
    }
    // Keeping a stream twice or dropping one that is not kept changes nothing in the set, though
    // Write still runs and signals.
    if (kept) {
        m_choice.keptStreams.insert(streamId);
    } else {
        m_choice.keptStreams.erase(streamId);
    }
    Write();
}

bool EditingPanel::AddSubtitleFile(const QString& path)
{
    const QFileInfo info(path);
    if (!m_item || path.isEmpty() || !info.isFile() || !info.isReadable()) {
        return false;
    }
    // The absolute path in UTF-8 is the file's key throughout the panel, so a relative and an
    // absolute spelling of one path lead to the same entry.
    const std::string file = info.absoluteFilePath().toUtf8().toStdString();
    // A file that is no text subtitle file would fail the whole conversion later.
    if (FileOf(QString::fromStdString(file)) || !MediaProber::LooksLikeSubtitles(ioPath(file))) {
        // A path already in the list is refused too. Paths therefore stay unique among the files
        // added here, and FileOf can find a file by path alone.
        return false;
    }
    // completeBaseName drops just the last suffix, so "film.en.srt" gives the name "film.en".
    m_choice.files.push_back({ file, std::string(), info.completeBaseName().toUtf8().toStdString(), {}, 0 });
    // Write rebuilds the file list, so the new row exists only after it and is selected next.
    Write();
    // The file just added is the one its encoding and shift are set for.
    m_files->setCurrentRow(m_files->count() - 1);
    return true;
}

void EditingPanel::RemoveSubtitleFile(const QString& path)
{
    const std::string file = path.toUtf8().toStdString();
    const auto end = std::remove_if(
        m_choice.files.begin(), m_choice.files.end(), [&](const Track& track) { return track.filePath == file; });
    // remove_if returns the old end when no path matched; nothing is written or signalled then.
    if (end == m_choice.files.end() || !m_item) {
        return;
    }
    m_choice.files.erase(end, m_choice.files.end());
    // The burn-in choice refers to the file by path, so it has to be dropped together with the
    // file.
    if (m_choice.burnFile == file) {
        m_choice.burnFile.clear();
    }
    Write();
}

// A stream and a file exclude each other. An id of zero or more picks that stream and clears the
// file; -1 with a path picks the file, and -1 with an empty path burns in nothing.
void EditingPanel::SetBurnIn(int streamId, const QString& filePath)
{
    if (!m_item) {
        return;
    }
    m_choice.burnStream = streamId;
    m_choice.burnFile = streamId >= 0 ? std::string() : filePath.toUtf8().toStdString();
    Write();
}

bool EditingPanel::ExtractStream(int streamId)
{
    if (!m_item) {
        return false;
    }
    const std::vector<ModelStreamInfo> streams = m_item->GetSubtitleStreamsInfo();
    // The search runs by index because the stream's place in the list, counted from one, gives the
    // fallback name: an untitled third stream without a language is saved as "track3".
    for (std::size_t index = 0; index < streams.size(); ++index) {
        const ModelStreamInfo& info = streams[index];
        if (info.streamId != streamId) {
            continue;
        }
        // A stream that is not text, like an unknown id, returns false without touching the status
        // line.
        if (!IsTextCodec(info.codecId)) {
            return false;
        }
        // The result tells whether the job was started, not whether the file has been written.
        const bool started = Transcoder::Adapters::TranscoderMediatorProxy::GetInstance().ExtractSubtitlesTrack(
            m_item->GetUid(), std::size_t(streamId), info.codecId, TrackName(info, index + 1));
        m_status->setText(
            started ? tr("Saving the subtitles next to the output file…") : tr("The subtitles cannot be saved now."));
        return started;
    }
    return false;
}

// Shared path of the setters for encoding, shift, font and colours. A null field means the path
// matched no added file. An equal value stops here, so setting the same value again causes no
// write and no report. Observers are told after Write, when the item and the controls already hold
// the new value.
template <class Value>
void EditingPanel::Change(Value* field, const Value& value, void (Adapters::ITrackEditorEventObserver::*report)())
{
    if (!m_item || !field || *field == value) {
        return;
    }
    *field = value;
    Write();
    m_observers.Notify(report);
}

void EditingPanel::SetFileEncoding(const QString& path, const std::string& encoding)
{
    // The pointer leads into m_choice.files. Change may use it because Write leaves that vector
    // alone.
    Track* track = FileOf(path);
    Change(track ? &track->encoding : nullptr, encoding, &Adapters::ITrackEditorEventObserver::OnEncodingChanged);
}

void EditingPanel::SetFileShift(const QString& path, std::int64_t shiftUs)
{
    Track* track = FileOf(path);
    // An hour is 3600000000 microseconds, more than a 32-bit int holds, so the widening comes
    // before the multiplication. A request for two hours is cut to this limit, and minus two hours
    // to its negative.
    const std::int64_t largestUs = std::int64_t(LargestShiftSeconds) * 1000000;
    Change(track ? &track->shiftUs : nullptr, std::clamp(shiftUs, -largestUs, largestUs),
        &Adapters::ITrackEditorEventObserver::OnSynchronizationChanged);
}

void EditingPanel::SetFontName(const QString& family)
{
    Change(
        &m_choice.style.fontName, family.toUtf8().toStdString(), &Adapters::ITrackEditorEventObserver::OnFontChanged);
}

void EditingPanel::SetTextColor(const QColor& color)
{
    // An invalid colour is stored as NO_COLOR, which leaves the colour to the file.
    Change(&m_choice.style.textColor, RgbOf(color), &Adapters::ITrackEditorEventObserver::OnColorChanged);
}

void EditingPanel::SetOutlineColor(const QColor& color)
{
    Change(&m_choice.style.outlineColor, RgbOf(color), &Adapters::ITrackEditorEventObserver::OnOutlineChanged);
}

void EditingPanel::SetPosition(int position)
{
    // Values outside the table are refused before anything is stored or reported.
    if (!m_item || position < 0 || position >= PositionCount) {
        return;
    }
    // Compared before the assignment below, which would otherwise hide whether the position
    // changed.
    const bool moved = m_choice.style.position != position;
    m_choice.style.position = position;
    if (moved) {
        Write();
    }
    // Choosing is reported even when the text stays where it was; a move only when it moved.
    m_observers.Notify(&Adapters::ITrackEditorEventObserver::OnPositionChosen, position);
    if (moved) {
        m_observers.Notify(&Adapters::ITrackEditorEventObserver::OnPositionChanged);
    }
}

void EditingPanel::OnRefreshRequested(std::uint32_t itemUid)
{
    // The proxy reports on items by uid, so notices about items other than the one on show are
    // ignored.
    if (m_item && m_item->GetUid() == itemUid) {
        Refresh();
    }
}

// Path by which edits reach the item and are announced. The order matters: store, read back,
// refill, then signal, so a listener finds the item and the panel in agreement.
void EditingPanel::Write()
{
    if (!m_item) {
        return;
    }
    SubtitleChoice::WriteToItem(*m_item, m_choice);
    // What the item now holds is what the controls show (a stream it lacks is dropped); the
    // added files keep the order and names they were added with.
    const SubtitleChoice written = SubtitleChoice::FromItem(*m_item);
    // Only these three fields are taken from the read-back copy; the style and the added files
    // stay as edited here.
    m_choice.keptStreams = written.keptStreams;
    m_choice.burnStream = written.burnStream;
    m_choice.burnFile = written.burnFile;
    Fill();
    emit SubtitlesEdited(m_item->GetUid());
}

// Finds an added file by its exact path. The pointer is good only until files are added to or
// removed from m_choice. An empty path, as ChosenFilePath gives without a current row, yields
// null.
Track* EditingPanel::FileOf(const QString& path)
{
    const std::string file = path.toUtf8().toStdString();
    const auto track = std::find_if(
        m_choice.files.begin(), m_choice.files.end(), [&](const Track& each) { return each.filePath == file; });
    return file.empty() || track == m_choice.files.end() ? nullptr : &*track;
}

Track* EditingPanel::ChosenFile()
{
    return FileOf(ChosenFilePath());
}

QString EditingPanel::ChosenFilePath() const
{
    const QListWidgetItem* row = m_files->currentItem();
    return row ? row->data(FilePathRole).toString() : QString();
}

void EditingPanel::Fill()
{
    // Clearing and filling the lists sends change signals. Without the flag, setting a check mark
    // would call SetStreamKept and write to the item halfway through the rebuild.
    m_filling = true;
    const std::vector<ModelStreamInfo> streams
        = m_item ? m_item->GetSubtitleStreamsInfo() : std::vector<ModelStreamInfo>();
    // Both rows are remembered before the lists are cleared, so the user's selection survives the
    // rebuild that follows each edit.
    const int streamRow = m_streams->currentRow();
    const int fileRow = m_files->currentRow();

    m_streams->clear();
    m_burnIn->clear();
    // Each entry holds a pair of stream id and file path, the two arguments of SetBurnIn. A stream
    // has its id and no path, a file has -1 and its path, and "None" has neither.
    m_burnIn->addItem(tr("None"), QVariantList { -1, QString() });
    for (std::size_t index = 0; index < streams.size(); ++index) {
        const ModelStreamInfo& info = streams[index];
        const QString text = StreamText(info, index + 1);
        auto* row = new QListWidgetItem(text, m_streams);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(m_choice.keptStreams.count(info.streamId) ? Qt::Checked : Qt::Unchecked);
        row->setData(StreamIdRole, info.streamId);
        row->setToolTip(tr("Checked: written to the output as a subtitle track"));
        m_burnIn->addItem(text, QVariantList { info.streamId, QString() });
        if (info.streamId == m_choice.burnStream) {
            m_burnIn->setCurrentIndex(m_burnIn->count() - 1);
        }
    }
    // The placeholder can be neither checked nor selected by the user, and it carries no stream
    // id.
    if (streams.empty()) {
        auto* row = new QListWidgetItem(tr("The file has no subtitles of its own"), m_streams);
        row->setFlags(Qt::NoItemFlags);
    }

    m_files->clear();
    for (const Track& track : m_choice.files) {
        const QString path = QString::fromStdString(track.filePath);
        // A chosen stream takes precedence, so a file counts as burnt in only while burnStream is
        // negative.
        const bool burnt = m_choice.burnStream < 0 && track.filePath == m_choice.burnFile;
        const QString name = QFileInfo(path).fileName();
        auto* row
            = new QListWidgetItem(burnt ? tr("%1 (in the picture)").arg(name) : tr("%1 (track)").arg(name), m_files);
        row->setData(FilePathRole, path);
        row->setToolTip(path);
        m_burnIn->addItem(name, QVariantList { -1, path });
        if (burnt) {
            m_burnIn->setCurrentIndex(m_burnIn->count() - 1);
        }
    }
    // The old row is kept where possible: if row 2 was current and two rows remain, row 1 is
    // chosen. With no earlier selection the first row is taken, and an empty list gives min(0, -1)
    // = -1, meaning none.
    m_streams->setCurrentRow(std::min(std::max(streamRow, 0), m_streams->count() - 1));
    m_files->setCurrentRow(std::min(std::max(fileRow, 0), m_files->count() - 1));
    // The flag is a plain bool that the helpers below raise and lower themselves. Calling them
    // earlier would drop it while the lists were still being filled.
    m_filling = false;
    FillFileControls();
    FillStyleControls();
    UpdateButtons();
}

void EditingPanel::FillFileControls()
{
    m_filling = true;
    const Track* track = ChosenFile();
    const QString encoding = track ? QString::fromStdString(track->encoding) : QString();
    int index = m_encoding->findData(encoding);
    if (index < 0) {
        // A character set named elsewhere than in this list is shown by its name.
        m_encoding->addItem(encoding, encoding);
        // The name was appended at the end, so the indices that Retranslate relies on do not move.
        // It stays in the box and is found by findData next time.
        index = m_encoding->count() - 1;
    }
    m_encoding->setCurrentIndex(index);
    // The box keeps two decimals, so a stored 1234567 shows as 1.23. The raised flag keeps that
    // rounded value from being written back over the exact one.
    m_shift->setValue(track ? double(track->shiftUs) / 1000000 : 0.0);
    m_filling = false;
}

void EditingPanel::FillStyleControls()
{
    m_filling = true;
    const QString font = QString::fromStdString(m_choice.style.fontName);
    // A family that is not installed on this machine gets a row of its own, so the stored name is
    // shown rather than replaced.
    if (m_font->findData(font) < 0) {
        m_font->addItem(font, font);
    }
    m_font->setCurrentIndex(m_font->findData(font));
    ShowColor(m_textColor, m_choice.style.textColor);
    ShowColor(m_outlineColor, m_choice.style.outlineColor);
    const int position = m_choice.style.position;
    // A stored position outside the table shows as the first entry; m_choice itself keeps its
    // value.
    m_position->setCurrentIndex(position >= 0 && position < PositionCount ? position : 0);
    m_filling = false;
}

void EditingPanel::UpdateButtons()
{
    const bool hasItem = m_item != nullptr;
    m_add->setEnabled(hasItem);
    m_remove->setEnabled(hasItem && m_files->currentItem());
    // "None" is always in the box, so a count above one means there is something to burn in.
    m_burnIn->setEnabled(hasItem && m_burnIn->count() > 1);
    // Encoding and shift belong to one added file, so they need a current row that FileOf can
    // resolve.
    const bool file = hasItem && ChosenFile();
    for (QWidget* control : std::initializer_list<QWidget*> { m_encodingLabel, m_encoding, m_shiftLabel, m_shift }) {
        control->setEnabled(file);
    }
    // Font, colours and position are offered only while a stream or file is chosen for burning in.
    const bool burnt = hasItem && (m_choice.burnStream >= 0 || !m_choice.burnFile.empty());
    for (QWidget* control : std::initializer_list<QWidget*> { m_fontLabel, m_font, m_textColorLabel, m_textColor,
             m_outlineColorLabel, m_outlineColor, m_positionLabel, m_position }) {
        control->setEnabled(burnt);
    }
    bool text = false;
    if (m_item) {
        if (const QListWidgetItem* row = m_streams->currentItem()) {
            // For a row without an id, toInt() would give 0, which could pass for a real stream;
            // -1 keeps it apart.
            const int id = row->data(StreamIdRole).isValid() ? row->data(StreamIdRole).toInt() : -1;
            for (const ModelStreamInfo& info : m_item->GetSubtitleStreamsInfo()) {
                // The row stores no codec, so the current id is looked up in the item's streams
                // again to tell text from pictures.
                text = text || (info.streamId == id && IsTextCodec(info.codecId));
            }
        }
    }
    m_extract->setEnabled(text);
    m_extract->setToolTip(text ? QString() : tr("Choose a text subtitle track of the file"));
}

void EditingPanel::OnAddClicked()
{
    const QString path = m_fileQuestion ? m_fileQuestion(this) : QString();
    if (!path.isEmpty() && !AddSubtitleFile(path)) {
        const QFileInfo info(path);
        // AddSubtitleFile returns only false, so the checks are repeated to pick the message. A
        // readable file that fails the subtitle test is named as such; a duplicate or unreadable
        // one gets the general text.
        const bool notSubtitles = info.isFile() && info.isReadable()
            && !MediaProber::LooksLikeSubtitles(ioPath(info.absoluteFilePath().toUtf8().toStdString()));
        m_status->setText(
            notSubtitles ? tr("%1 is not a subtitle file.").arg(info.fileName()) : tr("This file cannot be added."));
    }
}

void EditingPanel::OnRemoveClicked()
{
    if (const QListWidgetItem* row = m_files->currentItem()) {
        RemoveSubtitleFile(row->data(FilePathRole).toString());
    }
}

void EditingPanel::OnExtractClicked()
{
    if (const QListWidgetItem* row = m_streams->currentItem()) {
        ExtractStream(row->data(StreamIdRole).toInt());
    }
}

void EditingPanel::OnBurnInChosen(int index)
{
    const QVariantList value = m_burnIn->itemData(index).toList();
    // An index without data converts to an empty list, and such a choice is ignored.
    if (value.size() == 2) {
        SetBurnIn(value[0].toInt(), value[1].toString());
    }
}

void EditingPanel::OnColorClicked(bool outline)
{
    if (!m_colorQuestion) {
        return;
    }
    const int current = outline ? m_choice.style.outlineColor : m_choice.style.textColor;
    // With no colour set, the dialog opens on black for the outline and white for the text. This
    // is a starting point only; nothing is stored unless a colour is confirmed.
    const QColor initial = current >= 0 ? ColorOf(current) : QColor(outline ? Qt::black : Qt::white);
    const QColor chosen = m_colorQuestion(this, initial, outline ? tr("Outline colour") : tr("Text colour"));
    if (!chosen.isValid()) {
        return;
    }
    if (outline) {
        SetOutlineColor(chosen);
    } else {
        SetTextColor(chosen);
    }
}

void EditingPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Retranslate covers the fixed labels and rows. Fill must run as well, because stream
        // rows, file rows, "None" and the colour buttons take translated text while being filled.
        Retranslate();
        Fill();
    }
    QWidget::changeEvent(event);
}

void EditingPanel::Retranslate()
{
    m_streamsLabel->setText(tr("Subtitles in the file"));
    m_extract->setText(tr("Save as file…"));
    m_filesLabel->setText(tr("Added subtitle files"));
    m_add->setText(tr("Add file…"));
    m_remove->setText(tr("Remove"));
    m_encodingLabel->setText(tr("&Encoding"));
    m_encoding->setToolTip(tr("The character set of the chosen file"));
    m_shiftLabel->setText(tr("&Shift"));
    m_shift->setSuffix(tr(" s"));
    m_shift->setToolTip(tr("Positive values show the chosen file's subtitles later, negative values earlier"));
    m_burnInLabel->setText(tr("&Burn in"));
    m_burnIn->setToolTip(tr("Burn into the picture"));
    m_fontLabel->setText(tr("&Font"));
    m_textColorLabel->setText(tr("&Text colour"));
    m_outlineColorLabel->setText(tr("&Outline colour"));
    m_positionLabel->setText(tr("&Position"));
    // Screen readers name each control after its label (a combo box would otherwise be read as
    // its current choice).
    for (QLabel* label : { m_streamsLabel, m_filesLabel, m_encodingLabel, m_shiftLabel, m_burnInLabel, m_fontLabel,
             m_textColorLabel, m_outlineColorLabel, m_positionLabel }) {
        QString name = label->text();
        // The ampersand marks the keyboard shortcut and would be part of the spoken name:
        // "&Encoding" becomes "Encoding".
        name.remove(QLatin1Char('&'));
        // Every label in this loop needs a buddy, since the pointer is used without a check.
        label->buddy()->setAccessibleName(name.trimmed());
    }
    // The loop covers the table's rows and not the whole box, so names appended by
    // FillFileControls keep their text.
    for (int index = 0; index < int(sizeof Encodings / sizeof Encodings[0]); ++index) {
        m_encoding->setItemText(index, tr(Encodings[index].text));
    }
    m_font->setItemText(0, tr("As in the file"));
    for (int position = 0; position < PositionCount; ++position) {
        m_position->setItemText(position, tr(Positions[position]));
    }
}

} // namespace Details
} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
