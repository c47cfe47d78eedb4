// The registry class: one current key below a chosen root, string, integer,
// Boolean and binary values. Strings pass through the ANSI interface byte for
// byte. Windows only: the host build has no registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class TRootKey { CurrentUser, LocalMachine };
enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdBinary, rdInteger };

// Access rights of the system (KEY_ALL_ACCESS, KEY_READ).
constexpr uint32_t regKeyAllAccess = 0xF003F;
constexpr uint32_t regKeyRead = 0x20019;

// Told before the registry class creates a key or writes a value, so that
// the change can be undone later. Paths are full paths below the root,
// without a leading delimiter.
class TRegistryObserver {
public:
    virtual ~TRegistryObserver() = default;
    virtual void BeforeCreateKey(TRootKey root, const std::string& path) = 0;
    virtual void BeforeWriteValue(TRootKey root, const std::string& keyPath, const std::string& name) = 0;
};

class TRegistry {
public:
    TRegistry();
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Rights used when a key is opened or created by OpenKey.
    uint32_t Access = regKeyAllAccess;
    // Not owned; told of every key creation and value write when set.
    TRegistryObserver* Observer = nullptr;

    TRootKey RootKey() const { return FRootKey; }
    // Closes the current key; later absolute paths start at the new root.
    void SetRootKey(TRootKey root);

    // A path with a leading "\" starts at the root key; another starts at the
    // current key when one is open, else at the root. On success the key
    // becomes the current key; on failure the current key stays.
    bool OpenKey(const std::string& path, bool canCreate);
    bool OpenKeyReadOnly(const std::string& path);
    void CloseKey();
    bool HasCurrentKey() const;
    // Full path of the current key below the root, without a leading "\".
    const std::string& CurrentPath() const { return FCurrentPath; }

    // Value operations on the current key; "" names the default value.
    bool ValueExists(const std::string& name);
    TRegDataType GetDataType(const std::string& name);
    // String or expandable string without its terminating zero; "" for a
    // missing or empty value. ERegistryException for another type.
    std::string ReadString(const std::string& name);
    int32_t ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name) { return ReadInteger(name) != 0; }
    // Copies a binary value; ERegistryException for another type or for a
    // value longer than bufferSize. Returns the bytes copied.
    int32_t ReadBinaryData(const std::string& name, void* buffer, int32_t bufferSize);

    // A string value read through the UTF-16 interface; "" when missing.
    // ERegistryException for another type.
    std::string ReadUnicodeString(const std::string& name);
    // Removes a value of the current key; false when it was not there or
    // cannot be removed.
    bool DeleteValue(const std::string& name);
    // The names of the current key's values.
    std::vector<std::string> GetValueNames();
    // True when the current key has neither values nor subkeys.
    bool KeyIsEmpty();
    // Removes the key below the root (absolute path, leading "\" optional)
    // with everything below it; false when it was not there or stays.
    bool DeleteKey(const std::string& path);

    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

protected:
    // Tells the observer of a write into the current key.
    void NotifyWrite(const std::string& name);
    // REG_SZ through the UTF-16 interface; false when the system refuses.
    bool SetUnicodeStringValue(const std::string& name, const std::string& text);

private:
    struct TKeys;
    bool Open(const std::string& path, bool canCreate, uint32_t access);

    TRootKey FRootKey = TRootKey::CurrentUser;
    std::unique_ptr<TKeys> FKeys;
    std::string FCurrentPath;
};

// A value exactly as stored (type and bytes), for putting it back later.
struct TRegistryValueImage {
    bool Exists = false;
    uint32_t Type = 0;
    std::string Data;
};

bool RegistryKeyExists(TRootKey root, const std::string& path);
// The value's image; Exists is false when the key or the value is missing.
TRegistryValueImage ReadRegistryValueImage(TRootKey root, const std::string& keyPath, const std::string& name);
// Puts the image back: writes it, or deletes the value when it did not exist.
// False when the system refuses.
bool RestoreRegistryValueImage(TRootKey root, const std::string& keyPath, const std::string& name,
                               const TRegistryValueImage& image);
// Deletes a key that has neither subkeys nor values; false otherwise.
bool DeleteEmptyRegistryKey(TRootKey root, const std::string& path);
