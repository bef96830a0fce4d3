// IQmdeNodeFolder: a node that groups others; its kind decides what it may
// hold and how it looks.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorArray;

inline constexpr uint64_t kQmdeNodeFolderClassId = 0xd35f661e5a0841bd;
inline constexpr uint64_t kQmdeNodeFolderLoaderId = 0xd35f661ea08eb7ad;

inline constexpr uint32_t kQmdeFolderKindSource = 0x41ae4fbd;
inline constexpr uint32_t kQmdeFolderKindModels = 0x34b71a3e;

struct IQmdeNodeFolder : IZorBase {
    ZOR_INTERFACE(IQmdeNodeFolder, IZorBase, 0x022b5219374187fc)

    // The keys of the children in tree order.
    virtual void GetChildren(CZorPtr<IZorArray>& out) = 0;
    virtual uint32_t GetKind() = 0;
};
