/*
 * Runs each command of the shared array in the order and direction the subclass chooses, and keeps
 * going past failures.
 */
#include "explorer/Commands/CmdArray/CmdCompound.h"

bool CZorUiExpCmdCompound::RunAll(Order order, Step step)
{
    const uint64_t count = commands_ ? commands_->GetCount() : 0;
    bool all = true;
    for (uint64_t n = 0; n < count; ++n) {
        // Reverse counts down from the end: with count 3, n = 0, 1, 2 gives i = 2, 1, 0.
        const uint64_t i = order == Order::List ? n : count - 1 - n;
        const auto command = ZorArrayGetAs<IZorUiExpCommand>(commands_.Get(), i);
        if (!command) {
            all = false;
            continue;
        }
        const bool ok = step == Step::Do ? command->Do() : command->Undo();
        all = all && ok;
    }
    return all;
}
