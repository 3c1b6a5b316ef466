#pragma once

#include "app/AppFramework/ILifetimeManager.h"
#include "app/AppFramework/ITest.h"
#include "base/Exception/NotNull.h"

#include <memory>
#include <vector>

namespace Zelmar { namespace App {

// The test hooks of a run; each is initialised once the program's services exist.
class Testing {
public:
    explicit Testing(const std::shared_ptr<ILifetimeManager>& lifetime);

    void addTest(const NotNull<std::shared_ptr<ITest>>& test);
    // An empty pointer throws std::logic_error.
    void addTest(const std::shared_ptr<ITest>& test) { addTest(NotNull<std::shared_ptr<ITest>>(test)); }
    void initialize(const std::shared_ptr<ICustomizationManager>& customization,
        const std::shared_ptr<ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<ILinksManager>& links);

    std::size_t GetTestCount() const { return m_tests.size(); }

private:
    std::shared_ptr<ILifetimeManager> m_lifetime;
    std::vector<std::shared_ptr<ITest>> m_tests;
};

}} // namespace Zelmar::App
