// What the commands of vorlume-pack share: options, files, pass phrases and
// opening containers.
#pragma once

#include "foundation/Unit_CryptFile.h"
#include "packages/Unit_CryptedResource.h"
#include "platform/Streams.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using TArguments = std::vector<std::string>;

// "--name value" options and positional words.
struct TOptions {
    std::map<std::string, std::string> Values;
    std::vector<std::string> Positional;

    TOptions(const TArguments& args, const std::set<std::string>& known);
    std::string Get(const std::string& name) const;
    std::string Required(const std::string& name) const;
};

extern const std::set<std::string> kPassOptions;
std::set<std::string> With(std::set<std::string> options);

std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Reads a container file into memory; refuses a file without the header.
void LoadContainer(const std::string& path, TMemoryStream& stream);
// The container pass phrase: from a file (one line) or an environment variable.
std::string PassPhrase(const TOptions& options);
// The key tree of the container in stream (from its start); a pass phrase
// that does not open it is named as the likely cause.
std::unique_ptr<TDataFile> OpenDataFile(TStream& stream, const std::string& passPhrase, std::string& extra,
                                        const TKeySectionCheck& check = nullptr);
// The same with the signature checked before the key tree is built.
std::unique_ptr<TDataFile> OpenSignedContainer(TStream& stream, const TContainerKeys& keys, std::string& extra);
// A package: its key tree names files by directory and file name.
bool IsPackage(TDataFile& dataFile);
// Raises unless the container opens with the keys, its signature is valid and
// every file matches its checksum (and, for a package, every path is
// allowed). kind, when given, becomes "container" once it is found to be a
// resource container.
void VerifyContainer(TMemoryStream& stream, const TContainerKeys& keys, std::string* kind = nullptr);
// A refusal of the container file at path in the installer's words, the
// container named by its file name without extension: "package "samples"
// is signed by another key".
std::string RefusalText(const std::string& kind, const std::string& path, const std::string& failure);
// Writes through a temporary file beside path, renamed into place at the end,
// so that a failure leaves no half-written file.
void WriteAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);
