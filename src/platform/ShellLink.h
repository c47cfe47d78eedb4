// Shell links (.lnk) through the shell's link object. Windows only; COM must
// be initialised on the calling thread.
#pragma once

#include <string>

// Writes a shell link to linkFile with the target, working directory and
// arguments; description, icon, hot key and show command stay at the shell's
// defaults. Raises Exception when the shell's link object or its interfaces
// cannot be obtained or any of its calls fails, the saving included.
void SaveShellLink(const std::string& linkFile, const std::string& target,
                   const std::string& workingDirectory, const std::string& arguments);
