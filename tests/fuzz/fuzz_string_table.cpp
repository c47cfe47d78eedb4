// Feeds arbitrary bytes to the string-table loader and checks what it stores.
#include "platform/Streams.h"
#include "foundation/Installer_Strings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<int32_t>(size));
    stream.SetPosition(0);
    TStringMapRBTree strings;
    LoadStrings(strings, stream);
    // Every stored entry is one line: no line break in a key or a value, and
    // nothing of code 0 to 32 at either end.
    for (auto* node = strings.First(); node; strings.Next(node)) {
        for (const std::string* s : {&node->Item.Key, &node->Item.Value}) {
            if (s->find_first_of("\r\n") != std::string::npos) std::abort();
            if (!s->empty() && (static_cast<unsigned char>(s->front()) <= 32 ||
                                static_cast<unsigned char>(s->back()) <= 32))
                std::abort();
        }
        if (node->Item.Key.find('=') != std::string::npos) std::abort();
    }
    return 0;
}
