#pragma once

#include "Features/Rotate/UseCases/IRotateController.h"
#include "Features/Rotate/UseCases/IRotateInteractor.h"
#include "Features/Rotate/UseCases/IRotatePresenter.h"

#include <memory>

namespace Zelmar::Ostrel::UseCases {

// Turns the panel's requests into commands of the rotate controller and tells the editor of
// every change and of the apply-to-all choice. GUI thread only.
class RotateInteractor : public IRotateInteractor {
public:
    RotateInteractor(
        const std::shared_ptr<IRotateController>& controller, const std::shared_ptr<IRotatePresenter>& presenter);
    ~RotateInteractor() override;
    RotateInteractor(const RotateInteractor&) = delete;
    RotateInteractor& operator=(const RotateInteractor&) = delete;

    void RegisterEventHandler(IRotateInteractorObserver* observer) override;
    void UnregisterEventHandler(IRotateInteractorObserver* observer) override;

    void SetEffectChangedCallback(const std::function<void()>& callback) override;
    void SetApplyToAllChangedCallback(const std::function<void(bool)>& callback) override;
    void SetApplyToAll(bool checked) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::UseCases
