// A minimal XML document tree: named nodes with a text value and ordered
// children (attributes, when read, become children). Read from a stream
// through the XML scanner; written as one element per line, tab-indented,
// pure ASCII.
#pragma once

#include "platform/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TStream;

class TXMLNode : public TObject {
public:
    TXMLNode() = default;
    explicit TXMLNode(std::string name) : Name(std::move(name)) {}
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;
    ~TXMLNode() override;

    // The child at a 0-based index; raises Exception when out of range.
    virtual TXMLNode* GetChild(int32_t index);
    virtual int32_t ChildCount();

    // The last child named name (exact comparison); null when there is none,
    // or Exception "Value <name> not found" when mustExist.
    TXMLNode* FindChild(const std::string& name, bool mustExist);
    std::string GetValue(const std::string& name, const std::string& defaultValue);
    std::string GetValue(const std::string& name);
    // Decimal values; EConvertError when the text is no integer.
    int32_t GetInteger(const std::string& name);
    int32_t GetInteger(const std::string& name, int32_t defaultValue);

    TXMLNode* AddChild(const std::string& name);
    TXMLNode* GetOrAddChild(const std::string& name);
    // replace: set the value of the (last) child of that name, adding it when
    // absent; otherwise always append a new child (repeated elements).
    void SetString(const std::string& name, const std::string& value, bool replace);
    void SetInteger(const std::string& name, int32_t value);

    std::string Name;
    std::string Value;
    std::vector<std::unique_ptr<TXMLNode>> Children;
};

// A value as written: quote, ampersand and angle brackets as entity
// references, CR, LF and printable ASCII as they are, 128 and above as a
// numeric reference (per UTF-16 unit of the UTF-8 text when unicode, per byte
// otherwise), other control characters dropped.
std::string EscapeText(const std::string& text, bool unicode);

class TXMLFile : public TObject {
public:
    // Reads size bytes from the stream's position and builds the tree; a short
    // read ends the text. Malformed documents raise Exception("xml parse error").
    // With utf8Text, text outside references arrives in UTF-8 instead of
    // Windows-1252; together with unicode every value is UTF-8.
    TXMLFile(TStream& stream, int64_t size, bool readAttributes, bool unicode, bool utf8Text = false);
    // An empty document with a root named "root", for writing.
    explicit TXMLFile(bool unicode);
    TXMLFile(const TXMLFile&) = delete;
    TXMLFile& operator=(const TXMLFile&) = delete;
    ~TXMLFile() override;

    TXMLNode* Root() const { return FRoot.get(); }

    void SaveToStrings(std::vector<std::string>& lines, bool indent) const;
    // The lines, each followed by CR LF.
    void SaveToStream(TStream& stream, bool indent) const;
    // Creates or replaces the file (named in UTF-8) and writes the lines.
    void SaveToFile(const std::string& fileName, bool indent) const;

    bool ReadAttributes = false;
    bool Unicode = false;
    bool Utf8Text = false;

private:
    std::unique_ptr<TXMLNode> FRoot;
    // The element open while reading and its open ancestors; empty otherwise.
    TXMLNode* Current = nullptr;
    std::vector<TXMLNode*> NodeStack;

    void Read(const char* buffer);
    std::string CharRefText(char32_t number) const;
};
