#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Zelmar {
namespace UniqueIPC {

// The arguments of a remote call: UTF-8 texts.
using Arguments = std::vector<std::string>;

class IInvoker {
public:
    virtual ~IInvoker() = default;
    virtual const std::string& GetId() const = 0;
    // Runs the handler on the calling (IPC) thread; its result goes back to the caller.
    virtual bool Invoke(const Arguments& arguments) = 0;
    // The same, for a handler that also answers with texts (values); most answer only the result.
    virtual bool Invoke(const Arguments& arguments, Arguments& /*values*/) { return Invoke(arguments); }
};

class AbstractInvoker : public virtual IInvoker {
public:
    explicit AbstractInvoker(std::string id)
        : m_id(std::move(id))
    {
    }
    const std::string& GetId() const override { return m_id; }

private:
    std::string m_id;
};

// A handler bound to the object it runs on. The object must outlive the invoker's registration:
// its owner removes the invoker (InvokerStorage::Remove) before the object goes.
class Invoker : public AbstractInvoker, public virtual IInvoker {
public:
    using Handler = std::function<bool(const Arguments&)>;

    Invoker(std::string id, Handler handler)
        : AbstractInvoker(std::move(id))
        , m_handler(std::move(handler))
    {
    }

    template <class Object>
    Invoker(std::string id, bool (Object::*handler)(const Arguments&), Object* object)
        : Invoker(
            std::move(id), [handler, object](const Arguments& arguments) { return (object->*handler)(arguments); })
    {
    }

    bool Invoke(const Arguments& arguments) override { return m_handler ? m_handler(arguments) : false; }

private:
    Handler m_handler;
};

// A handler that answers with texts besides its result.
class ValueInvoker : public AbstractInvoker, public virtual IInvoker {
public:
    using Handler = std::function<bool(const Arguments&, Arguments&)>;

    ValueInvoker(std::string id, Handler handler)
        : AbstractInvoker(std::move(id))
        , m_handler(std::move(handler))
    {
    }

    bool Invoke(const Arguments& arguments) override
    {
        Arguments ignored;
        return Invoke(arguments, ignored);
    }
    bool Invoke(const Arguments& arguments, Arguments& values) override
    {
        return m_handler ? m_handler(arguments, values) : false;
    }

private:
    Handler m_handler;
};

} // namespace UniqueIPC
} // namespace Zelmar
