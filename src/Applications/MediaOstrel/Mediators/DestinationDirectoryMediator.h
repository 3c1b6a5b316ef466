#pragma once

#include "Utils/DirectoryMediator.h"

namespace Zelmar {

// The main window's output folder: a folder, or the same folder as each input. Join mode writes
// one file, so it has no "same as input" choice.
class DestinationDirectoryMediator : public DirectoryMediator {
    Q_OBJECT
public:
    // form is the main window; its JoinToggled(bool) drives OnJoin and its
    // OnDestinationDirectoryChanged(QString, bool) hears every change, when it has them.
    DestinationDirectoryMediator(QWidget* form, IWidgetProvider* provider, std::shared_ptr<SettingsManager> settings,
        QObject* parent = nullptr);
    ~DestinationDirectoryMediator() override;

    bool ValidateDirectory(const QString& path) override;
    std::string GetHistorySettingKey() override;
    std::string GetHistoryLengthSettingKey() override;
    bool IsDirectoryAcceptable(const QString& path) override;

    bool IsSameAsInput() const { return m_sameAsInput; }

signals:
    void DestinationDirectoryChanged(QString path, bool sameAsInput);

public slots:
    void OnActionSelected(QString path) override;
    void OnComboBoxTextChanged(QString path);
    void OnJoin(bool isJoin);

private:
    void UpdateSelection(int selectionMode, const QString& path);

    bool m_sameAsInput = false;
    bool m_destinationJoin = false;
    int m_selectionMode = 0;
};

} // namespace Zelmar
