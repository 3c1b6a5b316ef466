#pragma once

#include "Utils/IWidgetProvider.h"
#include "app/SettingsStore/ISettingsManager.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <string>

class QWidget;

// Keeps the folder converted files go to: the current choice, the history of used folders in the
// settings, the folder menu of the provider's button, the folder dialog, opening the folder in the
// file manager and the check of a folder before it is used.
class DirectoryMediator : public QObject {
    Q_OBJECT
public:
    using SettingsManager = Zelmar::App::ISettingsManager;

    DirectoryMediator(QWidget* dialogParent, IWidgetProvider* provider, std::shared_ptr<SettingsManager> settings,
        QObject* parent = nullptr);
    ~DirectoryMediator() override;

    // Shows what is wrong through the provider and answers false; creates a missing folder.
    virtual bool ValidateDirectory(const QString& path);
    virtual void RebuildMenu();
    virtual QAction* GetSameAsInputAction() { return m_sameAsInputAction; }
    virtual QAction* GetDefaultAction() { return m_defaultAction; }
    virtual std::string GetHistorySettingKey() = 0;
    virtual std::string GetHistoryLengthSettingKey() = 0;
    virtual QString GetDefaultDirectory();
    virtual void LoadHistory();
    virtual void SaveHistory();
    virtual bool IsDirectoryAcceptable(const QString& path);

    QString GetDirectory() const;
    QStringList GetHistory() const { return m_history; }
    void ApplyDirectory(const QString& path);
    void SelectDirectory(const QString& path);
    void StoreDirectoryHistory();

public slots:
    virtual void OnActionSelected(QString path);
    virtual void OnDestinationBrowseClicked();
    virtual void OnDestinationOpenClicked();
    void SetJoin(bool isJoin) { m_join = isJoin; }

protected:
    // The folder the dialog offers; tests answer it without a dialog.
    virtual QString ChooseFolder(const QString& start);
    QAction* EntryFor(const QString& path);
    void ConnectAction(QAction* action);
    void SetCurrentDirectory(const QString& path);

    IWidgetProvider* m_provider;
    QWidget* m_dialogParent;
    // The folder chosen last, where the history named one that is no folder now.
    QString m_goneFolder;
    std::shared_ptr<SettingsManager> m_settings;
    QString m_currentDirectory;
    QStringList m_history;
    QPointer<QAction> m_sameAsInputAction;
    QPointer<QAction> m_defaultAction;
    bool m_join = false;
};
