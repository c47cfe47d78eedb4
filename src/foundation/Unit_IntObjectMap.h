// Ordered map from int32 to an object, in signed order of the keys.
// The map does not own the objects.
#pragma once

#include "foundation/Unit_RBTreeMap.h"

// Two 32-bit fields in the 32-bit program.
struct TIntObjectMapItem {
    int32_t Key = 0;
    TObject* Value = nullptr;
};

class TIntObjectMapRBTNodeHeap : public TRBTreeNodeHeap<TRBTreeNode<TIntObjectMapItem>> {};

class TIntObjectMap : public TRBTreeMap<TIntObjectMapItem, TIntObjectMapRBTNodeHeap> {
public:
    // With a null heap the tree creates and owns its own.
    explicit TIntObjectMap(TIntObjectMapRBTNodeHeap* heap = nullptr);

    // The stored object, or null when key is absent.
    TObject* Get(int32_t key);
};

