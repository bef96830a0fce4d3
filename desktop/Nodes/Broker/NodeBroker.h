// The broker node's interfaces: the node itself, the parameters that price a
// transaction, and what its "Interface" tab shows while it is edited.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>

struct IQmrtTransactionCost;

inline constexpr uint64_t kQmdeNodeBrokerClassId = 0xd3e0208f1534bf5a;
inline constexpr uint64_t kQmdeNodeBrokerLoaderId = 0xd3e0208f5bbb354a;
inline constexpr uint64_t kQmdeStdBrokerParamsClassId = 0xa1053783f2ac1273;
inline constexpr uint64_t kQmdeStdBrokerParamsLoaderId = 0xa105378439328863;

// The broker node's context menu and its one command, which the application
// carries out.
inline constexpr uint64_t kQmdeBrokerMenu = 210;
inline constexpr uint64_t kQmdeCmdCalculateInstructions = 50014;

// Manual entry, the only way instructions reach a broker.
inline constexpr uint64_t kQmdeBrokerInterfaceManual = 0;

struct IQmdeBrokerParams : IZorBase {
    ZOR_INTERFACE(IQmdeBrokerParams, IZorBase, 0xde44cb9d14a4344e)

    virtual uint64_t GetInterfaceKind() = 0;
    // A new cost object priced by these parameters.
    virtual void GetTransactionCost(CZorPtr<IQmrtTransactionCost>& out) = 0;
};

struct IQmdeStdBrokerParams : IZorBase {
    ZOR_INTERFACE(IQmdeStdBrokerParams, IZorBase, 0xf4671ce16ea50c3a)

    // USD per transaction, whatever the number of shares.
    virtual double GetBaseCost() = 0;
    // USD per traded share.
    virtual double GetPerShareCost() = 0;
    // Rows of two reals, or null; nothing reads their values.
    virtual void GetFirstTable(CZorPtr<IZorArray>& out) = 0;
    virtual void GetSecondTable(CZorPtr<IZorArray>& out) = 0;
};

struct IQmdeNodeBroker : IZorBase {
    ZOR_INTERFACE(IQmdeNodeBroker, IZorBase, 0xa3adc801012163c8)

    virtual void GetBrokerParams(CZorPtr<IQmdeBrokerParams>& out) = 0;
    // The largest acceptable ratio of trading costs to expected returns.
    virtual double GetMaximumCost() = 0;
};

struct IQmdeBrokerInterface : IZorBase {
    ZOR_INTERFACE(IQmdeBrokerInterface, IZorBase, 0x86414de2a766aa2e)

    virtual uint64_t GetInterfaceKind() = 0;
    // The maximum cost as typed, or the node's while nothing is shown.
    virtual double GetMaximumCost() = 0;
};
