#pragma once

#include "Features/Rotate/Adapters/IRotatePanel.h"
#include "Features/Rotate/UseCases/IRotatePresenter.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

// Passes the rotate panel's clicks on to the use case and sets the panel's apply-to-all box.
class RotatePresenter : public UseCases::IRotatePresenter {
public:
    explicit RotatePresenter(const std::shared_ptr<IRotatePanel>& panel);
    ~RotatePresenter() override;
    RotatePresenter(const RotatePresenter&) = delete;
    RotatePresenter& operator=(const RotatePresenter&) = delete;

    void RegisterEventHandler(UseCases::IRotatePresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IRotatePresenterObserver* observer) override;

    void SetApplyToAll(bool checked) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
