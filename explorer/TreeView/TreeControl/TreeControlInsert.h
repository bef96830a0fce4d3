// Linking one node (with whatever subtree hangs below it) into the tree.
#pragma once

struct IZorStnKey;

struct XZorUiExpTreeControlInsert {
    // Any neighbour may be null; the missing ones are taken from the given
    // ones: parent only puts the node first under the parent, after only or
    // before only puts it next to that node under its parent. A neighbour
    // whose parent is not the parent is traced and linked all the same.
    // False, with nothing changed, for a null key or one without node object.
    static bool Insert(IZorStnKey* key, IZorStnKey* parent, IZorStnKey* after, IZorStnKey* before);
};
