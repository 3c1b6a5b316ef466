#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Zelmar { namespace Core {

// A named node of a property tree: an optional typed value and an ordered list of children, named
// or unnamed (an empty name), names may repeat. A node marked as an array is a list whose children
// are usually unnamed; the mark travels with the tree through PropertySerializer.
//
// Values are UTF-8 strings, booleans, integers or doubles. Integers are one 64-bit kind, so a value
// set as int reads back with GetInt64 and the other way round while it fits. GetDouble also reads
// an integer. Every other mismatch, and every missing node, throws PropertyException.
//
// References to children stay valid until the children of their parent change.
class Property {
public:
    // Separates the child names of a path: ChildByPath("$$STREAMS$$/0/$$VIDEO_RESIZE$$").
    static inline const std::string SEPARATOR{"/"};

    enum class ValueType { None, String, Bool, Integer, Double };

    using iterator = std::vector<Property>::iterator;
    using const_iterator = std::vector<Property>::const_iterator;

    Property() = default;
    explicit Property(std::string name);

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    bool IsArray() const { return m_isArray; }
    void SetArrayType(bool isArray = true) { m_isArray = isArray; }

    ValueType GetValueType() const;
    bool HasValue() const { return GetValueType() != ValueType::None; }
    bool IsString() const { return GetValueType() == ValueType::String; }

    void SetValue(const std::string& value) { m_value = value; }
    void SetValue(const char* value) { m_value = std::string(value ? value : ""); }
    void SetValue(bool value) { m_value = value; }
    void SetValue(double value) { m_value = value; }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    void SetValue(T value)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            SetUnsignedValue(static_cast<unsigned long long>(value));
        } else {
            m_value = static_cast<int64_t>(value);
        }
    }

    std::string GetString() const;
    bool GetBool() const;
    int GetInt() const;
    int64_t GetInt64() const;
    double GetDouble() const;

    size_t Count() const { return m_children.size(); }
    std::vector<std::string> GetChildNames() const;

    // The first child of that name.
    bool ChildExists(const std::string& name) const;
    Property& Child(const std::string& name);
    const Property& Child(const std::string& name) const;
    Property& Child(size_t index);
    const Property& Child(size_t index) const;

    // Child names joined by SEPARATOR, taken from this node down. A part that names no child but is
    // a decimal number picks the child at that position, so "streams/0/codec" walks into the first
    // element of an array. An empty path is this node.
    bool ChildExistsByPath(const std::string& path) const;
    Property& ChildByPath(const std::string& path);
    const Property& ChildByPath(const std::string& path) const;

    // Appends and returns the new child.
    Property& AddChild(const Property& child);
    Property& AddChild(Property&& child);
    template <class T>
    Property& AddChild(const std::string& name, const T& value)
    {
        Property child(name);
        child.SetValue(value);
        return AddChild(std::move(child));
    }

    // Replaces the first child of the same name, or appends when there is none.
    Property& SetChild(const Property& child);
    template <class T>
    Property& SetChild(const std::string& name, const T& value)
    {
        Property child(name);
        child.SetValue(value);
        return SetChild(child);
    }

    iterator begin() { return m_children.begin(); }
    iterator end() { return m_children.end(); }
    const_iterator begin() const { return m_children.begin(); }
    const_iterator end() const { return m_children.end(); }

    // Same name, array mark, value (type included) and children in the same order.
    friend bool operator==(const Property& a, const Property& b);
    friend bool operator!=(const Property& a, const Property& b) { return !(a == b); }

private:
    void SetUnsignedValue(unsigned long long value);
    const Property* FindChild(const std::string& name) const;
    const Property* FindByPath(const std::string& path, std::string* missing) const;
    [[noreturn]] void ThrowWrongType(const char* wanted) const;

    std::string m_name;
    std::variant<std::monostate, std::string, bool, int64_t, double> m_value;
    std::vector<Property> m_children;
    bool m_isArray = false;
};

}} // namespace Zelmar::Core
