#pragma once

#include "media/FormatConfig/PropertyTree.h"

#include <QJsonValue>

namespace Zelmar {
namespace ClientAPI {

// The preset files hold preset descriptions in plain JSON: an object is a node of named children, an
// array a node marked as an array of unnamed children, a string, boolean or number a value (whole
// numbers become integers). Only trees of that shape can be written back.
class PresetJson {
public:
    static Core::Property ToProperty(const QJsonValue& value, const std::string& name);
    static QJsonValue FromProperty(const Core::Property& node);
};

} // namespace ClientAPI
} // namespace Zelmar
