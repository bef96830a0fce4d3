// CZorAcStdResolutionMap: one scope of the formula language's name table, a
// map from names to the objects they denote with an optional parent scope.
// Names are string keys compared by their UTF-16 units, so case matters. A
// child holds its parent; a parent does not know its children.
//
// A user procedure keeps a clone of the scope it was defined in, and through
// it that scope's parents. When such a procedure (or a scope that holds one)
// is defined into one of those parents, as a procedure escaping its block is
// (g = { f(x) = y; f }), the parent would hold itself through the procedure
// and never be freed. Define therefore finds every scope that would link to
// it through what it now holds and turns that link into a non-owning one:
// the scope still sees the parent's names while the parent lives (which is
// whenever the link is reached through the parent), and sees no parent once
// the parent is gone.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

// What an object named in a formula would answer to resolve an operator form
// itself. No class of the system answers it yet; ResolveOperator keeps the
// hook.
struct IZorAcOperatorHandler : IZorBase {
    ZOR_INTERFACE(IZorAcOperatorHandler, IZorBase, 0x42294e3dd8f4da52)

    [[nodiscard]] virtual CZorPtr<IZorRc> ResolveOperator(IZorArray* operands, IZorAcResolutionMap* map,
                                                          CZorPtr<IZorAcOperator>& out) = 0;
};

// Whether a scope still lives, for the scopes linked to it without holding it.
class CZorAcScopeLife final : public CZorBaseImpl<CZorObject> {
public:
    bool alive = true;

private:
    ~CZorAcScopeLife() override = default;
};

// Keeps CZorObject's Compare and Hash. Entries are only ever added.
class CZorAcStdResolutionMap final : public CZorBaseImpl<CZorObject, IZorAcResolutionMap> {
public:
    static constexpr uint64_t kClassId = 0x49b8d6c7827d76bc;

    // An empty scope under parent (null for the outermost).
    explicit CZorAcStdResolutionMap(IZorAcResolutionMap* parent);
    // A scope under parent over a ready map, which must answer IZorObjectMapV
    // (an object that does not is traced and an empty map is used).
    CZorAcStdResolutionMap(IZorAcResolutionMap* parent, IZorBase* entries);

    uint64_t GetClassId() override { return kClassId; }

    // A miss in every scope is a CZorAccLinkRc naming the name.
    [[nodiscard]] CZorPtr<IZorRc> Lookup(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // The name comes from the first operand: a Name leaf, or the callee leaf of
    // a Call with exactly two operands. Only each scope's own entries are
    // asked, innermost first; a value without IZorAcOperatorHandler fails with
    // 0x300F, a name in no scope with a CZorAccLinkRc.
    [[nodiscard]] CZorPtr<IZorRc> ResolveOperator(IZorArray* operands, CZorPtr<IZorAcOperator>& out) override;
    void NewScope(CZorPtr<IZorAcResolutionMap>& out) override;
    // A null object is traced and defined all the same.
    bool Define(IZorString* name, IZorBase* object) override;
    void Clone(CZorPtr<IZorAcResolutionMap>& out) override;

private:
    ~CZorAcStdResolutionMap() override;

    // The scope behind map when it is one of this class, else null.
    static CZorAcStdResolutionMap* OfClass(IZorAcResolutionMap* map) noexcept;

    // The parent, or null when there is none or it is gone.
    IZorAcResolutionMap* Parent() const noexcept;
    // Makes every owning parent link to this scope that object reaches
    // through scope holders, their scopes, those scopes' entries and
    // parents a non-owning one.
    void ReleaseLinksToSelf(IZorBase* object);
    static bool IsScopeHolder(IZorBase* object) noexcept;

    // Owning, or null while the link is a non-owning one.
    CZorPtr<IZorAcResolutionMap> parent_;
    // Set only for a non-owning link: the parent and whether it still lives.
    IZorAcResolutionMap* borrowedParent_ = nullptr;
    CZorPtr<CZorAcScopeLife> parentLife_;
    // Made when a child first links here without holding this scope.
    CZorPtr<CZorAcScopeLife> life_;
    CZorPtr<IZorObjectMapV> entries_;
    // Whether any entry is a scope holder; only those scopes' entries are
    // searched by ReleaseLinksToSelf.
    bool holdsScopeHolders_ = false;
};
