// CZorAccGOperation: a node of the parse tree. Leaves hold the text of a name
// or constant token; every other node holds an operation code and an operand
// array whose entries are nodes or absent (null). Nodes carry the location of
// the token they come from, but two trees of the same text parsed at
// different places compare 0 and hash alike: locations are never compared.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/LinearInput/AccElement.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "math/ac/Compiler/LinearInput/AccOpCode.h"
#include "math/ac/Functions/AcFunction.h"

#include <cstdint>

struct IZorAccGOperation : IZorAcOperator {
    ZOR_INTERFACE(IZorAccGOperation, IZorAcOperator, 0x6296e72b318a5355)

    // ZorAccOpCode.
    virtual int32_t GetCode() = 0;
    // The leaf's text; a node without text traces and gives the empty text.
    virtual void GetText(CZorPtr<IZorString>& out) = 0;
    // Null when the node has no operand array (a leaf, an empty block, a sign
    // over nothing).
    virtual void GetOperands(CZorPtr<IZorArray>& out) = 0;
    virtual void GetLocation(CZorPtr<IZorAccLocation>& out) = 0;
};

class CZorAccGOperation final : public CZorBaseImpl<CZorObject, IZorAccGOperation> {
public:
    static constexpr uint64_t kClassId = 0x5eaedaf250f7f5e9;

    // The leaf of a name token (code kName) or a constant token (code = its
    // constant kind), with the token's text and location. Any other token,
    // or none, gives null (traced).
    static CZorPtr<IZorAccGOperation> FromToken(IZorAccElement* token);
    // A node over [operand], or without operand array when operand is null.
    // A token operand becomes its leaf first; one that gives none makes no
    // node (traced). The sign tokens' codes kAdd and kSubtract are stored as
    // kUnaryPlus and kNegate.
    static CZorPtr<IZorAccGOperation> MakeSingle(int32_t code, IZorBase* operand, IZorAccLocation* location);
    // A node over a copy of operands in which every token has become its
    // leaf; nodes and absent entries stay. No array, or a token that gives no
    // leaf: no node (traced).
    static CZorPtr<IZorAccGOperation> Make(int32_t code, IZorArray* operands, IZorAccLocation* location);

    uint64_t GetClassId() override { return kClassId; }
    // By code, then text, then operand arrays; another class is traced and
    // ordered by class id.
    int64_t Compare(IZorClassId* other) override;
    // Class id + code (sign-extended) + the text's hash + the operand array's
    // hash, fixed at construction since the node never changes.
    uint64_t Hash() override { return hash_; }

    // Levels of nodes of this class from this one down to its deepest leaf
    // (a leaf is 1), fixed at construction.
    uint32_t Depth() const noexcept { return depth_; }

    int32_t GetCode() override { return code_; }
    void GetText(CZorPtr<IZorString>& out) override;
    void GetOperands(CZorPtr<IZorArray>& out) override { out = operands_; }
    void GetLocation(CZorPtr<IZorAccLocation>& out) override { out = location_; }

private:
    template <class T, class... Args>
    friend CZorPtr<T> ZorNew(Args&&... args);

    CZorAccGOperation(int32_t code, IZorString* text, IZorArray* operands, IZorAccLocation* location) noexcept;
    ~CZorAccGOperation() override = default;

    CZorPtr<IZorString> text_;
    CZorPtr<IZorArray> operands_;
    CZorPtr<IZorAccLocation> location_;
    int32_t code_;
    uint32_t depth_ = 1;
    uint64_t hash_;
};

// The Depth of a node of this class; 0 for anything else or null.
uint32_t ZorAccOperationDepth(IZorBase* node) noexcept;

// The location of the first node in operands that has one; null when none.
CZorPtr<IZorAccLocation> ZorAccFirstOperandLocation(IZorArray* operands);
