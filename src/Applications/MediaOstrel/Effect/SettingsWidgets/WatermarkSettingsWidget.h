#pragma once

#include "Effect/AbstractItemEditor.h"
#include "Utils/IEffectParameterChangeHandler.h"
#include "media/MediaData/DataVideoFF.h"

#include <QRectF>
#include <QString>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QToolButton;

namespace Zelmar {

namespace Core {
class Property;
}
namespace App {
class ISettingsManager;
}

// The "Image" page of the watermark tool: a picture file laid over the video, with its
// transparency and whether it keeps its shape; the person places and sizes it on the preview.
// Every change is written at once into the working copy as a watermark mixer of each video
// stream, so the preview and the conversion show what the panel shows.
class WatermarkSettingsWidget : public Ostrel::AbstractItemEditor, public Ostrel::ISelectionFrameEventListener {
    Q_OBJECT
public:
    explicit WatermarkSettingsWidget(QWidget* parent = nullptr);
    ~WatermarkSettingsWidget() override;

    void SetEffectParameterChangeHandler(IEffectParameterChangeHandler* handler) { m_handler = handler; }
    // Where the last folder of the file dialog is kept; the application's when not set.
    void SetSettingsManager(std::shared_ptr<App::ISettingsManager> settings) { m_settings = std::move(settings); }
    // Shows why a file was refused; a message box unless replaced (tests).
    void SetAlert(std::function<void(const QString&)> alert) { m_alert = std::move(alert); }

    // Takes the picture of the file as the watermark, as a choice in the file dialog does.
    // False when the file holds no picture.
    bool OpenPicture(const QString& path);

    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override;
    bool IsDefaultState() const override { return !m_image; }
    std::string GetEffectId() const override;
    void OnSelectionFrameChanged(const CropFrameSettings& settings) override;

    // The parameters the preview overlay is sent.
    Core::Property BuildParameters() const;
    QRectF GetFrameRect() const { return m_frame; }
    QString GetFilePath() const { return m_filePath; }
    QSlider* GetTransparencySlider() const { return m_slider; }
    QSpinBox* GetTransparencyCounter() const { return m_counter; }
    QCheckBox* GetKeepAspectCheckBox() const { return m_keepAspect; }

public slots:
    void Apply() override;
    void OnResendActiveEffectSettings();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void BrowseClicked();
    void TransparencyChanged(int value);
    void KeepAspectChecked(bool checked);

private:
    void Retranslate();
    void SetWatermarkPath(const QString& path);
    void UpdateControlsState();
    void UpdateEffectInController();
    void ApplyEffectLocal();
    // A frame of the picture's default place when none was reported yet: never a 0x0 watermark.
    void EnsureFrame();

    QLineEdit* m_pathEdit;
    QToolButton* m_browse;
    QLabel* m_transparencyLabel;
    QSlider* m_slider;
    QSpinBox* m_counter;
    QCheckBox* m_keepAspect;
    IEffectParameterChangeHandler* m_handler = nullptr;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::function<void(const QString&)> m_alert;
    boost::intrusive_ptr<const Proc::DataVideoFF> m_image;
    bool m_controlsEnabled = false;
    bool m_effectShown = false;
    QRectF m_frame;
    QString m_filePath;
};

} // namespace Zelmar
