#pragma once

#include "ui/GuiToolkit/ComboBoxButton.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <memory>

namespace Zelmar {

class StreamsPanel;

// The audio track chooser of a file row: a drop-down button whose caption names the chosen
// audio streams and which opens the streams panel.
class ComboBoxForMediaStreams : public GUI::ComboBoxButton {
    Q_OBJECT

public:
    explicit ComboBoxForMediaStreams(QWidget* parent = nullptr);
    ~ComboBoxForMediaStreams() override;

    void SetStreams(const QStringList& names);
    void SetCurrentIndexes(const QVariantList& indexes);
    void SetMaxStreamsCount(int maximum);
    void SetAudioPreset(bool audioPreset);
    void SetFormatName(const QString& name);
    void SetHasAudio(bool hasAudio);

    StreamsPanel* GetPanel() const { return m_panel.get(); }
    void HideDropDown();

signals:
    void currentIndexesChanged(QVector<int> indexes);
    void audioStreamsChangeCanceled();
    void ApplyAudioToAll(QVector<int> indexes);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateButtonText();

    std::unique_ptr<StreamsPanel> m_panel;
    bool m_hasAudio = false;
};

} // namespace Zelmar
