/*
 * Checks the ordered maps, which are red-black trees with string or integer keys whose nodes come
 * from a node heap. CheckTree verifies the structure from the root down, and KeysInOrder walks a
 * map with First and Next to get its order. The tests compare node addresses and the counters of
 * the heap before and after changes, since reuse of nodes and stable addresses are part of what is
 * expected. The last test runs random changes against a std::map as reference.
 */
#include "foundation/Unit_IntObjectMap.h"
#include "foundation/Unit_StringIntMapRBTree.h"
#include "foundation/Unit_StringMapRBTree.h"
#include "foundation/Unit_StringObjMapRBTree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// Counts its own destructions, to tell freed objects from forgotten ones.
struct TCounted : TObject {
    explicit TCounted(int* destroyed) : Destroyed(destroyed) {}
    ~TCounted() override { ++*Destroyed; }
    // Points to a counter of the test, which has to outlive the object because the destructor
    // writes to it.
    int* Destroyed;
};

// Checks the red-black rules and the parent links below node; returns the
// black height.
template <class TNode>
int CheckSubtree(const TNode* node, const TNode* sentinel, const TNode* parent, int& count) {
    // The sentinel stands for every missing child and counts as one black node. A black root with
    // two red leaves thus gets 1 from each leaf and returns 2.
    if (node == sentinel) return 1;
    ++count;
    EXPECT_EQ(node->Parent, parent);
    // Colour 1 is red and 0 is black. A red node may have no red child; a missing child passes
    // because the sentinel is black.
    if (node->Colour == 1) {
        EXPECT_EQ(node->Left->Colour, 0);
        EXPECT_EQ(node->Right->Colour, 0);
    }
    const int left = CheckSubtree(node->Left, sentinel, node, count);
    const int right = CheckSubtree(node->Right, sentinel, node, count);
    // Every path down must meet the same number of black nodes, so the left height can stand for
    // both in the return value.
    EXPECT_EQ(left, right);
    return left + (node->Colour == 0 ? 1 : 0);
}

template <class TTree>
void CheckTree(TTree& tree) {
    auto* sentinel = tree.SentinelNode();
    EXPECT_EQ(sentinel->Colour, 0);
    EXPECT_EQ(sentinel->Left, sentinel);
    EXPECT_EQ(sentinel->Right, sentinel);
    EXPECT_EQ(tree.RootNode()->Colour, 0);
    int count = 0;
    // The root's parent must be null. The cast is needed because TNode cannot be deduced from a
    // bare nullptr. In an empty tree the root is the sentinel, so the walk ends at once with a
    // count of 0.
    CheckSubtree(tree.RootNode(), sentinel, static_cast<decltype(sentinel)>(nullptr), count);
    EXPECT_EQ(count, tree.Count());
}

template <class TTree>
std::vector<typename TTree::TKey> KeysInOrder(TTree& tree) {
    std::vector<typename TTree::TKey> keys;
    // Next moves the node passed to it and leaves null after the last one, which ends the loop.
    for (auto* node = tree.First(); node; tree.Next(node)) keys.push_back(node->Item.Key);
    return keys;
}

}  // namespace

TEST(OrderedMaps, EmptyTreeFindsNothingAndClearKeepsItEmpty) {
    TStringIntMapRBTree map;
    EXPECT_EQ(map.First(), nullptr);
    // Find and Delete take a whole item, but only its key matters; the value is a filler.
    EXPECT_EQ(map.Find({"a", 0}), nullptr);
    EXPECT_FALSE(map.Delete({"a", 0}));
    int32_t value = 7;
    EXPECT_FALSE(map.TryGetValue("a", value));
    // A miss leaves the caller's variable untouched.
    EXPECT_EQ(value, 7);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    // The root of an empty tree is the sentinel, not null, and the heap obtains no block before
    // the first node is needed.
    EXPECT_EQ(map.RootNode(), map.SentinelNode());
    EXPECT_EQ(map.NodeHeap()->State().BlockCount, 0);
}

TEST(OrderedMaps, InsertOfPresentKeyFailsAndAddReplacesInPlace) {
    TStringMapRBTree strings;
    strings.Add("key", "first");
    auto* node = strings.Find({"key", ""});
    // Insert refuses a present key and keeps the old value, whereas Add replaces the value inside
    // the same node, so pointers to that node stay valid.
    EXPECT_FALSE(strings.Insert({"key", "second"}));
    std::string value;
    ASSERT_TRUE(strings.TryGetValue("key", value));
    EXPECT_EQ(value, "first");
    strings.Add("key", "third");
    EXPECT_EQ(strings.Count(), 1);
    EXPECT_EQ(strings.Find({"key", ""}), node);
    ASSERT_TRUE(strings.TryGetValue("key", value));
    EXPECT_EQ(value, "third");

    // The object maps forget the old object rather than freeing it.
    int destroyed = 0;
    TCounted a(&destroyed), b(&destroyed);
    TStringObjMapRBTree objects;
    objects.Add("key", &a);
    objects.Add("key", &b);
    TObject* object = nullptr;
    ASSERT_TRUE(objects.TryGetValue("key", object));
    EXPECT_EQ(object, &b);
    EXPECT_EQ(objects.Count(), 1);
    TIntObjectMap ints;
    ints.Add(5, &a);
    ints.Add(5, &b);
    EXPECT_EQ(ints.Get(5), &b);
    EXPECT_EQ(ints.Count(), 1);
    EXPECT_EQ(destroyed, 0);
}

TEST(OrderedMaps, KeysDifferingInCaseAreDistinct) {
    TStringMapRBTree strings;
    strings.Add("a", "lower");
    strings.Add("A", "upper");
    std::string s;
    EXPECT_EQ(strings.Count(), 2);
    ASSERT_TRUE(strings.TryGetValue("a", s));
    EXPECT_EQ(s, "lower");
    ASSERT_TRUE(strings.TryGetValue("A", s));
    EXPECT_EQ(s, "upper");

    TStringIntMapRBTree ints;
    ints.Add("x", 1);
    ints.Add("X", 2);
    int32_t i = 0;
    EXPECT_EQ(ints.Count(), 2);
    ASSERT_TRUE(ints.TryGetValue("X", i));
    EXPECT_EQ(i, 2);

    TObject lower, upper;
    TStringObjMapRBTree objects;
    objects.Add("q", &lower);
    objects.Add("Q", &upper);
    TObject* o = nullptr;
    EXPECT_EQ(objects.Count(), 2);
    ASSERT_TRUE(objects.TryGetValue("q", o));
    EXPECT_EQ(o, &lower);
}

TEST(OrderedMaps, IntegerKeysSortSigned) {
    TObject o;
    TIntObjectMap map;
    // The extremes matter: a comparison by subtraction would overflow for INT32_MIN and INT32_MAX,
    // and an unsigned one would sort the negative keys last.
    for (int32_t key : {1, INT32_MAX, 0, INT32_MIN, -1}) map.Add(key, &o);
    EXPECT_EQ(KeysInOrder(map), (std::vector<int32_t>{INT32_MIN, -1, 0, 1, INT32_MAX}));
    EXPECT_EQ(map.Get(-1), &o);
    EXPECT_EQ(map.Get(2), nullptr);
}

TEST(OrderedMaps, DeleteNodeMovesNoItem) {
    TIntObjectMap map;
    // Null and the sentinel are accepted and ignored, in an empty map here and in a filled one
    // below.
    map.DeleteNode(nullptr);
    map.DeleteNode(map.SentinelNode());
    EXPECT_EQ(map.Count(), 0);
    // Remembers which node holds which key, to detect a deletion that copies the successor's item
    // into the victim's node instead of relinking the nodes.
    std::map<int32_t, TIntObjectMap::TNode*> nodes;
    for (int32_t key = 1; key <= 40; ++key) map.Add(key, nullptr);
    for (int32_t key = 1; key <= 40; ++key) nodes[key] = map.Find({key, nullptr});

    map.DeleteNode(nullptr);
    map.DeleteNode(map.SentinelNode());
    EXPECT_EQ(map.Count(), 40);
    CheckTree(map);

    // The root of 40 sequential inserts has two children; so does a node
    // whose successor is deep in its right subtree.
    for (int round = 0; round < 3; ++round) {
        auto* victim = map.RootNode();
        // Guards the premise of the test: only a node with two children needs its successor to
        // take its place.
        ASSERT_NE(victim->Left, map.SentinelNode());
        ASSERT_NE(victim->Right, map.SentinelNode());
        // The key has to be read before DeleteNode, which gives the node back.
        nodes.erase(victim->Item.Key);
        map.DeleteNode(victim);
        CheckTree(map);
        for (const auto& [key, node] : nodes) EXPECT_EQ(map.Find({key, nullptr}), node) << key;
    }
    EXPECT_EQ(map.Count(), 37);
}

TEST(OrderedMaps, FreeObjectsFreesValuesAndKeepsKeys) {
    int destroyed = 0;
    TStringObjMapRBTree map;
    // release() hands the bare pointer to the map; FreeObjects is what deletes the objects later.
    for (const char* key : {"b", "a", "c"}) map.Add(key, std::make_unique<TCounted>(&destroyed).release());
    map.FreeObjects();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(map.Count(), 3);
    for (const char* key : {"a", "b", "c"}) {
        TObject* o = &map;  // anything but null
        ASSERT_TRUE(map.TryGetValue(key, o)) << key;
        EXPECT_EQ(o, nullptr);
    }
}

TEST(OrderedMaps, ObjectMapHeapStartsWithSmallBlocks) {
    // A key's child index of a few entries takes a few nodes, not 256.
    const std::pair<int, std::vector<int32_t>> cases[] = {
        {1, {4}}, {4, {4}}, {5, {4, 8}}, {60, {4, 8, 16, 32}}, {1000, {4, 8, 16, 32, 64, 128, 256, 256, 256}}};
    for (const auto& [items, blocks] : cases) {
        TStringObjMapRBTree map;
        // Blocks double from 4 nodes up to 256 and then stay at that size. For 5 items, 4 + 8 = 12
        // nodes leave 7 free; for 1000 items the nine blocks hold 1020 and leave 20.
        for (int i = 0; i < items; ++i) map.Add("k" + std::to_string(i), nullptr);
        const auto state = map.NodeHeap()->State();
        int32_t total = 0;
        for (int32_t b : blocks) total += b;
        EXPECT_EQ(state.BlockCount, int32_t(blocks.size())) << items;
        EXPECT_EQ(state.RemainingInBlock, total - items) << items;
        EXPECT_EQ(map.Count(), items);
    }
}

TEST(OrderedMaps, NodeHeapReusesReleasedNodesAndBlocks) {
    TIntObjectMap map;
    const auto* heap = map.NodeHeap();
    for (int32_t key = 0; key < 600; ++key) map.Add(key, nullptr);
    // This map uses blocks of 256 nodes from the start, so 600 items need three.
    EXPECT_EQ(heap->State().BlockCount, 3);
    EXPECT_EQ(heap->State().RemainingInBlock, 768 - 600);

    // Released nodes come back last in, first out.
    auto* first = map.Find({10, nullptr});
    auto* second = map.Find({20, nullptr});
    map.Delete({10, nullptr});
    map.Delete({20, nullptr});
    map.Add(1000, nullptr);
    map.Add(1001, nullptr);
    // Key 20 was deleted last, so its node is the first to be used again.
    EXPECT_EQ(map.Find({1000, nullptr}), second);
    EXPECT_EQ(map.Find({1001, nullptr}), first);

    // After Clear the newest block is handed out first, and a fourth block is
    // obtained only once all three are in use again.
    auto* newestBlockStart = map.Find({512, nullptr});
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(heap->State().SpareCount, 3);
    map.Add(7, nullptr);
    EXPECT_EQ(map.Find({7, nullptr}), newestBlockStart);
    // Together with key 7 these 767 keys use exactly the 768 nodes of the three blocks; the next
    // Add needs a fourth.
    for (int32_t key = 100; key < 100 + 767; ++key) map.Add(key, nullptr);
    EXPECT_EQ(heap->State().BlockCount, 3);
    EXPECT_EQ(heap->State().SpareCount, 0);
    map.Add(-5, nullptr);
    EXPECT_EQ(heap->State().BlockCount, 4);
    CheckTree(map);
}

TEST(OrderedMaps, SharedHeapTakesNodesBackOneByOne) {
    // Declared outside the inner scope so that it outlives both maps, whose destructors give their
    // nodes back to it.
    TStringMapRBTNodeHeap heap;
    {
        TStringMapRBTree one(&heap), two(&heap);
        for (int i = 0; i < 50; ++i) {
            one.Add("k" + std::to_string(i), std::string(40, 'v'));
            two.Add("k" + std::to_string(i), "w");
        }
        one.Clear();
        // Clear may not recycle whole blocks here, since they also hold nodes of the other map. It
        // releases its own 50 nodes singly.
        EXPECT_EQ(heap.State().FreeCount, 50);
        EXPECT_EQ(one.First(), nullptr);
        std::string value;
        ASSERT_TRUE(two.TryGetValue("k49", value));
        EXPECT_EQ(value, "w");
        one.Add("again", "x");
        EXPECT_EQ(heap.State().FreeCount, 49);
    }
    // The 49 free nodes, the one holding "again" and the 50 of the second map make 100.
    EXPECT_EQ(heap.State().FreeCount, 100);  // both destructors released, the heap lives on
}

TEST(OrderedMaps, ByNodeOperationsUseTheNodeComparator) {
    TStringIntMapRBTree map;
    // Orders the tree by value instead of key. Every call on this map has to use the same
    // comparator, because a search by key would take wrong turns in such a tree.
    const TStringIntMapRBTree::TNodeComparator byValue = [](const auto* a, const auto* b) {
        return a->Item.Value < b->Item.Value ? -1 : (a->Item.Value > b->Item.Value ? 1 : 0);
    };
    EXPECT_TRUE(map.InsertByNode({"z", 1}, byValue));
    EXPECT_TRUE(map.InsertByNode({"y", 3}, byValue));
    EXPECT_TRUE(map.InsertByNode({"x", 2}, byValue));
    TStringIntMapRBTree::TNode* existing = nullptr;
    // Value 3 already belongs to "y", so the insert fails despite the new key and reports that
    // node.
    EXPECT_FALSE(map.InsertByNode({"other", 3}, byValue, existing));
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->Item.Key, "y");
    EXPECT_EQ(map.NodeHeap()->State().FreeCount, 1);  // the candidate went back
    EXPECT_EQ(KeysInOrder(map), (std::vector<std::string>{"z", "x", "y"}));
    EXPECT_EQ(map.FindByNode({"", 2}, byValue)->Item.Key, "x");
    EXPECT_TRUE(map.DeleteByNode({"", 1}, byValue));
    EXPECT_FALSE(map.DeleteByNode({"", 1}, byValue));
    EXPECT_EQ(map.Count(), 2);
}

TEST(OrderedMaps, RandomChangesKeepTheTreeValidAndOrdered) {
    struct LocaleLess {
        // The reference sorts with AnsiCompareStr because the map's order is expected to match it;
        // plain byte order could differ.
        bool operator()(const std::string& a, const std::string& b) const { return AnsiCompareStr(a, b) < 0; }
    };
    std::map<std::string, std::string, LocaleLess> reference;
    TStringMapRBTree map;
    // The fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int step = 0; step < 6000; ++step) {
        // With 700 possible keys over 6000 steps, many keys recur, so replacing and successful
        // deletion are both exercised.
        const std::string key = "k" + std::to_string(random() % 700);
        if (random() % 3 == 0) {
            EXPECT_EQ(map.Delete({key, ""}), reference.erase(key) == 1);
        } else {
            const std::string value = key + "/" + std::to_string(step);
            map.Add(key, value);
            reference[key] = value;
        }
        // The full check is costly and runs at steps 499, 999 and so on, twelve times in all.
        if (step % 500 == 499) {
            CheckTree(map);
            std::vector<std::string> keys;
            for (const auto& [k, v] : reference) {
                keys.push_back(k);
                std::string stored;
                EXPECT_TRUE(map.TryGetValue(k, stored) && stored == v) << k;
            }
            ASSERT_EQ(KeysInOrder(map), keys);
        }
        // Clears the map halfway, so the later checks see a tree built from recycled nodes.
        if (step == 3000) {
            map.Clear();
            reference.clear();
        }
    }
}
