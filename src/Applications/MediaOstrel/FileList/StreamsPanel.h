#pragma once

#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include <limits>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace Zelmar {

namespace Gui {
class ExtendedLabel;
}

// The pop-up of the audio track chooser: one box per audio stream and a "No audio" box. It keeps
// "No audio" and the streams exclusive, holds the checked streams to the output format's track
// limit (and says so), and reports the choice when it closes; with "Apply to all" ticked it also
// asks for the same choice on every file. It never touches the model or the core.
class StreamsPanel : public QWidget {
    Q_OBJECT

public:
    explicit StreamsPanel(QWidget* parent = nullptr);
    ~StreamsPanel() override;

    void SetStreams(const QStringList& names);
    void SetCurrentIndexes(const QVariantList& indexes);
    void SetMaxStreamsCount(int maximum);
    void SetAudioPreset(bool audioPreset);
    void SetFormatName(const QString& name);

    QStringList GetCheckedStreamNames() const;
    int GetCheckedStreamsCount() const;
    QVector<int> GetCheckedIndexes() const;
    bool IsModified() const { return m_modified; }

signals:
    void currentIndexesChanged(QVector<int> indexes);
    void ApplyAudioToAll(QVector<int> indexes);
    void hiding();
    void canceled();

public slots:
    void reset();

private slots:
    void onStateChanged(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Entry {
        QString name;
        QCheckBox* checkBox = nullptr;
        Gui::ExtendedLabel* label = nullptr;
    };

    void Retranslate();
    void UpdateLimitWarning();
    void UpdateApplyToAll();

    std::vector<Entry> m_entries;
    QButtonGroup* m_group = nullptr;
    QCheckBox* m_noAudio;
    QLabel* m_selectStreamsLabel;
    QLabel* m_descriptionLabel;
    QCheckBox* m_applyToAll;
    QWidget* m_scrollAreaWidget;
    QVBoxLayout* m_streamList;
    int m_maximum = std::numeric_limits<int>::max();
    QString m_formatName;
    bool m_accept = true;
    bool m_modified = false;
    bool m_audioPreset = false;
};

} // namespace Zelmar
