#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Zelmar {
namespace Proc {

// Scaling of the picture. With an implementation name other than the default and a model binary the
// frames go through the neural resizer; mode 1 scales by the custom factor.
class SettingsResizer : public SettingsBase<SettingsResizer> {
public:
    static const std::string CLASS_ID;

    int mode = 0;
    const std::string& GetImplName() const { return m_implName; }
    void SetImplName(const std::string& value) { m_implName = value; }
    const std::vector<std::uint8_t>& GetNNMBinary() const { return m_nnmBinary; }
    void SetNNMBinary(const std::vector<std::uint8_t>& value) { m_nnmBinary = value; }
    double GetCustomScale() const { return m_customScale; }
    void SetCustomScale(double value) { m_customScale = value; }

    auto Values() const { return std::tie(m_implName, m_nnmBinary, m_customScale, mode); }

private:
    std::string m_implName;
    std::vector<std::uint8_t> m_nnmBinary;
    double m_customScale = 1.0;
};

} // namespace Proc
} // namespace Zelmar
