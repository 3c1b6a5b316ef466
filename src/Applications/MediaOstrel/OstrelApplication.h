#pragma once

#include "Utils/IWhenCompleteModeKeeper.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ExtensionManager.h"

#include <memory>

namespace Zelmar {
class TranscoderModel;
class PresetsTabSwitcher;
} // namespace Zelmar

// The program's application object: the framework's application completed with its lifetime
// manager, start-up extensions, session tracker, idle manager and message broker.
class OstrelApplication : public Zelmar::App::Application,
                          public Zelmar::App::LifetimeObserver,
                          public Zelmar::IWhenCompleteModeKeeper {
    Q_OBJECT
public:
    OstrelApplication(int& argc, char** argv, Zelmar::TranscoderModel& model);
    ~OstrelApplication() override;

    void InitializeHardwareInfo();
    void InitializeAutoUpdateRequester();
    // Throws std::logic_error when the customisation manager is not set yet.
    void InitializePartnerTracking();
    void InitializeAccountController();
    void InitializeGeneralTracker();

    void SetPresetsController(const std::shared_ptr<Zelmar::PresetsTabSwitcher>& controller)
    {
        m_presetsController = controller;
    }
    std::shared_ptr<Zelmar::PresetsTabSwitcher> GetPresetsController() const { return m_presetsController; }

    void SetWhenCompleteMode(int mode) override { m_whenCompleteMode = mode; }
    int GetWhenCompleteMode() const override { return m_whenCompleteMode; }

signals:
    void AutoUpdateCheckRequested();

private:
    std::shared_ptr<Zelmar::PresetsTabSwitcher> m_presetsController;
    Zelmar::App::StandardExtensionManager m_extensions;
    int m_whenCompleteMode = 0;
};
