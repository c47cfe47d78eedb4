#include "foundation/Unit_StringObjMapRBTree.h"

void TStringObjMapRBTree::FreeObjects() {
    for (TNode* node = First(); node; Next(node)) {
        std::unique_ptr<TObject> owned(node->Item.Value);  // freed at the end of this pass
        node->Item.Value = nullptr;
    }
}
