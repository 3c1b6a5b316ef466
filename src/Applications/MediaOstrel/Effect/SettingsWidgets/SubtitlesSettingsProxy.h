#pragma once

#include "Effect/AbstractItemEditor.h"
#include "Effect/SettingsWidgets/SubtitleChoice.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Zelmar::Ostrel {

// The subtitles tool of the editor: the subtitle streams of the file (checked ones are written
// to the output as tracks, a text one can be saved as a file of its own), the subtitle files
// added to it, and the one subtitle drawn into the picture. Every change is written into the
// effect controller's working copy at once, so the preview shows it; Apply and Reset are the
// controller's. The panel is applied while the item holds any subtitle edit.
class SubtitlesSettingsProxy : public AbstractItemEditor {
    Q_OBJECT
public:
    // Asks for a subtitle file to add; an empty answer adds nothing.
    using FileQuestion = std::function<QString(QWidget* parent)>;

    explicit SubtitlesSettingsProxy(QWidget* parent = nullptr);
    ~SubtitlesSettingsProxy() override;

    void SetCurrentItem(std::uint32_t itemId) override;
    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override;

    // The choice the controls hold.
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

    void SetFileQuestion(FileQuestion question) { m_fileQuestion = std::move(question); }
    // Another editor changed the subtitle settings of the item: the panel shows what the item now
    // holds and reports its state. Ignored for any other item, or while no item is loaded.
    void RefreshSubtitleSettings(std::uint32_t itemId);

public slots:
    void Apply() override;

signals:
    // The subtitle settings of the item being edited changed; the argument is its uid.
    void currentSubtitlesChanged(uint32_t itemId);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void Fill();
    void UpdateButtons();
    void Write();
    void OnAddClicked();
    void OnRemoveClicked();
    void OnExtractClicked();
    void OnBurnInChosen(int index);

    class Observer;
    std::unique_ptr<Observer> m_observer;
    SubtitleChoice m_choice;
    bool m_filling = false;
    FileQuestion m_fileQuestion;
    QLabel* m_streamsLabel;
    QListWidget* m_streams;
    QPushButton* m_extract;
    QLabel* m_filesLabel;
    QListWidget* m_files;
    QPushButton* m_add;
    QPushButton* m_remove;
    QLabel* m_burnInLabel;
    QComboBox* m_burnIn;
    QLabel* m_status;
};

} // namespace Zelmar::Ostrel
