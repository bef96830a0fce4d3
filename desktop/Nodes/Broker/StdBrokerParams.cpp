/*
 * Holds the standard broker parameters: a base cost and a per-share cost that price a transaction,
 * an interface kind, and two tables of two-real rows that are stored but never priced. The main
 * constructor puts default tables in place of missing ones. The ForLoading constructor leaves the
 * tables null, and Load fills that record straight from the stream. Serialize and Load both go
 * through one StoredFields tuple, so they agree on the field order.
 */
#include "desktop/Nodes/Broker/StdBrokerParams.h"

#include "client/runtime/Input/Config/TransactionCost.h"
#include "client/runtime/Input/RecordFields.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Reals.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"

#include <initializer_list>
#include <tuple>
#include <utility>

// The build fails unless the loader's class id for this type equals the loader id declared beside
// the broker interfaces, so both constants must change together.
static_assert(CZorClassLoader<CQmdeStdBrokerParams>::kClassId == kQmdeStdBrokerParamsLoaderId);

CZorPtr<IZorArray> CQmdeStdBrokerParams::Table(std::initializer_list<std::pair<double, double>> rows)
{
    XZorArray::Builder table;
    XZorArray::New(table);
    // Each pair becomes its own frozen two-element array before it is appended, and the outer
    // array is frozen last; for {{0.0, 0.1}, {100000.0, 0.9}} the result holds two rows, the first
    // being [0.0, 0.1].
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
    // Only this constructor puts the defaults in; objects made by Load keep whatever the stream
    // held.
    if (!firstTable_)
        firstTable_ = DefaultFirstTable();
    if (!secondTable_)
        secondTable_ = DefaultSecondTable();
}

void CQmdeStdBrokerParams::GetTransactionCost(CZorPtr<IQmrtTransactionCost>& out)
{
    // Every call makes a new cost object from the two costs alone, so each caller gets an object
    // of its own.
    out.Assign(static_cast<IQmrtTransactionCost*>(ZorNew<CQmrtTransactionCost>(baseCost_, perShareCost_).Get()));
}

auto CQmdeStdBrokerParams::StoredFields() noexcept
{
    // Inserting, removing or reordering an entry changes the stored format for writing and reading
    // at once, so records already written would be read in the new order.
    return std::tuple{
        ZorValueField{baseCost_, ZorWriteSite{ZOR_SITE("StdBrokerParams.cpp:WriteBaseCost")},
                      ZorReadSite{ZOR_SITE("StdBrokerParams.cpp:ReadBaseCost")}},
        ZorValueField{perShareCost_, ZorWriteSite{ZOR_SITE("StdBrokerParams.cpp:WritePerShareCost")},
                      ZorReadSite{ZOR_SITE("StdBrokerParams.cpp:ReadPerShareCost")}},
        ZorValueField{interfaceKind_, ZorWriteSite{ZOR_SITE("StdBrokerParams.cpp:WriteKind")},
                      ZorReadSite{ZOR_SITE("StdBrokerParams.cpp:ReadKind")}},
        // A table that is no array stays null.
        ZorObjectField{firstTable_, ZorWriteSite{ZOR_SITE("StdBrokerParams.cpp:WriteFirstTable")},
                       ZorReadSite{ZOR_SITE("StdBrokerParams.cpp:ReadFirstTable")}, ZorLenient{}},
        ZorObjectField{secondTable_, ZorWriteSite{ZOR_SITE("StdBrokerParams.cpp:WriteSecondTable")},
                       ZorReadSite{ZOR_SITE("StdBrokerParams.cpp:ReadSecondTable")}, ZorLenient{}},
        QmrtRecordEndField{ZorWriteSite{ZOR_SITE("StdBrokerParams.cpp:WriteBag")},
                           ZorReadSite{ZOR_SITE("StdBrokerParams.cpp:ReadBag")}},
    };
}

CZorPtr<IZorRc> CQmdeStdBrokerParams::Serialize(IZorDataStreamO& out)
{
    return ZorWriteFields(out, StoredFields());
}

CZorPtr<IZorRc> CQmdeStdBrokerParams::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto record = ZorNew<CQmdeStdBrokerParams>(ForLoading{});
    return ZorLoadFields(in, registry, record->StoredFields(), record, out);
}
