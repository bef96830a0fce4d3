// A window callback that keeps every command the window sends it.
#pragma once

#include "core/common/Object/Object.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <vector>

namespace qmde_test {

class CCommandRecorder final : public CZorBaseImpl<CZorObject, IZorUiWindowCallback> {
public:
    std::vector<uint64_t> commands;
    bool OnCommand(uint64_t command) override
    {
        commands.push_back(command);
        return true;
    }
};

} // namespace qmde_test
