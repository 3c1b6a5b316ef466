#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CloseConformationDialog;
}

namespace Zelmar {

namespace App {
class ISettingsManager;
}

// Asked when the window closes while a watch folder is configured: keep running in watch-folder
// mode (0) or exit (1). "Remember my choice" stores the answer and skips the question afterwards.
class CloseConformationDialog : public QDialog {
    Q_OBJECT
public:
    // The application's settings, and no watch folder configured.
    explicit CloseConformationDialog(QWidget* parent);
    // settings: where the answer is kept (the application's when null); hasWatchFolder: whether a
    // watch folder is configured, without which minimising into it is no choice.
    CloseConformationDialog(QWidget* parent, std::shared_ptr<App::ISettingsManager> settings, bool hasWatchFolder);
    ~CloseConformationDialog() override;

    // True when the answer is known without asking: remembered, or no watch folder to minimise to.
    bool IsQuestionSkipped() const;
    int GetSelectedAction() const { return m_selectedAction; }

protected slots:
    void OnAccept();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::CloseConformationDialog> ui;
    std::shared_ptr<App::ISettingsManager> m_settings;
    bool m_hasWatchFolder = false;
    int m_selectedAction = 0;
    bool m_dontShow = false;
};

} // namespace Zelmar
