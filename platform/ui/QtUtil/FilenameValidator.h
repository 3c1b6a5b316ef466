#pragma once

#include <QValidator>

namespace Zelmar::Util {

// Accepts one file name without a folder: no path separator, none of the characters that
// other file systems (FAT on devices, Windows shares) refuse, no control characters, and not
// "." or "..". An empty or blank name is intermediate, so the user can clear the field and type anew.
class FilenameValidator : public QValidator {
    Q_OBJECT

public:
    explicit FilenameValidator(QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;
};

} // namespace Zelmar::Util
