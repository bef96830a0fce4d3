/*
 * Keeps a vector of commands with a cursor. position_ counts the done entries, entries past it can
 * be redone, and savedMarker_ is the position at the last save or kLostMarker once that state is
 * unreachable. Execute drops the redo part and appends. Undo and Redo move the cursor one step,
 * and a failed step cuts the list at the cursor.
 */
#include "explorer/Commands/Commands.h"

#include "core/common/Object/Tracer.h"

#include <algorithm>

void CZorUiExpCommands::Truncate(uint64_t n)
{
    // A larger n keeps the whole list.
    n = std::min(n, Length());
    list_.resize(n);
    // A saved marker at or past the new length is lost unless it is 0.
    if (savedMarker_ != kLostMarker && savedMarker_ >= n && savedMarker_ != 0)
        savedMarker_ = kLostMarker;
}

void CZorUiExpCommands::KeepCapacity()
{
    if (Length() <= kCapacity)
        return;
    if (position_ != Length() || Length() != kCapacity + 1)
        ZOR_TRACE();
    // Example: with kCapacity entries plus one just appended, the oldest is erased, position_ and
    // a kept marker each drop by one, and a marker of 0 is lost because that state is gone.
    const uint64_t dropped = Length() - kCapacity;
    list_.erase(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(dropped));
    for (uint64_t i = 0; i < dropped; ++i) {
        if (position_ > 0)
            --position_;
        if (savedMarker_ == 0)
            savedMarker_ = kLostMarker;
        else if (savedMarker_ != kLostMarker)
            --savedMarker_;
    }
}

void CZorUiExpCommands::Notify(IZorUiExpCommand* command, uint64_t code)
{
    // The listener may change the stack's listener while it is told.
    if (CZorPtr<IZorUiExpProjectCallback> listener = listener_)
        listener->OnCommandDone(command, code);
}

bool CZorUiExpCommands::Execute(IZorUiExpCommand* command)
{
    if (!command) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorUiExpCommand> held(command);
    // A saved state in the redo part is dropped with it.
    if (savedMarker_ != kLostMarker && savedMarker_ > position_)
        savedMarker_ = kLostMarker;
    // A command that cannot undo empties the history before it runs, and the saved state goes with
    // it.
    if (command->CanUndo()) {
        // Drops the redo part. The new command becomes the last entry and the cursor sits after
        // it.
        Truncate(position_);
        list_.push_back(held);
        position_ = Length();
        KeepCapacity();
    } else {
        list_.clear();
        position_ = 0;
        savedMarker_ = kLostMarker;
    }
    // The command runs after it is recorded, so a failure takes it off the end again and loses the
    // saved marker.
    const bool done = command->Do();
    if (done) {
        if (++changeCount_ == 0)
            ZOR_TRACE();
    } else {
        // Length() - 1 wraps for an empty list, which Truncate clamps to 0.
        Truncate(Length() - 1);
        position_ = Length();
        savedMarker_ = kLostMarker;
    }
    // The listener is told even when Do failed.
    Notify(command, ZorUiExpCommandExecuted);
    return done;
}

void CZorUiExpCommands::Undo()
{
    if (position_ == 0)
        return;
    if (position_ > Length()) {
        ZOR_TRACE();
        return;
    }
    --position_;
    // Held by its own reference, so it stays alive for Notify after Truncate below removes it from
    // the list.
    CZorPtr<IZorUiExpCommand> command = list_[position_];
    if (command->Undo()) {
        if (changeCount_ == 0)
            ZOR_TRACE();
        --changeCount_;
    } else {
        // A failed undo drops this command and every redo entry after it. The cursor already sits
        // at the new end.
        Truncate(position_);
        savedMarker_ = kLostMarker;
    }
    Notify(command.Get(), ZorUiExpCommandUndone);
}

void CZorUiExpCommands::Redo()
{
    if (position_ > Length())
        ZOR_TRACE();
    if (position_ >= Length())
        return;
    CZorPtr<IZorUiExpCommand> command = list_[position_];
    ++position_;
    // On failure the cursor steps back, and the failed command and everything after it are
    // dropped.
    if (command->Do()) {
        if (++changeCount_ == 0)
            ZOR_TRACE();
    } else {
        --position_;
        Truncate(position_);
        savedMarker_ = kLostMarker;
    }
    Notify(command.Get(), ZorUiExpCommandRedone);
}

bool CZorUiExpCommands::CanUndo()
{
    if (position_ > Length()) {
        ZOR_TRACE();
        return false;
    }
    return position_ != 0;
}

bool CZorUiExpCommands::CanRedo()
{
    return position_ < Length();
}

void CZorUiExpCommands::Clear()
{
    list_.clear();
    position_ = 0;
    // After Clear, IsModified reads false until something runs.
    savedMarker_ = 0;
}

bool CZorUiExpCommands::IsModified()
{
    // A lost marker or one past the end always reads as modified. Example: saved at 2, an undo to
    // 1 reads modified, and a redo back to 2 reads unmodified.
    if (savedMarker_ == kLostMarker || savedMarker_ > Length())
        return true;
    return savedMarker_ != position_;
}

void CZorUiExpCommands::MarkSaved()
{
    savedMarker_ = position_;
}

void CZorUiExpCommands::SetListener(IZorBase* listener)
{
    listener_.QueryFrom(listener);
}
