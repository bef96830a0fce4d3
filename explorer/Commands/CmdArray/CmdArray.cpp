/*
 * Builds a list command over a frozen array of commands. CreatePair puts two commands into a new
 * two-element array and wraps it, so the compound base does and undoes the pair as one history
 * step.
 */
#include "explorer/Commands/CmdArray/CmdArray.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"

CZorUiExpCmdArray::CZorUiExpCmdArray(IZorUiExpProjectControl* control, IZorStnStorage*, IZorArray* commands)
    : CZorUiExpCmdCompound(CZorPtr<IZorArray>(commands))
{
    // Null arguments are only traced. A null array gives a command whose Do and Undo run nothing
    // and return true.
    if (!control || !commands)
        ZOR_TRACE();
}

void CZorUiExpCmdArray::CreatePair(IZorUiExpProjectControl* control, IZorStnStorage* storage,
                                   IZorUiExpCommand* first, IZorUiExpCommand* second,
                                   CZorPtr<IZorUiExpCommand>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, first);
    XZorArray::Append(b, second);
    CZorPtr<IZorArray> pair;
    XZorArray::Freeze(b, pair);
    out.Assign(ZorNew<CZorUiExpCmdArray>(control, storage, pair.Get()).Get());
}
