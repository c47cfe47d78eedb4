// Ordered map from string to an object, in the user's locale order of the keys.
// The map does not own the objects; FreeObjects frees them on the owner's behalf.
#pragma once

#include "foundation/Unit_RBTreeMap.h"

struct TStringObjMap {
    std::string Key;
    TObject* Value = nullptr;
};

class TStringObjMapRBTNodeHeap : public TRBTreeNodeHeap<TRBTreeNode<TStringObjMap>> {};

class TStringObjMapRBTree : public TStringKeyedRBTree<TStringObjMap, TStringObjMapRBTNodeHeap> {
public:
    using TStringKeyedRBTree::TStringKeyedRBTree;

    // Frees every stored object and sets every value to null; keys and nodes stay.
    void FreeObjects();
};
