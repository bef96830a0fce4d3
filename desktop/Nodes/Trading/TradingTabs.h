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
    static constexpr uint64_t kIid = 0xe08807983dafb747;
    using Extends = IZorBase;

protected:
    ~IQmdeTradingExposure() = default;
};

struct IQmdePortValue : IZorBase {
    static constexpr uint64_t kIid = 0x4a18ded5cfee020d;
    using Extends = IZorBase;

protected:
    ~IQmdePortValue() = default;
};

struct IQmdePortVisualRates : IZorBase {
    static constexpr uint64_t kIid = 0x69d2d4bcee7aaebf;
    using Extends = IZorBase;

protected:
    ~IQmdePortVisualRates() = default;
};

struct IQmdeStockValue : IZorBase {
    static constexpr uint64_t kIid = 0x793f3ab54af691ca;
    using Extends = IZorBase;

    // The number of shares entered on the tab, or the node's when the text
    // is no number.
    virtual double GetShares() = 0;

protected:
    ~IQmdeStockValue() = default;
};

struct IQmdeStockVisualRates : IZorBase {
    static constexpr uint64_t kIid = 0xd0ab4a0b372af110;
    using Extends = IZorBase;

    // The check box's state while the panel shows it, else the node's flag.
    virtual bool GetShowImplied() = 0;

protected:
    ~IQmdeStockVisualRates() = default;
};
