// IQmdeNodeStock and IQmdeNodeCash: the items of the realtime portfolio, one
// cash node and one stock node per held symbol. The new-stock dialog answers
// IQmdeNodeStock and the cash tab IQmdeNodeCash with what the user entered.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorString;

inline constexpr uint64_t kQmdeNodeStockClassId = 0x7f594fa0f5a3e080;
inline constexpr uint64_t kQmdeNodeStockLoaderId = 0x7f594fa13c2a5670;
inline constexpr uint64_t kQmdeNodeCashClassId = 0x53f0c9417b398af2;
inline constexpr uint64_t kQmdeNodeCashLoaderId = 0x53f0c941c1c000e2;

inline constexpr uint64_t kQmdeStockImage = 0x47ccbdabe2b5f377;
inline constexpr uint64_t kQmdeCashImage = 0x4824578d41e181c9;

inline constexpr uint64_t kQmdeNodeStockPropertyClassId = 0xdcf74a6145a161f8;
inline constexpr uint64_t kQmdeNodeCashPropertyClassId = 0x00a86cc50f180754;

// The portfolio item kinds of the runtime: the cash and a stock.
inline constexpr uint64_t kQmdeStockKindCash = 1;
inline constexpr uint64_t kQmdeStockKindStock = 2;

struct IQmdeNodeStock : IZorBase {
    ZOR_INTERFACE(IQmdeNodeStock, IZorBase, 0x1be66c300bfbc7ae)

    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
    virtual double GetShares() = 0;
    // kQmdeStockKindCash when the symbol is exactly "$", else kQmdeStockKindStock.
    virtual uint64_t GetKind() = 0;
    virtual bool GetShowImplied() = 0;
};

struct IQmdeNodeCash : IZorBase {
    ZOR_INTERFACE(IQmdeNodeCash, IZorBase, 0x31c99833fbf075bf)

    virtual double GetAmount() = 0;
};
