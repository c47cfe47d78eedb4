#include "platform/ResourceList.h"

#include "platform/Text.h"

namespace {
TCompiledResourceTable*& Tables() {
    static TCompiledResourceTable* head = nullptr;
    return head;
}
}  // namespace

TCompiledResourceTable::TCompiledResourceTable(const TCompiledResource* entries, size_t count)
    : FEntries(entries), FCount(count), FNext(Tables()) {
    Tables() = this;
}

TCompiledResourceTable::~TCompiledResourceTable() {
    for (TCompiledResourceTable** p = &Tables(); *p; p = &(*p)->FNext)
        if (*p == this) { *p = FNext; break; }
}

const TCompiledResource* FindCompiledResource(const std::string& name, const std::string& type) {
    const std::string n = UpperCase(name), t = UpperCase(type);
    for (TCompiledResourceTable* table = Tables(); table; table = table->FNext)
        for (size_t i = 0; i < table->FCount; ++i)
            if (UpperCase(table->FEntries[i].Name) == n && UpperCase(table->FEntries[i].Type) == t)
                return &table->FEntries[i];
    return nullptr;
}
