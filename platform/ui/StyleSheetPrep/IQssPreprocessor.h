#pragma once

#include <string>

namespace Zelmar { namespace App {

// Turns a style sheet with variables into one Qt reads.
class IQssPreprocessor {
public:
    virtual ~IQssPreprocessor() = default;
    virtual std::string Process(const std::string& styleSheet) const = 0;
};

}} // namespace Zelmar::App
