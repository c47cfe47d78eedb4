// The placeholder programs record how they were started.
#include "TempDirectory.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The Windows path of a built placeholder (the build folder is on drive Z:).
std::string PlaceholderPath(const std::string& program) {
    std::string path = "Z:" VORLUME_PLACEHOLDER_DIR "/" + program;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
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

// A copy of the placeholder in a folder of the test's own: other programs of
// the suite append to the same launch record at the same time, and the
// copy's path marks the lines of this test.
class TPlaceholderCopy {
    TTempDirectory FDir;  // made before the path that lies in it

public:
    explicit TPlaceholderCopy(const std::string& program) : Path(FDir / program) {
        EXPECT_TRUE(CopyFileW(Wide(PlaceholderPath(program)).c_str(), Wide(Path).c_str(), TRUE)) << Path;
    }
    // The record's lines added since `before` (whole, with CR LF) that name the copy.
    std::vector<std::string> LinesSince(const std::string& before) const {
        const std::string after = ReadAll(RecordPath());
        EXPECT_EQ(after.compare(0, before.size(), before), 0) << "earlier lines must stay";
        std::vector<std::string> lines;
        for (size_t at = std::min(before.size(), after.size()); at < after.size();) {
            const size_t end = after.find("\r\n", at);
            const size_t next = end == std::string::npos ? after.size() : end + 2;
            const std::string line = after.substr(at, next - at);
            if (line.find("\t" + Path + "\t") != std::string::npos) lines.push_back(line);
            at = next;
        }
        return lines;
    }

    const std::string Path;
};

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
    const TPlaceholderCopy program("vorlume.exe");
    const std::string before = ReadAll(RecordPath());
    // "Modelle für Ü" and a Euro sign, as a file type or protocol start passes them.
    const std::wstring arguments = L"\"C:\\Mein Ordner\\Modelle f\u00fcr \u00dc\\teil \u20ac.stl\" /uri:vorlume://a b";
    ASSERT_EQ(RunQuietly(Wide(program.Path), L"\"" + Wide(program.Path) + L"\"  " + arguments), 0u);

    EXPECT_EQ(program.LinesSince(before),
              std::vector<std::string>{"vorlume.exe\t" + program.Path +
                                       "\t\"C:\\Mein Ordner\\Modelle f\xC3\xBCr \xC3\x9C\\teil \xE2\x82\xAC.stl\""
                                       " /uri:vorlume://a b\r\n"});
}

TEST(Placeholders, AStartWithoutArgumentsRecordsAnEmptyArgumentList) {
    const TPlaceholderCopy program("vorlume.exe");
    const std::string before = ReadAll(RecordPath());
    ASSERT_EQ(program.Path.find(' '), std::string::npos);
    ASSERT_EQ(RunQuietly(Wide(program.Path), Wide(program.Path)), 0u);  // unquoted program name, nothing after it
    EXPECT_EQ(program.LinesSince(before), std::vector<std::string>{"vorlume.exe\t" + program.Path + "\t\r\n"});
}
