/*
 * Runs the subtitles panel: which source streams are kept, which files are added, and which one
 * subtitle is drawn into the picture. m_choice holds the panel's state. A user action changes
 * m_choice and calls Write, which stores it in the edited item, reads back what the item took,
 * rebuilds the controls through Fill and signals the change. Changes made elsewhere arrive through
 * Observer and RefreshSubtitleSettings, which only read the item. Fill sets m_filling while it
 * works, so that its own changes to the rows are not taken for the user's.
 */
#include "Effect/SettingsWidgets/SubtitlesSettingsProxy.h"

#include "Effect/SettingsWidgets/AdjustPanelControls.h"
#include "Statistics/SubtitlesStatisticsHandler.h"
#include "Utils/AccessibleItemRows.h"

#include "components/Transcoder/TranscoderMediatorProxy.h"
#include "media/FormatConfig/IFormatCodecSubtitle.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Items/ItemControllerProxy.h"
#include "media/OstrelCore/MediaProber.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Zelmar::Ostrel {

namespace {

// Set on the rows of the stream list; the row shown for a file without subtitles has no such
// value.
constexpr int StreamIdRole = Qt::UserRole;
// Set on the rows of the file list, and holds the path exactly as stored in m_choice.
constexpr int FilePathRole = Qt::UserRole + 1;

// Decides what can be saved as a file: UpdateButtons uses it to enable the button, and
// ExtractStream checks it again before starting. A codec not named here is refused.
bool IsTextCodec(const std::string& codecId)
{
    using Conf::IFormatCodecSubtitle;
    return codecId == IFormatCodecSubtitle::CODEC_ID_SRT || codecId == IFormatCodecSubtitle::CODEC_ID_SUBRIP
        || codecId == IFormatCodecSubtitle::CODEC_ID_TEXT || codecId == IFormatCodecSubtitle::CODEC_ID_ASS
        || codecId == IFormatCodecSubtitle::CODEC_ID_SSA;
}

// Leaves out an empty language or title, so a bare second stream reads "Track 2 (subrip)". The
// codec is put into its own pattern before the parts are joined, so a "%1" inside a title is not
// replaced.
QString StreamText(const ModelStreamInfo& info, std::size_t number)
{
    QStringList parts;
    parts << QCoreApplication::translate("SubtitlesSettingsProxy", "Track %1").arg(number);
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

// The initial m_fileQuestion. Returns an empty string when the dialog is cancelled, which
// OnAddClicked takes as nothing to do.
QString AskForFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("SubtitlesSettingsProxy", "Add subtitles"),
        QString(),
        QCoreApplication::translate("SubtitlesSettingsProxy", "Subtitle files (*.srt *.ass *.ssa *.vtt *.sub *.txt)"));
}

} // namespace

// Hears of subtitle changes made elsewhere for as long as the panel lives.
class SubtitlesSettingsProxy::Observer : public Items::Adapters::IItemControllerProxyEventObserver {
public:
    // Registers a raw pointer to itself, so the destructor must unregister it.
    explicit Observer(SubtitlesSettingsProxy* owner)
        : m_owner(owner)
    {
        Items::Adapters::ItemControllerProxy::GetInstance().RegisterEventHandler(this);
    }
    ~Observer() override { Items::Adapters::ItemControllerProxy::GetInstance().UnregisterEventHandler(this); }
    void ApplySubtitleSettings(unsigned int) override { }
    void RefreshSubtitleSettings(unsigned int itemUid) override
    {
        // The QPointer turns null once the panel is destroyed, so a late call ends here.
        if (m_owner) {
            m_owner->RefreshSubtitleSettings(itemUid);
        }
    }

private:
    QPointer<SubtitlesSettingsProxy> m_owner;
};

SubtitlesSettingsProxy::SubtitlesSettingsProxy(QWidget* parent)
    : AbstractItemEditor(parent)
    , m_observer(std::make_unique<Observer>(this))
    , m_fileQuestion(&AskForFile)
    , m_streamsLabel(new QLabel(this))
    , m_streams(new QListWidget(this))
    , m_extract(new QPushButton(this))
    , m_filesLabel(new QLabel(this))
    , m_files(new QListWidget(this))
    , m_add(new QPushButton(this))
    , m_remove(new QPushButton(this))
    , m_burnInLabel(new QLabel(this))
    , m_burnIn(new QComboBox(this))
    , m_status(new QLabel(this))
{
    setStyle(Util::SharedFusionStyle());
    SetSettingsClassList({ Proc::SettingsSubtitleMixer::CLASS_ID });
    m_streams->setObjectName(QStringLiteral("subtitleStreamList"));
    m_extract->setObjectName(QStringLiteral("extractSubtitlesButton"));
    m_files->setObjectName(QStringLiteral("subtitleFileList"));
    m_add->setObjectName(QStringLiteral("addSubtitleFileButton"));
    m_remove->setObjectName(QStringLiteral("removeSubtitleFileButton"));
    m_burnIn->setObjectName(QStringLiteral("burnInComboBox"));
    m_status->setObjectName(QStringLiteral("subtitlesStatusLabel"));
    m_status->setWordWrap(true);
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
    layout->addWidget(m_burnInLabel);
    layout->addWidget(m_burnIn);
    layout->addWidget(m_status);
    layout->addStretch(1);

    connect(m_streams, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) {
        // Fill sets check states too, and each one raises itemChanged. Without this test filling
        // the list would write to the item and start another Fill.
        if (!m_filling) {
            // Both arguments are read before the call, which can end in Fill and delete this row;
            // row must not be used afterwards.
            SetStreamKept(row->data(StreamIdRole).toInt(), row->checkState() == Qt::Checked);
        }
    });
    connect(m_streams, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_files, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_extract, &QPushButton::clicked, this, &SubtitlesSettingsProxy::OnExtractClicked);
    connect(m_add, &QPushButton::clicked, this, &SubtitlesSettingsProxy::OnAddClicked);
    connect(m_remove, &QPushButton::clicked, this, &SubtitlesSettingsProxy::OnRemoveClicked);
    // activated is raised only by the user's choice, not by setCurrentIndex, so Fill can select an
    // entry without a guard.
    connect(m_burnIn, QOverload<int>::of(&QComboBox::activated), this, &SubtitlesSettingsProxy::OnBurnInChosen);
    for (QAbstractItemView* rows :
        { static_cast<QAbstractItemView*>(m_streams), static_cast<QAbstractItemView*>(m_files), m_burnIn->view() }) {
        Util::ExposeItemRows(rows);
    }
    Retranslate();
    Fill();
}

SubtitlesSettingsProxy::~SubtitlesSettingsProxy() = default;

void SubtitlesSettingsProxy::SetCurrentItem(std::uint32_t itemId)
{
    AbstractItemEditor::SetCurrentItem(itemId);
    // Files added as tracks are no stream setting: the item's whole subtitle state counts.
    const std::shared_ptr<DataItem> item = CurrentSourceItem();
    SetAppliedFlag(item && SubtitleChoice::HasSubtitles(*item));
}

// Takes the choice from the item, or an empty one if there is no item, before Fill shows it. Reset
// is offered if the tool counts as applied or the item holds subtitles.
void SubtitlesSettingsProxy::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    const std::shared_ptr<DataItem> item = GetEditedItem();
    m_choice = item ? SubtitleChoice::FromItem(*item) : SubtitleChoice();
    m_status->clear();
    Fill();
    emit ChangeResetState(IsApplied() || !m_choice.IsEmpty());
    SubtitlesStatisticsHandler::GetInstance().OnTabOpened();
}

// Empties the panel's state without writing it, so the released item keeps its subtitles.
void SubtitlesSettingsProxy::ReleaseItem()
{
    AbstractItemEditor::ReleaseItem();
    m_choice = SubtitleChoice();
    Fill();
    SubtitlesStatisticsHandler::GetInstance().OnTabClosed();
}

// Writing an empty choice disables every subtitle stream of the item and removes the mixer and the
// file tracks. The result is an item without subtitles, not one with its source streams switched
// back on.
void SubtitlesSettingsProxy::ResetEffect(const std::string& /*ownerId*/)
{
    m_choice = SubtitleChoice();
    if (const std::shared_ptr<DataItem> item = GetEditedItem()) {
        SubtitleChoice::WriteToItem(*item, m_choice);
    }
    // The tool's settings have no owner of their own.
    AbstractItemEditor::ResetEffect(std::string());
    Fill();
}

// Clears what the panel shows and leaves the item as it is, unlike ResetEffect.
void SubtitlesSettingsProxy::ResetControls()
{
    m_choice = SubtitleChoice();
    m_status->clear();
    Fill();
}

// Looks at the item and not at m_choice, as Write has already stored each change there.
void SubtitlesSettingsProxy::Apply()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (item && SubtitleChoice::HasSubtitles(*item)) {
        AbstractItemEditor::Apply();
    } else {
        // Everything was taken off: applying leaves the file without subtitles.
        SetAppliedFlag(false);
        emit ChangeAppliedState(false);
    }
}

void SubtitlesSettingsProxy::SetStreamKept(int streamId, bool kept)
{
    if (!GetEditedItem()) {
        return;
    }
    if (kept) {
        m_choice.keptStreams.insert(streamId);
    } else {
        m_choice.keptStreams.erase(streamId);
    }
    Write();
}

// Returns false without changing anything if there is no edited item, the path is no readable
// file, the content does not look like subtitles, or the file is already in the list.
bool SubtitlesSettingsProxy::AddSubtitleFile(const QString& path)
{
    const QFileInfo info(path);
    if (!GetEditedItem() || path.isEmpty() || !info.isFile() || !info.isReadable()) {
        return false;
    }
    // A file that is no text subtitle file would fail the whole conversion later.
    if (!MediaProber::LooksLikeSubtitles(ioPath(info.absoluteFilePath().toUtf8().toStdString()))) {
        return false;
    }
    // Compared in absolute form, so a relative and a full path to one file count as the same.
    // Symbolic links are not resolved.
    const std::string file = info.absoluteFilePath().toUtf8().toStdString();
    const bool known = std::any_of(m_choice.files.begin(), m_choice.files.end(),
        [&](const Proc::SettingsSubtitleSoft::Track& track) { return track.filePath == file; });
    if (known) {
        return false;
    }
    // The last field is the file name without its final suffix: "movie.en.srt" gives "movie.en".
    m_choice.files.push_back({ file, std::string(), info.completeBaseName().toUtf8().toStdString() });
    Write();
    return true;
}

// The path has to equal the stored one, since it is not made absolute here; OnRemoveClicked passes
// the one kept on the row. An unknown path changes nothing.
void SubtitlesSettingsProxy::RemoveSubtitleFile(const QString& path)
{
    const std::string file = path.toUtf8().toStdString();
    const auto end = std::remove_if(m_choice.files.begin(), m_choice.files.end(),
        [&](const Proc::SettingsSubtitleSoft::Track& track) { return track.filePath == file; });
    if (end == m_choice.files.end() || !GetEditedItem()) {
        return;
    }
    m_choice.files.erase(end, m_choice.files.end());
    // A file that leaves the list cannot stay burnt in, as WriteToItem accepts only listed files.
    if (m_choice.burnFile == file) {
        m_choice.burnFile.clear();
    }
    Write();
}

// Stream and file exclude each other: an id of 0 or more empties the path, an id of -1 with a path
// picks a file, and -1 with an empty path picks nothing.
void SubtitlesSettingsProxy::SetBurnIn(int streamId, const QString& filePath)
{
    if (!GetEditedItem()) {
        return;
    }
    m_choice.burnStream = streamId;
    m_choice.burnFile = streamId >= 0 ? std::string() : filePath.toUtf8().toStdString();
    Write();
}

// Asks the transcoder to save one text stream and returns whether it started. Without an item,
// with an unknown id or with a codec that is not text, it returns false and leaves the status text
// alone.
bool SubtitlesSettingsProxy::ExtractStream(int streamId)
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return false;
    }
    const std::vector<ModelStreamInfo> streams = item->GetSubtitleStreamsInfo();
    for (std::size_t index = 0; index < streams.size(); ++index) {
        const ModelStreamInfo& info = streams[index];
        if (info.streamId != streamId) {
            continue;
        }
        if (!IsTextCodec(info.codecId)) {
            return false;
        }
        // The stream is addressed by its id, while TrackName gets the position counted from 1, the
        // number StreamText shows in the list.
        const bool started = Transcoder::Adapters::TranscoderMediatorProxy::GetInstance().ExtractSubtitlesTrack(
            item->GetUid(), std::size_t(streamId), info.codecId, TrackName(info, index + 1));
        m_status->setText(started ? tr("Saving the subtitles next to the output file…")
                                  : tr("The subtitles cannot be saved now."));
        return started;
    }
    return false;
}

// Called by Observer for changes made outside the panel; other items are ignored. It reads the
// item and never writes to it, so it does not answer a change with another change.
void SubtitlesSettingsProxy::RefreshSubtitleSettings(std::uint32_t itemId)
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item || item->GetUid() != itemId) {
        return;
    }
    m_choice = SubtitleChoice::FromItem(*item);
    Fill();
    if (!m_choice.IsEmpty()) {
        emit ItemChanged();
        emit currentSubtitlesChanged(itemId);
        emit ChangeResetState(true);
        emit ChangeApplyState(true);
    } else {
        SetAppliedFlag(false);
        emit ChangeResetState(false);
        emit ChangeAppliedState(false);
    }
}

// Every edit made in the panel ends here: store m_choice, take back what the item accepted, then
// refresh and signal.
void SubtitlesSettingsProxy::Write()
{
    const std::shared_ptr<DataItem> item = GetEditedItem();
    if (!item) {
        return;
    }
    SubtitleChoice::WriteToItem(*item, m_choice);
    // What the item now holds is what the controls show (a stream it lacks is dropped); the
    // added files keep the order and names they were added with.
    const SubtitleChoice written = SubtitleChoice::FromItem(*item);
    // The files are not copied back because FromItem would reorder them. With A burnt in and B as
    // a track, the item yields B and then A, and A without its name.
    m_choice.keptStreams = written.keptStreams;
    m_choice.burnStream = written.burnStream;
    m_choice.burnFile = written.burnFile;
    Fill();
    emit ItemChanged();
    emit currentSubtitlesChanged(item->GetUid());
    emit ChangeResetState(true);
}

// Rebuilds both lists and the burn-in box from m_choice and the edited item. Without an item no
// streams are listed.
void SubtitlesSettingsProxy::Fill()
{
    m_filling = true;
    const std::shared_ptr<DataItem> item = GetEditedItem();
    const std::vector<ModelStreamInfo> streams = item ? item->GetSubtitleStreamsInfo() : std::vector<ModelStreamInfo>();
    // Remembered before clear() drops the selection, and restored at the end.
    const int streamRow = m_streams->currentRow();
    const int fileRow = m_files->currentRow();

    m_streams->clear();
    m_burnIn->clear();
    // Each entry carries a pair of stream id and file path, which OnBurnInChosen unpacks. As the
    // first entry, "None" is selected by itself and stays so unless a match is found below.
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
    if (streams.empty()) {
        auto* row = new QListWidgetItem(tr("The file has no subtitles of its own"), m_streams);
        // Without flags the row can be neither selected nor checked by the user.
        row->setFlags(Qt::NoItemFlags);
    }

    m_files->clear();
    for (const Proc::SettingsSubtitleSoft::Track& track : m_choice.files) {
        const QString path = QString::fromStdString(track.filePath);
        // A burnt-in stream outranks a file, as in WriteToItem, so a file is marked only when no
        // stream is chosen.
        const bool burnt = m_choice.burnStream < 0 && track.filePath == m_choice.burnFile;
        const QString name = QFileInfo(path).fileName();
        auto* row = new QListWidgetItem(burnt ? tr("%1 (in the picture)").arg(name) : tr("%1 (track)").arg(name), m_files);
        row->setData(FilePathRole, path);
        row->setToolTip(path);
        m_burnIn->addItem(name, QVariantList { -1, path });
        if (burnt) {
            m_burnIn->setCurrentIndex(m_burnIn->count() - 1);
        }
    }
    // The list has at least one row here, so the result is valid: -1 becomes 0, and row 4 of a
    // list that now has two rows becomes 1.
    m_streams->setCurrentRow(std::min(std::max(streamRow, 0), m_streams->count() - 1));
    // Here -1 is kept, so no file is selected unless one was before. After the last of three files
    // is removed, row 2 becomes 1; an empty list gives -1.
    m_files->setCurrentRow(std::min(fileRow, m_files->count() - 1));
    m_filling = false;
    // The row changes above also called UpdateButtons, in part before the lists were complete;
    // this call settles the final state.
    UpdateButtons();
}

void SubtitlesSettingsProxy::UpdateButtons()
{
    const bool hasItem = GetEditedItem() != nullptr;
    m_add->setEnabled(hasItem);
    m_remove->setEnabled(hasItem && m_files->currentItem());
    // "None" is always in the box, so a real choice exists only from the second entry on.
    m_burnIn->setEnabled(hasItem && m_burnIn->count() > 1);
    bool text = false;
    if (const std::shared_ptr<DataItem> item = GetEditedItem()) {
        if (const QListWidgetItem* row = m_streams->currentItem()) {
            // The row for a file without subtitles has no id, and toInt() would make it 0, which
            // could be the id of a real stream.
            const int id = row->data(StreamIdRole).isValid() ? row->data(StreamIdRole).toInt() : -1;
            for (const ModelStreamInfo& info : item->GetSubtitleStreamsInfo()) {
                text = text || (info.streamId == id && IsTextCodec(info.codecId));
            }
        }
    }
    m_extract->setEnabled(text);
    m_extract->setToolTip(text ? QString() : tr("Choose a text subtitle track of the file"));
}

// A cancelled dialog leaves the status text as it was.
void SubtitlesSettingsProxy::OnAddClicked()
{
    const QString path = m_fileQuestion ? m_fileQuestion(this) : QString();
    if (!path.isEmpty() && !AddSubtitleFile(path)) {
        // AddSubtitleFile gives no reason for its refusal, so the file is checked once more to
        // choose the message. A file that is already listed gets the general one.
        const QFileInfo info(path);
        const bool notSubtitles = info.isFile() && info.isReadable()
            && !MediaProber::LooksLikeSubtitles(ioPath(info.absoluteFilePath().toUtf8().toStdString()));
        m_status->setText(
            notSubtitles ? tr("%1 is not a subtitle file.").arg(info.fileName()) : tr("This file cannot be added."));
    }
}

void SubtitlesSettingsProxy::OnRemoveClicked()
{
    if (const QListWidgetItem* row = m_files->currentItem()) {
        RemoveSubtitleFile(row->data(FilePathRole).toString());
    }
}

void SubtitlesSettingsProxy::OnExtractClicked()
{
    if (const QListWidgetItem* row = m_streams->currentItem()) {
        ExtractStream(row->data(StreamIdRole).toInt());
    }
}

void SubtitlesSettingsProxy::OnBurnInChosen(int index)
{
    // An index without data gives an empty list and is ignored. The pair is a copy, so it outlives
    // the rebuilding of the box that SetBurnIn leads to.
    const QVariantList value = m_burnIn->itemData(index).toList();
    if (value.size() == 2) {
        SetBurnIn(value[0].toInt(), value[1].toString());
    }
}

void SubtitlesSettingsProxy::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // The rows contain translated words such as "Track" and "None", so they are rebuilt from
        // m_choice; the item is not written.
        Fill();
    }
    AbstractItemEditor::changeEvent(event);
}

void SubtitlesSettingsProxy::Retranslate()
{
    m_streamsLabel->setText(tr("Subtitles in the file"));
    m_extract->setText(tr("Save as file…"));
    m_filesLabel->setText(tr("Added subtitle files"));
    m_add->setText(tr("Add file…"));
    m_remove->setText(tr("Remove"));
    m_burnInLabel->setText(tr("Burn into the picture"));
    // Comes after the label texts are set, so that each control is named from its label's new
    // text.
    for (const auto& [label, control] : { std::pair<QLabel*, QWidget*> { m_streamsLabel, m_streams },
             { m_filesLabel, m_files }, { m_burnInLabel, m_burnIn } }) {
        AdjustPanelControls::NameAfter(label, { control });
    }
}

} // namespace Zelmar::Ostrel
