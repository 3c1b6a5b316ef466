#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace Hypodermic {

class ComponentContext;

namespace Details {

// Stands for one constructor argument: it turns into whatever std::shared_ptr<U> the
// constructor asks for by resolving U, which is how a constructor's dependencies are found
// without naming them at registration.
template <class Context> class ConstructorArgument {
public:
    explicit ConstructorArgument(Context* context)
        : m_context(context)
    {
    }

    template <class U> operator std::shared_ptr<U>() const
    {
        return m_context->template resolve<std::remove_cv_t<U>>();
    }

private:
    Context* m_context;
};

template <class T, std::size_t> using ArgumentFor = ConstructorArgument<ComponentContext>;

template <class T, std::size_t... Index> constexpr bool IsConstructibleWith(std::index_sequence<Index...>)
{
    return std::is_constructible_v<T, ArgumentFor<T, Index>...>;
}

constexpr std::size_t kMaxConstructorArguments = 12;
constexpr std::size_t kNoConstructor = static_cast<std::size_t>(-1);

// The largest number of std::shared_ptr arguments that T can be constructed with.
template <class T, std::size_t Count = kMaxConstructorArguments> constexpr std::size_t ConstructorArity()
{
    if constexpr (IsConstructibleWith<T>(std::make_index_sequence<Count>())) {
        return Count;
    } else if constexpr (Count == 0) {
        return kNoConstructor;
    } else {
        return ConstructorArity<T, Count - 1>();
    }
}

template <class T, std::size_t... Index>
std::shared_ptr<T> ConstructWith(ComponentContext& context, std::index_sequence<Index...>)
{
    // Braced initialisation resolves the arguments from left to right.
    return std::shared_ptr<T>(new T { ArgumentFor<T, Index>(&context)... });
}

template <class T> std::shared_ptr<T> Construct(ComponentContext& context)
{
    constexpr std::size_t arity = ConstructorArity<T>();
    static_assert(arity != kNoConstructor,
        "registerType needs a constructor whose arguments are all std::shared_ptr of registered types");
    return ConstructWith<T>(context, std::make_index_sequence<arity>());
}

} // namespace Details

} // namespace Hypodermic
