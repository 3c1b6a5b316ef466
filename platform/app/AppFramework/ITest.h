#pragma once

#include <memory>

namespace Zelmar { namespace App {

class ICustomizationManager;
class ILinksManager;
class ILookAndFeelManager;

// A hook through which an automated test run reaches into the starting program.
class ITest {
public:
    virtual ~ITest() = default;
    virtual void initialize(const std::shared_ptr<ICustomizationManager>& customization,
        const std::shared_ptr<ILookAndFeelManager>& lookAndFeel, const std::shared_ptr<ILinksManager>& links) = 0;
};

}} // namespace Zelmar::App
