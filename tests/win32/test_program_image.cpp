// The built programs' image headers: every one may use the whole 32-bit
// address space that a 64-bit system gives it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

std::string WindowsPath(std::string hostPath) {
    std::replace(hostPath.begin(), hostPath.end(), '/', '\\');
    return "Z:" + hostPath;
}

// The Characteristics field of a PE file's header; 0 when it is no PE file.
uint16_t ImageCharacteristics(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 0x40) return 0;
    const auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    const size_t pe = u32(0x3c);
    if (pe + 24 > bytes.size() || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[pe + 22]) | static_cast<uint8_t>(bytes[pe + 23]) << 8);
}

std::string OwnPath() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

TEST(ProgramImage, EveryProgramIsLargeAddressAware) {
    const std::string programs[] = {
        OwnPath(),
        WindowsPath(VORLUME_SETUP_EXE),
        WindowsPath(VORLUME_PLACEHOLDER_DIR "/vorlume.exe"),
        WindowsPath(VORLUME_PROGRAMS_DIR "/vorlumeUninstaller.exe"),
        WindowsPath(VORLUME_PROGRAMS_DIR "/vorlumeUpdater.exe"),
    };
    for (const std::string& program : programs) {
        const uint16_t characteristics = ImageCharacteristics(program);
        ASSERT_NE(characteristics & IMAGE_FILE_EXECUTABLE_IMAGE, 0) << program;
        EXPECT_NE(characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0) << program;
    }
}

}  // namespace
