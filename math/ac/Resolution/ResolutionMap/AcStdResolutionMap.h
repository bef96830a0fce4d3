// CZorAcStdResolutionMap: one scope of the formula language's name table, a
// map from names to the objects they denote with an optional parent scope.
// Names are string keys compared by their UTF-16 units, so case matters. A
// child holds its parent; a parent does not know its children.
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
    static constexpr uint64_t kIid = 0x42294e3dd8f4da52;
    using Extends = IZorBase;

    [[nodiscard]] virtual CZorPtr<IZorRc> ResolveOperator(IZorArray* operands, IZorAcResolutionMap* map,
                                                          CZorPtr<IZorAcOperator>& out) = 0;

protected:
    ~IZorAcOperatorHandler() = default;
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
    ~CZorAcStdResolutionMap() override = default;

    // The scope behind map when it is one of this class, else null.
    static CZorAcStdResolutionMap* OfClass(IZorAcResolutionMap* map) noexcept;

    CZorPtr<IZorAcResolutionMap> parent_;
    CZorPtr<IZorObjectMapV> entries_;
};
