/*
 * Calls a user procedure. Call refuses when the per-thread nesting count has reached its limit or
 * no scope is kept. It then opens a child of the kept scope, and Bind defines each parameter's
 * local name there to its argument. The body is then resolved in that child while a CallDepth
 * guard counts the call. Compare and the hash look only at name, body and parameters, never at the
 * scope.
 */
#include "math/ac/Functions/Atomic/ProcedurePointer/AcProcedurePointer.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

namespace {

constexpr uint64_t kSiteNoArguments = 0xb03025fad9349a94;
constexpr uint64_t kSiteMissingLabel = 0x4368b2b65a7fe9b1;
constexpr uint64_t kSiteNotFunction = 0x7f78d5ec425f4239;

// Null when the object is no string, so the error carries no name.
const char16_t* TextOrNull(IZorBase* object) noexcept
{
    const auto text = CZorPtr<IZorString>::Query(object);
    return text ? text->GetText() : nullptr;
}

// Nested calls on this thread; each call that resolves a body holds one.
thread_local uint32_t tCallDepth = 0;

// Raises the count on construction and lowers it on destruction, so every return path from the
// resolution restores it. Copying is deleted so one guard counts once.
class CallDepth {
public:
    CallDepth() noexcept { ++tCallDepth; }
    ~CallDepth() { --tCallDepth; }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;
};

// The value of a map that holds exactly one entry.
CZorPtr<IZorBase> OnlyValue(IZorObjectMap* map)
{
    // Takes the cursor's first entry; null when there is no cursor or the map is empty. Bind calls
    // it only for a one-entry argument map.
    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    CZorPtr<IZorBase> value;
    if (cursor && cursor->Next())
        cursor->GetValue(value);
    return value;
}

} // namespace

CZorAcProcedurePointer::CZorAcProcedurePointer(IZorBase* name, IZorBase* parameters, IZorBase* body,
                                               IZorBase* scope, bool labelled)
    : labelled_(labelled)
{
    body_.QueryFrom(body);
    parameters_.QueryFrom(parameters);
    name_.QueryFrom(name);
    scope_.QueryFrom(scope);
    // Parameters are left out of the hash, which keeps objects that compare 0 hashing alike, since
    // Compare needs equal names and bodies.
    hash_ = kClassId + ZorComparable::Hash(body_.Get()) + ZorComparable::Hash(name_.Get());
}

int64_t CZorAcProcedurePointer::Compare(IZorClassId* other)
{
    // The same object compares 0 at once, without a field comparison.
    if (other && CZorObject::FromClassId(other) == static_cast<CZorObject*>(this))
        return 0;
    // Null or another class orders by class ids.
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto& that = static_cast<CZorAcProcedurePointer&>(*CZorObject::FromClassId(other));
    if (const int64_t order = ZorComparable::Compare(name_.Get(), that.name_.Get()))
        return order;
    if (const int64_t order = ZorComparable::Compare(body_.Get(), that.body_.Get()))
        return order;
    return ZorComparable::Compare(parameters_.Get(), that.parameters_.Get());
}

CZorPtr<IZorRc> CZorAcProcedurePointer::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // With a limit of 64, the call that finds 64 resolutions active fails before touching any
    // scope.
    if (tCallDepth >= kZorAcMaxProcedureCallDepth)
        return ZorAccRcNew(ZOR_SITE("AcProcedurePointer.cpp:CallDepth"), ZorAccErrorCode::kOverflow,
                           TextOrNull(name_.Get()));
    if (!scope_) {
        ZOR_TRACE();
        return ZorAccRcNew(ZOR_SITE("AcProcedurePointer.cpp:NoScope"), ZorAccErrorCode::kInternal,
                           TextOrNull(name_.Get()));
    }
    // Whatever the body defines lives in this scope and goes with it.
    CZorPtr<IZorAcResolutionMap> scope;
    // A fresh child per call, so one call's bindings and definitions never reach another call or
    // the defining scope.
    scope_->NewScope(scope);
    if (auto rc = Bind(arguments, scope.Get()))
        return rc;
    // Taken after Bind, so a binding failure does not count and the count covers only the body's
    // resolution.
    const CallDepth depth;
    return CZorAcGAResolver::ResolveOperation(body_.Get(), scope.Get(), out);
}

CZorPtr<IZorRc> CZorAcProcedurePointer::Bind(IZorObjectMap* arguments, IZorAcResolutionMap* scope)
{
    // Without a parameter list, any argument map fails, even an empty one; only a null map is
    // accepted.
    if (!parameters_) {
        if (arguments)
            return ZorAccRcNew(kSiteNotFunction, ZorAccErrorCode::kNotFunction, nullptr);
        return nullptr;
    }
    if (!arguments)
        return ZorAccRcNew(kSiteNoArguments, ZorAccErrorCode::kNotVariable, nullptr);
    // So f(3) and f(y: 3) reach the one parameter of f(x).
    const bool takesAnyLabel = !labelled_ && parameters_->GetCount() == 1 && arguments->GetCount() == 1;
    CZorPtr<IZorObjectMapCursor> cursor;
    parameters_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> label;
        CZorPtr<IZorBase> local;
        cursor->GetKey(label);
        cursor->GetValue(local);
        CZorPtr<IZorBase> argument;
        bool found = false;
        arguments->Get(argument, label.Get(), &found);
        if (!found) {
            if (!takesAnyLabel)
                return ZorAccRcNew(kSiteMissingLabel, ZorAccErrorCode::kUnexpectedCallArgument,
                                   TextOrNull(label.Get()));
            argument = OnlyValue(arguments);
        }
        // A local that is no string, or an argument that is no operator, goes to Define as null.
        const auto localName = CZorPtr<IZorString>::Query(local);
        const auto value = CZorPtr<IZorAcOperator>::Query(argument);
        scope->Define(localName.Get(), value.Get());
    }
    return nullptr;
}
