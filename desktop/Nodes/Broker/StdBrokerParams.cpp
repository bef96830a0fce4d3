#include "desktop/Nodes/Broker/StdBrokerParams.h"

#include "client/runtime/Input/Config/TransactionCost.h"
#include "client/runtime/Input/StoredFields.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Reals.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"

#include <initializer_list>
#include <tuple>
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

auto CQmdeStdBrokerParams::StoredFields() noexcept
{
    return std::tuple{
        QmrtValueField{baseCost_, ZOR_SITE("StdBrokerParams.cpp:WriteBaseCost"),
                       ZOR_SITE("StdBrokerParams.cpp:ReadBaseCost")},
        QmrtValueField{perShareCost_, ZOR_SITE("StdBrokerParams.cpp:WritePerShareCost"),
                       ZOR_SITE("StdBrokerParams.cpp:ReadPerShareCost")},
        QmrtValueField{interfaceKind_, ZOR_SITE("StdBrokerParams.cpp:WriteKind"),
                       ZOR_SITE("StdBrokerParams.cpp:ReadKind")},
        // A table that is no array stays null.
        QmrtLenientObjectField{firstTable_, ZOR_SITE("StdBrokerParams.cpp:WriteFirstTable"),
                               ZOR_SITE("StdBrokerParams.cpp:ReadFirstTable")},
        QmrtLenientObjectField{secondTable_, ZOR_SITE("StdBrokerParams.cpp:WriteSecondTable"),
                               ZOR_SITE("StdBrokerParams.cpp:ReadSecondTable")},
        QmdeEmptyBagField{ZOR_SITE("StdBrokerParams.cpp:WriteBag"), ZOR_SITE("StdBrokerParams.cpp:ReadBag")},
    };
}

CZorPtr<IZorRc> CQmdeStdBrokerParams::Serialize(IZorDataStreamO& out)
{
    return QmrtWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeStdBrokerParams::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto record = ZorNew<CQmdeStdBrokerParams>(ForLoading{});
    return QmrtLoadFields(in, registry, record->StoredFields(), static_cast<IQmdeBrokerParams*>(record.Get()), out);
}
