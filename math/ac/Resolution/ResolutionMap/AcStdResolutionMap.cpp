/*
 * Implements the scoped name table as a chain of scopes, each a map from names to objects plus a
 * parent link. Lookups and operator resolution walk from the innermost scope outward, looping
 * while the scopes are of this class and handing over to another implementation's interface
 * otherwise. Scopes made from one client-built root share a CZorAcScopeTree, which holds a
 * borrowed pointer to the root and a list of the non-root scopes that have defined a name. Define
 * adds a scope to that list on its first definition, and the scope's destructor removes it by
 * swap-and-pop using its stored place. When the root dies, it clears the tree's root pointer and
 * makes every listed scope drop its entries; NewScope and Clone then start trees of their own.
 */
#include "math/ac/Resolution/ResolutionMap/AcStdResolutionMap.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccLinkRc.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"

#include <utility>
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

// A null name still gives a link error, with null text, as Lookup does for a null name.
CZorPtr<IZorRc> LinkRc(uint64_t site, IZorString* name)
{
    return ZorNew<CZorAccLinkRc>(site, name ? name->GetText() : nullptr);
}

// The operator's name: a Name leaf, or the callee of a call with a callee
// and one content operand.
CZorPtr<IZorRc> OperatorName(IZorArray* operands, CZorPtr<IZorString>& name)
{
    // Null or fewer than two operands fails as an internal error before any scope is asked.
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
        // A Call must have exactly a callee and one argument; the callee's code is not checked,
        // only its text is taken.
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

// Every scope of one tree holds it through tree_, so it outlives the root while any scope lives;
// the root's end clears root instead of freeing it.
class CZorAcScopeTree final : public CZorBaseImpl<CZorObject> {
public:
    explicit CZorAcScopeTree(IZorAcResolutionMap* root) noexcept : root(root) {}

    // Borrowed; null once the root is gone.
    IZorAcResolutionMap* root;
    // The tree's living scopes, the root aside, that have defined a name;
    // each knows its place, so leaving costs no search.
    std::vector<CZorAcStdResolutionMap*> definers;

private:
    ~CZorAcScopeTree() override = default;
};

CZorAcStdResolutionMap::CZorAcStdResolutionMap(IZorAcResolutionMap* parent)
    : parent_(parent), tree_(ZorNew<CZorAcScopeTree>(Self())), entries_(NewEntries())
{
}

CZorAcStdResolutionMap::CZorAcStdResolutionMap(IZorAcResolutionMap* parent, IZorBase* entries)
    : parent_(parent), tree_(ZorNew<CZorAcScopeTree>(Self()))
{
    entries_.QueryFrom(entries);
    if (!entries_) {
        ZOR_TRACE();
        entries_ = NewEntries();
    }
}

// A child of the root leaves parent_ null and reaches the root through tree_->root, so it holds no
// count on the root.
CZorAcStdResolutionMap::CZorAcStdResolutionMap(InTree, CZorAcScopeTree* tree, IZorAcResolutionMap* parent,
                                               CZorPtr<IZorObjectMapV> entries)
    : parentIsRoot_(parent && parent == tree->root), tree_(tree), entries_(std::move(entries))
{
    if (!parentIsRoot_)
        parent_.Assign(parent);
}

CZorAcStdResolutionMap::~CZorAcStdResolutionMap()
{
    // The root clears the tree's root pointer first, so its children's Parent() returns null and
    // Made starts new trees from then on; it then empties the definers' entries.
    if (IsRoot()) {
        tree_->root = nullptr;
        EndTree();
        return;
    }
    if (place_ == kNoPlace)
        return;
    std::vector<CZorAcStdResolutionMap*>& definers = tree_->definers;
    // Swap-and-pop: with definers [A, B, C] and B at place 1 dying, C moves to slot 1 and takes
    // place 1, leaving [A, C]. When the dying scope is last, it is copied onto itself and then
    // popped.
    definers[place_] = definers.back();
    definers[place_]->place_ = place_;
    definers.pop_back();
}

bool CZorAcStdResolutionMap::IsRoot() const noexcept
{
    return tree_->root == static_cast<const IZorAcResolutionMap*>(this);
}

IZorAcResolutionMap* CZorAcStdResolutionMap::Parent() const noexcept
{
    return parentIsRoot_ ? tree_->root : parent_.Get();
}

CZorPtr<IZorAcResolutionMap> CZorAcStdResolutionMap::Made(IZorAcResolutionMap* parent,
                                                          CZorPtr<IZorObjectMapV> entries)
{
    // Only a procedure held past the root makes scopes then, for its calls.
    if (!tree_->root)
        return ZorNew<CZorAcStdResolutionMap>(parent, entries.Get());
    return ZorNew<CZorAcStdResolutionMap>(InTree(), tree_.Get(), parent, std::move(entries));
}

// The scopes still living are kept by a cycle, or by a holder from outside (a
// procedure held past the root). Each is held here while all drop their
// entries, so none dies while the list is walked; they leave it afterwards.
void CZorAcStdResolutionMap::EndTree()
{
    // Owning copies are taken because dropping entries can free scopes, whose destructors edit
    // tree_->definers during the walk; they leave it when living is destroyed.
    const std::vector<CZorPtr<CZorAcStdResolutionMap>> living(tree_->definers.begin(), tree_->definers.end());
    for (const CZorPtr<CZorAcStdResolutionMap>& scope : living)
        scope->entries_ = NewEntries();
}

CZorAcStdResolutionMap* CZorAcStdResolutionMap::OfClass(IZorAcResolutionMap* map) noexcept
{
    // The class id tells whether map is of this class, so the loops can read its entries directly
    // instead of recursing through the interface.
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
        // A missing parent, including a root that has ended, ends the search as a miss.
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
            // The handler receives the scope where the name was found, not the scope where the
            // search began.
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
    out = Made(Self(), NewEntries());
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
    // Only a scope's first successful definition lists it; the root is never listed, since its
    // entries end with it.
    if (place_ == kNoPlace && !IsRoot()) {
        place_ = tree_->definers.size();
        tree_->definers.push_back(this);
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
    // The copy keeps this scope's parent; it joins the definers list only when it defines a name
    // itself.
    out = Made(Parent(), std::move(copy));
}
