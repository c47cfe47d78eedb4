// Text at the Win32 boundary: UTF-8 to UTF-16 and back, and the system's
// messages for error codes.
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <wininet.h>

TEST(WideText, RoundTripsEveryPlaneThroughTheWideInterfaces) {
    // ASCII, two- and three-byte sequences and a character outside the BMP.
    const std::string text = "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::wstring wide = Wide(text);
    EXPECT_EQ(wide, (std::wstring{L'a', 0x00FC, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(Narrow(wide), text);
    EXPECT_EQ(Narrow(wide.c_str()), text);
    EXPECT_EQ(Narrow(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(Wide(""), L"");
}

TEST(WideText, SystemMessageIsTrimmedAndLooksInTheModuleFirst) {
    const std::string notFound = SystemMessage(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(notFound.empty());
    EXPECT_NE(notFound.back(), '\n');
    EXPECT_NE(notFound.back(), ' ');
    // A WinINet code has no system text of its own, only the module's.
    HMODULE wininet = LoadLibraryW(L"wininet.dll");
    ASSERT_TRUE(wininet);
    EXPECT_EQ(SystemMessage(ERROR_INTERNET_NAME_NOT_RESOLVED), "");
    EXPECT_NE(SystemMessage(ERROR_INTERNET_NAME_NOT_RESOLVED, wininet), "");
    EXPECT_EQ(SystemMessage(0x2FFFFFFF), "");
    FreeLibrary(wininet);
}
