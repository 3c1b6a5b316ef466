/*
 * Implements a tree node that owns its children by value in a vector and keeps its own value in a
 * variant. The typed getters test which alternative the variant holds and throw through
 * ThrowWrongType on a mismatch. Lookups by name or path all rest on FindChild, a linear search
 * that returns the first match; the private finders return null, and the public Child and
 * ChildByPath turn that into an exception. Comparison descends through the children.
 */
#include "base/PropertyTree/Property.h"

#include "base/PropertyTree/PropertyException.h"

#include <cmath>

namespace Zelmar { namespace Core {

namespace {

// The phrases carry their article because ThrowWrongType puts them straight into a sentence:
// "holds an integer, not a string".
const char* TypeName(Property::ValueType type)
{
    switch (type) {
    case Property::ValueType::None:
        return "no value";
    case Property::ValueType::String:
        return "a string";
    case Property::ValueType::Bool:
        return "a bool";
    case Property::ValueType::Integer:
        return "an integer";
    case Property::ValueType::Double:
        return "a double";
    }
    return "an unknown value";
}

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

// A path part made of decimal digits only, as a child position.
bool ParseIndex(const std::string& part, size_t* index)
{
    // 18 digits reach at most 999999999999999999, which fits a 64-bit size_t, so the loop below
    // needs no overflow check there.
    if (part.empty() || part.size() > 18) {
        return false;
    }
    size_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    *index = value;
    return true;
}

// Unlike ==, tells 0.0 from -0.0 and takes two NaNs as equal, so a tree holding a NaN can equal
// its own copy.
bool SameDouble(double a, double b)
{
    return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
}

} // namespace

Property::Property(std::string name)
    : m_name(std::move(name))
{
}

Property::ValueType Property::GetValueType() const
{
    // The numbers are positions in the variant type of m_value; reordering its alternatives means
    // changing these cases too.
    switch (m_value.index()) {
    case 1:
        return ValueType::String;
    case 2:
        return ValueType::Bool;
    case 3:
        return ValueType::Integer;
    case 4:
        return ValueType::Double;
    default:
        return ValueType::None;
    }
}

void Property::SetUnsignedValue(unsigned long long value)
{
    // 9223372036854775807 is the largest value taken; one more would turn negative in the cast
    // below, so it throws and the old value stays.
    if (value > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) {
        ZELMAR_THROW(PropertyException("Value " + std::to_string(value) + " of property " + Quoted(m_name)
            + " does not fit a 64-bit signed integer"));
    }
    m_value = static_cast<int64_t>(value);
}

// Never returns, which is why the getters can end with a call to it and no return statement.
void Property::ThrowWrongType(const char* wanted) const
{
    ZELMAR_THROW(PropertyException("Property " + Quoted(m_name) + " holds " + TypeName(GetValueType()) + ", not "
        + wanted));
}

std::string Property::GetString() const
{
    if (const auto* value = std::get_if<std::string>(&m_value)) {
        return *value;
    }
    ThrowWrongType("a string");
}

bool Property::GetBool() const
{
    if (const auto* value = std::get_if<bool>(&m_value)) {
        return *value;
    }
    ThrowWrongType("a bool");
}

int64_t Property::GetInt64() const
{
    if (const auto* value = std::get_if<int64_t>(&m_value)) {
        return *value;
    }
    ThrowWrongType("an integer");
}

int Property::GetInt() const
{
    // A value that is not an integer already throws inside GetInt64; the check below concerns the
    // range alone.
    const int64_t value = GetInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        ZELMAR_THROW(PropertyException("Value " + std::to_string(value) + " of property " + Quoted(m_name)
            + " does not fit an int"));
    }
    return static_cast<int>(value);
}

double Property::GetDouble() const
{
    if (const auto* value = std::get_if<double>(&m_value)) {
        return *value;
    }
    // Text written by hand often gives a whole number without a decimal point.
    if (const auto* value = std::get_if<int64_t>(&m_value)) {
        // Integers beyond 2^53 in size may be rounded here.
        return static_cast<double>(*value);
    }
    ThrowWrongType("a double");
}

std::vector<std::string> Property::GetChildNames() const
{
    std::vector<std::string> names;
    names.reserve(m_children.size());
    for (const Property& child : m_children) {
        names.push_back(child.m_name);
    }
    return names;
}

const Property* Property::FindChild(const std::string& name) const
{
    for (const Property& child : m_children) {
        if (child.m_name == name) {
            return &child;
        }
    }
    return nullptr;
}

bool Property::ChildExists(const std::string& name) const
{
    return FindChild(name) != nullptr;
}

const Property& Property::Child(const std::string& name) const
{
    if (const Property* child = FindChild(name)) {
        return *child;
    }
    ZELMAR_THROW(PropertyException("Property " + Quoted(m_name) + " has no child " + Quoted(name)));
}

Property& Property::Child(const std::string& name)
{
    // Runs the const lookup and takes the const off again, which is allowed because this object is
    // not const. The other non-const lookups do the same.
    return const_cast<Property&>(static_cast<const Property*>(this)->Child(name));
}

const Property& Property::Child(size_t index) const
{
    if (index >= m_children.size()) {
        ZELMAR_THROW(PropertyException("Property " + Quoted(m_name) + " has " + std::to_string(m_children.size())
            + " children, no child at position " + std::to_string(index)));
    }
    return m_children[index];
}

Property& Property::Child(size_t index)
{
    return const_cast<Property&>(static_cast<const Property*>(this)->Child(index));
}

const Property* Property::FindByPath(const std::string& path, std::string* missing) const
{
    const Property* node = this;
    if (path.empty()) {
        return node;
    }
    size_t start = 0;
    while (true) {
        const size_t end = path.find(SEPARATOR, start);
        // Without a further separator the part is the rest of the path. A trailing separator gives
        // an empty part, which matches only an unnamed child.
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const Property* next = node->FindChild(part);
        size_t index = 0;
        // A name wins over a position: "0" picks a child named "0" if there is one, and otherwise
        // the first child. Leading zeros are accepted, so "01" can mean position 1.
        if (!next && ParseIndex(part, &index) && index < node->m_children.size()) {
            next = &node->m_children[index];
        }
        if (!next) {
            // Callers that only ask whether the node exists pass null and save building the
            // message.
            if (missing) {
                *missing = "no child " + Quoted(part) + " in " + Quoted(node->m_name);
            }
            return nullptr;
        }
        node = next;
        if (end == std::string::npos) {
            return node;
        }
        start = end + SEPARATOR.size();
    }
}

bool Property::ChildExistsByPath(const std::string& path) const
{
    return FindByPath(path, nullptr) != nullptr;
}

const Property& Property::ChildByPath(const std::string& path) const
{
    std::string missing;
    if (const Property* node = FindByPath(path, &missing)) {
        return *node;
    }
    ZELMAR_THROW(PropertyException("Property " + Quoted(m_name) + " has no node at path " + Quoted(path) + ": "
        + missing));
}

Property& Property::ChildByPath(const std::string& path)
{
    return const_cast<Property&>(static_cast<const Property*>(this)->ChildByPath(path));
}

Property& Property::AddChild(const Property& child)
{
    m_children.push_back(child);
    return m_children.back();
}

Property& Property::AddChild(Property&& child)
{
    m_children.push_back(std::move(child));
    return m_children.back();
}

Property& Property::SetChild(const Property& child)
{
    // The replaced child keeps its place in the order; further children of the same name are left
    // alone.
    for (Property& existing : m_children) {
        if (existing.m_name == child.m_name) {
            // Assigning from a copy keeps this safe when child lies inside existing.
            existing = Property(child);
            return existing;
        }
    }
    return AddChild(child);
}

bool operator==(const Property& a, const Property& b)
{
    // The alternatives are compared before the values, so the std::get<double> below cannot throw.
    // Comparing m_children calls this operator again for each pair of children.
    if (a.m_name != b.m_name || a.m_isArray != b.m_isArray || a.m_value.index() != b.m_value.index()
        || a.m_children != b.m_children) {
        return false;
    }
    if (const auto* left = std::get_if<double>(&a.m_value)) {
        return SameDouble(*left, std::get<double>(b.m_value));
    }
    return a.m_value == b.m_value;
}

}} // namespace Zelmar::Core
