#include "explorer/Commands/HeldKeys.h"

#include "core/common/Object/Tracer.h"
#include "explorer/Project/ProjectInterfaces.h"

void XZorUiExpHeldKeys::DetachAll(IZorStnStorage* storage, IZorArray* keys)
{
    if (!storage || !keys) {
        ZOR_TRACE();
        return;
    }
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        // DetachKey traces what it refuses (the root, no key); the other keys still go.
        (void)storage->DetachKey(key.Get());
    }
}

void XZorUiExpHeldKeys::ReattachAll(IZorArray* keys)
{
    for (uint64_t i = keys ? keys->GetCount() : 0; i-- > 0;) {
        // Reattach traces a key that was not detached; it has no other failure.
        if (const auto key = ZorArrayGetAs<IZorStnKey>(keys, i))
            (void)key->Reattach();
    }
}

void XZorUiExpHeldKeys::EmptyAll(IZorArray* keys)
{
    for (uint64_t i = keys ? keys->GetCount() : 0; i-- > 0;) {
        // Storing in a key only swaps a reference; it never fails.
        if (const auto key = ZorArrayGetAs<IZorStnKey>(keys, i))
            (void)key->SetObject(nullptr);
    }
}

bool XZorUiExpHeldKeys::RemoveAndDetach(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* key,
                                        CZorPtr<IZorArray>& held)
{
    if (held) {
        ZOR_TRACE();
        held.Reset();
    }
    const bool removed = control->RemoveNode(key, &held);
    if (!held)
        ZOR_TRACE();
    DetachAll(storage, held.Get());
    return removed;
}
