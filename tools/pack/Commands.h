// The commands of vorlume-pack. Each takes its arguments after the command
// word and returns the process exit code; failures raise Exception.
#pragma once

#include <string>
#include <vector>

using TArguments = std::vector<std::string>;

int KeygenCommand(const TArguments& args);
int PubkeyCommand(const TArguments& args);
int ResourceCommand(const TArguments& args);
int PackageCommand(const TArguments& args);
int InspectCommand(const TArguments& args);
int VerifyCommand(const TArguments& args);
int ExtractCommand(const TArguments& args);
int CheckReleaseCommand(const TArguments& args);
