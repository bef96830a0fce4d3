// CZorUiExpCmdModifyLabel: a rename, undone by putting the old label back.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

// Holds the key and both labels. Do shows the new label and Undo the old one, so the pair can run
// any number of times.
class CZorUiExpCmdModifyLabel final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    static constexpr uint64_t kClassId = 0x1d83782eaefccc65;

    // The node's label now is the old label.
    CZorUiExpCmdModifyLabel(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* key,
                            IZorString* newLabel);

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override;
    bool Undo() override;
    bool CanUndo() override { return true; }

private:
    ~CZorUiExpCmdModifyLabel() override = default;

    // Writes the label's text, or null for a null label, into the key's node and asks the control
    // to refresh the row.
    bool Show(IZorString* label);

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnStorage> storage_;
    // Read once, in the constructor, and never re-read on a redo.
    CZorPtr<IZorString> oldLabel_;
    CZorPtr<IZorString> newLabel_;
    CZorPtr<IZorStnKey> key_;
};
