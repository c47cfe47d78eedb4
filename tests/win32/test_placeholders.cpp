// The placeholder programs record how they were started.
#include "platform/Handles.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>

namespace {

// The Windows path of a built placeholder (the build folder is on drive Z:).
std::string PlaceholderPathUtf8(const std::string& program) {
    std::string path = "Z:" VORLUME_PLACEHOLDER_DIR "/" + program;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::wstring PlaceholderPath(const std::string& program) {
    std::string path = PlaceholderPathUtf8(program);
    return std::wstring(path.begin(), path.end());  // the build folder's path is ASCII
}

std::wstring RecordPath() {
    wchar_t folder[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder), S_OK);
    return std::wstring(folder) + L"\\vorlume\\launches.txt";
}

std::string ReadAll(const std::wstring& path) {
    unique_file file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    std::string data(GetFileSize(file.get(), nullptr), '\0');
    DWORD read = 0;
    ReadFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    data.resize(read);
    return data;
}

// Runs the program quietly with the command line and returns its exit code.
DWORD RunQuietly(const std::wstring& program, std::wstring commandLine) {
    SetEnvironmentVariableW(L"VORLUME_PLACEHOLDER_QUIET", L"1");
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &startup, &info);
    SetEnvironmentVariableW(L"VORLUME_PLACEHOLDER_QUIET", nullptr);
    if (!started) return GetLastError() | 0x80000000u;
    unique_handle process(info.hProcess), thread(info.hThread);
    if (WaitForSingleObject(process.get(), 30000) != WAIT_OBJECT_0) return 0xFFFFFFFFu;
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

}  // namespace

TEST(Placeholders, RecordTheCommandLineAsUtf8) {
    const std::wstring program = PlaceholderPath("vorlume.exe");
    const std::string before = ReadAll(RecordPath());
    // "Modelle für Ü" and a Euro sign, as a file type or protocol start passes them.
    const std::wstring arguments = L"\"C:\\Mein Ordner\\Modelle f\u00fcr \u00dc\\teil \u20ac.stl\" /uri:vorlume://a b";
    ASSERT_EQ(RunQuietly(program, L"\"" + program + L"\"  " + arguments), 0u);

    const std::string after = ReadAll(RecordPath());
    ASSERT_GT(after.size(), before.size());
    ASSERT_EQ(after.compare(0, before.size(), before), 0) << "earlier lines must stay";
    const std::string line = after.substr(before.size());
    EXPECT_EQ(line, "vorlume.exe\t" + PlaceholderPathUtf8("vorlume.exe") +
                        "\t\"C:\\Mein Ordner\\Modelle f\xC3\xBCr \xC3\x9C\\teil \xE2\x82\xAC.stl\""
                        " /uri:vorlume://a b\r\n");
}

TEST(Placeholders, AStartWithoutArgumentsRecordsAnEmptyArgumentList) {
    for (const std::string name : {"vorlume.exe"}) {
        const std::wstring program = PlaceholderPath(name);
        const std::string before = ReadAll(RecordPath());
        ASSERT_EQ(RunQuietly(program, program), 0u);  // unquoted program name, nothing after it
        EXPECT_EQ(ReadAll(RecordPath()).substr(before.size()),
                  name + "\t" + PlaceholderPathUtf8(name) + "\t\r\n");
    }
}
