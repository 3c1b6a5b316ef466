#pragma once

#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/Property.h"

#include <memory>

namespace Zelmar { namespace Core {

// Writes property trees as JSON text and reads them back exactly: names, child order, repeated
// names, value types (a double always carries a decimal point or an exponent, an integer never
// does), the array mark, empty strings and any UTF-8.
//
// The text is one object with one member: the root's name and the root. A node is written
//  - as a plain JSON value when it has a value and neither children nor the array mark;
//  - as an object of its children when it has no value and no array mark;
//  - as an array of its children when it is an array of unnamed children without a value;
//  - otherwise as {"@property": {"array": bool, "value": v, "double": "nan"|"inf"|"-inf",
//    "children": [{"name": node}, ...]}}, every member optional. This covers a value together
//    with children, named children of an array, doubles that JSON cannot spell, and an object
//    whose first child would be called "@property".
// So hand-written files read naturally: {"devices": [{"vendorID": "046D", "productID": "0825"}]}
// is a root "devices", marked as an array, of unnamed nodes with two string children each.
// null reads as an empty node. Malformed text throws PropertyException with line and column.
class PropertySerializer {
public:
    static constexpr int FORMAT_JSON = 1;

    static void Serialize(const Property& tree, IDataOutput& output, int format);

    // On failure the tree is left as it was.
    static void Deserialize(Property& tree, IDataInput& input, int format);
    static void Deserialize(Property& tree, IDataInput&& input, int format) { Deserialize(tree, input, format); }
    static void Deserialize(Property& tree, const std::shared_ptr<IDataInput>& input, int format);
    static void Deserialize(IDataInput& input, Property& tree, int format) { Deserialize(tree, input, format); }
};

}} // namespace Zelmar::Core
