// The typed layer the map instances share: add by key and value, look up by key.
#pragma once

#include "foundation/Unit_RBTree.h"
#include "platform/Text.h"

#include <string>

// Item records with a Key and a Value field.
template <class TItem, class THeap>
class TRBTreeMap : public TRBTree<TItem, THeap> {
    using TBase = TRBTree<TItem, THeap>;

public:
    using TKey = decltype(TItem::Key);
    using TValue = decltype(TItem::Value);
    using typename TBase::TNode;

    using TBase::TBase;

    // Inserts the pair; a key already present keeps its stored key and gets the
    // new value in place (the old value is dropped, an object is not freed).
    void Add(const TKey& key, const TValue& value) {
        TNode* node;
        if (!this->Insert(TItem{key, value}, node)) node->Item.Value = value;
    }

protected:
    TNode* FindKey(const TKey& key) {
        TItem probe{};
        probe.Key = key;
        return this->Find(probe);
    }

    // True and the stored value when key is present; value is untouched otherwise.
    bool TryGetValue(const TKey& key, TValue& value) {
        TNode* node = FindKey(key);
        if (!node) return false;
        value = node->Item.Value;
        return true;
    }
};

// The string-keyed maps: the user's locale order of the keys, case-sensitive.
template <class TItem, class THeap>
class TStringKeyedRBTree : public TRBTreeMap<TItem, THeap> {
public:
    // With a null heap the tree creates and owns its own.
    explicit TStringKeyedRBTree(THeap* heap = nullptr)
        : TRBTreeMap<TItem, THeap>(CompareKeysByLocale, heap) {}
    using TRBTreeMap<TItem, THeap>::TryGetValue;

private:
    static int32_t CompareKeysByLocale(const TItem& a, const TItem& b) {
        return AnsiCompareStr(a.Key, b.Key);
    }
};
