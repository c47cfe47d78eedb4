// Reads arbitrary bytes as an XML document in every mode, then saves the tree
// and reads it back: what was saved must read again, and from then on saving
// and reading must reproduce the same text (up to the bytes of names).
#include "foundation/Unit_XmlNode.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TXMLFile> Read(const std::string& text, bool readAttributes, bool unicode, bool utf8Text) {
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    stream.SetPosition(0);
    return std::make_unique<TXMLFile>(stream, stream.GetSize(), readAttributes, unicode, utf8Text);
}

std::string Save(const TXMLFile& file, bool indent) {
    TMemoryStream stream;
    file.SaveToStream(stream, indent);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// Names are written as they are read, so one that is not UTF-8 changes again
// with each reading; each run of bytes beyond ASCII stands for one character.
std::string Shape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 128) out.push_back(text[i]);
        else if (i == 0 || static_cast<unsigned char>(text[i - 1]) < 128) out.push_back('?');
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode < 6; ++mode) {
        const bool readAttributes = (mode & 1) != 0;
        const bool unicode = (mode & 2) != 0 || mode >= 4;
        const bool utf8Text = mode >= 4;  // the package lists' reading
        std::unique_ptr<TXMLFile> file;
        try {
            file = Read(input, readAttributes, unicode, utf8Text);
        } catch (const Exception&) {
            continue;
        }
        // Values are written as pure ASCII (names are written as they are read).
        std::vector<const TXMLNode*> pending{file->Root()};
        while (!pending.empty()) {
            const TXMLNode* node = pending.back();
            pending.pop_back();
            for (unsigned char c : EscapeText(node->Value, unicode))
                if (c >= 128 || (c < 32 && c != '\r' && c != '\n')) abort();
            for (const auto& child : node->Children) pending.push_back(child.get());
        }
        const bool indent = (size & 1) != 0;
        const std::string first = Save(*file, indent);
        // Saved text always reads again; one round later it is stable.
        const std::string second = Save(*Read(first, readAttributes, unicode, utf8Text), indent);
        const std::string third = Save(*Read(second, readAttributes, unicode, utf8Text), indent);
        if (Shape(second) != Shape(third)) abort();
    }
    return 0;
}
