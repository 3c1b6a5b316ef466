#pragma once

#include "media/FormatConfig/IDataHelper.h"

namespace Zelmar {
namespace Conf {

// What an output container accepts: its audio track limit (IFormatFile::TAG_LIMITS /
// TAG_LIMITS_AUDIO, 0 for no limit) and, under the audio codec constraint key, the audio codecs it
// can hold, the usual one first.
class FormatDataHelper : public IDataHelper {
public:
    // The key "$$STREAMS$$$$INDEX$$audio/$$AUDIO_CODEC$$/codecId", made of the preset keys.
    static const std::string& AudioCodecConstraintKey();

    // Throws std::invalid_argument for a container the catalogue does not know.
    static boost::intrusive_ptr<FormatDataHelper> Create(const std::string& container);

    Constraints GetConstraints() const override { return m_constraints; }
    const Core::Property& GetProperties() const override { return m_properties; }
    void Correct(Core::Property&) const override { }

private:
    FormatDataHelper() = default;

    Constraints m_constraints;
    Core::Property m_properties;
};

} // namespace Conf
} // namespace Zelmar
