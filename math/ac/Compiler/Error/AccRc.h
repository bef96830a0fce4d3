// CZorAccRc, the return code of every compile-time failure of the formula
// language: the site that raised it, a formula error code, the location in
// the source (source object, offset, line, column, fourth count) and the name
// it concerns. Its text is for people ("Unknown name (x)"), not a chain of
// sites; a caller passes it up unwrapped so the client can read the location.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorAccLocation;

struct IZorAccRc : IZorRc {
    ZOR_INTERFACE(IZorAccRc, IZorRc, 0x33f1cf5bdab0e024)

    virtual void GetSource(CZorPtr<IZorBase>& out) = 0;
    virtual uint64_t GetOffset() = 0;
    virtual uint64_t GetLine() = 0;
    virtual uint64_t GetColumn() = 0;
    virtual uint64_t GetReserved() = 0;
    virtual uint32_t GetCode() = 0;
    // Copies the location's five parts; null clears them. The one change a
    // code accepts after it is made: the resolver locates a code raised
    // where no parse node was at hand.
    virtual void SetLocation(IZorAccLocation* location) = 0;
    // As ToText, but null for a code without table text.
    virtual void GetMessage(CZorPtr<IZorString>& out) = 0;
    virtual void GetName(CZorPtr<IZorString>& out) = 0;
};

// Does not answer IZorRcEx; Compare and Hash are CZorObject's.
class CZorAccRc final : public CZorBaseImpl<CZorObject, IZorAccRc, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x1a93e6593edf2cd5;

    // The location's parts are copied (null: no location). A null name
    // leaves the name null.
    CZorAccRc(uint64_t siteId, uint32_t code, IZorAccLocation* location, const char16_t* name = nullptr);
    // No location: for failures raised away from a parse node.
    CZorAccRc(uint64_t siteId, uint32_t code, const char16_t* name);
    // Everything 0 or null: what the loader fills.
    CZorAccRc() noexcept = default;

    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetErrorId() override;
    // The code's table text, else "Error <code in decimal>"; then " (name)"
    // when there is a name. The location is not part of it.
    void ToText(CZorPtr<IZorString>& out) override;

    void GetSource(CZorPtr<IZorBase>& out) override { out = source_; }
    uint64_t GetOffset() override { return offset_; }
    uint64_t GetLine() override { return line_; }
    uint64_t GetColumn() override { return column_; }
    uint64_t GetReserved() override { return reserved_; }
    uint32_t GetCode() override { return code_; }
    void SetLocation(IZorAccLocation* location) override;
    void GetMessage(CZorPtr<IZorString>& out) override;
    void GetName(CZorPtr<IZorString>& out) override { out = name_; }

    uint64_t GetSiteId() const noexcept { return siteId_; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorAccRc() override = default;

    // Null when the code has no table text.
    void Compose(bool withNumber, CZorPtr<IZorString>& out);

    CZorPtr<IZorBase> source_;
    CZorPtr<IZorString> name_;
    uint32_t code_ = 0;
    uint64_t siteId_ = 0;
    uint64_t offset_ = 0;
    uint64_t line_ = 0;
    uint64_t column_ = 0;
    uint64_t reserved_ = 0;
};

// Factories for the common cases; the code is handed back as what a failing
// operation returns.
[[nodiscard]] CZorPtr<IZorRc> ZorAccRcNew(uint64_t siteId, uint32_t code, const char16_t* name = nullptr);
[[nodiscard]] CZorPtr<IZorRc> ZorAccRcAt(uint64_t siteId, uint32_t code, IZorAccLocation* location,
                                         const char16_t* name = nullptr);
