#pragma once

#include "base/FilePath/ioPath.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace Zelmar { namespace Core {

// A source of bytes read front to back.
class IDataInput {
public:
    virtual ~IDataInput() = default;
    // Reads up to size bytes; returns how many were read, 0 at the end.
    virtual size_t Read(void* buffer, size_t size) = 0;
    virtual bool AtEnd() const = 0;
    // The rest of the input.
    std::string ReadAll();
};

class IDataOutput {
public:
    virtual ~IDataOutput() = default;
    virtual void Write(const void* data, size_t size) = 0;
    void Write(const std::string& text) { Write(text.data(), text.size()); }
};

class DataInputString : public IDataInput {
public:
    explicit DataInputString(std::string text) : m_text(std::move(text)) {}
    static std::shared_ptr<DataInputString> Create(std::string text)
    {
        return std::make_shared<DataInputString>(std::move(text));
    }
    size_t Read(void* buffer, size_t size) override;
    bool AtEnd() const override { return m_position >= m_text.size(); }

private:
    std::string m_text;
    size_t m_position = 0;
};

class DataOutputString : public IDataOutput {
public:
    using IDataOutput::Write;
    void Write(const void* data, size_t size) override;
    const std::string& GetString() const { return m_text; }

private:
    std::string m_text;
};

// Reads a whole file; a file that cannot be opened throws IOException with the reason.
class DataInputFile : public IDataInput {
public:
    explicit DataInputFile(const ioPath& path);
    size_t Read(void* buffer, size_t size) override;
    bool AtEnd() const override;

private:
    ioPath m_path;
    std::ifstream m_stream;
};

}} // namespace Zelmar::Core
