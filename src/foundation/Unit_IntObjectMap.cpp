#include "foundation/Unit_IntObjectMap.h"

namespace {
int32_t CompareIntKeys(const TIntObjectMapItem& a, const TIntObjectMapItem& b) {
    return a.Key > b.Key ? 1 : (a.Key < b.Key ? -1 : 0);
}
}  // namespace

TIntObjectMap::TIntObjectMap(TIntObjectMapRBTNodeHeap* heap) : TRBTreeMap(CompareIntKeys, heap) {}

TObject* TIntObjectMap::Get(int32_t key) {
    TObject* value = nullptr;
    TryGetValue(key, value);
    return value;
}
