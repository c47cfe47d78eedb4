// A file held open without sharing by another Windows process for the
// lifetime of this object (tests/win32/helpers/hold_file.cpp).
#pragma once

#include "platform/Handles.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

class THeldFile {
public:
    explicit THeldFile(const std::string& path) : FMarker(path + ".held") {
        std::string program = VORLUME_HOLD_FILE_PROGRAM;
        for (char& c : program)
            if (c == '/') c = '\\';
        std::wstring command = L"\"Z:" + Wide(program) + L"\" \"" + Wide(path) + L"\" \"" + Wide(FMarker) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            ADD_FAILURE() << "cannot start the file holder";
            return;
        }
        CloseHandle(info.hThread);
        FProcess = info.hProcess;
        for (int i = 0; i < 400 && GetFileAttributesW(Wide(FMarker).c_str()) == INVALID_FILE_ATTRIBUTES; ++i) {
            if (WaitForSingleObject(FProcess, 25) == WAIT_OBJECT_0) break;
        }
        EXPECT_NE(GetFileAttributesW(Wide(FMarker).c_str()), INVALID_FILE_ATTRIBUTES) << "the file is not held: " << path;
    }
    ~THeldFile() { Release(); }
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;

    // Lets the other process close the file and end.
    void Release() {
        if (!FProcess) return;
        DeleteFileW(Wide(FMarker).c_str());
        WaitForSingleObject(FProcess, 10000);
        CloseHandle(FProcess);
        FProcess = nullptr;
    }

private:
    std::string FMarker;
    HANDLE FProcess = nullptr;
};
