// Callback types shared by the units.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Progress of a long step: a percentage (0 to 100) and a message; an empty
// message only moves the progress bar. May be unassigned.
using TInstallProgressEvent = std::function<void(int32_t percent, const std::string& message)>;
