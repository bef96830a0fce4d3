#include "desktop/Nodes/Broker/StdBrokerParams.h"

#include "client/runtime/Input/Config/TransactionCost.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Reals.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <initializer_list>
#include <utility>

static_assert(CZorClassLoader<CQmdeStdBrokerParams>::kClassId == kQmdeStdBrokerParamsLoaderId);

CZorPtr<IZorArray> CQmdeStdBrokerParams::Table(std::initializer_list<std::pair<double, double>> rows)
{
    XZorArray::Builder table;
    XZorArray::New(table);
    for (const auto& [first, second] : rows) {
        XZorArray::Builder row;
        XZorArray::New(row);
        XZorArray::Append(row, static_cast<IZorRealV*>(ZorNew<CZorReal>(first).Get()));
        XZorArray::Append(row, static_cast<IZorRealV*>(ZorNew<CZorReal>(second).Get()));
        CZorPtr<IZorArray> frozen;
        XZorArray::Freeze(row, frozen);
        XZorArray::Append(table, frozen.Get());
    }
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(table, out);
    return out;
}

CZorPtr<IZorArray> CQmdeStdBrokerParams::DefaultFirstTable()
{
    return Table({{0.0, 0.1}, {100000.0, 0.9}});
}

CZorPtr<IZorArray> CQmdeStdBrokerParams::DefaultSecondTable()
{
    return Table({{0.0, 0.01}, {100000.0, 0.03}});
}

CQmdeStdBrokerParams::CQmdeStdBrokerParams(double baseCost, double perShareCost, IZorBase* firstTable,
                                           IZorBase* secondTable, uint64_t interfaceKind)
    : baseCost_(baseCost), perShareCost_(perShareCost), interfaceKind_(interfaceKind)
{
    firstTable_.QueryFrom(firstTable);
    secondTable_.QueryFrom(secondTable);
    if (!firstTable_)
        firstTable_ = DefaultFirstTable();
    if (!secondTable_)
        secondTable_ = DefaultSecondTable();
}

void CQmdeStdBrokerParams::GetTransactionCost(CZorPtr<IQmrtTransactionCost>& out)
{
    out.Assign(static_cast<IQmrtTransactionCost*>(ZorNew<CQmrtTransactionCost>(baseCost_, perShareCost_).Get()));
}

CZorPtr<IZorRc> CQmdeStdBrokerParams::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteReal(baseCost_))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:WriteBaseCost"), rc);
    if (auto rc = out.WriteReal(perShareCost_))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:WritePerShareCost"), rc);
    if (auto rc = out.WriteUInteger(interfaceKind_))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:WriteKind"), rc);
    if (auto rc = out.WriteObject(firstTable_.Get()))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:WriteFirstTable"), rc);
    if (auto rc = out.WriteObject(secondTable_.Get()))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:WriteSecondTable"), rc);
    if (auto rc = QmdeWriteEmptyBag(out))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:WriteBag"), rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmdeStdBrokerParams::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto params = ZorNew<CQmdeStdBrokerParams>(ForLoading{});
    if (auto rc = in.ReadReal(params->baseCost_))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:ReadBaseCost"), rc);
    if (auto rc = in.ReadReal(params->perShareCost_))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:ReadPerShareCost"), rc);
    if (auto rc = in.ReadUInteger(params->interfaceKind_))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:ReadKind"), rc);
    CZorPtr<IZorBase> table;
    if (auto rc = in.ReadObject(registry, table))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:ReadFirstTable"), rc);
    params->firstTable_.QueryFrom(table);
    if (auto rc = in.ReadObject(registry, table))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:ReadSecondTable"), rc);
    params->secondTable_.QueryFrom(table);
    if (auto rc = QmdeSkipBag(in, registry))
        return ZorRcStack(ZOR_SITE("StdBrokerParams.cpp:ReadBag"), rc);
    out.Assign(static_cast<IQmdeBrokerParams*>(params.Get()));
    return nullptr;
}
