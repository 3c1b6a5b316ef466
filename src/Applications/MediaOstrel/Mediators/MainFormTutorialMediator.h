#pragma once

#include <QObject>

#include <memory>

class ITranscoderModelEvent;

namespace Zelmar {
class StatisticsHandler;
class TranscoderModel;
namespace HelpSystem {
class HelpWindow;
}

namespace Ostrel {

class HelpWindowStatistics;
class ItemTutorialMediator;

// Owns the main window's help window and the tree of areas and tooltips inside it: the row
// under the first ready file, the presets panel and the bottom bar. Opens it when the window
// asks, closes it when a conversion starts and keeps its texts in the current language.
class MainFormTutorialMediator : public QObject {
    Q_OBJECT
public:
    MainFormTutorialMediator(QObject* mainForm, TranscoderModel& model);
    ~MainFormTutorialMediator() override;

    std::shared_ptr<HelpSystem::HelpWindow> GetHelpWindow() const;
    ItemTutorialMediator* GetItemTutorial() const;
    // The reactions to the model's events, as the GUI thread receives them.
    ITranscoderModelEvent& GetModelEventTarget() const;
    // The use of the help window is reported to it from now on.
    void SetStatisticsHandler(std::shared_ptr<StatisticsHandler> statistics);

    bool eventFilter(QObject* object, QEvent* event) override;

    class Impl;

public slots:
    void OnOpenHelpWindow();

private:
    QObject* m_mainForm;
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<StatisticsHandler> m_statistics;
    std::unique_ptr<HelpWindowStatistics> m_helpStatistics;
};

} // namespace Ostrel
} // namespace Zelmar
