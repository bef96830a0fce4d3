// Keyword forms: a juxtaposition means something only when its first element
// is one of a handful of words, compared exactly and only in this position,
// so the same words stay free as ordinary names elsewhere. Several forms do
// their work now, at compile time: a constant "if" picks its branch, loops
// unroll, "real" defines names, "df" differentiates.
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"
#include "math/ac/Compiler/LinearInput/AccOpCode.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbIfThenElse.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Set/AcSet.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorSet/AcVectorSet.h"
#include "math/ac/Resolution/GAResolver/AcGAResolverNodes.h"

#include <string_view>

using namespace zor_ac_resolver;
namespace Op = ZorAccOpCode;
namespace Err = ZorAccErrorCode;

namespace {

// Each failure site of this file has its own constant, passed to ZorAccRcAtNode, so a reported
// error names the check that raised it.
constexpr uint64_t kSiteNameFormCount = 0x856a75eb3a6bd432;
constexpr uint64_t kSiteNameFormWord = 0x1c58c2ba3000c42f;
constexpr uint64_t kSiteCallFormOperands = 0xb2e823fc242488ab;
constexpr uint64_t kSiteCallFormWord = 0x8e64a2621434b87d;
constexpr uint64_t kSiteElseFormWord = 0x5c2ae659753b1050;
constexpr uint64_t kSiteElseWord = 0xd554b82cf18c8da4;
constexpr uint64_t kSiteElementCount = 0x1c7d95ef02ece52e;
constexpr uint64_t kSiteVectorNotBraces = 0x13ab019a16c922b7;
constexpr uint64_t kSiteVectorElements = 0xd9e989c90260225a;
constexpr uint64_t kSiteSetNotBraces = 0xc3ad9ba797bd7806;
constexpr uint64_t kSiteRealListElement = 0xaab8359977460b75;
constexpr uint64_t kSiteRealShape = 0x32461d681654bc0d;
constexpr uint64_t kSiteRealRedefined = ZOR_SITE("AcGAResolver_Operator.cpp:RealRedefined");
constexpr uint64_t kSiteIfCondition = 0x738657af517d0c18;
constexpr uint64_t kSiteIfBranches = 0xc0933f2256cb65a4;
constexpr uint64_t kSiteDerivativeVariable = 0x098d1c34ed682e7a;
constexpr uint64_t kSiteDerivativeExpression = 0x1d2c153bd72d2d78;

// The failures of one loop form's head and range.
struct LoopSites {
    // Each loop form passes its own set, so the checks Unroll shares report a distinct site per
    // form: the head not being an is-element-of, its operand count, its variable, its range.
    uint64_t notElementOf;
    uint64_t headOperands;
    uint64_t variable;
    uint64_t range;
};
// One set for each loop form: for, sum and the set builder.
constexpr LoopSites kForSites{0x773360871d4b1b02, 0xa1f9c622084a3cb3, 0xa84cdde7b1dc6441, 0x4baef90908013cca};
constexpr LoopSites kSumSites{0xeff89fcc0dec579d, 0x34e500016f84fca9, 0x49998c122578d12e, 0x9db6dc9fefeab3d5};
constexpr LoopSites kSetBuilderSites{0x876a7f103c65dd47, 0x3076a4835a3c1381, 0xf332195f30770eab,
                                     0x009a3f3c363fe373};

// A null node gives an empty pointer, which Is treats as matching no word.
CZorPtr<IZorString> TextOf(IZorAccGOperation* node)
{
    CZorPtr<IZorString> text;
    if (node)
        node->GetText(text);
    return text;
}

// The comparison is exact by UTF-16 units, so "If" or "ifs" match nothing, and a null text never
// matches.
bool Is(IZorString* text, std::u16string_view word)
{
    return text && XZorString::View(text) == word;
}

// The elements between braces: a comma list gives its operands, any other
// content is the one element, empty braces none.
CZorPtr<IZorRc> ResolveBraces(IZorAccGOperation* braces, IZorAcResolutionMap* map, CZorPtr<IZorArray>& out)
{
    // There are three cases. {a, b} is a block around a List, whose operands are the elements. {a}
    // has one operand that is not a list, so the block's own operands give a one-element array. {}
    // has no first operand and gives an empty array with no error.
    const auto inner = OperandAt(OperandsOf(braces).Get(), 0);
    if (HasCode(inner.Get(), Op::kList))
        return CZorAcGAResolver::ResolveOperands(OperandsOf(inner.Get()).Get(), map, out);
    if (inner)
        return CZorAcGAResolver::ResolveOperands(OperandsOf(braces).Get(), map, out);
    out = XZorArray::NewEmpty();
    return nullptr;
}

CZorPtr<IZorRc> ResolveVectorList(IZorAccGOperation* braces, IZorAcResolutionMap* map, CZorPtr<IZorAcOperator>& out)
{
    // The word must be followed by braces; vector x fails here as an argument-type error at the
    // second element.
    if (!HasCode(braces, Op::kBlock))
        return ZorAccRcAtNode(kSiteVectorNotBraces, Err::kArgumentType, braces);
    // Empty braces are only traced; resolution goes on, and MakeVectorSet receives the empty
    // array.
    if (!OperandAt(OperandsOf(braces).Get(), 0))
        ZOR_TRACE();
    CZorPtr<IZorArray> elements;
    if (auto rc = ResolveBraces(braces, map, elements))
        return rc;
    CZorPtr<IZorAcVectorSet> vector;
    // A nonzero code from MakeVectorSet is reported at the braces with that same code.
    if (const uint32_t code = MakeVectorSet(elements.Get(), vector))
        return ZorAccRcAtNode(kSiteVectorElements, code, braces);
    out = vector;
    return nullptr;
}

CZorPtr<IZorRc> ResolveSetList(IZorAccGOperation* braces, IZorAcResolutionMap* map, CZorPtr<IZorAcOperator>& out)
{
    if (!HasCode(braces, Op::kBlock))
        return ZorAccRcAtNode(kSiteSetNotBraces, Err::kArgumentType, braces);
    // An element that fails to resolve stops the form with its own error before any set is made.
    CZorPtr<IZorArray> elements;
    if (auto rc = ResolveBraces(braces, map, elements))
        return rc;
    CZorPtr<IZorAcSet> set;
    MakeSet(elements.Get(), set);
    out = set;
    return nullptr;
}

// A name the current scope already holds fails like a second definition;
// handing out a proxy the map refused would leave the text's name bound to
// something else.
CZorPtr<IZorRc> DeclareReal(IZorAccGOperation* name, IZorAcResolutionMap* map, CZorPtr<IZorAcOperator>& out)
{
    const auto text = TextOf(name);
    // The proxy is built before the map is asked, so a refused name still makes a proxy, which is
    // then dropped.
    const auto proxy = ZorNew<CZorAcrProxy>(TextOrNull(text.Get()));
    // Define refuses only a name this scope already holds; the same name in a parent scope is
    // shadowed, not refused.
    if (!map->Define(text.Get(), static_cast<IZorAcrProxy*>(proxy.Get())))
        return ZorAccRcAtNode(kSiteRealRedefined, Err::kSymbolRedefinition, name, TextOrNull(text.Get()));
    out = CZorPtr<IZorAcrProxy>(proxy.Get());
    return nullptr;
}

CZorPtr<IZorRc> ResolveRealDeclaration(IZorAccGOperation* names, IZorAcResolutionMap* map,
                                       CZorPtr<IZorAcOperator>& out)
{
    // real x declares one name; real x, y parses as a List, whose every operand must be a Name
    // leaf.
    if (HasCode(names, Op::kName))
        return DeclareReal(names, map, out);
    if (!HasCode(names, Op::kList))
        return ZorAccRcAtNode(kSiteRealShape, Err::kArgumentType, names);
    const auto list = OperandsOf(names);
    // Names are declared left to right. Names declared before a failing element stay in the map.
    // After real a, b both are defined, and out holds b's proxy.
    for (uint64_t i = 0; i < CountOf(list.Get()); ++i) {
        const auto name = OperandAt(list.Get(), i);
        if (!HasCode(name.Get(), Op::kName))
            return ZorAccRcAtNode(kSiteRealListElement, Err::kNotPrimitiveName, name.Get());
        out.Reset();
        if (auto rc = DeclareReal(name.Get(), map, out))
            return rc;
    }
    return nullptr;
}

CZorPtr<IZorRc> ResolveIf(IZorAccGOperation* condition, IZorAccGOperation* thenNode, IZorAccGOperation* elseNode,
                          IZorAcResolutionMap* map, CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcOperator> test;
    // The condition is resolved first in every case, so its errors come before either branch's.
    if (auto rc = CZorAcGAResolver::ResolveOperation(condition, map, test))
        return rc;
    // A constant condition is the compile-time conditional: the other branch
    // is never resolved, so neither its errors nor its calls happen.
    if (const auto constant = CZorPtr<IZorAcbConstant>::Query(test))
        return CZorAcGAResolver::ResolveOperation(constant->Value() ? thenNode : elseNode, map, out);
    // A boolean that is not constant builds a run-time conditional from both branches; a condition
    // of any other type fails as not constant.
    if (!CZorPtr<IZorAcbValue>::Query(test))
        return ZorAccRcAtNode(kSiteIfCondition, Err::kNotConstant, condition);
    CZorPtr<IZorAcOperator> thenValue;
    if (auto rc = CZorAcGAResolver::ResolveOperation(thenNode, map, thenValue))
        return rc;
    CZorPtr<IZorAcOperator> elseValue;
    if (auto rc = CZorAcGAResolver::ResolveOperation(elseNode, map, elseValue))
        return rc;
    uint32_t code = 0;
    // A nonzero code from ZorAcbIfThenElse is reported at the condition node, not at a branch.
    auto conditional = ZorAcbIfThenElse(test.Get(), thenValue.Get(), elseValue.Get(), code);
    if (code)
        return ZorAccRcAtNode(kSiteIfBranches, code, condition);
    out = conditional;
    return nullptr;
}

// Resolves body once per element of the head's range, each pass in a fresh
// child scope holding the loop variable, and hands every result (absent ones
// included) to collect. range receives the range's set.
template <typename Collect>
CZorPtr<IZorRc> Unroll(const LoopSites& sites, IZorAccGOperation* head, IZorAccGOperation* body,
                       IZorAcResolutionMap* map, CZorPtr<IZorAcSet>& range, Collect collect)
{
    // The head must be name in range, parsed as an is-element-of with exactly two operands, the
    // left one a Name leaf.
    if (!HasCode(head, Op::kIsElementOf))
        return ZorAccRcAtNode(sites.notElementOf, Err::kNotElementOf, head);
    const auto parts = OperandsOf(head);
    if (CountOf(parts.Get()) != 2)
        return ZorAccRcAtNode(sites.headOperands, Err::kArgumentsNumber, head);
    const auto variable = OperandAt(parts.Get(), 0);
    if (!HasCode(variable.Get(), Op::kName))
        return ZorAccRcAtNode(sites.variable, Err::kNotLeftHandSide, variable.Get());
    const auto rangeNode = OperandAt(parts.Get(), 1);
    CZorPtr<IZorAcOperator> resolved;
    // The range is resolved once, in the outer map, before any pass, so the loop variable is not
    // visible in it.
    if (auto rc = CZorAcGAResolver::ResolveOperation(rangeNode.Get(), map, resolved))
        return rc;
    range = CZorPtr<IZorAcSet>::Query(resolved);
    if (!range)
        return ZorAccRcAtNode(sites.range, Err::kArgumentType, rangeNode.Get());
    const auto name = TextOf(variable.Get());
    CZorPtr<IZorArray> elements;
    range->Elements(elements);
    // For a range of three elements there are three passes. Each resolves body again with the name
    // bound to one element, and nothing carries from one pass's scope to the next.
    for (uint64_t i = 0; i < CountOf(elements.Get()); ++i) {
        CZorPtr<IZorBase> element;
        elements->Get(element, i);
        CZorPtr<IZorAcResolutionMap> pass;
        // Each pass's scope is a fresh child of map, not of the previous pass, so defining the
        // name there is never a redefinition.
        map->NewScope(pass);
        // An element that is not an IZorAcOperator is bound as null.
        pass->Define(name.Get(), CZorPtr<IZorAcOperator>::Query(element).Get());
        CZorPtr<IZorAcOperator> result;
        // The first failing pass ends the loop; the caller returns the error and discards the
        // results collected so far.
        if (auto rc = CZorAcGAResolver::ResolveOperation(body, pass.Get(), result))
            return rc;
        collect(result.Get());
    }
    return nullptr;
}

CZorPtr<IZorRc> ResolveFor(IZorAccGOperation* head, IZorAccGOperation* body, IZorAcResolutionMap* map,
                           CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcSet> range;
    // The bodies are resolved only for their effects and errors; the form's value is the range set
    // itself.
    if (auto rc = Unroll(kForSites, head, body, map, range, [](IZorAcOperator*) {}))
        return rc;
    out = range;
    return nullptr;
}

CZorPtr<IZorRc> ResolveSum(IZorAccGOperation* head, IZorAccGOperation* body, IZorAcResolutionMap* map,
                           CZorPtr<IZorAcOperator>& out)
{
    XZorArray::Builder terms;
    XZorArray::New(terms);
    CZorPtr<IZorAcSet> range;
    // Each pass's result is appended to terms in range order; the sum is built only after all
    // passes succeed.
    if (auto rc = Unroll(kSumSites, head, body, map, range,
                         [&terms](IZorAcOperator* term) { XZorArray::Append(terms, term); }))
        return rc;
    CZorPtr<IZorArray> list;
    XZorArray::Freeze(terms, list);
    CZorPtr<IZorAcrValue> sum;
    MakeSumOfList(list.Get(), sum);
    out = sum;
    return nullptr;
}

CZorPtr<IZorRc> ResolveSetBuilder(IZorAccGOperation* head, IZorAccGOperation* body, IZorAcResolutionMap* map,
                                  CZorPtr<IZorAcOperator>& out)
{
    XZorArray::Builder members;
    XZorArray::New(members);
    CZorPtr<IZorAcSet> range;
    // Each pass adds one member, so set(i in S) body gives the body's value for each element of S,
    // and MakeSet then forms the set.
    if (auto rc = Unroll(kSetBuilderSites, head, body, map, range,
                         [&members](IZorAcOperator* member) { XZorArray::Append(members, member); }))
        return rc;
    CZorPtr<IZorArray> list;
    XZorArray::Freeze(members, list);
    CZorPtr<IZorAcSet> set;
    MakeSet(list.Get(), set);
    out = set;
    return nullptr;
}

CZorPtr<IZorRc> ResolveDerivative(IZorAccGOperation* variableNode, IZorAccGOperation* expressionNode,
                                  IZorAcResolutionMap* map, CZorPtr<IZorAcOperator>& out)
{
    CZorPtr<IZorAcOperator> resolved;
    // The variable is resolved like any expression and must be a real value; it is resolved before
    // the expression, so its error comes first.
    if (auto rc = CZorAcGAResolver::ResolveOperation(variableNode, map, resolved))
        return rc;
    const auto variable = CZorPtr<IZorAcrValue>::Query(resolved);
    if (!variable)
        return ZorAccRcAtNode(kSiteDerivativeVariable, Err::kNotKernel, variableNode);
    // resolved is reused here, since variable already holds the first result.
    if (auto rc = CZorAcGAResolver::ResolveOperation(expressionNode, map, resolved))
        return rc;
    const auto expression = CZorPtr<IZorAcrValue>::Query(resolved);
    if (!expression)
        return ZorAccRcAtNode(kSiteDerivativeExpression, Err::kNotRealVariable, expressionNode);
    CZorPtr<IZorAcrValue> derivative;
    // The resolved expression computes its own derivative with respect to variable, and that
    // result becomes out.
    expression->Derivative(variable.Get(), derivative);
    out = derivative;
    return nullptr;
}

// `word {...}` and `real names`.
CZorPtr<IZorRc> ResolveNameForm(IZorAccGOperation* node, IZorArray* elements, IZorAcResolutionMap* map,
                                CZorPtr<IZorAcOperator>& out)
{
    // The form is exactly a word and one operand, as in vector {1, 2}, set {a} or real x, y.
    if (CountOf(elements) != 2)
        return ZorAccRcAtNode(kSiteNameFormCount, Err::kArgumentsNumber, node);
    const auto word = TextOf(OperandAt(elements, 0).Get());
    const auto second = OperandAt(elements, 1);
    if (Is(word.Get(), u"vector"))
        return ResolveVectorList(second.Get(), map, out);
    if (Is(word.Get(), u"set"))
        return ResolveSetList(second.Get(), map, out);
    if (Is(word.Get(), u"real"))
        return ResolveRealDeclaration(second.Get(), map, out);
    // Any other first word, or a first element with no text, is an unknown-name error that carries
    // the word.
    return ZorAccRcAtNode(kSiteNameFormWord, Err::kUnknownName, node, TextOrNull(word.Get()));
}

} // namespace

// Only the two operands of a call form are read, not its code, so `if [c] a`
// is `if (c) a`.
CZorPtr<IZorRc> CZorAcGAResolver::ResolveJuxtaposition(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                       CZorPtr<IZorAcOperator>& out)
{
    // out is emptied first, so a failure before any form assigns it leaves it empty.
    out.Reset();
    const auto elements = OperandsOf(node);
    const auto first = OperandAt(elements.Get(), 0);
    // A Name as first element means the word-then-operand form. Otherwise the first element is
    // read as a callee and one bracketed head, as in sum(i in S).
    if (HasCode(first.Get(), Op::kName))
        return ResolveNameForm(node, elements.Get(), map, out);
    const auto call = OperandsOf(first.Get());
    if (CountOf(call.Get()) != 2)
        return ZorAccRcAtNode(kSiteCallFormOperands, Err::kArgumentsNumber, node);
    const auto word = TextOf(OperandAt(call.Get(), 0).Get());
    const auto head = OperandAt(call.Get(), 1);
    const auto second = OperandAt(elements.Get(), 1);
    // The element count picks the form. sum(i in S) x has two elements. if (c) a else b has four:
    // the head call, the then-branch, the word else, the else-branch. Any other count fails.
    switch (CountOf(elements.Get())) {
    case 2:
        if (Is(word.Get(), u"if"))
            return ResolveIf(head.Get(), second.Get(), nullptr, map, out);
        if (Is(word.Get(), u"for"))
            return ResolveFor(head.Get(), second.Get(), map, out);
        if (Is(word.Get(), u"sum"))
            return ResolveSum(head.Get(), second.Get(), map, out);
        if (Is(word.Get(), u"set"))
            return ResolveSetBuilder(head.Get(), second.Get(), map, out);
        if (Is(word.Get(), u"df"))
            return ResolveDerivative(head.Get(), second.Get(), map, out);
        return ZorAccRcAtNode(kSiteCallFormWord, Err::kUnknownName, node, TextOrNull(word.Get()));
    case 4: {
        if (!Is(word.Get(), u"if"))
            return ZorAccRcAtNode(kSiteElseFormWord, Err::kUnknownName, node, TextOrNull(word.Get()));
        const auto third = OperandAt(elements.Get(), 2);
        // The third element must be the word else; only its text is compared, not its code.
        const auto elseWord = TextOf(third.Get());
        if (!Is(elseWord.Get(), u"else"))
            return ZorAccRcAtNode(kSiteElseWord, Err::kUnknownName, third.Get(), TextOrNull(elseWord.Get()));
        return ResolveIf(head.Get(), second.Get(), OperandAt(elements.Get(), 3).Get(), map, out);
    }
    default:
        return ZorAccRcAtNode(kSiteElementCount, Err::kArgumentsNumber, node);
    }
}
