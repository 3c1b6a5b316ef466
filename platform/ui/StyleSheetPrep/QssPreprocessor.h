#pragma once

#include "ui/StyleSheetPrep/IQssPreprocessor.h"

#include <map>
#include <string>

namespace Zelmar { namespace App {

// Variables in style sheets: a line "@name: value;" defines @name (letters, digits, '_' and '-')
// and is removed; every later "@name" is replaced by its value. A definition may use the variables
// defined before it. Variables set with SetVariable hold unless the sheet redefines them. A use
// of an unknown variable stays as written, which Qt then ignores with a warning.
class QssPreprocessor : public IQssPreprocessor {
public:
    void SetVariable(const std::string& name, const std::string& value);
    std::string Process(const std::string& styleSheet) const override;

private:
    std::map<std::string, std::string> m_variables;
};

}} // namespace Zelmar::App
