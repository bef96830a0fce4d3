// CZorAcProcedurePointer: a procedure defined in a formula source,
// f(params) = body. The body is kept as a parse tree with a copy of the
// defining scope; every call binds the arguments to the parameters in a
// fresh child of that scope and resolves the body there again, so a call
// builds a new formula tree from its argument objects at compile time.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

// Calls of user procedures nest at most this deep on one thread; the call
// that would go deeper fails with 0x4004 "Overflow" naming the procedure. A
// procedure that calls itself through an argument (w(g) = g(g); w(w)) would
// otherwise recurse until the stack is gone, and the break flag is read only
// between source items.
inline constexpr uint32_t kZorAcMaxProcedureCallDepth = 64;

class CZorAcProcedurePointer final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0xba32fb8c9eb9fd40;

    // Each object is asked for its interface (IZorString, IZorObjectMap from
    // label to local name, IZorAccGOperation, IZorAcResolutionMap); one that
    // does not answer is kept as null. Null parameters: a procedure without
    // a parameter list, which accepts no argument map at all.
    CZorAcProcedurePointer(IZorBase* name, IZorBase* parameters, IZorBase* body, IZorBase* scope,
                           bool labelled);

    uint64_t GetClassId() override { return kClassId; }
    // By name, then body, then parameter map; the scope and the labelled flag
    // do not count, so identical definitions in separate compiles compare 0.
    int64_t Compare(IZorClassId* other) override;
    // Class id + the body's hash + the name's hash.
    uint64_t Hash() override { return hash_; }

    // Binds each parameter, in the parameter map's order, to the argument
    // under its label. When no argument has the label, a procedure with one
    // unlabelled parameter called with one argument takes that argument
    // whatever its label; otherwise the call fails with 0x3009 naming the
    // label. Arguments under other labels are ignored. Failures raised here
    // have no location; the resolver that made the call places them.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CZorAcProcedurePointer() override = default;

    [[nodiscard]] CZorPtr<IZorRc> Bind(IZorObjectMap* arguments, IZorAcResolutionMap* scope);

    CZorPtr<IZorAccGOperation> body_;
    CZorPtr<IZorObjectMap> parameters_;
    CZorPtr<IZorString> name_;
    CZorPtr<IZorAcResolutionMap> scope_;
    bool labelled_;
    uint64_t hash_;
};

// The procedure of a definition node (code kDefine with exactly two
// operands): left a call form f(p, label: q, ...), right the body. A left
// side that is a plain name makes a procedure without parameter list
// (traced). Null, traced, for any other node, and null for a parameter list
// that cannot be one: an absent parameter, one that is neither a name nor
// label: name, or a label used twice. scope is kept as the procedure's own
// (the resolver passes a clone of the defining scope). name, when given,
// receives the procedure's name on success.
[[nodiscard]] CZorPtr<IZorAcProcedurePointer> ZorAcMakeProcedure(IZorAccGOperation* definition,
                                                                 IZorAcResolutionMap* scope,
                                                                 CZorPtr<IZorString>* name = nullptr);

// The name a definition with this left side gives its procedure: the text of
// the call form's callee, or of the plain name; null when it has none.
[[nodiscard]] CZorPtr<IZorString> ZorAcProcedureName(IZorAccGOperation* left);
