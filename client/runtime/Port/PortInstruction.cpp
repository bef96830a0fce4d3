#include "client/runtime/Port/PortInstruction.h"

#include "client/runtime/Input/Config/RealOrder.h"
#include "client/runtime/Input/RecordOrder.h"
#include "client/runtime/Input/StoredFields.h"
#include "core/common/Object/Comparable.h"

#include <bit>
#include <cstdint>
#include <tuple>

namespace {

uint64_t SignExtended(int32_t value) noexcept
{
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// Where a failure to write or read each field is reported; the read side of
// both object fields shares one site.
constexpr uint64_t kWriteSymbolSite = 0x439f27af3948c9fa;
constexpr uint64_t kWriteSideSite = 0x3fa4ac6ce3a7349;
constexpr uint64_t kWriteReservedSite = 0xc1a704fd0e52321d;
constexpr uint64_t kWriteSharesSite = 0xae844765e72e5da5;
constexpr uint64_t kWriteProceedsSite = 0x31b57d447efbcd33;
constexpr uint64_t kWriteDateSite = 0xad702396d3fb0902;
constexpr uint64_t kWriteEndSite = 0x44679a532e339b5d;
constexpr uint64_t kReadObjectSite = 0x101f613f6ac9512;
constexpr uint64_t kBadSymbolSite = 0x7806332c6465d5a5;
constexpr uint64_t kNoSymbolSite = 0x13a66f91ed162755;
constexpr uint64_t kReadSideSite = 0xcc202a15c9eee988;
constexpr uint64_t kReadReservedSite = 0xe3503e351a6fc1ba;
constexpr uint64_t kReadSharesSite = 0x598e3a1e4ca1c7e7;
constexpr uint64_t kReadProceedsSite = 0x47ff76b560ed4926;
constexpr uint64_t kBadDateSite = 0x7fb3fabf9c6ee9e7;
constexpr uint64_t kNoDateSite = 0xe3d24aff25036a3d;
constexpr uint64_t kReadEndSite = 0x88c76c84186cfb5a;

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
    return std::tuple{
        QmrtObjectField{stored.symbol, kWriteSymbolSite, kReadObjectSite, kBadSymbolSite, kNoSymbolSite},
        QmrtValueField{stored.side, kWriteSideSite, kReadSideSite},
        QmrtValueField{stored.reserved, kWriteReservedSite, kReadReservedSite},
        QmrtValueField{stored.shares, kWriteSharesSite, kReadSharesSite},
        QmrtValueField{stored.proceeds, kWriteProceedsSite, kReadProceedsSite},
        QmrtObjectField{stored.date, kWriteDateSite, kReadObjectSite, kBadDateSite, kNoDateSite},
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
    return QmrtCompareRecords(*this, other, [this](CQmrtPortInstruction& that) -> int64_t {
        if (const int64_t order = ZorComparable::Compare(symbol_.Get(), that.symbol_.Get()))
            return order < 0 ? -1 : 1;
        if (const int64_t order = ZorComparable::CompareUnsigned(SignExtended(side_), SignExtended(that.side_)))
            return order;
        if (const int64_t order = ZorComparable::CompareUnsigned(SignExtended(reserved_), SignExtended(that.reserved_)))
            return order;
        if (const int64_t order = ZorComparable::CompareUnsigned(shares_, that.shares_))
            return order;
        if (const int64_t order = QmrtCompareReals(proceeds_, that.proceeds_))
            return order;
        const int64_t order = ZorComparable::Compare(date_.Get(), that.date_.Get());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    });
}

uint64_t CQmrtPortInstruction::Hash()
{
    // Wraps around.
    return kClassId + ZorComparable::Hash(symbol_.Get()) + ZorComparable::Hash(date_.Get()) +
           10 * SignExtended(reserved_) + 1000 * std::bit_cast<uint64_t>(proceeds_) + 100 * shares_ +
           SignExtended(side_);
}

CZorPtr<IZorRc> CQmrtPortInstruction::Serialize(IZorDataStreamO& out)
{
    StoredInstruction stored{symbol_, side_, reserved_, shares_, proceeds_, date_};
    return QmrtWriteFields(out, StoredFields(stored));
}

CZorPtr<IZorRc> CQmrtPortInstruction::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    StoredInstruction stored;
    if (auto rc = QmrtReadFields(in, registry, StoredFields(stored)))
        return rc;
    const auto instruction = ZorNew<CQmrtPortInstruction>(stored.symbol.Get(), stored.side, stored.reserved,
                                                          stored.shares, stored.proceeds, stored.date.Get());
    out.Assign(static_cast<IZorDataStreamable*>(instruction.Get()));
    return nullptr;
}
