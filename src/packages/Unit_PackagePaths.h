// The rules for the places of package files below the installation
// directory: nothing outside it, nothing Windows would turn into a device or
// quietly rename, and no two files that Windows would take for one.
#pragma once

#include <string>
#include <vector>

// False for an entry path that could leave the installation directory: an
// absolute path, a drive, UNC or stream prefix (any colon), or a parent segment.
bool IsPackagePathContained(const std::string& part);

// Why a file with this directory (may be empty or end with a delimiter) and
// file name cannot be written as it is named; empty when it can. Refused: a
// place outside the target, an empty name, a segment that is a device name
// (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, CONIN$, CONOUT$, with or without
// an extension, in any case), that ends with a dot or blank, or that holds a
// control character or a character Windows does not allow in names.
std::string PackagePathProblem(const std::string& directory, const std::string& fileName);

// The path of an entry below the installation directory, in the package's
// own form: one backslash between the directory and the file name (an entry
// may end its directory with a backslash or a slash on every host).
std::string PackageRelativePath(const std::string& directory, const std::string& fileName);

// The relative path as Windows identifies the file: delimiters as "\",
// repeated delimiters as one, letters upper-cased.
std::string PackagePathIdentity(const std::string& relativePath);

// Raises Exception "invalid file path: " + path + the cause when two of the
// relative paths name the same file, or one names a file that another needs
// as a directory.
void CheckPackagePathsDistinct(const std::vector<std::string>& relativePaths);
