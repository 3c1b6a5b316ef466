/*
 * Supplies the tree of named, typed values that presets and codec parameters are held in. When the
 * local class is compiled, a node holds at most one value and owns its children by value, in
 * insertion order, so copying a node copies its whole subtree. Writers set values directly or
 * through AddChild and SetChild. Readers go through Child or ChildByPath to a node and then call
 * the getter of the stored type. A missing node or a wrong type ends in a PropertyException, so
 * optional nodes are tested with ChildExists or ChildExistsByPath first.
 */
#pragma once

// The property tree comes from the base group. Until it is part of this tree, a small private copy of
// the part of its interface the preset code uses stands in; it vanishes on its own once the real
// header is present, so the two can never both be compiled.
#if __has_include("base/PropertyTree/Property.h")
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertyException.h"
#else
#include "base/Exception/Exception.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Zelmar {
namespace Core {

class PropertyException : public Exception {
public:
    using Exception::Exception;
};

class Property {
public:
    static inline const std::string SEPARATOR { "/" };

    // The order must match the alternatives of m_value, because GetValueType casts the variant
    // index straight to this enum: index 3 is int64_t and becomes Integer.
    enum class ValueType { None, String, Bool, Integer, Double };

    Property() = default;
    explicit Property(std::string name)
        : m_name(std::move(name))
    {
    }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool IsArray() const { return m_isArray; }
    void SetArrayType(bool isArray = true) { m_isArray = isArray; }

    ValueType GetValueType() const { return static_cast<ValueType>(m_value.index()); }
    bool HasValue() const { return m_value.index() != 0; }
    bool IsString() const { return m_value.index() == 1; }
    void SetValue(const std::string& value) { m_value = value; }
    // Without this overload a string literal would convert to bool and be stored as true. A null
    // pointer is stored as an empty string, which still counts as a value.
    void SetValue(const char* value) { m_value = std::string(value ? value : ""); }
    void SetValue(bool value) { m_value = value; }
    void SetValue(double value) { m_value = value; }
    // Widened so that the variant has a single integer alternative, and GetInt64 finds a number
    // however it was set.
    void SetValue(int value) { m_value = static_cast<int64_t>(value); }
    void SetValue(int64_t value) { m_value = value; }

    std::string GetString() const
    {
        if (const auto* v = std::get_if<std::string>(&m_value)) {
            return *v;
        }
        ThrowWrongType("string");
    }
    bool GetBool() const
    {
        if (const auto* v = std::get_if<bool>(&m_value)) {
            return *v;
        }
        ThrowWrongType("bool");
    }
    int64_t GetInt64() const
    {
        if (const auto* v = std::get_if<int64_t>(&m_value)) {
            return *v;
        }
        ThrowWrongType("integer");
    }
    int GetInt() const { return static_cast<int>(GetInt64()); }
    // Integers are accepted too, so a stored 25 reads as 25.0. The reverse does not hold: GetInt64
    // throws for a stored double, even a whole one.
    double GetDouble() const
    {
        if (const auto* v = std::get_if<double>(&m_value)) {
            return *v;
        }
        if (const auto* v = std::get_if<int64_t>(&m_value)) {
            return static_cast<double>(*v);
        }
        ThrowWrongType("double");
    }

    size_t Count() const { return m_children.size(); }
    bool ChildExists(const std::string& name) const { return Find(name) != nullptr; }
    const Property& Child(const std::string& name) const
    {
        if (const Property* child = Find(name)) {
            return *child;
        }
        ZELMAR_THROW(PropertyException("No child \"" + name + "\" in \"" + m_name + "\""));
    }
    // The const overload does the lookup and the throwing. Casting const away is valid here
    // because this overload is called on a non-const node.
    Property& Child(const std::string& name) { return const_cast<Property&>(std::as_const(*this).Child(name)); }
    const Property& Child(size_t index) const
    {
        if (index >= m_children.size()) {
            ZELMAR_THROW(PropertyException("No child " + std::to_string(index) + " in \"" + m_name + "\""));
        }
        return m_children[index];
    }
    Property& Child(size_t index) { return const_cast<Property&>(std::as_const(*this).Child(index)); }

    bool ChildExistsByPath(const std::string& path) const { return FindByPath(path) != nullptr; }
    const Property& ChildByPath(const std::string& path) const
    {
        if (const Property* node = FindByPath(path)) {
            return *node;
        }
        ZELMAR_THROW(PropertyException("No node at \"" + path + "\" in \"" + m_name + "\""));
    }

    // Appends without looking for an equal name, and lookups by name then find the first such
    // child. The returned reference lasts only until the next child is added to this node, since
    // the vector may move its elements.
    Property& AddChild(Property child)
    {
        m_children.push_back(std::move(child));
        return m_children.back();
    }
    template <class T> Property& AddChild(const std::string& name, const T& value)
    {
        Property child(name);
        child.SetValue(value);
        return AddChild(std::move(child));
    }
    // Replaces the first child of the same name in place, subtree included, so its index stays the
    // same. The child is appended when no name matches.
    Property& SetChild(const Property& child)
    {
        for (Property& existing : m_children) {
            if (existing.m_name == child.m_name) {
                existing = child;
                return existing;
            }
        }
        return AddChild(child);
    }
    template <class T> Property& SetChild(const std::string& name, const T& value)
    {
        Property child(name);
        child.SetValue(value);
        return SetChild(child);
    }

    std::vector<Property>::const_iterator begin() const { return m_children.begin(); }
    std::vector<Property>::const_iterator end() const { return m_children.end(); }

    // Equality is deep and depends on child order. Value types count as well, so integer 1 and
    // double 1.0 differ.
    friend bool operator==(const Property& a, const Property& b)
    {
        return a.m_name == b.m_name && a.m_isArray == b.m_isArray && a.m_value == b.m_value
            && a.m_children == b.m_children;
    }
    friend bool operator!=(const Property& a, const Property& b) { return !(a == b); }

private:
    const Property* Find(const std::string& name) const
    {
        for (const Property& child : m_children) {
            if (child.m_name == name) {
                return &child;
            }
        }
        return nullptr;
    }
    // Walks one path part at a time and gives null as soon as a part is not found. An empty path
    // yields this node itself, and a single trailing separator is ignored: "a/" finds the same
    // node as "a".
    const Property* FindByPath(const std::string& path) const
    {
        const Property* node = this;
        size_t start = 0;
        while (node && start < path.size()) {
            size_t end = path.find(SEPARATOR, start);
            if (end == std::string::npos) {
                end = path.size();
            }
            const std::string part = path.substr(start, end - start);
            const Property* next = node->Find(part);
            // A part made of digits serves as an index only if no child has that name. For
            // "streams/1/codec" the middle part picks the second child of "streams", unless one is
            // called "1".
            if (!next && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos
                && std::stoul(part) < node->m_children.size()) {
                next = &node->m_children[std::stoul(part)];
            }
            node = next;
            // For the last part end is path.size(), so start moves past the end and the loop
            // stops.
            start = end + 1;
        }
        return node;
    }
    // Marked noreturn so that the getters may end with this call instead of a return statement.
    [[noreturn]] void ThrowWrongType(const char* wanted) const
    {
        ZELMAR_THROW(PropertyException("\"" + m_name + "\" holds no " + wanted + " value"));
    }

    std::string m_name;
    // Alternatives in the order of ValueType.
    std::variant<std::monostate, std::string, bool, int64_t, double> m_value;
    std::vector<Property> m_children;
    bool m_isArray = false;
};

} // namespace Core
} // namespace Zelmar
#endif
