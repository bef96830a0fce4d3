#include "desktop/Nodes/Trading/StockNode.h"

#include "client/runtime/Port/CashSymbol.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Trading/StockProperty.h"

#include <cmath>

static_assert(CZorClassLoader<CQmdeNodeStock>::kClassId == kQmdeNodeStockLoaderId);
static_assert(CZorClassLoader<CQmdeNodeCash>::kClassId == kQmdeNodeCashLoaderId);

namespace {

constexpr int32_t kShareDecimals = 3;
constexpr int32_t kCashDecimals = 2;
// A rounded amount this far from the given one means the given one was
// not a plain amount of dollars and cents.
constexpr double kCashRoundingLimit = 0.02;

} // namespace

CQmdeNodeStock::CQmdeNodeStock(IZorBase* nodeId, IZorString* symbol, double shares, bool showImplied)
    : CZorBaseImpl(nodeId, symbol, kQmdeStockImage),
      shares_(CZorReal::RoundToDecimals(shares, kShareDecimals)),
      showImplied_(showImplied),
      flags_(QmrtIsCash(symbol) ? kCashSymbolFlag : 0)
{
}

uint64_t CQmdeNodeStock::GetKind()
{
    CZorPtr<IZorString> symbol;
    GetSymbol(symbol);
    return QmrtIsCash(symbol.Get()) ? kQmdeStockKindCash : kQmdeStockKindStock;
}

void CQmdeNodeStock::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeStockProperty::Create(this);
}

CZorPtr<IZorRc> CQmdeNodeStock::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:WriteBase"), rc);
    if (auto rc = out.WriteReal(shares_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:WriteShares"), rc);
    if (auto rc = out.WriteBool(showImplied_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:WriteShowImplied"), rc);
    if (auto rc = out.WriteUInteger(flags_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:WriteFlags"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeStock::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    out.Reset();
    const auto node = ZorNew<CQmdeNodeStock>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:ReadBase"), rc);
    if (auto rc = in.ReadReal(node->shares_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:ReadShares"), rc);
    if (auto rc = in.ReadBool(node->showImplied_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:ReadShowImplied"), rc);
    if (auto rc = in.ReadUInteger(node->flags_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:ReadFlags"), rc);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Stock:ReadBag"), rc);
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}

CQmdeNodeCash::CQmdeNodeCash(IZorBase* nodeId, double amount)
    : CZorBaseImpl(nodeId, XZorString::Of(kQmrtCashSymbol).Get(), kQmdeCashImage),
      amount_(CZorReal::RoundToDecimals(amount, kCashDecimals))
{
    if (!(std::fabs(amount_ - amount) < kCashRoundingLimit))
        ZOR_TRACE();
}

void CQmdeNodeCash::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeCashProperty::Create(this);
}

CZorPtr<IZorRc> CQmdeNodeCash::Serialize(IZorDataStreamO& out)
{
    if (auto rc = WriteBase(out))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:WriteBase"), rc);
    if (auto rc = out.WriteReal(amount_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:WriteAmount"), rc);
    if (auto rc = out.WriteUInteger(reserved_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:WriteReserved"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeNodeCash::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    out.Reset();
    const auto node = ZorNew<CQmdeNodeCash>(QmdeNodeForLoading{});
    if (auto rc = node->ReadBase(in, registry))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:ReadBase"), rc);
    if (auto rc = in.ReadReal(node->amount_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:ReadAmount"), rc);
    if (auto rc = in.ReadUInteger(node->reserved_))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:ReadReserved"), rc);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("StockNode.cpp:Cash:ReadBag"), rc);
    out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
    return nullptr;
}
