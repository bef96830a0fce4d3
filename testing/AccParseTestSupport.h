// Helpers for the tests of the lexer, the parser and the name maps: source
// texts in, tokens and parse trees out in a compact written form, and the
// fields of the formula return codes they fail with.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/GenericOperations/AccOperationsParser.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"
#include "math/ac/Compiler/LinearInput/AccElement.h"
#include "math/ac/Compiler/LinearInput/AccLinearParser.h"
#include "testing/Strings.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zor_ac_test {

inline std::string Narrow(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// What a test needs of a failure: the site and code of a CZorAccRc with its
// location (line 0: none), or the site of a CZorAccLinkRc (code 0).
struct AccFailure {
    bool acc = false;
    bool link = false;
    uint64_t site = 0;
    uint32_t code = 0;
    uint64_t offset = 0;
    uint64_t line = 0;
    uint64_t column = 0;
    std::u16string name;
};

inline AccFailure Inspect(IZorRc* rc)
{
    AccFailure f;
    const auto id = CZorPtr<IZorClassId>::Query(rc);
    if (!id)
        return f;
    CZorPtr<IZorString> name;
    if (id->GetClassId() == CZorAccRc::kClassId) {
        auto* acc = static_cast<CZorAccRc*>(CZorObject::FromClassId(id.Get()));
        f.acc = true;
        f.site = acc->GetSiteId();
        f.code = acc->GetCode();
        f.offset = acc->GetOffset();
        f.line = acc->GetLine();
        f.column = acc->GetColumn();
        acc->GetName(name);
    } else if (id->GetClassId() == CZorAccLinkRc::kClassId) {
        auto* link = static_cast<CZorAccLinkRc*>(CZorObject::FromClassId(id.Get()));
        f.link = true;
        f.site = link->GetSiteId();
        link->GetName(name);
    }
    f.name = std::u16string(XZorString::View(name));
    return f;
}

// The tokens of a text, or null with the failure in rc.
inline CZorPtr<IZorArrayV> Lex(std::u16string_view text, CZorPtr<IZorRc>& rc, IZorBase* source = nullptr)
{
    CZorPtr<IZorArrayV> tokens;
    rc = TokenizeSource(source, XZorString::Of(text).Get(), tokens);
    return tokens;
}

inline std::string CodeName(int32_t code)
{
    static const std::map<int32_t, std::string> names = {
        {0x100, "Call"}, {0x101, "SquareCall"}, {0x102, "Block"}, {0x103, "Member"},
        {0x200, "Negate"}, {0x201, "UnaryPlus"}, {0x202, "Exclamation"}, {0x300, "Power"},
        {0x400, "Multiply"}, {0x401, "Divide"}, {0x402, "Remainder"}, {0x500, "Add"},
        {0x501, "Subtract"}, {0x600, "Less"}, {0x601, "LessOrEqual"}, {0x602, "Greater"},
        {0x603, "GreaterOrEqual"}, {0x700, "Equal"}, {0x701, "NotEqual"}, {0x702, "StructurallyEqual"},
        {0x703, "StructurallyNotEqual"}, {0x800, "And"}, {0x900, "Or"}, {0xA00, "Juxtaposition"},
        {0xB00, "Label"}, {0xC00, "ColonEqual"}, {0xC01, "IsElementOf"}, {0xC02, "Define"},
        {0xD00, "List"}, {0x8000, "Sequence"},
    };
    const auto found = names.find(code);
    return found != names.end() ? found->second : "Code" + std::to_string(code);
}

// Leaves as their text (a string constant in quotes), other nodes as
// Code[operand, ...], "Code" alone without operand array, "absent" for null.
inline std::string Shape(IZorAccGOperation* node)
{
    if (!node)
        return "absent";
    const int32_t code = node->GetCode();
    if (code >= ZorAccOpCode::kName && code <= ZorAccOpCode::kStringConstant) {
        CZorPtr<IZorString> text;
        node->GetText(text);
        const std::string written = Narrow(XZorString::View(text));
        return code == ZorAccOpCode::kStringConstant ? "\"" + written + "\"" : written;
    }
    CZorPtr<IZorArray> operands;
    node->GetOperands(operands);
    std::string out = CodeName(code);
    if (!operands)
        return out;
    out += "[";
    for (uint64_t i = 0; i < operands->GetCount(); ++i) {
        if (i > 0)
            out += ", ";
        out += Shape(ZorArrayGetAs<IZorAccGOperation>(operands.Get(), i).Get());
    }
    return out + "]";
}

// Lexes and parses; the tree, or null with the failure in rc.
inline CZorPtr<IZorAccGOperation> Parse(std::u16string_view text, CZorPtr<IZorRc>& rc)
{
    CZorPtr<IZorAccGOperation> root;
    const auto tokens = Lex(text, rc);
    if (!rc)
        rc = ParseOperations(tokens.Get(), root);
    return root;
}

} // namespace zor_ac_test
