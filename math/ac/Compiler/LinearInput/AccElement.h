// CZorAccElement: one token of a source text, as the lexer hands it to the
// operations parser. Names and constants keep their text, operators their
// code, brackets their kind and direction; every token knows where its first
// character stands.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "math/ac/Compiler/LinearInput/AccOpCode.h"

#include <cstdint>

struct IZorAccElement : IZorBase {
    ZOR_INTERFACE(IZorAccElement, IZorBase, 0x13ffafe9480f82a4)

    // ZorAccElementKind.
    virtual uint32_t GetKind() = 0;
    // The operator's ZorAccOpCode, the constant's kind (ZorAccOpCode::kIntegerConstant,
    // kRealConstant or kStringConstant); 0 for names and brackets.
    virtual int32_t GetCode() = 0;
    // ZorAccBracketKind; kNone for other tokens.
    virtual uint32_t GetBracketKind() = 0;
    // True for "(", "[" and "{".
    virtual bool IsOpening() = 0;
    // Null for operators and brackets.
    virtual void GetText(CZorPtr<IZorString>& out) = 0;
    virtual void GetLocation(CZorPtr<IZorAccLocation>& out) = 0;
};

// Immutable; Compare and Hash are CZorObject's.
class CZorAccElement final : public CZorBaseImpl<CZorObject, IZorAccElement> {
public:
    static constexpr uint64_t kClassId = 0x334a62695b8f1407;

    // A name.
    CZorAccElement(IZorAccLocation* location, IZorString* text) noexcept;
    // A constant of kind ZorAccOpCode::kIntegerConstant, kRealConstant or kStringConstant.
    CZorAccElement(IZorAccLocation* location, int32_t constantKind, IZorString* text) noexcept;
    // An operator.
    CZorAccElement(IZorAccLocation* location, int32_t code) noexcept;
    // A bracket.
    CZorAccElement(IZorAccLocation* location, uint32_t bracketKind, bool opening) noexcept;

    uint64_t GetClassId() override { return kClassId; }

    uint32_t GetKind() override { return kind_; }
    int32_t GetCode() override { return code_; }
    uint32_t GetBracketKind() override { return bracketKind_; }
    bool IsOpening() override { return opening_; }
    void GetText(CZorPtr<IZorString>& out) override { out = text_; }
    void GetLocation(CZorPtr<IZorAccLocation>& out) override { out = location_; }

private:
    ~CZorAccElement() override = default;

    CZorPtr<IZorString> text_;
    CZorPtr<IZorAccLocation> location_;
    uint32_t kind_;
    int32_t code_ = 0;
    uint32_t bracketKind_ = ZorAccBracketKind::kNone;
    bool opening_ = false;
};
