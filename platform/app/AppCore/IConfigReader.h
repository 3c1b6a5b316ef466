#pragma once

#include <string>

namespace Zelmar { namespace App {

// Read-only values of the product's customisation, by key.
class IConfigReader {
public:
    virtual ~IConfigReader() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual bool Contains(const std::string& key) const = 0;
};

}} // namespace Zelmar::App
