// What only Windows shows of the file stream: its sharing modes and names
// outside ASCII, checked through the system's own directory listing.
#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "foundation/Unit_UniCode.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

// Each row names the mode of a stream that stays open, the mode of a second stream on the same
// file and whether that second open succeeds. The parameterised test plays the rows through, and
// the suite below it supplies them. A separate test creates a folder and a file with names outside
// ASCII and asks Windows itself for the stored name.
struct TSharingCase {
    uint16_t First, Second;
    bool SecondOpens;
};

class UniCodeFileSharing : public ::testing::TestWithParam<TSharingCase> {};

TEST_P(UniCodeFileSharing, SecondOpenFollowsTheSharingOfBoth) {
    TTempDirectory dir;
    const std::string name = dir / "install.dat";
    // The temporary stream is closed at the end of the statement, so the file exists but nothing
    // holds it when the first mode is tried.
    TUniCodeFileStream(name, fmCreate).WriteBuffer("x", 1);
    TUniCodeFileStream first(name, GetParam().First);
    if (GetParam().SecondOpens)
        EXPECT_NO_THROW(TUniCodeFileStream(name, GetParam().Second));
    else
        EXPECT_THROW(TUniCodeFileStream(name, GetParam().Second), EFOpenError);
}

// Both sides must agree: the access of the second has to be shared by the first, and the access of
// the first by the second. In the last row the first stream shares everything, but it has write
// access, which the second denies. The first row shows that a mode without a sharing flag is
// exclusive.
INSTANTIATE_TEST_SUITE_P(Modes, UniCodeFileSharing, ::testing::Values(
    TSharingCase{fmOpenRead, fmOpenRead | fmShareDenyNone, false},
    TSharingCase{fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
    TSharingCase{fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
    TSharingCase{fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
    TSharingCase{fmOpenRead | fmShareDenyRead, fmOpenWrite | fmShareDenyNone, true},
    TSharingCase{fmOpenRead | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false},
    TSharingCase{fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
    TSharingCase{fmOpenReadWrite | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, false}));

TEST(UniCodeFileNames, NamesOutsideAsciiAreCreatedExactly) {
    TTempDirectory dir;
    const std::string folder = dir / "Benutzer Zo\xC3\xAB";  // "Zoë"
    // The literal is split before "e-" because "e" is a hexadecimal digit and would otherwise be
    // read as part of the \x9F escape.
    const std::string file = "Gr\xC3\xBC\xC3\x9F" "e-\xE6\x95\xB0\xE6\x8D\xAE-\xF0\x9F\x99\x82.dat";
    ASSERT_TRUE(CreateDirUTF8(folder));
    TUniCodeFileStream(folder + "\\" + file, fmCreate).WriteBuffer("abc", 3);

    WIN32_FIND_DATAW found;
    // The search uses a pattern, so the name comes from the directory and not from the request.
    // Reopening by the same string would succeed even if the name were stored in a wrong encoding.
    HANDLE search = FindFirstFileW(Wide(folder + "\\*.dat").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(Narrow(found.cFileName), file);

    TUniCodeFileStream back(folder + "\\" + file, fmOpenRead);
    EXPECT_EQ(back.GetSize(), 3);
}
