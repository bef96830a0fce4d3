/*
 * Gives the instruction record its ordering, hash and stored form. Compare ranks the fields one
 * after another, and Hash sums scaled field values. Serialize and Load both go through
 * StoredFields, one tuple that fixes the order of the fields in the stream. Serialize copies the
 * members into a StoredInstruction. Load reads into an empty StoredInstruction and builds a new
 * instruction from it.
 */
#include "client/runtime/Port/PortInstruction.h"

#include "client/runtime/Input/Config/RealOrder.h"
#include "client/runtime/Input/RecordFields.h"
#include "client/runtime/Input/RecordOrder.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Serialization/StoredFields.h"

#include <bit>
#include <cstdint>
#include <tuple>

namespace {

// Example: −1 becomes 0xFFFFFFFFFFFFFFFF and 2 stays 2. Compared as unsigned, a negative side or
// reserved value therefore ranks above every positive one.
uint64_t SignExtended(int32_t value) noexcept
{
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// Where a failure to write or read each field is reported; the read side of
// both object fields shares one site.
constexpr ZorWriteSite kWriteSymbolSite{0x439f27af3948c9fa};
constexpr ZorWriteSite kWriteSideSite{0x3fa4ac6ce3a7349};
constexpr ZorWriteSite kWriteReservedSite{0xc1a704fd0e52321d};
constexpr ZorWriteSite kWriteSharesSite{0xae844765e72e5da5};
constexpr ZorWriteSite kWriteProceedsSite{0x31b57d447efbcd33};
constexpr ZorWriteSite kWriteDateSite{0xad702396d3fb0902};
constexpr ZorWriteSite kWriteEndSite{0x44679a532e339b5d};
constexpr ZorReadSite kReadObjectSite{0x101f613f6ac9512};
constexpr ZorKindSite kBadSymbolSite{0x7806332c6465d5a5};
constexpr ZorNullSite kNoSymbolSite{0x13a66f91ed162755};
constexpr ZorReadSite kReadSideSite{0xcc202a15c9eee988};
constexpr ZorReadSite kReadReservedSite{0xe3503e351a6fc1ba};
constexpr ZorReadSite kReadSharesSite{0x598e3a1e4ca1c7e7};
constexpr ZorReadSite kReadProceedsSite{0x47ff76b560ed4926};
constexpr ZorKindSite kBadDateSite{0x7fb3fabf9c6ee9e7};
constexpr ZorNullSite kNoDateSite{0xe3d24aff25036a3d};
constexpr ZorReadSite kReadEndSite{0x88c76c84186cfb5a};

// The fields as they are stored; the members are set once, when made.
struct StoredInstruction {
    CZorPtr<IZorString> symbol;
    int32_t side = 0;
    int32_t reserved = 0;
    uint64_t shares = 0;
    double proceeds = 0;
    CZorPtr<IZorDate> date;
};

auto StoredFields(StoredInstruction& stored) noexcept
{
    // Serialize and Load share this tuple, so the stream holds the fields in exactly this order.
    // Reordering or inserting a field changes what existing stored records read back as.
    return std::tuple{
        ZorObjectField{stored.symbol, kWriteSymbolSite, kReadObjectSite, ZorRequired{kBadSymbolSite, kNoSymbolSite}},
        ZorValueField{stored.side, kWriteSideSite, kReadSideSite},
        ZorValueField{stored.reserved, kWriteReservedSite, kReadReservedSite},
        ZorValueField{stored.shares, kWriteSharesSite, kReadSharesSite},
        ZorValueField{stored.proceeds, kWriteProceedsSite, kReadProceedsSite},
        ZorObjectField{stored.date, kWriteDateSite, kReadObjectSite, ZorRequired{kBadDateSite, kNoDateSite}},
        QmrtRecordEndField{kWriteEndSite, kReadEndSite},
    };
}

} // namespace

CQmrtPortInstruction::CQmrtPortInstruction(IZorBase* symbol, int32_t side, int32_t reserved, uint64_t shares,
                                           double proceeds, IZorBase* date) noexcept
    : CQmrtSymbolRecord(symbol), side_(side), reserved_(reserved), shares_(shares),
      proceeds_(proceeds), date_(CZorPtr<IZorDate>::Query(date))
{
}

int64_t CQmrtPortInstruction::Compare(IZorClassId* other)
{
    // The lambda receives the other record as an instruction and ranks symbol, side, reserved,
    // shares, proceeds and date in turn. The first difference decides the order.
    return QmrtCompareRecords(*this, other, [this](CQmrtPortInstruction& that) -> int64_t {
        // The symbol order is folded to −1 or 1, and the final date order to −1, 0 or 1. The
        // comparisons in between return their own results as they are.
        if (const int64_t order = ZorComparable::Compare(symbol_.Get(), that.symbol_.Get()))
            return order < 0 ? -1 : 1;
        if (const int64_t order = ZorComparable::CompareUnsigned(SignExtended(side_), SignExtended(that.side_)))
            return order;
        if (const int64_t order = ZorComparable::CompareUnsigned(SignExtended(reserved_), SignExtended(that.reserved_)))
            return order;
        if (const int64_t order = ZorComparable::CompareUnsigned(shares_, that.shares_))
            return order;
        // Proceeds go through QmrtCompareReals rather than a plain numeric comparison.
        if (const int64_t order = QmrtCompareReals(proceeds_, that.proceeds_))
            return order;
        const int64_t order = ZorComparable::Compare(date_.Get(), that.date_.Get());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    });
}

// Reserved, shares and proceeds are scaled by 10, 100 and 1000 before summing. Proceeds enter as
// the raw bit pattern of the double, not as its value.
uint64_t CQmrtPortInstruction::Hash()
{
    // Wraps around.
    return kClassId + ZorComparable::Hash(symbol_.Get()) + ZorComparable::Hash(date_.Get()) +
           10 * SignExtended(reserved_) + 1000 * std::bit_cast<uint64_t>(proceeds_) + 100 * shares_ +
           SignExtended(side_);
}

CZorPtr<IZorRc> CQmrtPortInstruction::Serialize(IZorDataStreamO& out)
{
    // The members are copied into a local so that the shared tuple can bind to lvalues; the
    // instruction itself is never written.
    StoredInstruction stored{symbol_, side_, reserved_, shares_, proceeds_, date_};
    return ZorWriteFields(out, StoredFields(stored));
}

CZorPtr<IZorRc> CQmrtPortInstruction::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    StoredInstruction stored;
    // A read failure returns at once: no instruction is made and out is left untouched.
    if (auto rc = ZorReadFields(in, registry, StoredFields(stored)))
        return rc;
    // Loaded fields go through the same constructor as a new instruction, so a loaded record is
    // built the same way.
    const auto instruction = ZorNew<CQmrtPortInstruction>(stored.symbol.Get(), stored.side, stored.reserved,
                                                          stored.shares, stored.proceeds, stored.date.Get());
    ZorHandOut(instruction, out);
    return nullptr;
}
