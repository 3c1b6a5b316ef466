/*
 * Converts between JSON values and property trees by walking both recursively, one node for each
 * value. The two directions must stay in step, because preset storage compares trees that have
 * been through them to recognise an unchanged preset.
 */
#include "media/MediaClient/PresetJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace Zelmar {
namespace ClientAPI {

Core::Property PresetJson::ToProperty(const QJsonValue& value, const std::string& name)
{
    Core::Property node(name);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            node.AddChild(ToProperty(it.value(), it.key().toStdString()));
        }
    } else if (value.isArray()) {
        node.SetArrayType(true);
        for (const QJsonValue& element : value.toArray()) {
            // Elements carry no name; the array mark set above is what tells them from an object's
            // children when written back.
            node.AddChild(ToProperty(element, std::string()));
        }
    } else if (value.isString()) {
        node.SetValue(value.toString().toStdString());
    } else if (value.isBool()) {
        node.SetValue(value.toBool());
    } else if (value.isDouble()) {
        const double number = value.toDouble();
        // 2^53: beyond it a double no longer tells whole numbers apart.
        if (std::floor(number) == number && std::fabs(number) < 9007199254740992.0) {
            // So 3.0 is stored as integer 3, while 2.5 stays a double.
            node.SetValue(static_cast<int64_t>(number));
        } else {
            node.SetValue(number);
        }
    }
    return node;
}

QJsonValue PresetJson::FromProperty(const Core::Property& node)
{
    // Tested before the child count, so that an empty array is written as [] and not as an empty
    // object.
    if (node.IsArray()) {
        QJsonArray array;
        for (const Core::Property& child : node) {
            array.append(FromProperty(child));
        }
        return array;
    }
    if (node.Count() > 0) {
        QJsonObject object;
        for (const Core::Property& child : node) {
            object.insert(QString::fromStdString(child.GetName()), FromProperty(child));
        }
        return object;
    }
    switch (node.GetValueType()) {
    case Core::Property::ValueType::String:
        return QString::fromStdString(node.GetString());
    case Core::Property::ValueType::Bool:
        return node.GetBool();
    case Core::Property::ValueType::Integer:
        return static_cast<qint64>(node.GetInt64());
    case Core::Property::ValueType::Double:
        return node.GetDouble();
    case Core::Property::ValueType::None:
        break;
    }
    // A node with neither children nor a value becomes {}; a JSON null read by ToProperty ends up
    // here as well.
    return QJsonObject();
}

} // namespace ClientAPI
} // namespace Zelmar
