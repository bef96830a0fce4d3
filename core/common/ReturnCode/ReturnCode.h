// Return codes: the code that detects a failure creates a CZorRc naming its
// site; every caller that passes the failure on wraps it in a CZorRcStack with
// a site of its own, so the text at the top names every site it passed.
//
// Calling convention:
//     [[nodiscard]] CZorPtr<IZorRc> Load(...)
//     {
//         if (bad)
//             return ZorRcNew(ZOR_SITE("File.cpp:Place"), ZorErrBadData, extCode);
//         if (auto rc = Inner())
//             return ZorRcStack(ZOR_SITE("File.cpp:Inner"), rc);
//         return nullptr;
//     }
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"

#include <cstdint>

class CZorRc final : public CZorBaseImpl<CZorObject, IZorRc, IZorRcEx, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x66eb84a2cb4f47e1;

    // A note that is given, even an empty one, is copied; null means none.
    CZorRc(uint64_t siteId, uint64_t errorId, uint64_t extCode, const char16_t* note);

    uint64_t GetErrorId() override { return errorId_; }
    // "Id:<error>;" then "Ext:<ext>;", "Note:<note>;" and "File:<site>;"
    // where present, numbers in upper-case hex.
    void ToText(CZorPtr<IZorString>& out) override;
    uint64_t GetSiteId() override { return siteId_; }
    uint64_t GetExtCode() override { return extCode_; }
    void GetNote(CZorPtr<IZorString>& out) override { out = note_; }
    uint64_t GetClassId() override { return kClassId; }
    // Site, error, extended code, then note; other classes by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;
    CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

    static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorRc() override = default;

    uint64_t siteId_;
    uint64_t errorId_;
    uint64_t extCode_;
    CZorPtr<IZorString> note_;
};

// A caller's link in a chain. Compare and Hash are the traced defaults.
class CZorRcStack final : public CZorBaseImpl<CZorObject, IZorRc, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0xf16821d1;

    // An inner object that is no return code leaves the stack without one.
    CZorRcStack(uint64_t siteId, IZorBase* inner);

    // The inner's error id, 0 without an inner.
    uint64_t GetErrorId() override;
    // The inner's text, then "/From:<site>;" unless the site id is 0.
    void ToText(CZorPtr<IZorString>& out) override;
    uint64_t GetClassId() override { return kClassId; }
    CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

    static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorRcStack() override = default;

    CZorPtr<IZorRc> inner_;
    uint64_t siteId_;
};

// A new CZorRc: what the code that detects a failure returns.
[[nodiscard]] CZorPtr<IZorRc> ZorRcNew(uint64_t siteId, uint64_t errorId, uint64_t extCode = 0,
                                       const char16_t* note = nullptr);
// A new CZorRcStack around inner: what a caller that passes a failure on returns.
[[nodiscard]] CZorPtr<IZorRc> ZorRcStack(uint64_t siteId, IZorBase* inner);
[[nodiscard]] inline CZorPtr<IZorRc> ZorRcStack(uint64_t siteId, const CZorPtr<IZorRc>& inner)
{
    return ZorRcStack(siteId, inner.Get());
}

// The chain's text, for traces and messages.
std::u16string ZorRcText(IZorRc* rc);

// The one code that stands for a value that is not available.
inline constexpr uint64_t ZorAcUnknownValueSiteId = 0x2bb2aea45361e7c7;
inline constexpr uint64_t ZorAcUnknownValueErrorId = 0x1cb16bc467d7f456;
inline constexpr uint64_t ZorAcUnknownValueExtCode = 0x4001;

// The shared missing-value code, created before main; every call hands out
// a new reference to the same object.
[[nodiscard]] CZorPtr<IZorRc> ZorAcUnknownValueRc();
// True for any first-hand code with the missing-value error id and extended
// code, whatever its site or note; false for null and for a wrapped one.
bool ZorAcIsUnknownValueRc(IZorRc* rc);
