// A directory's whole content for comparing before and after a run.
#pragma once

#include "TempDirectory.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// A file's bytes.
inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every path below the directory with its bytes ("<dir>" for a folder).
inline std::map<std::string, std::string> Tree(const std::string& dir) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string rel = TTempDirectory::Utf8(std::filesystem::relative(entry.path(), dir));
        tree[rel] = entry.is_directory() ? std::string("<dir>") : FileBytes(entry.path());
    }
    return tree;
}
