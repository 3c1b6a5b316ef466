/*
 * Interface of a start-up splash; the Qt types are only declared, since references need no
 * definition.
 */
#pragma once

#include <string>

class QColor;
class QFont;

namespace Zelmar { namespace App {

class ISplash {
public:
    virtual ~ISplash() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetTextColor(const QColor& color) = 0;
    virtual void SetFont(const QFont& font) = 0;
};

}} // namespace Zelmar::App
