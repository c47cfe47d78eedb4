// Ordered map from string to an object, in the user's locale order of the keys.
// The map does not own the objects; FreeObjects frees them on the owner's behalf.
#pragma once

#include "foundation/Unit_RBTreeMap.h"

#include <algorithm>

struct TStringObjMap {
    std::string Key;
    TObject* Value = nullptr;
};

// Most of these maps are the child index of one key of a data file, with a
// handful of entries, and a file holds thousands of keys: blocks start at 4
// nodes and double up to NodesPerBlock.
class TStringObjMapRBTNodeHeap : public TRBTreeNodeHeap<TRBTreeNode<TStringObjMap>> {
protected:
    int32_t NextBlockNodes() const override {
        return BlockCount >= 6 ? NodesPerBlock : std::min(NodesPerBlock, 4 << BlockCount);
    }
};

class TStringObjMapRBTree : public TStringKeyedRBTree<TStringObjMap, TStringObjMapRBTNodeHeap> {
public:
    using TStringKeyedRBTree::TStringKeyedRBTree;

    // Frees every stored object and sets every value to null; keys and nodes stay.
    void FreeObjects();
};
