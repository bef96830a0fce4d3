// CZorAccLinkRc: a name that no scope defines. The resolver turns it into a
// located CZorAccRc; the client sees it only when nothing located it.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"

#include <cstdint>


struct IZorAccLinkRc : IZorRc {
    ZOR_INTERFACE(IZorAccLinkRc, IZorRc, 0x555f6b0cc30a4938)

    virtual void GetName(CZorPtr<IZorString>& out) = 0;
};

// Does not answer IZorRcEx; Compare and Hash are CZorObject's.
class CZorAccLinkRc final : public CZorBaseImpl<CZorObject, IZorAccLinkRc, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x7fe8920f29de304b;

    // A null name leaves the name null.
    CZorAccLinkRc(uint64_t siteId, const char16_t* name);

    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetErrorId() override;
    // "Symbol not defined: " and the name; the empty text without a name.
    void ToText(CZorPtr<IZorString>& out) override;
    void GetName(CZorPtr<IZorString>& out) override { out = name_; }

    uint64_t GetSiteId() const noexcept { return siteId_; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorAccLinkRc() override = default;

    CZorPtr<IZorString> name_;
    uint64_t siteId_;
};
