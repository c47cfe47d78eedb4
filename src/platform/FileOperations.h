// Removing, copying and replacing files and folders by UTF-8 name, for the
// programs that change an installation after the wizard. Windows only.
#pragma once

#include <string>
#include <vector>

bool FileExists(const std::string& path);

// Removes the file; a missing file is no failure. Raises Exception naming the
// file and the system's reason when it stays (in use, no rights).
void RemoveFile(const std::string& path);

// Removes the folder when it exists and is empty; true when it was removed.
bool RemoveEmptyDirectory(const std::string& path);

// Removes the folder with everything in it, as far as it can; never raises.
void RemoveDirectoryTree(const std::string& path);

// True when the folder exists and holds nothing.
bool DirectoryIsEmpty(const std::string& path);

// Copies source over target (created or replaced); raises with the reason.
void CopyFileTo(const std::string& source, const std::string& target);

// Moves source to target, replacing an existing target; raises with the
// reason, leaving both as they were (a running program's file cannot be
// replaced).
void MoveFileOver(const std::string& source, const std::string& target);

// True when no other program holds the file open in a way that keeps it
// from being replaced; a missing file is free.
bool FileIsFree(const std::string& path);

// The user's temporary folder with a trailing delimiter.
std::string TempFolder();

// The system's text for the last error of the calling thread.
std::string LastErrorText();
