#include "foundation/Unit_XmlNode.h"

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "platform/XmlScanner.h"
#include "foundation/Unit_UniCode.h"

#include <algorithm>

// --- TXMLNode ---

TXMLNode::~TXMLNode() {
    // Frees the subtree with an explicit stack, so that deep documents cannot
    // exhaust the call stack.
    std::vector<std::unique_ptr<TXMLNode>> pending = std::move(Children);
    Children.clear();
    while (!pending.empty()) {
        std::unique_ptr<TXMLNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->Children) pending.push_back(std::move(child));
        node->Children.clear();
    }
}

TXMLNode* TXMLNode::GetChild(int32_t index) {
    if (index < 0 || index >= ChildCount())
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return Children[static_cast<size_t>(index)].get();
}

int32_t TXMLNode::ChildCount() { return static_cast<int32_t>(Children.size()); }

TXMLNode* TXMLNode::FindChild(const std::string& name, bool mustExist) {
    for (auto it = Children.rbegin(); it != Children.rend(); ++it)
        if ((*it)->Name == name) return it->get();
    if (mustExist) throw Exception("Value " + name + " not found");
    return nullptr;
}

std::string TXMLNode::GetValue(const std::string& name, const std::string& defaultValue) {
    const TXMLNode* child = FindChild(name, false);
    return child != nullptr ? child->Value : defaultValue;
}

std::string TXMLNode::GetValue(const std::string& name) { return FindChild(name, true)->Value; }

int32_t TXMLNode::GetInteger(const std::string& name) { return StrToInt(GetValue(name)); }

int32_t TXMLNode::GetInteger(const std::string& name, int32_t defaultValue) {
    return StrToInt(GetValue(name, IntToStr(defaultValue)));
}

TXMLNode* TXMLNode::AddChild(const std::string& name) {
    Children.push_back(std::make_unique<TXMLNode>(name));
    return Children.back().get();
}

TXMLNode* TXMLNode::GetOrAddChild(const std::string& name) {
    TXMLNode* child = FindChild(name, false);
    return child != nullptr ? child : AddChild(name);
}

void TXMLNode::SetString(const std::string& name, const std::string& value, bool replace) {
    (replace ? GetOrAddChild(name) : AddChild(name))->Value = value;
}

void TXMLNode::SetInteger(const std::string& name, int32_t value) {
    GetOrAddChild(name)->Value = IntToStr(value);
}

// --- writing ---

std::string EscapeText(const std::string& text, bool unicode) {
    std::string out;
    out.reserve(text.size());
    auto put = [&out](uint32_t unit) {
        switch (unit) {
            case '"': out += "&quot;"; return;
            case '&': out += "&amp;"; return;
            case '<': out += "&lt;"; return;
            case '>': out += "&gt;"; return;
            case '\r': case '\n': out.push_back(static_cast<char>(unit)); return;
            default: break;
        }
        if (unit >= 128) out += "&#" + IntToStr(unit) + ";";
        else if (unit >= 32) out.push_back(static_cast<char>(unit));
    };
    if (unicode) {
        for (char16_t unit : Utf8ToUtf16(text)) put(unit);
    } else {
        for (unsigned char byte : text) put(byte);
    }
    return out;
}

void TXMLFile::SaveToStrings(std::vector<std::string>& lines, bool indent) const {
    // A depth-first walk with an explicit stack of open elements.
    struct TFrame {
        const TXMLNode* Node;
        size_t Next;
    };
    std::vector<TFrame> open;
    auto prefix = [&] { return indent ? std::string(open.size(), '\t') : std::string(); };
    auto start = [&](const TXMLNode* node) {
        if (node->Children.empty()) {
            lines.push_back(prefix() + "<" + node->Name + ">" + EscapeText(node->Value, Unicode) +
                            "</" + node->Name + ">");
        } else {
            lines.push_back(prefix() + "<" + node->Name + ">");
            open.push_back({node, 0});
        }
    };
    start(FRoot.get());
    while (!open.empty()) {
        TFrame& frame = open.back();
        if (frame.Next < frame.Node->Children.size()) {
            const TXMLNode* child = frame.Node->Children[frame.Next++].get();
            start(child);
        } else {
            const std::string& name = frame.Node->Name;
            open.pop_back();
            lines.push_back(prefix() + "</" + name + ">");
        }
    }
}

void TXMLFile::SaveToStream(TStream& stream, bool indent) const {
    std::vector<std::string> lines;
    SaveToStrings(lines, indent);
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    constexpr size_t kPiece = size_t{1} << 20;
    for (size_t done = 0; done < text.size(); done += kPiece) {
        const size_t count = std::min(kPiece, text.size() - done);
        stream.WriteBuffer(text.data() + done, static_cast<int32_t>(count));
    }
}

void TXMLFile::SaveToFile(const std::string& fileName, bool indent) const {
    TUniCodeFileStream file(fileName, fmCreate);
    SaveToStream(file, indent);
}

// --- reading ---

TXMLFile::TXMLFile(bool unicode) : Unicode(unicode), FRoot(std::make_unique<TXMLNode>("root")) {}

TXMLFile::~TXMLFile() = default;

TXMLFile::TXMLFile(TStream& stream, int64_t size, bool readAttributes, bool unicode, bool utf8Text)
    : ReadAttributes(readAttributes), Unicode(unicode), Utf8Text(utf8Text) {
    // Zero-filled first: a short read leaves zeros, which end the text.
    std::vector<char> buffer(static_cast<size_t>(std::max<int64_t>(size, 0)) + 1, 0);
    size_t done = 0;
    while (done + 1 < buffer.size()) {
        const size_t want = std::min<size_t>(buffer.size() - 1 - done, size_t{1} << 20);
        const int32_t got = stream.Read(buffer.data() + done, static_cast<int32_t>(want));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    Read(buffer.data());
    if (!FRoot) FRoot = std::make_unique<TXMLNode>("root");
}

void TXMLFile::Read(const char* buffer) {
    auto makeNode = [this](const std::string& name, const TXmlAttributes& attributes) {
        auto node = std::make_unique<TXMLNode>(name);
        if (ReadAttributes)
            for (const TXmlAttribute& attribute : attributes)
                node->SetString(attribute.Name, attribute.Value, true);
        return node;
    };
    TXmlScanner scanner;
    scanner.DeliverUtf8 = Utf8Text;
    scanner.OnStartTag = [&](const std::string& name, const TXmlAttributes& attributes) {
        auto node = makeNode(name, attributes);
        TXMLNode* opened = node.get();
        if (Current != nullptr) {
            NodeStack.push_back(Current);
            Current->Children.push_back(std::move(node));
        } else {
            FRoot = std::move(node);  // a later top-level element replaces the root
        }
        Current = opened;
    };
    scanner.OnEmptyTag = [&](const std::string& name, const TXmlAttributes& attributes) {
        auto node = makeNode(name, attributes);
        if (Current != nullptr) Current->Children.push_back(std::move(node));
        else if (FRoot) throw Exception("xml parse error");
        else FRoot = std::move(node);
    };
    scanner.OnEndTag = [&](const std::string& name) {
        if (Current == nullptr || Current->Name != name) throw Exception("xml parse error");
        if (NodeStack.empty()) {
            Current = nullptr;
        } else {
            Current = NodeStack.back();
            NodeStack.pop_back();
        }
    };
    scanner.OnText = [&](const std::string& text) {
        if (Current == nullptr) throw Exception("xml parse error");
        Current->Value += text;
    };
    scanner.OnCharRef = [this](char32_t number) { return CharRefText(number); };

    // Current and NodeStack live only while reading, also when it fails.
    struct TResetState {
        TXMLFile* File;
        ~TResetState() {
            File->Current = nullptr;
            File->NodeStack.clear();
        }
    } reset{this};
    scanner.Scan(buffer);
}

// In Unicode mode a reference stands for a UTF-16 unit (or a pair the scanner
// joined into one code point) and yields UTF-8; otherwise it yields one byte,
// 0xBF beyond 255.
std::string TXMLFile::CharRefText(char32_t number) const {
    if (!Unicode) return std::string(1, static_cast<char>(number < 256 ? number : 0xBF));
    if (number < 128) return std::string(1, static_cast<char>(number));
    std::u16string units;
    if (number >= 0x10000) {
        units.push_back(static_cast<char16_t>(0xD800 + ((number - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((number - 0x10000) & 0x3FF)));
    } else {
        units.push_back(static_cast<char16_t>(number));
    }
    return Utf16ToUtf8(units);
}
