/*
 * Turns an array of stored keys into one insert command per key under one parent, each placed
 * after the key before it, and hands them to the compound base in array order.
 */
#include "explorer/Commands/CmdInsertArray/CmdInsertArray.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "explorer/Commands/CmdInsertNode/CmdInsertNode.h"

namespace {

CZorPtr<IZorArray> InsertsOfKeys(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorArray* keys,
                                 IZorStnKey* parent)
{
    if (!control)
        ZOR_TRACE();
    XZorArray::Builder b;
    XZorArray::New(b);
    // after starts null, so the first key gets no previous sibling and the link-level insert
    // supplies the neighbours. Example: keys A, B, C give inserts (A after null), (B after A), (C
    // after B).
    CZorPtr<IZorStnKey> after;
    for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
        auto key = ZorArrayGetAs<IZorStnKey>(keys, i);
        // A null element is skipped without updating after, so the next key follows the last key
        // that was kept.
        if (!key) {
            ZOR_TRACE();
            continue;
        }
        const auto command = ZorNew<CZorUiExpCmdInsertNode>(control, storage, key.Get(), parent, after.Get(), nullptr);
        XZorArray::Append(b, static_cast<IZorUiExpCommand*>(command.Get()));
        after = std::move(key);
    }
    CZorPtr<IZorArray> commands;
    XZorArray::Freeze(b, commands);
    return commands;
}

} // namespace

CZorUiExpCmdInsertArray::CZorUiExpCmdInsertArray(IZorUiExpProjectControl* control, IZorStnStorage* storage,
                                                 IZorArray* keys, IZorStnKey* parent)
    : CZorUiExpCmdCompound(InsertsOfKeys(control, storage, keys, parent))
{
}
