/*
 * Keeps test hooks in the order they were added and hands each of them the same three services; a
 * hook added after initialize waits for another call.
 */
#include "app/AppFramework/Testing.h"

namespace Zelmar { namespace App {

Testing::Testing(const std::shared_ptr<ILifetimeManager>& lifetime)
    : m_lifetime(lifetime)
{
}

void Testing::addTest(const NotNull<std::shared_ptr<ITest>>& test)
{
    m_tests.push_back(test.get());
}

void Testing::initialize(const std::shared_ptr<ICustomizationManager>& customization,
    const std::shared_ptr<ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<ILinksManager>& links)
{
    for (const std::shared_ptr<ITest>& test : m_tests) {
        test->initialize(customization, lookAndFeel, links);
    }
}

}} // namespace Zelmar::App
