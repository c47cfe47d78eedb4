// The program's own file, its arguments and its self-deleting temporary copy.
#include "platform/ProgramCopy.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Text.h"
#include "platform/WideText.h"

#include <shellapi.h>

#include <cstdlib>

namespace {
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
    std::string commandLine = QuotedArgument(copy);
    for (const std::string& argument : arguments) commandLine += " " + QuotedArgument(argument);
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

bool RunFromTemporaryCopy(const std::string& markerFile, std::string& directory) {
    const std::vector<std::string> arguments = ProgramArguments();
    directory.clear();
    DWORD waitFor = 0;
    for (size_t i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "/dir") directory = arguments[i + 1];
        if (arguments[i] == "/wait") waitFor = std::strtoul(arguments[i + 1].c_str(), nullptr, 10);
    }
    if (!directory.empty()) {
        // The original must have ended before its file can be changed.
        if (waitFor != 0) WaitForProcessEnd(waitFor, 30000);
        directory = IncludeTrailingPathDelimiter(directory);
        return true;
    }
    const std::string self = ProgramFileName();
    directory = self.substr(0, self.find_last_of('\\') + 1);
    if (!FileExists(directory + markerFile)) return true;
    try {
        StartTemporaryCopy({"/dir", directory, "/wait", std::to_string(GetCurrentProcessId())});
        return false;
    } catch (const std::exception&) {
        // Runs in place: all but its own file can be changed.
        return true;
    }
}

bool FirstInstance(const std::string& name) {
    // Kept until the process ends, when the system releases it.
    static unique_handle held;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, Wide("Local\\" + name).c_str());
    if (!mutex) return true;  // without the lock the program still runs
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    held.reset(mutex);
    return true;
}

bool WaitForProcessEnd(uint32_t processId, uint32_t timeoutMs) {
    unique_handle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (!process) return true;
    return WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
}
