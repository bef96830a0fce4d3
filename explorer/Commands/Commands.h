// CZorUiExpCommands: the undo/redo stack of one open project. It keeps the
// last commands executed, runs undo and redo, tells the project's listener
// after every change, and knows whether the project still matches its last
// saved state.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"

#include <cstdint>
#include <vector>

class CZorUiExpCommands final : public CZorBaseImpl<CZorObject, IZorUiExpCommands> {
public:
    static constexpr uint64_t kClassId = 0xd4f00a4ca211da6e;
    static constexpr uint64_t kCapacity = 525;
    // The saved marker's value once the saved state cannot be reached again.
    static constexpr uint64_t kLostMarker = ~uint64_t{0};

    CZorUiExpCommands() = default;

    uint64_t GetClassId() override { return kClassId; }

    bool Execute(IZorUiExpCommand* command) override;
    void Undo() override;
    void Redo() override;
    bool CanUndo() override;
    bool CanRedo() override;
    void Clear() override;
    bool IsModified() override;
    void MarkSaved() override;
    uint64_t GetChangeCount() override { return changeCount_; }
    void SetListener(IZorBase* listener) override;

private:
    ~CZorUiExpCommands() override = default;

    uint64_t Length() const noexcept { return list_.size(); }
    // Drops commands from the end down to n (or the length, when shorter); a
    // saved marker at or beyond the cut, other than 0, is lost.
    void Truncate(uint64_t n);
    // Drops the oldest commands beyond the capacity after an append.
    void KeepCapacity();
    void Notify(IZorUiExpCommand* command, uint64_t code);

    std::vector<CZorPtr<IZorUiExpCommand>> list_; // oldest first
    uint64_t position_ = 0;                       // commands currently done
    uint64_t savedMarker_ = 0;                    // position at the last save
    uint64_t changeCount_ = 0;
    CZorPtr<IZorUiExpProjectCallback> listener_;
};
