/*
 * Builds, stores and loads the portfolio's stock and cash nodes. Constructors round the given
 * amounts: shares to 3 decimals, cash to 2. Each class lists its stored fields once in
 * StoredFields, and both Serialize and Load walk that same tuple. Load builds an empty node with
 * the loading tag and lets ZorLoadFields fill it in. The property factories build the editing
 * objects that later hand back replacement nodes.
 */
#include "desktop/Nodes/Trading/StockNode.h"

#include "client/runtime/Input/RecordFields.h"
#include "client/runtime/Port/CashSymbol.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Trading/StockProperty.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"

#include <cmath>
#include <tuple>

// A loader whose class id differs from the registered loader id fails the build.
static_assert(CZorClassLoader<CQmdeNodeStock>::kClassId == kQmdeNodeStockLoaderId);
static_assert(CZorClassLoader<CQmdeNodeCash>::kClassId == kQmdeNodeCashLoaderId);

namespace {

constexpr int32_t kShareDecimals = 3;
constexpr int32_t kCashDecimals = 2;
// A rounded amount this far from the given one means the given one was
// not a plain amount of dollars and cents.
constexpr double kCashRoundingLimit = 0.02;

} // namespace

// flags_ is fixed here from the symbol; GetKind tests the symbol again on each call rather than
// reading flags_.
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

// Serialize and Load share this one tuple, so write and read order stay in step; reordering or
// inserting fields changes the stored layout.
auto CQmdeNodeStock::StoredFields() noexcept
{
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("StockNode.cpp:Stock:WriteBase")},
                          ZorReadSite{ZOR_SITE("StockNode.cpp:Stock:ReadBase")}},
        ZorValueField{shares_, ZorWriteSite{ZOR_SITE("StockNode.cpp:Stock:WriteShares")},
                      ZorReadSite{ZOR_SITE("StockNode.cpp:Stock:ReadShares")}},
        ZorValueField{showImplied_, ZorWriteSite{ZOR_SITE("StockNode.cpp:Stock:WriteShowImplied")},
                      ZorReadSite{ZOR_SITE("StockNode.cpp:Stock:ReadShowImplied")}},
        ZorValueField{flags_, ZorWriteSite{ZOR_SITE("StockNode.cpp:Stock:WriteFlags")},
                      ZorReadSite{ZOR_SITE("StockNode.cpp:Stock:ReadFlags")}},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("StockNode.cpp:Stock:WriteBag")},
                           ZorReadSite{ZOR_SITE("StockNode.cpp:Stock:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeStock::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeStock::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Cleared before anything is read, so no object from before the call stays in out.
    out.Reset();
    // An empty node whose fields ZorLoadFields fills in the stored order.
    const auto node = ZorNew<CQmdeNodeStock>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}

CQmdeNodeCash::CQmdeNodeCash(IZorBase* nodeId, double amount)
    : CZorBaseImpl(nodeId, XZorString::Of(kQmrtCashSymbol).Get(), kQmdeCashImage),
      amount_(CZorReal::RoundToDecimals(amount, kCashDecimals))
{
    // The negated comparison also traces a NaN or infinite amount, whose difference is NaN.
    if (!(std::fabs(amount_ - amount) < kCashRoundingLimit))
        ZOR_TRACE();
}

void CQmdeNodeCash::CreateProperty(CZorPtr<IZorUiExpProperty>& out)
{
    out = CQmdeNodeCashProperty::Create(this);
}

auto CQmdeNodeCash::StoredFields() noexcept
{
    return std::tuple{
        QmdeNodeBaseField{*this, ZorWriteSite{ZOR_SITE("StockNode.cpp:Cash:WriteBase")},
                          ZorReadSite{ZOR_SITE("StockNode.cpp:Cash:ReadBase")}},
        ZorValueField{amount_, ZorWriteSite{ZOR_SITE("StockNode.cpp:Cash:WriteAmount")},
                      ZorReadSite{ZOR_SITE("StockNode.cpp:Cash:ReadAmount")}},
        ZorValueField{reserved_, ZorWriteSite{ZOR_SITE("StockNode.cpp:Cash:WriteReserved")},
                      ZorReadSite{ZOR_SITE("StockNode.cpp:Cash:ReadReserved")}},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("StockNode.cpp:Cash:WriteBag")},
                           ZorReadSite{ZOR_SITE("StockNode.cpp:Cash:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeNodeCash::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeNodeCash::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    out.Reset();
    const auto node = ZorNew<CQmdeNodeCash>(QmdeNodeForLoading{});
    return ZorLoadFields(in, registry, node->StoredFields(), node, out);
}
