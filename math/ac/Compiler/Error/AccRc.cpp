/*
 * Implements the compile-time return code. Construction records the site, the formula error code
 * and an optional name, and SetLocation copies the five location parts. Compose builds the text
 * for both ToText and GetMessage, which differ only in how they handle a code without table text.
 * Serialize writes code, site, offset, line, column, fourth count, source and name in that order,
 * and Load reads the same sequence into a default-constructed object, so the two must change
 * together.
 */
#include "math/ac/Compiler/Error/AccRc.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrorText.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"

CZorAccRc::CZorAccRc(uint64_t siteId, uint32_t code, IZorAccLocation* location, const char16_t* name)
    : name_(XZorString::OfOrNull(name)), code_(code), siteId_(siteId)
{
    // The location's parts are read once here; later changes to the location object are not seen
    // by this code.
    SetLocation(location);
}

CZorAccRc::CZorAccRc(uint64_t siteId, uint32_t code, const char16_t* name)
    : name_(XZorString::OfOrNull(name)), code_(code), siteId_(siteId)
{
}

uint64_t CZorAccRc::GetErrorId()
{
    return ZorErrAccCompile;
}

void CZorAccRc::Compose(bool withNumber, CZorPtr<IZorString>& out)
{
    // Clears out first, so the branch with neither text nor number leaves null rather than a stale
    // value.
    out.Reset();
    CZorPtr<CZorString> b;
    if (const char16_t* text = ZorAccErrorTextView(code_))
        XZorString::FromText(b, text);
    else if (withNumber) {
        XZorString::New(b);
        // A code without table text renders by number: 0x3016 gives "Error 12310", since 0x3000 is
        // 12288 and 0x16 is 22.
        XZorString::Format(b, u"Error %u", code_);
    } else
        return;
    // The name follows either form of text, e.g. code 0x3001 with name x gives "Unknown name (x)",
    // and 0x3016 with x gives "Error 12310 (x)".
    if (name_) {
        XZorString::Append(b, u" (");
        XZorString::Append(b, name_->GetText());
        XZorString::Append(b, u")");
    }
    XZorString::Freeze(b, out);
}

void CZorAccRc::ToText(CZorPtr<IZorString>& out)
{
    Compose(true, out);
}

void CZorAccRc::GetMessage(CZorPtr<IZorString>& out)
{
    Compose(false, out);
}

void CZorAccRc::SetLocation(IZorAccLocation* location)
{
    // Null resets all five parts, so relocating a code never keeps part of an older location.
    if (!location) {
        source_.Reset();
        offset_ = line_ = column_ = reserved_ = 0;
        return;
    }
    // The source object is taken from the location as it stands; the four counts are plain copies.
    location->GetSource(source_);
    offset_ = location->GetOffset();
    line_ = location->GetLine();
    column_ = location->GetColumn();
    reserved_ = location->GetReserved();
}

CZorPtr<IZorRc> CZorAccRc::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteUInteger(code_))
        return ZorRcStack(0xb47e486e676247fa, rc);
    if (auto rc = out.WriteUInteger(siteId_))
        return ZorRcStack(0x26837b83c04f4189, rc);
    if (auto rc = out.WriteUInteger(offset_))
        return ZorRcStack(0x35f0cae73dcaffa0, rc);
    if (auto rc = out.WriteUInteger(line_))
        return ZorRcStack(0xc35e452d2f158215, rc);
    if (auto rc = out.WriteUInteger(column_))
        return ZorRcStack(0x661b098e874523aa, rc);
    if (auto rc = out.WriteUInteger(reserved_))
        return ZorRcStack(0xb0894eb2c7a24f06, rc);
    if (auto rc = out.WriteObject(source_.Get()))
        return ZorRcStack(0x93cffb4e0e9b5374, rc);
    if (auto rc = out.WriteObject(name_.Get()))
        return ZorRcStack(0xe2c24b37c96e9c3, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorAccRc::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Default construction gives zeros and nulls. Fields are filled in write order, and any read
    // failure returns before out is set.
    const auto loaded = ZorNew<CZorAccRc>();
    uint64_t code = 0;
    if (auto rc = in.ReadUInteger(code))
        return ZorRcStack(0xa5648dabdeba578a, rc);
    // Only the low half is a formula code; the stored field is wider.
    loaded->code_ = static_cast<uint32_t>(code);
    if (auto rc = in.ReadUInteger(loaded->siteId_))
        return ZorRcStack(0x9ffddee28a1c3489, rc);
    if (auto rc = in.ReadUInteger(loaded->offset_))
        return ZorRcStack(0x8729c77c06b77cba, rc);
    if (auto rc = in.ReadUInteger(loaded->line_))
        return ZorRcStack(0x8203159c2d78b933, rc);
    if (auto rc = in.ReadUInteger(loaded->column_))
        return ZorRcStack(0x33da34262ca9295a, rc);
    if (auto rc = in.ReadUInteger(loaded->reserved_))
        return ZorRcStack(0x207e26984f0a33e7, rc);
    // The source is whatever the compile driver was given; it is kept as read.
    if (auto rc = in.ReadObject(registry, loaded->source_))
        return ZorRcStack(0x683dbc1c1998e01f, rc);
    CZorPtr<IZorBase> name;
    if (auto rc = in.ReadObject(registry, name))
        return ZorRcStack(0x683dbc1c1998e01f, rc);
    if (name) {
        // A stored object that is not a string fails as bad data rather than being dropped
        // silently.
        loaded->name_.QueryFrom(name);
        if (!loaded->name_) {
            ZOR_TRACE();
            return ZorRcNew(0xa2a105fefb02500, ZorErrBadData);
        }
    }
    out.Assign(loaded->AsBase());
    return nullptr;
}

CZorPtr<IZorRc> ZorAccRcNew(uint64_t siteId, uint32_t code, const char16_t* name)
{
    // Without a location all five location parts stay 0 or null until SetLocation is called.
    return ZorNew<CZorAccRc>(siteId, code, name);
}

CZorPtr<IZorRc> ZorAccRcAt(uint64_t siteId, uint32_t code, IZorAccLocation* location, const char16_t* name)
{
    return ZorNew<CZorAccRc>(siteId, code, location, name);
}
