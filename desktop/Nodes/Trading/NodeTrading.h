// IQmdeNodeTrading and IQmdeNodePort: the folder-like roots of the
// realtime-trading branch and of its portfolio. They mark the node kind and
// carry nothing of their own; the tree services find them by class id.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

inline constexpr uint64_t kQmdeNodeTradingClassId = 0xafd7b7f6450dfbc8;
inline constexpr uint64_t kQmdeNodeTradingLoaderId = 0xafd7b7f68b9471b8;
inline constexpr uint64_t kQmdeNodePortClassId = 0x09ea94454a45558d;
inline constexpr uint64_t kQmdeNodePortLoaderId = 0x09ea944590cbcb7d;

inline constexpr uint64_t kQmdeTradingExpandedImage = 0x82cb2b8298c42117;
inline constexpr uint64_t kQmdeTradingImage = 0xd08dc5f82f37f055;
inline constexpr uint64_t kQmdePortExpandedImage = 0x2e965b2f351412a4;
inline constexpr uint64_t kQmdePortImage = 0x0b8ebd091aa32991;

inline constexpr uint64_t kQmdeNodeTradingPropertyClassId = 0x507277ec5b728051;
// The stock property shares this id.
inline constexpr uint64_t kQmdeNodePortPropertyClassId = 0xdcf74a6145a161f8;

struct IQmdeNodeTrading : IZorBase {
    ZOR_INTERFACE(IQmdeNodeTrading, IZorBase, 0x18274b392286581f)
};

struct IQmdeNodePort : IZorBase {
    ZOR_INTERFACE(IQmdeNodePort, IZorBase, 0x85da664026258659)
};
