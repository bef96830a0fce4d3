// What the insert and delete commands do with the keys of a subtree they hold
// out of the storage: detached, not destroyed, while the command can still
// bring them back. Failures of the single steps change nothing for the caller.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

struct IZorUiExpProjectControl;

struct XZorUiExpHeldKeys {
    // Takes the key's subtree out of the tree into held, replacing what held
    // had, and detaches its keys; answers what the control's removal answered.
    static bool RemoveAndDetach(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* key,
                                CZorPtr<IZorArray>& held);
    // In array order: children before parents, the root last.
    static void DetachAll(IZorStnStorage* storage, IZorArray* keys);
    // From the last key to the first, so that the root returns first.
    static void ReattachAll(IZorArray* keys);
    // Releases the node objects, last key first: a held subtree that can no
    // longer come back breaks its cycles between keys and nodes this way.
    static void EmptyAll(IZorArray* keys);
};
