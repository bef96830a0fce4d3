// CZorUiExpCmdCompound: the part the three compound commands share: one
// array of commands, each run even when an earlier one failed, and true only
// when every one succeeded. The order of each direction is the class's own.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/Commands/CommandInterfaces.h"

#include <utility>

class CZorUiExpCmdCompound : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    bool CanUndo() override { return true; }

protected:
    explicit CZorUiExpCmdCompound(CZorPtr<IZorArray> commands) noexcept : commands_(std::move(commands)) {}
    ~CZorUiExpCmdCompound() override = default;

    enum class Order { List, Reverse };
    enum class Step { Do, Undo };
    bool RunAll(Order order, Step step);

    CZorPtr<IZorArray> commands_;
};
