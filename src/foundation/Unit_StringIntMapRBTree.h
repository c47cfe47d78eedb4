// Ordered map from string to int32, in the user's locale order of the keys.
#pragma once

#include "foundation/Unit_RBTreeMap.h"

struct TStringIntMap {
    std::string Key;
    int32_t Value = 0;
};

class TStringIntMapRBTNodeHeap : public TRBTreeNodeHeap<TRBTreeNode<TStringIntMap>> {};

class TStringIntMapRBTree : public TStringKeyedRBTree<TStringIntMap, TStringIntMapRBTNodeHeap> {
public:
    using TStringKeyedRBTree::TStringKeyedRBTree;
};
