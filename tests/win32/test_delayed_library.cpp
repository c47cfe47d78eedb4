#include "platform/DelayedLibrary_win.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

// shfolder.dll is a library the suite does not load otherwise.
TEST(DelayedLibrary, LoadsOnTheFirstCallAndCallsThrough) {
    ASSERT_EQ(GetModuleHandleW(L"shfolder.dll"), nullptr);
    TDelayedLibrary library(L"shfolder.dll");
    const TDelayedFunction<decltype(::SHGetFolderPathW)> folderPath(library, "SHGetFolderPathW");
    EXPECT_EQ(GetModuleHandleW(L"shfolder.dll"), nullptr);

    wchar_t delayed[MAX_PATH] = {}, direct[MAX_PATH] = {};
    ASSERT_EQ(folderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, delayed), S_OK);
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, direct), S_OK);
    EXPECT_EQ(std::wstring(delayed), std::wstring(direct));
    EXPECT_EQ(GetModuleHandleW(L"shfolder.dll"), library.Module());

    // A held reference keeps the library loaded after its owner is gone.
    unique_hmodule held;
    {
        TDelayedLibrary owner(L"shfolder.dll");
        held = owner.Hold();
    }
    EXPECT_EQ(GetModuleHandleW(L"shfolder.dll"), held.get());
}

TEST(DelayedLibrary, MissingLibraryOrFunctionIsAClearError) {
    TDelayedLibrary missing(L"vorlume-no-such-library.dll");
    const TDelayedFunction<decltype(::GetTickCount)> tick(missing, "GetTickCount");
    try {
        tick();
        FAIL() << "a missing library was called";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("vorlume-no-such-library.dll cannot be loaded"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(missing.Hold(), Exception);

    TDelayedLibrary kernel(L"kernel32.dll");
    const TDelayedFunction<decltype(::GetTickCount)> absent(kernel, "VorlumeNoSuchFunction");
    try {
        absent();
        FAIL() << "a missing function was called";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("kernel32.dll has no function VorlumeNoSuchFunction"), std::string::npos)
            << e.what();
    }
}
