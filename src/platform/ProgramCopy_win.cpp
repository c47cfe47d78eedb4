// The program's own file, its arguments and its self-deleting temporary copy.
#include "platform/ProgramCopy.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

#include <shellapi.h>

namespace {
// One argument as CommandLineToArgvW reads it back.
std::string Quoted(const std::string& argument) {
    std::string result = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        result.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, '\\');
    return result + "\"";
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string ProgramFileName() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return Narrow(path);
}

std::vector<std::string> ProgramArguments() {
    int count = 0;
    const unique_hlocal_ptr<wchar_t*> list(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> result;
    for (int i = 1; list && i < count; ++i) result.push_back(Narrow(list.get()[i]));
    return result;
}

uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

void StartTemporaryCopy(const std::vector<std::string>& arguments) {
    const std::string self = ProgramFileName();
    std::string name = BaseName(self);
    const size_t dot = name.rfind('.');
    name = name.substr(0, dot) + "-" + std::to_string(GetCurrentProcessId()) + (dot == std::string::npos ? "" : name.substr(dot));
    const std::string copy = TempFolder() + name;
    CopyFileTo(self, copy);

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    unique_file deleteOnClose(CreateFileW(Wide(copy).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                                          OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!deleteOnClose) {
        const std::string reason = LastErrorText();
        RemoveFile(copy);
        throw Exception("The temporary copy \"" + copy + "\" cannot be prepared: " + reason);
    }
    std::string commandLine = Quoted(copy);
    for (const std::string& argument : arguments) commandLine += " " + Quoted(argument);
    std::wstring line = Wide(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(Wide(copy).c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &info)) {
        const std::string reason = LastErrorText();
        deleteOnClose.reset();  // removes the copy
        throw Exception("The temporary copy \"" + copy + "\" cannot be started: " + reason);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool WaitForProcessEnd(uint32_t processId, uint32_t timeoutMs) {
    unique_handle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (!process) return true;
    return WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
}
