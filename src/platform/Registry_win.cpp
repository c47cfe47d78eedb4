// The registry class over the ANSI registry interface of Win32; the one
// UTF-16 write for the derived class.
#include "platform/Registry.h"

#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

#include <algorithm>
#include <vector>

static_assert(regKeyAllAccess == KEY_ALL_ACCESS && regKeyRead == KEY_READ);

struct TRegistry::TKeys {
    unique_hkey Current;
};

namespace {
HKEY RootHandle(TRootKey root) {
    return root == TRootKey::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

[[noreturn]] void Raise(const char* what, const std::string& name) {
    throw ERegistryException(std::string(what) + " \"" + name + "\"");
}

TRegDataType TypeOf(DWORD type) {
    switch (type) {
        case REG_SZ: return TRegDataType::rdString;
        case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
        case REG_BINARY: return TRegDataType::rdBinary;
        case REG_DWORD: return TRegDataType::rdInteger;
        default: return TRegDataType::rdUnknown;
    }
}

struct TValueInfo {
    bool Exists = false;
    DWORD Type = REG_NONE;
    DWORD Size = 0;
};

TValueInfo QueryInfo(HKEY key, const std::string& name) {
    TValueInfo info;
    info.Exists = key && RegQueryValueExA(key, name.c_str(), nullptr, &info.Type, nullptr,
                                          &info.Size) == ERROR_SUCCESS;
    return info;
}

// Reads up to size bytes into buffer and returns the count, else raises.
DWORD QueryData(HKEY key, const std::string& name, void* buffer, DWORD size) {
    DWORD type = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        Raise("Failed to get data for value", name);
    return size;
}
}  // namespace

TRegistry::TRegistry() : FKeys(std::make_unique<TKeys>()) {}
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(TRootKey root) {
    CloseKey();
    FRootKey = root;
}

bool TRegistry::Open(const std::string& path, bool canCreate, uint32_t access) {
    const bool absolute = !path.empty() && path[0] == '\\';
    std::string relative = absolute ? path.substr(1) : path;
    while (!relative.empty() && relative.back() == '\\') relative.pop_back();
    const bool fromCurrent = !absolute && FKeys->Current;
    const HKEY base = fromCurrent ? FKeys->Current.get() : RootHandle(FRootKey);
    std::string full = fromCurrent && !FCurrentPath.empty() ? FCurrentPath + "\\" + relative : relative;
    if (fromCurrent && relative.empty()) full = FCurrentPath;
    if (canCreate && Observer && !RegistryKeyExists(FRootKey, full)) Observer->BeforeCreateKey(FRootKey, full);
    HKEY opened = nullptr;
    const LONG result = canCreate
        ? RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened, nullptr)
        : RegOpenKeyExA(base, relative.c_str(), 0, access, &opened);
    if (result != ERROR_SUCCESS) return false;
    FKeys->Current.reset(opened);
    FCurrentPath = full;
    return true;
}

void TRegistry::NotifyWrite(const std::string& name) {
    if (Observer && FKeys->Current) Observer->BeforeWriteValue(FRootKey, FCurrentPath, name);
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) { return Open(path, canCreate, Access); }
bool TRegistry::OpenKeyReadOnly(const std::string& path) { return Open(path, false, KEY_READ); }
void TRegistry::CloseKey() {
    FKeys->Current.reset();
    FCurrentPath.clear();
}
bool TRegistry::HasCurrentKey() const { return static_cast<bool>(FKeys->Current); }

bool TRegistry::ValueExists(const std::string& name) { return QueryInfo(FKeys->Current.get(), name).Exists; }

TRegDataType TRegistry::GetDataType(const std::string& name) {
    const TValueInfo info = QueryInfo(FKeys->Current.get(), name);
    return info.Exists ? TypeOf(info.Type) : TRegDataType::rdUnknown;
}

std::string TRegistry::ReadString(const std::string& name) {
    const TValueInfo info = QueryInfo(FKeys->Current.get(), name);
    if (!info.Exists || info.Size == 0) return "";
    if (info.Type != REG_SZ && info.Type != REG_EXPAND_SZ) Raise("Invalid registry data type:", name);
    std::string text(info.Size, '\0');
    text.resize(QueryData(FKeys->Current.get(), name, text.data(), info.Size));
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

int32_t TRegistry::ReadInteger(const std::string& name) {
    const TValueInfo info = QueryInfo(FKeys->Current.get(), name);
    if (!info.Exists) Raise("Failed to get data for value", name);
    if (info.Type != REG_DWORD) Raise("Invalid registry data type:", name);
    int32_t value = 0;
    QueryData(FKeys->Current.get(), name, &value, sizeof value);
    return value;
}

int32_t TRegistry::ReadBinaryData(const std::string& name, void* buffer, int32_t bufferSize) {
    const TValueInfo info = QueryInfo(FKeys->Current.get(), name);
    if (!info.Exists) Raise("Failed to get data for value", name);
    if (info.Type != REG_BINARY) Raise("Invalid registry data type:", name);
    if (bufferSize < 0 || info.Size > static_cast<DWORD>(bufferSize)) Raise("Failed to get data for value", name);
    return static_cast<int32_t>(QueryData(FKeys->Current.get(), name, buffer, info.Size));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    NotifyWrite(name);
    if (RegSetValueExA(FKeys->Current.get(), name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        Raise("Failed to set data for value", name);
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    NotifyWrite(name);
    if (RegSetValueExA(FKeys->Current.get(), name.c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&value), sizeof value) != ERROR_SUCCESS)
        Raise("Failed to set data for value", name);
}

bool TRegistry::SetUnicodeStringValue(const std::string& name, const std::string& text) {
    NotifyWrite(name);
    const std::wstring data = Wide(text);  // c_str() adds the zero unit
    return RegSetValueExW(FKeys->Current.get(), Wide(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(sizeof(wchar_t) * (data.size() + 1))) == ERROR_SUCCESS;
}

std::string TRegistry::ReadUnicodeString(const std::string& name) {
    HKEY key = FKeys->Current.get();
    const std::wstring wideName = Wide(name);
    DWORD type = 0, size = 0;
    if (!key || RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "";
    if (type != REG_SZ && type != REG_EXPAND_SZ) Raise("Invalid registry data type:", name);
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        Raise("Failed to get data for value", name);
    size_t length = std::min<size_t>(size / sizeof(wchar_t), data.size());
    while (length > 0 && data[length - 1] == L'\0') --length;
    return Narrow(std::wstring(data.data(), length));
}

bool TRegistry::DeleteValue(const std::string& name) {
    return FKeys->Current && RegDeleteValueA(FKeys->Current.get(), name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::KeyIsEmpty() {
    DWORD subKeys = 0, values = 0;
    if (!FKeys->Current || RegQueryInfoKeyA(FKeys->Current.get(), nullptr, nullptr, nullptr, &subKeys, nullptr,
                                            nullptr, &values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    return subKeys == 0 && values == 0;
}

bool TRegistry::DeleteKey(const std::string& path) {
    const std::string relative = !path.empty() && path[0] == '\\' ? path.substr(1) : path;
    if (relative.empty()) return false;
    // With a subkey name the key itself goes as well.
    return RegDeleteTreeA(RootHandle(FRootKey), relative.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> TRegistry::GetValueNames() {
    std::vector<std::string> names;
    HKEY key = FKeys->Current.get();
    for (DWORD index = 0; key; ++index) {
        char name[16384];
        DWORD length = sizeof name;
        if (RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

namespace {
unique_hkey OpenForImage(TRootKey root, const std::string& path, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(RootHandle(root), Wide(path).c_str(), 0, access, &key) != ERROR_SUCCESS)
        return unique_hkey();
    return unique_hkey(key);
}
}  // namespace

bool RegistryKeyExists(TRootKey root, const std::string& path) {
    return static_cast<bool>(OpenForImage(root, path, KEY_READ));
}

TRegistryValueImage ReadRegistryValueImage(TRootKey root, const std::string& keyPath, const std::string& name) {
    TRegistryValueImage image;
    const unique_hkey key = OpenForImage(root, keyPath, KEY_READ);
    if (!key) return image;
    const std::wstring name16 = Wide(name);
    const LPCWSTR valueName = name16.c_str();
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return image;
    std::string data(size, '\0');
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        throw ERegistryException("Failed to get data for value \"" + name + "\"");
    data.resize(size);
    image.Exists = true;
    image.Type = type;
    image.Data = std::move(data);
    return image;
}

bool RestoreRegistryValueImage(TRootKey root, const std::string& keyPath, const std::string& name,
                               const TRegistryValueImage& image) {
    const unique_hkey key = OpenForImage(root, keyPath, KEY_SET_VALUE | KEY_QUERY_VALUE);
    if (!key) return !image.Exists;  // a key that is gone holds no value
    const std::wstring name16 = Wide(name);
    const LPCWSTR valueName = name16.c_str();
    if (!image.Exists) {
        const LONG result = RegDeleteValueW(key.get(), valueName);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    return RegSetValueExW(key.get(), valueName, 0, image.Type, reinterpret_cast<const BYTE*>(image.Data.data()),
                          static_cast<DWORD>(image.Data.size())) == ERROR_SUCCESS;
}

bool DeleteEmptyRegistryKey(TRootKey root, const std::string& path) {
    {
        const unique_hkey key = OpenForImage(root, path, KEY_READ);
        if (!key) return false;
        DWORD subkeys = 0, values = 0;
        if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            subkeys != 0 || values != 0)
            return false;
    }
    return RegDeleteKeyW(RootHandle(root), Wide(path).c_str()) == ERROR_SUCCESS;
}
