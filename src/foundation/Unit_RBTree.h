// The ordered-map engine: one red-black tree over an item record, and the node
// heap that hands out its nodes from blocks of 256.
//
// The tree owns its nodes and the items in them (items are constructed in a
// node by Insert and destroyed by DeleteNode and Clear); it owns its heap unless
// the creator supplied one. A missing child is the tree's sentinel, never null;
// the root's Parent is null. Items are never copied between nodes, so a node's
// address stays valid until that node itself is deleted.
#pragma once

#include "platform/Object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// Nodes are naturally aligned rather than packed: items hold std::string,
// which must not sit at a misaligned address.
template <class TItem>
struct TRBTreeNode {
    TRBTreeNode* Left = nullptr;
    TRBTreeNode* Right = nullptr;
    TRBTreeNode* Parent = nullptr;
    uint8_t Colour = 0;  // 1 = red, 0 = black
    TItem Item{};
};

// One block of node memory.
template <class TNode>
struct THeapMemoryBlock {
    int32_t NodeCount = 0;
    TNode* Memory = nullptr;
};

// The heap's counters, for callers that want to see how memory is used.
struct TNodeHeapState {
    int32_t BlockCount, SpareCount, FreeCount, RemainingInBlock;
};

// Hands out node storage: released nodes first, last in first out, then the
// rest of the current block, then spare blocks (after Reset, newest first),
// then a new block. The storage it hands out holds no live item.
template <class TNode>
class TRBTreeNodeHeap : public TObject {
public:
    using TBlock = THeapMemoryBlock<TNode>;

    TRBTreeNodeHeap() = default;
    TRBTreeNodeHeap(const TRBTreeNodeHeap&) = delete;
    TRBTreeNodeHeap& operator=(const TRBTreeNodeHeap&) = delete;
    ~TRBTreeNodeHeap() override {
        for (int32_t i = 0; i < BlockCount; ++i)
            std::allocator<TNode>().deallocate(Blocks[i].Memory, Blocks[i].NodeCount);
    }

    virtual void Release(TNode* node) {
        if (FreeCount == static_cast<int32_t>(FreeList.size()))
            FreeList.resize(FreeList.size() + FreeListGrowth, nullptr);
        FreeList[FreeCount++] = node;
    }

    virtual TNode* Allocate() {
        if (FreeCount > 0) {
            TNode* node = FreeList[--FreeCount];
            FreeList[FreeCount] = nullptr;
            return node;
        }
        if (RemainingInBlock == 0) {
            if (SpareCount > 0) {
                TBlock* block = SpareBlocks[--SpareCount];
                SpareBlocks[SpareCount] = nullptr;
                if (SpareCount == 0) SpareBlocks.clear();
                Current = block->Memory;
                RemainingInBlock = block->NodeCount;
            } else {
                // A small heap keeps a short block list: it doubles up to BlockGrowth entries.
                if (BlockCount == static_cast<int32_t>(Blocks.size()))
                    Blocks.resize(Blocks.size() + std::clamp<size_t>(Blocks.size(), 1, BlockGrowth));
                TBlock& block = Blocks[BlockCount];
                block.NodeCount = NextBlockNodes();
                block.Memory = std::allocator<TNode>().allocate(block.NodeCount);
                ++BlockCount;
                Current = block.Memory;
                RemainingInBlock = block.NodeCount;
            }
        }
        --RemainingInBlock;
        return Current++;
    }

    // Takes back every node at once; the caller has destroyed their items.
    // Blocks is not resized while spares remain, so the pointers stay valid.
    virtual void Reset() {
        SpareBlocks.assign(BlockCount, nullptr);
        for (int32_t i = 0; i < BlockCount; ++i) SpareBlocks[i] = &Blocks[i];
        SpareCount = BlockCount;
        Current = nullptr;
        RemainingInBlock = 0;
        FreeCount = 0;
        FreeList.assign(FreeListGrowth, nullptr);
    }

    TNodeHeapState State() const { return {BlockCount, SpareCount, FreeCount, RemainingInBlock}; }

protected:
    // The node count of the next new block: NodesPerBlock unless an instance
    // heap chooses otherwise.
    virtual int32_t NextBlockNodes() const { return NodesPerBlock; }

    const int32_t NodesPerBlock = 256;
    const int32_t BlockGrowth = 32;
    const int32_t FreeListGrowth = 85;
    int32_t RemainingInBlock = 0;
    int32_t FreeCount = 0;
    int32_t BlockCount = 0;
    int32_t SpareCount = 0;
    std::vector<TBlock> Blocks;
    std::vector<TBlock*> SpareBlocks;
    std::vector<TNode*> FreeList;
    TNode* Current = nullptr;
};

// The tree. THeap is the heap class the tree creates when given none.
template <class TItem, class THeap = TRBTreeNodeHeap<TRBTreeNode<TItem>>>
class TRBTree : public TObject {
public:
    using TNode = TRBTreeNode<TItem>;
    using TNodeHeap = TRBTreeNodeHeap<TNode>;
    // Negative, zero or positive: the first item sorts before, with, after the second.
    using TComparator = std::function<int32_t(const TItem&, const TItem&)>;
    // The same over a candidate node and a node of the tree; never given the sentinel.
    using TNodeComparator = std::function<int32_t(const TNode*, const TNode*)>;

    TRBTree(TComparator comparator, TNodeHeap* heap) : Comparator(std::move(comparator)) {
        Sentinel.Left = Sentinel.Right = &Sentinel;
        Sentinel.Colour = Black;
        Root = &Sentinel;
        SharedHeap = heap != nullptr;
        Heap = heap;  // an own heap is made with the first node
    }
    TRBTree(const TRBTree&) = delete;
    TRBTree& operator=(const TRBTree&) = delete;
    ~TRBTree() override { TRBTree::Clear(); }

    virtual void AssignItem(TItem& dest, const TItem& src) { dest = src; }

    virtual bool Insert(const TItem& item) { TNode* node; return Insert(item, Comparator, node); }
    virtual bool Insert(const TItem& item, TNode*& node) { return Insert(item, Comparator, node); }
    virtual bool Insert(const TItem& item, const TComparator& comparator) {
        TNode* node;
        return Insert(item, comparator, node);
    }
    virtual bool Insert(const TItem& item, const TComparator& comparator, TNode*& node) {
        TNode* parent;
        int32_t last;
        if (TNode* found = Search([&](const TNode* n) { return comparator(item, n->Item); }, parent, last)) {
            node = found;
            return false;
        }
        node = NewNode(item);
        Link(node, parent, last);
        return true;
    }

    virtual bool InsertByNode(const TItem& item, const TNodeComparator& nodeComparator) {
        TNode* node;
        return InsertByNode(item, nodeComparator, node);
    }
    virtual bool InsertByNode(const TItem& item, const TNodeComparator& nodeComparator, TNode*& node) {
        TNode* fresh = NewNode(item);
        TNode* parent;
        int32_t last;
        TNode* found;
        try {
            found = Search([&](const TNode* n) { return nodeComparator(fresh, n); }, parent, last);
        } catch (...) {
            DisposeNode(fresh);
            throw;
        }
        if (found) {
            DisposeNode(fresh);
            node = found;
            return false;
        }
        node = fresh;
        Link(node, parent, last);
        return true;
    }

    virtual TNode* Find(const TItem& item) { return Find(item, Comparator); }
    virtual TNode* Find(const TItem& item, const TComparator& comparator) {
        TNode* parent;
        int32_t last;
        return Search([&](const TNode* n) { return comparator(item, n->Item); }, parent, last);
    }
    virtual TNode* FindByNode(const TItem& item, const TNodeComparator& nodeComparator) {
        TNode probe;
        probe.Left = probe.Right = &Sentinel;
        AssignItem(probe.Item, item);
        TNode* parent;
        int32_t last;
        return Search([&](const TNode* n) { return nodeComparator(&probe, n); }, parent, last);
    }

    virtual bool Delete(const TItem& item) { return Delete(item, Comparator); }
    virtual bool Delete(const TItem& item, const TComparator& comparator) {
        TNode* node = Find(item, comparator);
        DeleteNode(node);
        return node != nullptr;
    }
    virtual bool DeleteByNode(const TItem& item, const TNodeComparator& nodeComparator) {
        TNode* node = FindByNode(item, nodeComparator);
        DeleteNode(node);
        return node != nullptr;
    }

    // Unlinks z and gives it back to the heap. When z has two children its
    // successor node is moved into z's place; no item changes node.
    virtual void DeleteNode(TNode* z) {
        if (z == nullptr || z == &Sentinel) return;
        TNode* y = (z->Left == &Sentinel || z->Right == &Sentinel) ? z : Leftmost(z->Right);
        TNode* x = y->Left != &Sentinel ? y->Left : y->Right;
        x->Parent = y->Parent;  // also on the sentinel, for the fix-up
        ReplaceChild(y, x);
        const uint8_t removedColour = y->Colour;
        if (y != z) {
            y->Parent = z->Parent;
            ReplaceChild(z, y);
            y->Left = z->Left;
            y->Right = z->Right;
            y->Colour = z->Colour;
            y->Left->Parent = y;
            y->Right->Parent = y;
        }
        if (removedColour == Black) DeleteFixup(x);
        DisposeNode(z);
        --FCount;
    }

    virtual void Clear() {
        if (SharedHeap) {
            ReleaseSubtree(Root);
        } else {
            if constexpr (!std::is_trivially_destructible_v<TItem>)
                for (TNode* node = First(); node; Next(node)) std::destroy_at(&node->Item);
            if (Heap) Heap->Reset();
        }
        Root = &Sentinel;
        FCount = 0;
    }

    // The leftmost node, or null when the tree is empty.
    TNode* First() const { return Root == &Sentinel ? nullptr : Leftmost(Root); }
    // Moves node to its in-order successor, null after the last node.
    TNode* Next(TNode*& node) const {
        if (node->Right != &Sentinel) {
            node = Leftmost(node->Right);
        } else {
            TNode* child = node;
            node = node->Parent;
            while (node && child == node->Right) {
                child = node;
                node = node->Parent;
            }
        }
        return node;
    }

    int32_t Count() const { return FCount; }
    TNode* RootNode() { return Root; }
    TNode* SentinelNode() { return &Sentinel; }
    TNodeHeap* NodeHeap() { return &UsedHeap(); }

protected:
    static constexpr uint8_t Red = 1, Black = 0;

    TNode* Root;
    TNode Sentinel;
    int32_t FCount = 0;
    TComparator Comparator;
    bool SharedHeap;
    TNodeHeap* Heap;

private:
    std::unique_ptr<TNodeHeap> OwnHeap;

    // The shared heap, or the own one, made when first needed: a tree that
    // stays empty costs no heap.
    TNodeHeap& UsedHeap() {
        if (!Heap) {
            OwnHeap = std::make_unique<THeap>();
            Heap = OwnHeap.get();
        }
        return *Heap;
    }

    TNode* Leftmost(TNode* node) const {
        while (node->Left != &Sentinel) node = node->Left;
        return node;
    }

    // Descends from the root; returns the node comparing equal, or null with
    // the last node visited and the last comparison result.
    template <class F>
    TNode* Search(F compare, TNode*& parent, int32_t& last) {
        parent = nullptr;
        last = 0;
        for (TNode* node = Root; node != &Sentinel;) {
            parent = node;
            last = compare(node);
            if (last == 0) return node;
            node = last < 0 ? node->Left : node->Right;
        }
        return nullptr;
    }

    // A red node holding a copy of item, linked to nothing yet.
    TNode* NewNode(const TItem& item) {
        TNode* node = std::construct_at(UsedHeap().Allocate());
        node->Left = node->Right = &Sentinel;
        node->Colour = Red;
        try {
            AssignItem(node->Item, item);
        } catch (...) {
            DisposeNode(node);
            throw;
        }
        return node;
    }

    // Destroys the node's item, zeroes it and hands it back to the heap.
    void DisposeNode(TNode* node) {
        std::destroy_at(node);
        std::memset(static_cast<void*>(node), 0, sizeof(TNode));
        Heap->Release(node);
    }

    void Link(TNode* node, TNode* parent, int32_t last) {
        node->Parent = parent;
        if (!parent) Root = node;
        else if (last > 0) parent->Right = node;
        else parent->Left = node;
        ++FCount;
        InsertFixup(node);
    }

    // Puts by where node hangs in its parent (or at the root); by->Parent is
    // set by the caller.
    void ReplaceChild(TNode* node, TNode* by) {
        TNode* parent = node->Parent;
        if (!parent) Root = by;
        else if (parent->Left == node) parent->Left = by;
        else parent->Right = by;
    }

    void ReleaseSubtree(TNode* node) {
        if (node == &Sentinel) return;
        TNode* left = node->Left;
        TNode* right = node->Right;
        DisposeNode(node);
        ReleaseSubtree(left);
        ReleaseSubtree(right);
    }

    void RotateLeft(TNode* x) {
        TNode* y = x->Right;
        x->Right = y->Left;
        if (y->Left != &Sentinel) y->Left->Parent = x;
        y->Parent = x->Parent;
        ReplaceChild(x, y);
        y->Left = x;
        x->Parent = y;
    }

    void RotateRight(TNode* x) {
        TNode* y = x->Left;
        x->Left = y->Right;
        if (y->Right != &Sentinel) y->Right->Parent = x;
        y->Parent = x->Parent;
        ReplaceChild(x, y);
        y->Right = x;
        x->Parent = y;
    }

    void InsertFixup(TNode* z) {
        while (z != Root && z->Parent->Colour == Red) {
            TNode* p = z->Parent;
            TNode* g = p->Parent;
            const bool left = p == g->Left;
            TNode* uncle = left ? g->Right : g->Left;
            if (uncle->Colour == Red) {
                p->Colour = uncle->Colour = Black;
                g->Colour = Red;
                z = g;
                continue;
            }
            if (z == (left ? p->Right : p->Left)) {
                z = p;
                left ? RotateLeft(z) : RotateRight(z);
                p = z->Parent;
            }
            p->Colour = Black;
            g->Colour = Red;
            left ? RotateRight(g) : RotateLeft(g);
        }
        Root->Colour = Black;
    }

    void DeleteFixup(TNode* x) {
        while (x != Root && x->Colour == Black) {
            TNode* p = x->Parent;
            const bool left = x == p->Left;
            TNode* w = left ? p->Right : p->Left;
            if (w->Colour == Red) {
                w->Colour = Black;
                p->Colour = Red;
                left ? RotateLeft(p) : RotateRight(p);
                w = left ? p->Right : p->Left;
            }
            TNode* nearChild = left ? w->Left : w->Right;
            TNode* farChild = left ? w->Right : w->Left;
            if (nearChild->Colour == Black && farChild->Colour == Black) {
                w->Colour = Red;
                x = p;
                continue;
            }
            if (farChild->Colour == Black) {
                nearChild->Colour = Black;
                w->Colour = Red;
                left ? RotateRight(w) : RotateLeft(w);
                w = left ? p->Right : p->Left;
                farChild = left ? w->Right : w->Left;
            }
            w->Colour = p->Colour;
            p->Colour = Black;
            farChild->Colour = Black;
            left ? RotateLeft(p) : RotateRight(p);
            x = Root;
        }
        x->Colour = Black;
    }
};
