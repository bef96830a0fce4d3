/*
 * Reads the labelled arguments of the date procedures into a set of fields and a zone, and picks a
 * zone when none was given. ZorAcReadDateArguments walks the map through ZorAcForEachArgument. It
 * sends "Timezone" to ReadTimezoneArgument and every other label to ReadField, which requires a
 * real constant and range-checks it as a double before converting it into the year or an unsigned
 * field. The first failing entry's return code ends the walk. ZorAcChooseZone is meant to run
 * afterwards, so a zone given as an argument wins over the server's, and the server's wins over
 * the fallback.
 */
#include "math/ac/Functions/Structures/Date/DateClass/AcDateArguments.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace {

// Far enough for any date a model means, and near enough that the core's
// approximate formula for fields outside its calendar stays within 64-bit
// microseconds.
constexpr double kYearLimit = 200000;
// Bounds for the unsigned fields: every value from -2^63 up to just below 2^64 fits int64_t or
// uint64_t, so the casts in ReadUnsignedField stay defined.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

CZorPtr<IZorRc> ReadTimezoneArgument(IZorBase* value, uint64_t site, CZorPtr<IZorTimeZone>& zone)
{
    // A value that is not a string constant, or a constant without text, leaves text null and
    // fails below in the same way as an unknown zone name.
    const auto constant = CZorPtr<IZorAcStringConstant>::Query(value);
    CZorPtr<IZorString> text;
    if (constant)
        constant->Value(text);
    auto found = text ? XZorTimeZone::FromName(text->GetText()) : CZorPtr<IZorTimeZone>();
    if (!found)
        return ZorAccRcNew(site, ZorAccErrorCode::kArgumentType, u"Timezone");
    // zone is written only on success.
    zone = std::move(found);
    return nullptr;
}

// Maps the five unsigned labels to their fields. Null means the label is none of them, which
// ReadField reports as unknown. "Year" is tested before this because it is signed.
uint64_t* FieldOf(XZorDateFields& fields, std::u16string_view label)
{
    if (label == u"Month")
        return &fields.month;
    if (label == u"Day")
        return &fields.day;
    if (label == u"Hour")
        return &fields.hour;
    if (label == u"Minute")
        return &fields.minute;
    if (label == u"Second")
        return &fields.second;
    return nullptr;
}

// Tested as doubles first: converting NaN, an infinity or a value outside
// the target type is undefined.
bool ReadYear(double v, int64_t& year)
{
    const double t = std::trunc(v);
    // The negated form also rejects NaN, because every comparison with NaN is false. For example,
    // 200000.9 truncates to 200000 and passes, while 200001 fails.
    if (!(t >= -kYearLimit && t <= kYearLimit))
        return false;
    year = static_cast<int64_t>(t);
    return true;
}

bool ReadUnsignedField(double v, uint64_t& field)
{
    const double t = std::trunc(v);
    // For example, -1.5 truncates to -1 and passes, while 2^64 itself fails.
    if (!(t >= -kTwoTo63 && t < kTwoTo64))
        return false;
    // A negative value goes through int64_t because converting a negative double straight to
    // uint64_t is undefined. The int64_t to uint64_t step keeps the two's-complement bits, so -1
    // is stored as all ones.
    field = t < 0 ? static_cast<uint64_t>(static_cast<int64_t>(t)) : static_cast<uint64_t>(t);
    return true;
}

CZorPtr<IZorRc> ReadField(IZorString* label, IZorBase* value, const ZorAcDateArgumentSites& sites,
                          XZorDateFields& fields)
{
    // The constant check comes before the label test, so an unknown label with a non-constant
    // value is reported as not constant, not as unknown.
    const auto constant = CZorPtr<IZorAcrConstant>::Query(value);
    if (!constant)
        return ZorAccRcNew(sites.notConstant, ZorAccErrorCode::kArgumentType, label->GetText());
    const double v = constant->Value();
    const std::u16string_view text = XZorString::View(label);
    bool inRange = false;
    if (text == u"Year") {
        inRange = ReadYear(v, fields.year);
    } else if (uint64_t* field = FieldOf(fields, text)) {
        inRange = ReadUnsignedField(v, *field);
    } else {
        return ZorAccRcNew(sites.unknownLabel, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
    }
    // A failed read writes nothing, so the field keeps its earlier value.
    if (!inRange)
        return ZorAccRcNew(sites.outOfRange, ZorAccErrorCode::kArgumentType, label->GetText());
    return nullptr;
}

} // namespace

CZorPtr<IZorRc> ZorAcReadDateArguments(IZorObjectMap* arguments, const ZorAcDateArgumentSites& sites,
                                       XZorDateFields* fields, CZorPtr<IZorTimeZone>& zone)
{
    return ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
        // An entry without a label fails with no name in the message.
        if (!label)
            return ZorAccRcNew(sites.unlabelled, ZorAccErrorCode::kUnknownArgumentLabel);
        if (XZorString::View(label) == u"Timezone")
            return ReadTimezoneArgument(value, sites.badZone, zone);
        // With fields null, only "Timezone" is accepted, and even a field name counts as unknown.
        if (!fields)
            return ZorAccRcNew(sites.unknownLabel, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
        return ReadField(label, value, sites, *fields);
    });
}

void ZorAcChooseZone(IZorAcResolutionServer* server, ZorAcZoneFallback fallback, CZorPtr<IZorTimeZone>& zone)
{
    // A zone given by the arguments is kept as it is.
    if (zone)
        return;
    // Without a zone from the server the fallback below is taken.
    if (server)
        (void)server->GetTimeZone(&zone);
    if (zone)
        return;
    // kLocal takes the system's local zone; kEastern takes XZorTimeZone::NewNorthAmerica(1).
    zone = fallback == ZorAcZoneFallback::kLocal ? ZorWinNewTimeZoneLocal() : XZorTimeZone::NewNorthAmerica(1);
}
