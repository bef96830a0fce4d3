// Helpers for the tests of the resolver, the user procedures and the compile
// driver: texts resolved in a map, the names a test publishes in place of
// the built-in name space (a class and procedures whose behaviour the test
// gives), and what a test reads off the results.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"
#include "math/ac/Resolution/ResolutionMap/AcStdResolutionMap.h"
#include "testing/AccParseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace zor_ac_test {

// A name space whose members the test adds.
class CTestClass final : public CZorBaseImpl<CZorObject, IZorAcClass> {
public:
    static constexpr uint64_t kClassId = 0x5a1c3e0f2b7d4c91;

    uint64_t GetClassId() override { return kClassId; }

    void Add(std::u16string name, IZorBase* member)
    {
        members_[std::move(name)] = CZorPtr<IZorAcOperator>::Query(member);
    }

    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override
    {
        out.Reset();
        const auto found = members_.find(std::u16string(XZorString::View(name)));
        if (found == members_.end())
            return ZorAccErrorCode::kUnknownMember;
        out = found->second;
        return 0;
    }
    void GetClassText(CZorPtr<IZorString>& out) override { out = XZorString::Of(u"Class.Test"); }

private:
    ~CTestClass() override = default;

    std::map<std::u16string, CZorPtr<IZorAcOperator>> members_;
};

// A procedure whose call the test gives as a function of the argument map.
class CTestProcedure final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0x5a1c3e0f2b7d4c92;
    using Body = std::function<CZorPtr<IZorRc>(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)>;

    explicit CTestProcedure(Body body) : body_(std::move(body)) {}

    uint64_t GetClassId() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override
    {
        out.Reset();
        return body_(arguments, out);
    }

private:
    ~CTestProcedure() override = default;

    Body body_;
};

inline CZorPtr<IZorAcResolutionMap> NewMap(IZorAcResolutionMap* parent = nullptr)
{
    return ZorNew<CZorAcStdResolutionMap>(parent);
}

inline bool DefineIn(IZorAcResolutionMap* map, std::u16string_view name, IZorBase* object)
{
    return map->Define(XZorString::Of(name).Get(), object);
}

// The object the map gives for the name, null when it gives none.
inline CZorPtr<IZorAcOperator> LookUp(IZorAcResolutionMap* map, std::u16string_view name)
{
    CZorPtr<IZorAcOperator> out;
    (void)map->Lookup(XZorString::Of(name).Get(), out);
    return out;
}

struct Resolved {
    CZorPtr<IZorRc> rc;
    CZorPtr<IZorAcOperator> value;
};

// Lexed with source as every token's source object, parsed, and resolved
// in map; a lexer or parser failure comes back as it is.
inline Resolved Resolve(IZorAcResolutionMap* map, std::u16string_view text, IZorBase* source)
{
    Resolved r;
    CZorPtr<IZorArrayV> tokens;
    r.rc = TokenizeSource(source, XZorString::Of(text).Get(), tokens);
    CZorPtr<IZorAccGOperation> root;
    if (!r.rc)
        r.rc = ParseOperations(tokens.Get(), root);
    if (!r.rc)
        r.rc = CZorAcGAResolver::ResolveOperation(root.Get(), map, r.value);
    return r;
}

inline std::u16string RcText(IZorRc* rc)
{
    CZorPtr<IZorString> text;
    if (rc)
        rc->ToText(text);
    return std::u16string(XZorString::View(text));
}

inline bool SourceIs(IZorRc* rc, IZorBase* expected)
{
    const auto acc = CZorPtr<IZorAccRc>::Query(rc);
    CZorPtr<IZorBase> source;
    if (acc)
        acc->GetSource(source);
    return ZorComparable::IsSame(source.Get(), expected);
}

// A real constant holding exactly x (bit for bit, so -0 is not 0).
inline bool IsConst(IZorBase* value, double x)
{
    const auto constant = CZorPtr<IZorAcrConstant>::Query(value);
    const double held = constant ? constant->Value() : 0;
    return constant && std::signbit(held) == std::signbit(x) && (held == x || (held != held && x != x));
}

inline bool IsStringConst(IZorBase* value, std::u16string_view text)
{
    const auto constant = CZorPtr<IZorAcStringConstant>::Query(value);
    CZorPtr<IZorString> held;
    if (constant)
        constant->Value(held);
    return constant && XZorString::View(held) == text;
}

// rc is a CZorAccRc with this code and site, located at line:column, whose
// name is name (empty: none).
inline ::testing::AssertionResult FailsWith(IZorRc* rc, uint32_t code, uint64_t site, uint64_t line,
                                            uint64_t column, std::u16string_view name = u"")
{
    const AccFailure f = Inspect(rc);
    if (!f.acc)
        return ::testing::AssertionFailure() << (rc ? "not a CZorAccRc: " + Narrow(RcText(rc)) : "succeeded");
    if (f.code != code || f.site != site || f.line != line || f.column != column || f.name != name)
        return ::testing::AssertionFailure()
               << std::hex << "code 0x" << f.code << ", site 0x" << f.site << std::dec << ", at " << f.line << ":"
               << f.column << ", name '" << Narrow(f.name) << "'";
    return ::testing::AssertionSuccess();
}

} // namespace zor_ac_test
