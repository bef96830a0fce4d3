// CZorAcGAResolver: turns the parse tree of one source item into formula
// objects (function objects, classes, procedures) against a scoped
// resolution map. Definitions enter the map the moment their statement is
// resolved and procedure calls run here, so resolving a tree is running the
// model text at compile time. The resolver keeps no state of its own.
//
// Every step has the shape (node, map, out) -> return code, null meaning
// success. The step releases and empties out before it fills it, so one slot
// can serve a run of statements; a step may succeed without an object (an
// empty block or statement). On failure the caller does not look at out.
// Failures are CZorAccRc codes at the node that caused them and travel up
// unwrapped; only a name lookup and a call place a code that has no source
// yet.
//
// Adding a step (operators, keyword forms):
//   1. declare it below beside the others, with the Step signature;
//   2. define it in a source file of its own in this folder
//      (AcGAResolver_<Group>.cpp);
//   3. list its operation codes in the dispatch table in
//      AcGAResolverDispatch.cpp.
// A code that the table does not list fails with 0x3003 at the node; that is
// how every operator, juxtaposition, label, ":=", "<:", "!", "a[...]" and
// bare list is answered until a step takes it. A step that accepts a form
// only in some places (a label inside an argument list, "<:" in the head of
// a loop) reads those operands itself and never hands them to
// ResolveOperation.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>
#include <span>

// What OperandType answers besides a value type id (ZorAcValueType::kReal,
// kString, kBool, kVector, kDate, kSet) and kNone.
namespace ZorAcOperandType {
// Two operands of different known kinds.
inline constexpr uint64_t kMismatch = static_cast<uint64_t>(-1);
// An operand that is no formula object.
inline constexpr uint64_t kNotFormula = static_cast<uint64_t>(-2);
} // namespace ZorAcOperandType

struct CZorAcGAResolver {
    using Step = CZorPtr<IZorRc> (*)(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                      CZorPtr<IZorAcOperator>& out);

    // One row of the dispatch table: the step that resolves every node of
    // the code.
    struct Dispatch {
        int32_t code;
        Step step;
    };
    // The table, sorted by code without duplicates.
    static std::span<const Dispatch> DispatchTable() noexcept;

    // The entry: dispatches on the node's code. An absent node succeeds with
    // no object.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveOperation(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                          CZorPtr<IZorAcOperator>& out);
    // Each element in order, in map; the first failure is returned at once.
    // On success out is a new array of the same length holding the results
    // (null for an element that yields nothing; an absent element is traced).
    // No operand array gives no array.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveOperands(IZorArray* operands, IZorAcResolutionMap* map,
                                                         CZorPtr<IZorArray>& out);
    // The common kind of resolved operands: a set decides as soon as the scan
    // reaches it, but a mismatch met before it wins; absent elements, classes
    // and procedures are skipped; an object that answers several value
    // interfaces counts as the first of real, string, bool, vector, date.
    // kNone for no array or no known kind.
    static uint64_t OperandType(IZorArray* operands);

    // Name: the object the map holds for the name, itself.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveName(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                     CZorPtr<IZorAcOperator>& out);
    // Integer and real constants become real constants (the language has no
    // integer type), string constants string constants.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveConstant(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                         CZorPtr<IZorAcOperator>& out);
    // -x is the product of x and the constant -1; +x is x.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveSign(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                     CZorPtr<IZorAcOperator>& out);
    // a.b: member b of the class a; b is not looked up.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveMember(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                       CZorPtr<IZorAcOperator>& out);
    // {...}: the content in a child scope that is dropped afterwards.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveBlock(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                      CZorPtr<IZorAcOperator>& out);
    // a; b: in order, in the same map; the value of the last statement.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveStatements(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                           CZorPtr<IZorAcOperator>& out);
    // name = value, or f(params) = body, which makes a user procedure over a
    // clone of map taken before f is defined.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveDefinition(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                           CZorPtr<IZorAcOperator>& out);
    // f(...): the arguments are resolved in map into a map from label string
    // (null for the one unlabelled argument) to value, and the procedure runs
    // now; its result is the call's value, whatever its kind.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveCall(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                     CZorPtr<IZorAcOperator>& out);

    // **, *, /, %, +, -: the factory for the operands' common kind; see
    // AcGAResolver_Arithmetic.cpp for the combinations that fail.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveArithmetic(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                           CZorPtr<IZorAcOperator>& out);

    // <, <=, >, >=, ==, !=, ===, !==, &&, ||: === and !== give a bool
    // constant from comparing the formulas, the others the factory for the
    // operands' common kind; strings only as constants.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveLogical(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                        CZorPtr<IZorAcOperator>& out);

    // Keyword forms (vector {...}, set {...}, real a, b, if, for, sum,
    // set (i <: S) e, df): any other juxtaposition fails with 0x3001 naming
    // its first word. Loop bodies run now, once per element, each in a child
    // scope of map that is dropped after the pass.
    [[nodiscard]] static CZorPtr<IZorRc> ResolveJuxtaposition(IZorAccGOperation* node, IZorAcResolutionMap* map,
                                                              CZorPtr<IZorAcOperator>& out);

    CZorAcGAResolver() = delete;
};
