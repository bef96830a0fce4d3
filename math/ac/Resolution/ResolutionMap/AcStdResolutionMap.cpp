#include "math/ac/Resolution/ResolutionMap/AcStdResolutionMap.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"
#include "math/ac/Resolution/ResolutionMap/AcScopeHolder.h"

#include <unordered_set>
#include <vector>

namespace {

constexpr uint64_t kSiteLookupMiss = 0x8b7600d3a74fe01f;
constexpr uint64_t kSiteTooFewOperands = 0x2387c3b561df955;
constexpr uint64_t kSiteFirstNoNode = 0xa3a277557fe1f5bb;
constexpr uint64_t kSiteCallShape = 0x5b5fd735ca85c9ca;
constexpr uint64_t kSiteCalleeNoNode = 0x1dd92950871fe424;
constexpr uint64_t kSiteFirstNoName = 0xf05a4a982682c253;
constexpr uint64_t kSiteNotHandler = 0xea854dbfcfa911c3;
constexpr uint64_t kSiteOperatorMiss = 0x5e5690557f084f42;

CZorPtr<IZorObjectMapV> NewEntries()
{
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    CZorPtr<IZorObjectMapV> entries;
    XZorObjectMapV::Freeze(b, entries);
    return entries;
}

CZorPtr<IZorRc> LinkRc(uint64_t site, IZorString* name)
{
    return ZorNew<CZorAccLinkRc>(site, name ? name->GetText() : nullptr);
}

// The operator's name: a Name leaf, or the callee of a call with a callee
// and one content operand.
CZorPtr<IZorRc> OperatorName(IZorArray* operands, CZorPtr<IZorString>& name)
{
    if (!operands || operands->GetCount() < 2) {
        ZOR_TRACE();
        return ZorAccRcNew(kSiteTooFewOperands, ZorAccErrorCode::kInternal);
    }
    const auto first = ZorArrayGetAs<IZorAccGOperation>(operands, 0);
    if (!first) {
        ZOR_TRACE();
        return ZorAccRcNew(kSiteFirstNoNode, ZorAccErrorCode::kUnknownOperation);
    }
    switch (first->GetCode()) {
    case ZorAccOpCode::kName:
        first->GetText(name);
        return nullptr;
    case ZorAccOpCode::kCall: {
        CZorPtr<IZorArray> call;
        first->GetOperands(call);
        if (!call || call->GetCount() != 2)
            return ZorAccRcAtNode(kSiteCallShape, ZorAccErrorCode::kUnknownOperation, first.Get());
        const auto callee = ZorArrayGetAs<IZorAccGOperation>(call.Get(), 0);
        if (!callee) {
            ZOR_TRACE();
            return ZorAccRcNew(kSiteCalleeNoNode, ZorAccErrorCode::kUnknownOperation);
        }
        callee->GetText(name);
        return nullptr;
    }
    default:
        return ZorAccRcAtNode(kSiteFirstNoName, ZorAccErrorCode::kUnknownOperation, first.Get());
    }
}

} // namespace

CZorAcStdResolutionMap::CZorAcStdResolutionMap(IZorAcResolutionMap* parent)
    : parent_(parent), entries_(NewEntries())
{
}

CZorAcStdResolutionMap::CZorAcStdResolutionMap(IZorAcResolutionMap* parent, IZorBase* entries) : parent_(parent)
{
    entries_.QueryFrom(entries);
    if (!entries_) {
        ZOR_TRACE();
        entries_ = NewEntries();
        return;
    }
    CZorPtr<IZorObjectMapCursor> cursor;
    entries_->NewCursor(cursor);
    while (cursor && !holdsScopeHolders_ && cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        holdsScopeHolders_ = IsScopeHolder(value.Get());
    }
}

CZorAcStdResolutionMap::~CZorAcStdResolutionMap()
{
    if (life_)
        life_->alive = false;
}

IZorAcResolutionMap* CZorAcStdResolutionMap::Parent() const noexcept
{
    if (parentLife_)
        return parentLife_->alive ? borrowedParent_ : nullptr;
    return parent_.Get();
}

bool CZorAcStdResolutionMap::IsScopeHolder(IZorBase* object) noexcept
{
    return object && object->QueryInterface(IZorAcScopeHolder::kIid);
}

// A search over what the new entry keeps alive. Links that are already
// non-owning, and scopes of other classes (whose links cannot be seen), end
// the search on their path.
void CZorAcStdResolutionMap::ReleaseLinksToSelf(IZorBase* object)
{
    std::vector<CZorAcStdResolutionMap*> pending;
    std::unordered_set<CZorAcStdResolutionMap*> seen{this};
    const auto reach = [&](IZorBase* value) {
        auto* holder = value ? static_cast<IZorAcScopeHolder*>(value->QueryInterface(IZorAcScopeHolder::kIid))
                             : nullptr;
        IZorAcResolutionMap* held = holder ? holder->HeldScope() : nullptr;
        CZorAcStdResolutionMap* scope = held ? OfClass(held) : nullptr;
        if (scope == this)
            ZOR_TRACE();  // held directly, not through a parent link: left owning
        else if (scope && seen.insert(scope).second)
            pending.push_back(scope);
    };
    reach(object);
    while (!pending.empty()) {
        CZorAcStdResolutionMap* scope = pending.back();
        pending.pop_back();
        if (scope->holdsScopeHolders_) {
            CZorPtr<IZorObjectMapCursor> cursor;
            scope->entries_->NewCursor(cursor);
            while (cursor && cursor->Next()) {
                CZorPtr<IZorBase> value;
                cursor->GetValue(value);
                reach(value.Get());
            }
        }
        if (!scope->parent_)
            continue;
        CZorAcStdResolutionMap* parent = OfClass(scope->parent_.Get());
        if (parent == this) {
            if (!life_)
                life_ = ZorNew<CZorAcScopeLife>();
            scope->borrowedParent_ = scope->parent_.Get();
            scope->parentLife_ = life_;
            scope->parent_.Reset();
        } else if (parent && seen.insert(parent).second) {
            pending.push_back(parent);
        }
    }
}

CZorAcStdResolutionMap* CZorAcStdResolutionMap::OfClass(IZorAcResolutionMap* map) noexcept
{
    auto* id = static_cast<IZorClassId*>(map->QueryInterface(IZorClassId::kIid));
    if (!id || id->GetClassId() != kClassId)
        return nullptr;
    return static_cast<CZorAcStdResolutionMap*>(CZorObject::FromClassId(id));
}

// The chain is walked in a loop while its scopes are of this class, so a
// deep chain costs no stack; another implementation is asked through its
// interface.
CZorPtr<IZorRc> CZorAcStdResolutionMap::Lookup(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (!name) {
        ZOR_TRACE();
        return LinkRc(kSiteLookupMiss, nullptr);
    }
    for (CZorAcStdResolutionMap* scope = this;;) {
        CZorPtr<IZorBase> value;
        bool found = false;
        scope->entries_->Get(value, name, &found);
        if (found) {
            out.QueryFrom(value);
            return nullptr;
        }
        IZorAcResolutionMap* parent = scope->Parent();
        if (!parent)
            return LinkRc(kSiteLookupMiss, name);
        scope = OfClass(parent);
        if (!scope)
            return parent->Lookup(name, out);
    }
}

CZorPtr<IZorRc> CZorAcStdResolutionMap::ResolveOperator(IZorArray* operands, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorString> name;
    if (auto rc = OperatorName(operands, name))
        return rc;
    for (CZorAcStdResolutionMap* scope = this;;) {
        CZorPtr<IZorBase> value;
        bool found = false;
        scope->entries_->Get(value, name.Get(), &found);
        if (found) {
            const auto handler = CZorPtr<IZorAcOperatorHandler>::Query(value);
            if (!handler) {
                ZOR_TRACE();
                return ZorAccRcNew(kSiteNotHandler, ZorAccErrorCode::kNotOperator);
            }
            return handler->ResolveOperator(operands, scope, out);
        }
        IZorAcResolutionMap* parent = scope->Parent();
        if (!parent)
            return LinkRc(kSiteOperatorMiss, name.Get());
        scope = OfClass(parent);
        if (!scope)
            return parent->ResolveOperator(operands, out);
    }
}

void CZorAcStdResolutionMap::NewScope(CZorPtr<IZorAcResolutionMap>& out)
{
    out = ZorNew<CZorAcStdResolutionMap>(static_cast<IZorAcResolutionMap*>(this));
}

bool CZorAcStdResolutionMap::Define(IZorString* name, IZorBase* object)
{
    if (!name) {
        ZOR_TRACE();
        return false;
    }
    if (!object)
        ZOR_TRACE();
    CZorPtr<IZorBase> existing;
    bool found = false;
    entries_->Get(existing, name, &found);
    if (found)
        return false;
    entries_->Set(name, object);
    if (IsScopeHolder(object)) {
        holdsScopeHolders_ = true;
        ReleaseLinksToSelf(object);
    }
    return true;
}

void CZorAcStdResolutionMap::Clone(CZorPtr<IZorAcResolutionMap>& out)
{
    XZorObjectMapV::Builder b;
    XZorObjectMapV::New(b);
    XZorObjectMap::AddAll(b, entries_.Get());
    CZorPtr<IZorObjectMapV> copy;
    XZorObjectMapV::Freeze(b, copy);
    out = ZorNew<CZorAcStdResolutionMap>(Parent(), copy.Get());
}
