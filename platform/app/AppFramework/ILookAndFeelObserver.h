/*
 * Callbacks that tell an observer the name of the locale or theme just chosen.
 */
#pragma once

#include <string>

namespace Zelmar { namespace App {

class ILookAndFeelObserver {
public:
    virtual ~ILookAndFeelObserver() = default;
    virtual void OnLocaleChanged(const std::string& locale) = 0;
    virtual void OnThemeChanged(const std::string& theme) = 0;
};

}} // namespace Zelmar::App
