/*
 * Orders, hashes and writes a trading configuration from its two fields. Compare orders by maximum
 * cost, then by transaction cost. Hash adds both onto the class id. Serialize writes them followed
 * by a record end.
 */
#include "client/runtime/Input/Config/TradingConfig.h"

#include "client/runtime/Input/Config/RealOrder.h"
#include "client/runtime/Input/RecordFields.h"
#include "client/runtime/Input/RecordOrder.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Serialization/StoredFields.h"

#include <bit>
#include <cstdint>
#include <tuple>

namespace {

// Where a failure to write each field is reported.
constexpr ZorWriteSite kWriteMaxCostSite{0x3a553f17943eed7d};
constexpr ZorWriteSite kWriteTransactionCostSite{0x7de29c1956d9a15f};
constexpr ZorWriteSite kWriteEndSite{0x517c2df694842bb3};

} // namespace

int64_t CQmrtTradingConfig::Compare(IZorClassId* other)
{
    return QmrtCompareRecords(*this, other, [this](CQmrtTradingConfig& that) -> int64_t {
        // QmrtCompareReals gives 0 for a NaN, so a NaN maximum cost leaves the order to the
        // transaction cost.
        if (const int64_t order = QmrtCompareReals(maxCost_, that.maxCost_))
            return order;
        return ZorComparable::Compare(transactionCost_.Get(), that.transactionCost_.Get());
    });
}

uint64_t CQmrtTradingConfig::Hash()
{
    // Wraps around.
    uint64_t hash = kClassId + std::bit_cast<uint64_t>(maxCost_);
    // A config without a transaction cost adds nothing for it.
    if (transactionCost_)
        hash += ZorComparable::Hash(transactionCost_.Get());
    return hash;
}

CZorPtr<IZorRc> CQmrtTradingConfig::Serialize(IZorDataStreamO& out)
{
    // The tuple's order is the stored order: maximum cost, transaction cost, then the record end.
    const auto fields = std::tuple{
        ZorValueField{maxCost_, kWriteMaxCostSite},
        ZorObjectField{transactionCost_, kWriteTransactionCostSite},
        QmrtRecordEndField{kWriteEndSite},
    };
    return ZorWriteFields(out, fields);
}
