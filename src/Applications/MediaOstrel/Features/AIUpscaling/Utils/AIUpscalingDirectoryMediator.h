#pragma once

#include "Utils/DirectoryMediator.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Utils {

// The upscaling tool's output folder: a folder of its own history, or "same as input" (an empty
// folder). Every change is reported through DestinationDirectoryChanged.
class AIUpscalingDirectoryMediator : public DirectoryMediator {
    Q_OBJECT
public:
    AIUpscalingDirectoryMediator(QWidget* dialogParent, IWidgetProvider* provider,
        std::shared_ptr<SettingsManager> settings, QObject* parent = nullptr);
    ~AIUpscalingDirectoryMediator() override;

    // Restores the last choice from the history (the default folder on a first start) and reports it.
    void Initialize();

    bool ValidateDirectory(const QString& path) override;
    std::string GetHistorySettingKey() override;
    std::string GetHistoryLengthSettingKey() override;
    QString GetDefaultDirectory() override;
    bool IsDirectoryAcceptable(const QString& path) override;

    bool IsSameAsInput() const { return m_sameAsInput; }

signals:
    void DestinationDirectoryChanged(const QString& folder, bool sameAsInput);

public slots:
    void OnActionSelected(QString text) override;
    virtual void OnComboBoxTextChanged(const QString& text);
    // A folder picked in the dialog is reported like one picked from the menu.
    void OnDestinationBrowseClicked() override;

protected:
    // mode 0: same as input; 2: the folder.
    virtual void ApplySelection(int mode, const QString& folder);

private:
    bool m_sameAsInput = false;
};

} // namespace Utils
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
