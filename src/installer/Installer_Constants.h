// The values that tell which product edition this installer installs, read
// once at start-up from the program's "CONSTANTS" resource.
#pragma once

#include "platform/Object.h"

#include <cstdint>
#include <string>

class TInstallerConstants : public TObject {
public:
    // The defaults, then the "CONSTANTS" resource.
    TInstallerConstants();
    // The defaults, then the named XML resource (for builds that carry more
    // than one set of constants, and for tests).
    explicit TInstallerConstants(const std::string& resourceName);

    // Reads the XML resource of that name into the fields. Every failure is
    // swallowed: fields read before it keep their new values, the rest their
    // previous ones.
    void LoadFromResource(const std::string& resourceName = "CONSTANTS");

    int32_t Category = 51;
    std::string InstallDir = "vorlume";
    int32_t TermsTextId = 3;
    int32_t FinalizationTextId = 4;
};

// The constants of this program, filled when the program starts.
extern TInstallerConstants InstallerConstants;
