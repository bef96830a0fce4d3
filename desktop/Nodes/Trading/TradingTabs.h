// The interfaces and ids of the realtime-trading tabs: the value and rates
// tabs of the portfolio and of a stock, whose reads the properties' Apply
// uses, and the empty page of the trading node.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <cstdint>

inline constexpr uint64_t kQmdeTradingExposureCallbackClassId = 0x4fda69679e991b04;
inline constexpr uint64_t kQmdeNodeCashCallbackClassId = 0x6ffaa0995785263c;
inline constexpr uint64_t kQmdeNewSymbolDialogClassId = 0x0a405ee254fad637;
inline constexpr uint64_t kQmdePortValueCallbackClassId = 0x89013341e17a361c;
inline constexpr uint64_t kQmdePortVisualRatesCallbackClassId = 0x436cf559fca0d313;
// The stock's value and rates tabs share one id.
inline constexpr uint64_t kQmdeStockValueCallbackClassId = 0xd5e4440c1e34f0ea;
inline constexpr uint64_t kQmdeStockVisualRatesCallbackClassId = 0xd5e4440c1e34f0ea;

struct IQmdeTradingExposure : IZorBase {
    ZOR_INTERFACE(IQmdeTradingExposure, IZorBase, 0xe08807983dafb747)
};

struct IQmdePortValue : IZorBase {
    ZOR_INTERFACE(IQmdePortValue, IZorBase, 0x4a18ded5cfee020d)
};

struct IQmdePortVisualRates : IZorBase {
    ZOR_INTERFACE(IQmdePortVisualRates, IZorBase, 0x69d2d4bcee7aaebf)
};

struct IQmdeStockValue : IZorBase {
    ZOR_INTERFACE(IQmdeStockValue, IZorBase, 0x793f3ab54af691ca)

    // The number of shares entered on the tab, or the node's when the text
    // is no number.
    virtual double GetShares() = 0;
};

struct IQmdeStockVisualRates : IZorBase {
    ZOR_INTERFACE(IQmdeStockVisualRates, IZorBase, 0xd0ab4a0b372af110)

    // The check box's state while the panel shows it, else the node's flag.
    virtual bool GetShowImplied() = 0;
};
