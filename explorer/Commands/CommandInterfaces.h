// An undoable change of the open project, and the undo/redo stack that runs
// every such change.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

struct IZorUiExpCommand : IZorBase {
    ZOR_INTERFACE(IZorUiExpCommand, IZorBase, 0xf8869d41911d3a00)

    // Performs the command, also to redo it; false: nothing was changed.
    virtual bool Do() = 0;
    // False: reverting failed.
    virtual bool Undo() = 0;
    // False: the command cannot be kept, and the history before it is dropped.
    virtual bool CanUndo() = 0;
};

struct IZorUiExpCommands : IZorBase {
    ZOR_INTERFACE(IZorUiExpCommands, IZorBase, 0x810a045b0a9260a4)

    // The command's own answer to Do.
    virtual bool Execute(IZorUiExpCommand* command) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
    // Forgets the history; the change counter and the listener stay.
    virtual void Clear() = 0;
    // Whether the project differs from its last saved state.
    virtual bool IsModified() = 0;
    virtual void MarkSaved() = 0;
    // Successful Do runs minus successful Undo runs.
    virtual uint64_t GetChangeCount() = 0;
    // The object asked for IZorUiExpProjectCallback; null removes the listener.
    virtual void SetListener(IZorBase* listener) = 0;
};
