// Ordered map from string to string, in the user's locale order of the keys.
#pragma once

#include "foundation/Unit_RBTreeMap.h"

struct TStringMap {
    std::string Key;
    std::string Value;
};

class TStringMapRBTNodeHeap : public TRBTreeNodeHeap<TRBTreeNode<TStringMap>> {};

class TStringMapRBTree : public TStringKeyedRBTree<TStringMap, TStringMapRBTNodeHeap> {
public:
    using TStringKeyedRBTree::TStringKeyedRBTree;
};
