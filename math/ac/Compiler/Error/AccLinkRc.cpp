/*
 * Implements the return code for an unresolved name: it keeps the raising site and an optional
 * name, reports the link error id and renders a prefixed message. Serialize writes the site id and
 * then the name object; Load must read them in that same order and rejects a stored object that is
 * not a string.
 */
#include "math/ac/Compiler/Error/AccLinkRc.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"

CZorAccLinkRc::CZorAccLinkRc(uint64_t siteId, const char16_t* name) : siteId_(siteId)
{
    if (name) {
        name_ = XZorString::Of(name);
    }
}

uint64_t CZorAccLinkRc::GetErrorId()
{
    return ZorErrAccLink;
}

void CZorAccLinkRc::ToText(CZorPtr<IZorString>& out)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    // Without a name the builder stays empty, so the result is the empty string rather than null.
    if (name_) {
        XZorString::Append(b, u"Symbol not defined: ");
        XZorString::Append(b, name_->GetText());
    }
    XZorString::Freeze(b, out);
}

CZorPtr<IZorRc> CZorAccLinkRc::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteUInteger(siteId_))
        return ZorRcStack(0xdda43a8e924357db, rc);
    if (auto rc = out.WriteObject(name_.Get()))
        return ZorRcStack(0xdf0859a0fef4a0a7, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorAccLinkRc::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // Starts from site 0 and no name; each read overwrites one field, and an early return discards
    // the partial object.
    const auto loaded = ZorNew<CZorAccLinkRc>(0, nullptr);
    if (auto rc = in.ReadUInteger(loaded->siteId_))
        return ZorRcStack(0x9b6543c556e7a829, rc);
    CZorPtr<IZorBase> name;
    if (auto rc = in.ReadObject(registry, name))
        return ZorRcStack(0x215aa7e077d668d1, rc);
    if (name) {
        // A stored object that does not answer the string interface fails as bad data instead of
        // leaving the name silently null.
        loaded->name_.QueryFrom(name);
        if (!loaded->name_) {
            ZOR_TRACE();
            return ZorRcNew(0x4819e6adb2854ddf, ZorErrBadData);
        }
    }
    out.Assign(loaded->AsBase());
    return nullptr;
}
