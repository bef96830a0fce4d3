/*
 * Failures travel as chains of return codes. A CZorRc records the site, error id, extended code
 * and note of the code that detected the failure. Each CZorRcStack adds one caller's site around
 * an inner code. ToText walks the chain by recursion, so the innermost fields come first and each
 * caller's site follows. Serialize and Load for each class read and write the same fields in the
 * same order, with nested objects rebuilt through the registry. The shared missing-value code is
 * built once, before main, and held in a process-wide slot.
 */
#include "core/common/ReturnCode/ReturnCode.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/ProcessReferences.h"

#include <string>

// -------------------------------------------------------------------- CZorRc

CZorRc::CZorRc(uint64_t siteId, uint64_t errorId, uint64_t extCode, const char16_t* note)
    : siteId_(siteId), errorId_(errorId), extCode_(extCode)
{
    // With a null note, note_ stays empty, so ToText writes no "Note:" part and GetNote gives
    // null; an empty string is still copied and prints as "Note:;".
    if (note) {
        note_ = XZorString::Of(note);
    }
}

void CZorRc::ToText(CZorPtr<IZorString>& out)
{
    std::u16string text;
    // Example: error id 0xf094d1c4, extended code 5, no note and site 0 give "Id:F094D1C4;Ext:5;".
    zor::platform::AppendFormatted(text, u"Id:%I64X;", errorId_);
    if (extCode_ != 0)
        zor::platform::AppendFormatted(text, u"Ext:%I64X;", extCode_);
    if (note_) {
        text += u"Note:";
        text += XZorString::View(note_);
        text += u';';
    }
    if (siteId_ != 0)
        zor::platform::AppendFormatted(text, u"File:%I64X;", siteId_);
    out = XZorString::Of(text);
}

int64_t CZorRc::Compare(IZorClassId* other)
{
    const auto id = CZorPtr<IZorClassId>::Query(other);
    // Any object that is not a CZorRc is ordered by class id; the class id check is what lets the
    // cast below hold.
    if (!id || id->GetClassId() != kClassId)
        return ZorComparable::CompareClassIds(AsBase(), other);
    auto* that = static_cast<CZorRc*>(CZorObject::FromClassId(id.Get()));
    if (const int64_t order = ZorComparable::CompareUnsigned(siteId_, that->siteId_))
        return order;
    if (const int64_t order = ZorComparable::CompareUnsigned(errorId_, that->errorId_))
        return order;
    if (const int64_t order = ZorComparable::CompareUnsigned(extCode_, that->extCode_))
        return order;
    return ZorComparable::Compare(note_.Get(), that->note_.Get());
}

uint64_t CZorRc::Hash()
{
    // The sum wraps modulo 2^64, and the class id keeps a CZorRc's hash apart from a stack's with
    // equal numbers.
    uint64_t hash = kClassId + siteId_ + errorId_ + extCode_;
    if (note_)
        hash += ZorComparable::Hash(note_.Get());
    return hash;
}

CZorPtr<IZorRc> CZorRc::Serialize(IZorDataStreamO& out)
{
    // The field order here must match Load exactly; a stored code written by one order cannot be
    // read by another.
    if (auto rc = out.WriteUInteger(siteId_))
        return ZorRcStack(0x45a946437cf99a4c, rc);
    if (auto rc = out.WriteUInteger(errorId_))
        return ZorRcStack(0x644bd115a30ee667, rc);
    if (auto rc = out.WriteUInteger(extCode_))
        return ZorRcStack(0x08a8cc0d85d02c04, rc);
    if (auto rc = out.WriteObject(note_.Get()))
        return ZorRcStack(0x7f62706503dc28ea, rc);
    return nullptr;
}

CZorPtr<IZorRc> CZorRc::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // The object is built with zero fields so the reads can fill its members in place; on an early
    // return it is dropped and the loader empties out.
    const auto loaded = ZorNew<CZorRc>(0, 0, 0, nullptr);
    if (auto rc = in.ReadUInteger(loaded->siteId_))
        return ZorRcStack(0x06e68dcf7165ca88, rc);
    if (auto rc = in.ReadUInteger(loaded->errorId_))
        return ZorRcStack(0x58b16120b2f47a0f, rc);
    if (auto rc = in.ReadUInteger(loaded->extCode_))
        return ZorRcStack(0x71cf5e247a5bfdca, rc);
    CZorPtr<IZorBase> note;
    if (auto rc = in.ReadObject(registry, note))
        return ZorRcStack(0x683dbc1c1998e01f, rc);
    // A stored null note is valid and leaves note_ empty; a stored object that is not a string is
    // bad data.
    if (note) {
        loaded->note_.QueryFrom(note);
        if (!loaded->note_) {
            ZOR_TRACE();
            return ZorRcNew(0x51514c486964b7ee, ZorErrBadData);
        }
    }
    out.Assign(loaded->AsBase());
    return nullptr;
}

// --------------------------------------------------------------- CZorRcStack

CZorRcStack::CZorRcStack(uint64_t siteId, IZorBase* inner) : siteId_(siteId)
{
    // If inner does not answer IZorRc, inner_ stays null, and GetErrorId then gives 0.
    inner_.QueryFrom(inner);
}

uint64_t CZorRcStack::GetErrorId()
{
    return inner_ ? inner_->GetErrorId() : 0;
}

void CZorRcStack::ToText(CZorPtr<IZorString>& out)
{
    CZorPtr<IZorString> innerText;
    if (inner_)
        inner_->ToText(innerText);
    // Example: an inner text "Id:F094D1C4;" with site 0x10 gives "Id:F094D1C4;/From:10;".
    std::u16string text(XZorString::View(innerText));
    if (siteId_ != 0)
        zor::platform::AppendFormatted(text, u"/From:%I64X;", siteId_);
    out = XZorString::Of(text);
}

CZorPtr<IZorRc> CZorRcStack::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteUInteger(siteId_))
        return rc;
    return out.WriteObject(inner_.Get());
}

CZorPtr<IZorRc> CZorRcStack::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto loaded = ZorNew<CZorRcStack>(0, nullptr);
    if (auto rc = in.ReadUInteger(loaded->siteId_))
        return rc;
    CZorPtr<IZorBase> inner;
    if (auto rc = in.ReadObject(registry, inner))
        return ZorRcStack(0xcd3066e4cad3b8ad, rc);
    if (inner) {
        loaded->inner_.QueryFrom(inner);
        if (!loaded->inner_) {
            ZOR_TRACE();
            return ZorRcNew(0x881ea8b8fb34e0db, ZorErrBadData);
        }
    }
    out.Assign(loaded->AsBase());
    return nullptr;
}

// ------------------------------------------------------------------- helpers

CZorPtr<IZorRc> ZorRcNew(uint64_t siteId, uint64_t errorId, uint64_t extCode, const char16_t* note)
{
    return ZorNew<CZorRc>(siteId, errorId, extCode, note);
}

CZorPtr<IZorRc> ZorRcStack(uint64_t siteId, IZorBase* inner)
{
    return ZorNew<CZorRcStack>(siteId, inner);
}

std::u16string ZorRcText(IZorRc* rc)
{
    // A null code means success, which has no text.
    if (!rc)
        return {};
    CZorPtr<IZorString> text;
    rc->ToText(text);
    return std::u16string(XZorString::View(text));
}

namespace {

IZorRc* UnknownValueRc()
{
    // Built on first use, which the initializer below puts before main, so a
    // static initializer elsewhere that asks early still finds it. Its
    // process-wide slot owns it and releases it at exit in the slots' order.
    static IZorRc* const shared = [] {
        // The local reference ends with the lambda; the slot's reference keeps the object alive,
        // so the raw pointer stays valid until the slots are released.
        const auto rc = ZorRcNew(ZorAcUnknownValueSiteId, ZorAcUnknownValueErrorId, ZorAcUnknownValueExtCode);
        ZorProcessReferenceSet(ZorProcessReference::UnknownValueRc, rc.Get());
        return rc.Get();
    }();
    return shared;
}

// Initializing this global forces the first call during static initialization.
[[maybe_unused]] IZorRc* const gUnknownValueRcBeforeMain = UnknownValueRc();

} // namespace

CZorPtr<IZorRc> ZorAcUnknownValueRc()
{
    return CZorPtr<IZorRc>(UnknownValueRc());
}

bool ZorAcIsUnknownValueRc(IZorRc* rc)
{
    // A CZorRcStack around the missing-value code passes this check on its error id, but it does
    // not answer IZorRcEx, so the query below fails and the result is false.
    if (!rc || rc->GetErrorId() != ZorAcUnknownValueErrorId)
        return false;
    const auto fields = CZorPtr<IZorRcEx>::Query(rc);
    return fields && fields->GetExtCode() == ZorAcUnknownValueExtCode;
}
