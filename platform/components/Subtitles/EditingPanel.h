#pragma once

#include "base/Core/EventHandlerList.h"
#include "components/Subtitles/ITrackEditorEventObserver.h"
#include "components/Subtitles/SubtitleChoice.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Zelmar {

class DataItem;

namespace Ostrel {
namespace Subtitles {
namespace Details {

// The subtitle editor of one item: the subtitle streams of the file (checked ones are written to
// the output as tracks, a text one can be saved as a file of its own), the subtitle files added to
// it with the encoding and time shift of each, and the one subtitle drawn into the picture with
// its font, colours and position. Every change is written into the item it is given at once, so a
// preview of that item shows it, and reported to the track editor's observers and by
// `SubtitlesEdited`. GUI thread only.
class EditingPanel : public QWidget {
    Q_OBJECT
public:
    // Asks for a subtitle file to add; an empty answer adds nothing.
    using FileQuestion = std::function<QString(QWidget* parent)>;
    // Asks for a colour, starting from `initial`; an invalid answer changes nothing.
    using ColorQuestion = std::function<QColor(QWidget* parent, const QColor& initial, const QString& title)>;

    explicit EditingPanel(QWidget* parent = nullptr);
    ~EditingPanel() override;

    // The track editor's observers; an observer is held once, and unregisters before it goes.
    void RegisterEventObserver(Adapters::ITrackEditorEventObserver* observer);
    void UnregisterEventObserver(Adapters::ITrackEditorEventObserver* observer);

    // The item the panel edits from now on (null: none); the controls keep their choice.
    void SetItem(std::shared_ptr<DataItem> item);
    std::shared_ptr<DataItem> GetItem() const { return m_item; }
    // The controls show what the item holds.
    void Refresh();
    // Writes the choice into the item.
    void Apply();
    // Forgets the choice and takes every subtitle edit off the item.
    void Reset();

    const SubtitleChoice& GetChoice() const { return m_choice; }

    // What the person does in the panel, also reachable by the tests.
    void SetStreamKept(int streamId, bool kept);
    // False, and nothing is added, for a path that is no readable file or is already added.
    bool AddSubtitleFile(const QString& path);
    void RemoveSubtitleFile(const QString& path);
    // -1 and an empty path draw nothing into the picture.
    void SetBurnIn(int streamId, const QString& filePath);
    // Saves a text subtitle stream of the item as a file next to its output; false when the
    // stream cannot be saved or nothing can save it now.
    bool ExtractStream(int streamId);
    // The character set (an iconv name, empty: guessed) and the time shift of an added file.
    void SetFileEncoding(const QString& path, const std::string& encoding);
    void SetFileShift(const QString& path, std::int64_t shiftUs);
    // The look of the burnt-in subtitles; an empty name and an invalid colour keep the file's.
    void SetFontName(const QString& family);
    void SetTextColor(const QColor& color);
    void SetOutlineColor(const QColor& color);
    // One of SettingsSubtitleMixer::Position.
    void SetPosition(int position);

    void SetFileQuestion(FileQuestion question) { m_fileQuestion = std::move(question); }
    void SetColorQuestion(ColorQuestion question) { m_colorQuestion = std::move(question); }

signals:
    // The panel changed the subtitle settings of the item with this uid.
    void SubtitlesEdited(uint32_t itemUid);

protected:
    void changeEvent(QEvent* event) override;

private:
    class ItemObserver;

    void Retranslate();
    void Fill();
    void FillFileControls();
    void FillStyleControls();
    void UpdateButtons();
    void Write();
    // Sets a part of the choice, writes it and reports it, unless it is there already (or null).
    template <class Value>
    void Change(Value* field, const Value& value, void (Adapters::ITrackEditorEventObserver::*report)());
    // The added file of this path; null for none.
    Proc::SettingsSubtitleSoft::Track* FileOf(const QString& path);
    Proc::SettingsSubtitleSoft::Track* ChosenFile();
    QString ChosenFilePath() const;
    void OnAddClicked();
    void OnRemoveClicked();
    void OnExtractClicked();
    void OnBurnInChosen(int index);
    void OnColorClicked(bool outline);
    void OnRefreshRequested(std::uint32_t itemUid);

    Core::EventHandlerList<Adapters::ITrackEditorEventObserver> m_observers;
    std::unique_ptr<ItemObserver> m_itemObserver;
    std::shared_ptr<DataItem> m_item;
    SubtitleChoice m_choice;
    bool m_filling = false;
    FileQuestion m_fileQuestion;
    ColorQuestion m_colorQuestion;
    QLabel* m_streamsLabel;
    QListWidget* m_streams;
    QPushButton* m_extract;
    QLabel* m_filesLabel;
    QListWidget* m_files;
    QPushButton* m_add;
    QPushButton* m_remove;
    QLabel* m_encodingLabel;
    QComboBox* m_encoding;
    QLabel* m_shiftLabel;
    QDoubleSpinBox* m_shift;
    QLabel* m_burnInLabel;
    QComboBox* m_burnIn;
    QLabel* m_fontLabel;
    QComboBox* m_font;
    QLabel* m_textColorLabel;
    QPushButton* m_textColor;
    QLabel* m_outlineColorLabel;
    QPushButton* m_outlineColor;
    QLabel* m_positionLabel;
    QComboBox* m_position;
    QLabel* m_status;
};

} // namespace Details
} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
