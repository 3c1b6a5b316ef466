#pragma once

#include <QMetaType>

#include <string>

// One USB device: a connected one (ids only) or a known one from the device database (with the
// preset made for it and the name shown to the user). Ids are texts; those read from the bus are
// four upper-case hexadecimal digits.
struct Device {
    std::string vendorId;
    std::string productId;
    // May be empty: a database record without it is meant for every revision.
    std::string revisionId;
    std::string presetId;
    std::string displayName;

    friend bool operator==(const Device& a, const Device& b)
    {
        return a.vendorId == b.vendorId && a.productId == b.productId && a.revisionId == b.revisionId
            && a.presetId == b.presetId && a.displayName == b.displayName;
    }
};

Q_DECLARE_METATYPE(Device)
