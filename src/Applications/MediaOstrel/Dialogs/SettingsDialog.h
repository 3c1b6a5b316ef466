#pragma once

#include "Tutorials/IShowTutorialOption.h"

#include "media/ProcessingApi/IPolicyEx.h"
#include "media/ProcessingCore/ICodecFactory.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QDialogButtonBox;

namespace Zelmar {
namespace App {
class ISettingsManager;
class ILinksManager;
class ILookAndFeelManager;
} // namespace App

namespace Details {
// The text of an option: clicking it toggles its box, as clicking the box does.
class OptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
} // namespace Details

// What the preferences reach outside themselves. The defaults come from the running application
// and its processing core; tests hand in their own.
struct SettingsDialogServices {
    std::shared_ptr<App::ISettingsManager> applicationSettings;
    std::shared_ptr<App::ISettingsManager> productSettings;
    std::shared_ptr<App::ILookAndFeelManager> lookAndFeel;
    std::shared_ptr<App::ILinksManager> links;
    boost::intrusive_ptr<Proc::IPolicyEx> encoderPolicy;
    boost::intrusive_ptr<Proc::IPolicyEx> decoderPolicy;
    std::function<boost::intrusive_ptr<Proc::ICodecFactory>()> codecFactory;
    // Hands the edited policies to the processing core.
    std::function<void(const boost::intrusive_ptr<Proc::IPolicyEx>& encoder,
        const boost::intrusive_ptr<Proc::IPolicyEx>& decoder)>
        applyPolicies;
    std::function<std::int64_t()> launchCount;
    std::function<bool()> softwareOpenglActive;
    std::function<void(bool)> setExtendedLogging;
    // Starts or stops sending usage statistics in this session.
    std::function<void(bool)> setStatisticsConsent;
    // The name shown as the receiver of the usage statistics.
    QString statisticsRecipient;

    static SettingsDialogServices FromApplication();
};

// The program's preferences. Controls change the dialog's own copy of the options; only OK
// stores them, hands the codec choices to the processing core and switches the extended log.
class SettingsDialog : public QDialog, public Ostrel::IShowTutorialOption {
    Q_OBJECT
    Q_PROPERTY(QString linkStyle READ GetLinkStyle WRITE SetLinkStyle)
public:
    enum Tab { GeneralTab = 0, ConvertTab = 1, AccelerationTab = 2 };

    explicit SettingsDialog(QWidget* parent = nullptr);
    SettingsDialog(SettingsDialogServices services, QWidget* parent);
    ~SettingsDialog() override;

    // Reads the options from the settings and opens the given tab (anything unknown is General).
    void LoadSettings(int tab);
    // Throws std::logic_error when a policy is missing.
    void ApplyCodecPolicy();

    bool IsShowTutorialChecked() const override;
    void SetShowTutorialChecked(bool checked) override;
    void SetShowTutorialVisible(bool visible) override;

    QString GetLinkStyle() const { return m_linkStyle; }
    void SetLinkStyle(const QString& style) { m_linkStyle = style; }

signals:
    void OpenglImplementationChangeRequested(bool software);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void OnMultiCoreSupportChanged(bool state);
    void OnOverwriteChanged(bool state);
    void OnOpenFolderChanged(bool state);
    void OnPlaySoundChanged(bool state);
    void OnDetectVolumeChanged(bool state);
    void OnLosslessConversionChanged(bool state);
    void OnOKButtonClicked();
    void DisableTristateForCheckBox(QWidget* widget);
    void OnAccelerationStateChanged(std::string implName);
    void OnAutoDeinterlaceChanged(bool state);
    void OnAutoUpdateChanged(bool state);
    void OnAutoDownloadUpdateChanged(bool state);
    void OnSendStatisticsChanged(bool state);
    void OnAutoDetectChanged(bool state);
    void OnWalkthroughChanged(bool state);
    void OnWatchFolderChanged(bool state);
    void OnCurrentIndexChanged(int index);
    void OnExtendedLogsChanged(bool state);

public slots:
    void reject() override;

private:
    struct Form;
    struct PolicySnapshot;

    void BuildForm();
    void Retranslate();
    void FillLanguages();
    void UpdateTutorialOption();
    void LoadAcceleration();
    void SetLinks();
    QString Link(int key, const QString& text) const;
    QString Url(int key) const;
    void ShowDriverNotice(int linkKey);
    void ForEachCodec(const std::string& implName, bool encoders, const std::function<void(const std::string&)>& action) const;
    int EncoderStateOfQsv() const;
    void RememberPolicies();
    void RestorePolicies();
    bool Bool(const std::string& key, bool defaultValue) const;
    void SetBool(const std::string& key, bool value);
    bool ProductBool(const std::string& key, bool defaultValue) const;

    SettingsDialogServices m_services;
    std::unique_ptr<Form> m_ui;
    boost::intrusive_ptr<Proc::IPolicyEx> m_encoderPolicy;
    boost::intrusive_ptr<Proc::IPolicyEx> m_decoderPolicy;
    std::unique_ptr<PolicySnapshot> m_snapshot;
    std::map<std::string, QCheckBox*> m_accelerationBoxes;
    QString m_linkStyle;
    bool m_driverWarningPending = true;
    QMetaObject::Connection m_nvidiaLinkConnection;
    QMetaObject::Connection m_driverTimerConnection;
    QTimer m_timer;

    bool m_multiCore = true;
    bool m_overwrite = false;
    bool m_openFolder = true;
    bool m_playSound = true;
    bool m_lossless = true;
    bool m_autoDeinterlace = false;
    std::string m_deinterlaceMethod;
    bool m_autoUpdate = true;
    bool m_autoDownloadUpdate = false;
    bool m_sendStatistics = true;
    bool m_autoDetect = true;
    bool m_walkthrough = true;
    bool m_watchFolderOnClose = false;
    bool m_closeActionChanged = false;
    bool m_softwareOpenGLAtLoad = false;
    bool m_detectVolume = true;
    bool m_extendedLogs = false;
};

} // namespace Zelmar
