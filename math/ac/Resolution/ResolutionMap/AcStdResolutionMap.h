// CZorAcStdResolutionMap: one scope of the formula language's name table, a
// map from names to the objects they denote with an optional parent scope.
// Names are string keys compared by their UTF-16 units, so case matters. A
// child holds its parent (unless the parent is its tree's root, below); a
// parent does not know its children.
//
// Ownership. A user procedure keeps a clone of the scope it was defined in,
// and through it that scope's parents. A scope that comes to hold such a
// procedure holds itself, as k does in k = { g = { f(x) = y; f }; g }:
// k's scope holds g, g its clone, the clone k's scope. Counting never frees
// such a cycle, and a link made non-owning to break it lets a scope die while
// an escaped procedure can still be called and needs its names. So the
// scopes made from a map the client created (by NewScope, Clone, and so on
// down) form one tree with that map at its root:
// - the client owns the root; the tree's scopes link to it without owning
//   it, so no cycle runs through the root, and it ends when the client (or a
//   map the client made under it) lets it go;
// - every other link owns, so a scope lives as long as anything can still
//   reach it, an escaped procedure included;
// - the root's end ends the tree: every scope of it that still lives and has
//   defined a name drops its entries. That frees every cycle, since each one
//   passes through such an entry: parent links, a procedure's clone and a
//   clone's copied entries all point to objects made before their holder, so
//   only a definition can close a loop.
// A procedure held past its root finds no name of that tree any more.
//
// Like the rest of a compile, the tree takes no lock: its scopes are made,
// used and dropped by the thread that compiles.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstddef>
#include <cstdint>

// What an object named in a formula would answer to resolve an operator form
// itself. No class of the system answers it yet; ResolveOperator keeps the
// hook.
struct IZorAcOperatorHandler : IZorBase {
    ZOR_INTERFACE(IZorAcOperatorHandler, IZorBase, 0x42294e3dd8f4da52)

    [[nodiscard]] virtual CZorPtr<IZorRc> ResolveOperator(IZorArray* operands, IZorAcResolutionMap* map,
                                                          CZorPtr<IZorAcOperator>& out) = 0;
};

// The scopes made from one root (defined in the source file).
class CZorAcScopeTree;

// Keeps CZorObject's Compare and Hash. Entries are only ever added, until
// the tree's root ends.
class CZorAcStdResolutionMap final : public CZorBaseImpl<CZorObject, IZorAcResolutionMap> {
public:
    static constexpr uint64_t kClassId = 0x49b8d6c7827d76bc;

    // The client's constructors; each makes the root of a tree of its own.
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
    // Names the constructor of the scopes this class makes for its trees.
    struct InTree {
        explicit InTree() = default;
    };

public:
    // A scope of tree under parent over entries (public for ZorNew; no other
    // class can name InTree).
    CZorAcStdResolutionMap(InTree, CZorAcScopeTree* tree, IZorAcResolutionMap* parent,
                           CZorPtr<IZorObjectMapV> entries);

private:
    ~CZorAcStdResolutionMap() override;

    // The scope behind map when it is one of this class, else null.
    static CZorAcStdResolutionMap* OfClass(IZorAcResolutionMap* map) noexcept;

    IZorAcResolutionMap* Self() noexcept { return this; }
    bool IsRoot() const noexcept;
    // The parent, or null when there is none or it was the root and is gone.
    IZorAcResolutionMap* Parent() const noexcept;
    // A new scope of this tree under parent; of a tree of its own once this
    // tree's root is gone.
    CZorPtr<IZorAcResolutionMap> Made(IZorAcResolutionMap* parent, CZorPtr<IZorObjectMapV> entries);
    // Drops the entries of every scope of the tree that still lives.
    void EndTree();

    static constexpr size_t kNoPlace = SIZE_MAX;

    // Owning; null when there is no parent or the parent is the tree's root.
    CZorPtr<IZorAcResolutionMap> parent_;
    // The parent is the tree's root, which this scope does not own.
    bool parentIsRoot_ = false;
    CZorPtr<CZorAcScopeTree> tree_;
    // This scope's place in its tree's list of scopes that defined names.
    size_t place_ = kNoPlace;
    CZorPtr<IZorObjectMapV> entries_;
};
