// IQmdeNodeProject: the top node of a project, holding its description; and
// IQmdeProjectDescription, the tab that edits that description.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;

inline constexpr uint64_t kQmdeNodeProjectClassId = 0xa13a9bc55388f437;
inline constexpr uint64_t kQmdeNodeProjectLoaderId = 0xa13a9bc59a0f6a27;

struct IQmdeNodeProject : IZorBase {
    ZOR_INTERFACE(IQmdeNodeProject, IZorBase, 0x227c838d57942c0e)

    // Null when the project has no description.
    virtual void GetDescription(CZorPtr<IZorString>& out) = 0;
};

struct IQmdeProjectDescription : IZorBase {
    ZOR_INTERFACE(IQmdeProjectDescription, IZorBase, 0x0a5cf4cb4200a56e)

    // The text being edited, or the node's description without an editor.
    virtual void GetDescription(CZorPtr<IZorString>& out) = 0;
};
