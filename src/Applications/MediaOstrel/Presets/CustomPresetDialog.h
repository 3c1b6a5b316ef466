#pragma once

#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"

#include <QDialog>
#include <QJsonObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Zelmar {

// Makes a user preset: its name, container, video and audio codecs, frame size, frame rate,
// bitrates, sample rate and channels. Only the containers and encoders this FFmpeg can write are
// offered. Saving adds the preset to the storage, which keeps it in the user's data folder; a
// preset the storage refuses leaves the dialog open with the reason.
class CustomPresetDialog : public QDialog {
    Q_OBJECT
public:
    CustomPresetDialog(boost::intrusive_ptr<ClientAPI::PresetStorage> storage, Conf::IPresetPtr parentPreset,
        QWidget* parent = nullptr);

    // The format node of the present choices, as the catalogue writes it.
    QJsonObject FormatNode() const;
    // The saved preset; null until Save succeeds.
    Conf::IPresetPtr GetCreatedPreset() const { return m_created; }

    // Whether this FFmpeg has the encoder or the muxer.
    static bool HasEncoder(const char* name);
    static bool HasMuxer(const std::string& container);

public slots:
    void accept() override;

private:
    void FillContainers();
    // The frame size and rate, the bitrates, the sample rate and the channels of the preset the
    // user starts from, where the dialog can write them.
    void TakeParentSettings();
    void OnContainerChanged();
    void UpdateEnabled();

    boost::intrusive_ptr<ClientAPI::PresetStorage> m_storage;
    Conf::IPresetPtr m_parentPreset;
    Conf::IPresetPtr m_created;
    QLineEdit* m_name;
    QComboBox* m_container;
    QComboBox* m_videoCodec;
    QComboBox* m_audioCodec;
    QComboBox* m_frameSize;
    QComboBox* m_frameRate;
    QSpinBox* m_videoBitrate;
    QSpinBox* m_audioBitrate;
    QComboBox* m_sampleRate;
    QComboBox* m_channels;
    QLabel* m_error;
    // How a chosen frame size is met: the starting preset's way, else fitting inside it.
    QString m_resizeMode = QStringLiteral("smartFit");
};

} // namespace Zelmar
