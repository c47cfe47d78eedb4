// The trailing path delimiter, added and taken away, with the platform's own
// delimiter ("\" on Windows, which also takes "/").
#include "platform/Files.h"

#include <gtest/gtest.h>

namespace {
// The case with "\" written as the platform's delimiter.
std::string P(std::string path) {
    for (char& c : path)
        if (c == '\\') c = PathDelimiter;
    return path;
}
}  // namespace

TEST(Paths, TrailingDelimiterAddedOnceAndTakenAwayDownToTheRoot) {
    const struct {
        const char* Path;
        const char* Included;
        const char* Folder;  // an empty folder stays empty
        const char* Excluded;
    } cases[] = {
        {"C:\\dir", "C:\\dir\\", "C:\\dir\\", "C:\\dir"},
        {"C:\\dir\\", "C:\\dir\\", "C:\\dir\\", "C:\\dir"},
        {"C:\\dir\\\\", "C:\\dir\\\\", "C:\\dir\\\\", "C:\\dir"},
        {"\\", "\\", "\\", "\\"},
        {"", "\\", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(IncludeTrailingPathDelimiter(P(c.Path)), P(c.Included));
        EXPECT_EQ(FolderWithDelimiter(P(c.Path)), P(c.Folder));
        EXPECT_EQ(ExcludeTrailingPathDelimiter(P(c.Path)), P(c.Excluded));
    }
#ifdef _WIN32
    EXPECT_EQ(IncludeTrailingPathDelimiter("D:/Tools/"), "D:/Tools/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("D:/Tools/\\"), "D:/Tools");
#endif
}
