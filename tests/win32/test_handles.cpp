/*
 * Checks that the handle holders close what they own exactly when ownership ends, also after
 * moves, and that a scope guard runs its function unless it was dismissed.
 */
#include "platform/Handles.h"

#include <gtest/gtest.h>

namespace {
bool IsOpen(HANDLE h) {
    DWORD flags = 0;
    // Fails for a closed handle. Windows may give the same value to a handle opened later, so ask
    // right after the closing.
    return GetHandleInformation(h, &flags) != 0;
}
}  // namespace

TEST(Handles, ClosesOnceAndMovesOwnership) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(raw);
    {
        unique_handle a(raw);
        unique_handle b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), raw);
        unique_handle c;
        c = std::move(b);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));
}

TEST(Handles, InvalidValueMarksAnEmptyFileHolder) {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so this holder has to treat
    // that value as empty.
    unique_file none(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(none);
    wchar_t dir[MAX_PATH], name[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"vh", 0, name);
    // The flag makes Windows delete the file with its last handle, so the missing file below
    // proves that reset() closed it.
    unique_file file(CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(file);
    file.reset();
    EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);
}

TEST(Handles, ScopeExitRunsUnlessDismissed) {
    int runs = 0;
    {
        TScopeExit guard([&] { ++runs; });
    }
    {
        TScopeExit guard([&] { ++runs; });
        guard.Dismiss();
    }
    EXPECT_EQ(runs, 1);
}
