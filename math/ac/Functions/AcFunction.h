// The contract every formula object keeps: IZorAcOperator marks whatever a
// formula name can denote, IZorAcFunction is the part common to all function
// objects, and CZorAcFunction is the base their classes derive from.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/CompareMemo.h"

#include <cstdint>
#include <type_traits>

// What IZorAcFunction::ValueType answers: the id of the value interface the
// object answers.
namespace ZorAcValueType {
inline constexpr uint64_t kNone = 0;
inline constexpr uint64_t kReal = 0x765ca4ab1bd7da49;
inline constexpr uint64_t kBool = 0xa4d367e48725186b;
inline constexpr uint64_t kString = 0xfa0ef8ef108dd5e7;
inline constexpr uint64_t kDate = 0x664e56c685fe29c7;
inline constexpr uint64_t kVector = 0x1553615abda0d693;
inline constexpr uint64_t kVectorSet = 0x6cf24d0d2a013525;
inline constexpr uint64_t kSet = 0x579c118db8e2f488;
} // namespace ZorAcValueType

struct IZorAcOperator : IZorBase {
    ZOR_INTERFACE(IZorAcOperator, IZorBase, 0x9b7eb560dc69a3c8)
};

// Every slot but Cost has a body that a class inherits when it defines none,
// so classes spell out only what differs from a plain leaf.
struct IZorAcFunction : IZorAcOperator {
    ZOR_INTERFACE(IZorAcFunction, IZorAcOperator, 0x8e3bfdb5cdc6b47a)

    // The same for every evaluation of the node.
    virtual double Cost() = 0;
    // What Rebuild accepts; an absent operand stays a null element. Default:
    // null, as for a leaf.
    virtual void Operands(CZorPtr<IZorArray>& out);
    // A node of the same kind and own parameters over new operands. Default:
    // traced (twice when operands were given) and the object itself.
    virtual void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out);
    // The proxies the node sets itself while it evaluates. Default: null.
    virtual void BoundVariables(CZorPtr<IZorArray>& out);
    // A short label of this node alone. Default: "?".
    virtual void Text(CZorPtr<IZorString>& out);
    // Default: ZorAcValueType::kNone.
    virtual uint64_t ValueType();
};

// The base of function-object classes, over the class's interfaces (at least
// one of them extends IZorAcFunction).
//
// Trees share sub-trees freely, so anything computed by recursion over the
// operands is exponential in depth for a chain that uses each level twice.
// The structure's hash and cost are therefore fixed once by the derived
// constructor through SetStructure, from its operands' already stored values,
// Compare answers 0 for the object itself before looking at any field, and
// two distinct objects are compared field by field once per outermost
// comparison (ZorAcCompareMemo).
template <class... Interfaces>
class CZorAcFunction : public CZorBaseImpl<CZorObject, Interfaces...> {
public:
    double Cost() override { return cost_; }
    uint64_t Hash() override { return hash_; }

    int64_t Compare(IZorClassId* other) override
    {
        if (other && CZorObject::FromClassId(other) == static_cast<CZorObject*>(this))
            return 0;
        if (!other || other->GetClassId() != this->GetClassId())
            return CompareOtherClass(other);
        CZorObject& that = *CZorObject::FromClassId(other);
        return ZorAcCompareMemoized(this->AsBase(), static_cast<IZorComparable*>(&that),
                                    [&] { return CompareSameClass(that); });
    }

protected:
    CZorAcFunction() = default;
    ~CZorAcFunction() override = default;

    // Called once, from the derived constructor.
    void SetStructure(uint64_t hash, double cost) noexcept
    {
        hash_ = hash;
        cost_ = cost;
    }

    // The fields in the class's fixed order; other is a distinct object with
    // this object's class id, so of this class.
    virtual int64_t CompareSameClass(CZorObject& other) = 0;
    // Reached only by a direct call, since ZorComparable::Compare separates
    // classes itself; classes that count that as unexpected trace here.
    virtual int64_t CompareOtherClass(IZorClassId* other)
    {
        return ZorComparable::CompareClassIds(this->AsBase(), other);
    }
    int64_t CompareOtherClassTraced(IZorClassId* other)
    {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(this->AsBase(), other);
    }

private:
    uint64_t hash_ = 0;
    double cost_ = 0;
};
