/*
 * Compiles each list element's tree bottom-up into plan instructions, giving every distinct
 * computation its own slot, and then hands the finished program to the scheduler. Compiler keeps
 * two memo tables. byObject_ is keyed by node identity, and byStructure_ is keyed by class id,
 * parameter bits and operand slots. Each has a log, so a Scope can drop what a branch added once
 * the branch is left. An opaque call of a node's own Evaluate clears both tables. Constants and
 * register proxies keep their slots for the whole program.
 */
#include "math/ac/Evaluation/PlanCompiler.h"

#include "math/ac/Evaluation/PlanSchedule.h"

#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbCompareReal.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbOperation.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrACos/AcrACos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan/AcrAtan.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan2/AcrAtan2.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIfThenElse/AcrIfThenElse.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Optimization/OptimizedAcrValue/AcrOptimizedValue.h"
#include "math/ac/Optimization/Register/Real/AcrOptRegister.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Key = std::vector<uint64_t>;

// Folds the key's words in order into a 64-bit state by xor, multiply and a right-shifted feedback
// term. Equal keys always hash alike, and the map's vector comparison decides equality.
struct KeyHash {
    size_t operator()(const Key& key) const noexcept
    {
        uint64_t h = 0xcbf29ce484222325;
        for (const uint64_t v : key)
            h = (h ^ v) * 0x100000001b3 + (h >> 29);
        return static_cast<size_t>(h);
    }
};

// byObject_ and registers_ are keyed by the pointer that QueryInterface gives for the base
// interface, not by whichever interface pointer is at hand.
IZorBase* Identity(IZorBase* node)
{
    return static_cast<IZorBase*>(node->QueryInterface(IZorBase::kIid));
}

// Yields 0 when the node answers no class-id interface; the switches below then take their default
// branch.
uint64_t ClassIdOf(IZorBase* node)
{
    auto* classId = static_cast<IZorClassId*>(node->QueryInterface(IZorClassId::kIid));
    return classId ? classId->GetClassId() : 0;
}

// Elements of the operand array of node; false when it has another count
// or, where required, an absent element.
template <class I>
bool OperandsOf(IZorAcFunction* node, size_t count, bool allPresent, std::vector<CZorPtr<I>>& out)
{
    CZorPtr<IZorArray> array;
    node->Operands(array);
    const uint64_t n = array ? array->GetCount() : 0;
    // count 0 accepts any number of operands, and a missing operand array counts as none.
    if (count != 0 && n != count)
        return false;
    out.clear();
    for (uint64_t i = 0; i < n; ++i) {
        // With allPresent, a null result (a missing element, or one not of interface I) ends the
        // match at once.
        out.push_back(ZorArrayGetAs<I>(array.Get(), i));
        if (allPresent && !out.back())
            return false;
    }
    // An empty operand list never matches, so a sum or product with no operands is compiled as an
    // opaque call.
    return !out.empty();
}

// A node without operands that binds nothing: its value is set from
// outside (the model's variables, date placeholders) and reading it has no
// effect, so like a proxy it is read once where it first stands.
bool IsLeaf(IZorAcFunction* node)
{
    CZorPtr<IZorArray> operands;
    node->Operands(operands);
    // A missing operand array counts as no operands.
    if (operands && operands->GetCount() != 0)
        return false;
    CZorPtr<IZorArray> bound;
    node->BoundVariables(bound);
    return !bound || bound->GetCount() == 0;
}

// Slot 0 holds 0.0 from the start and no instruction writes it; bools use it as false.
constexpr uint32_t kZeroSlot = 0;
// The top bit marks a structure-key word as a fused product term: factor slot x sits above bit 32
// and y in the low 32 bits. Plain slot words are below 2^32, so they never carry the mark.
constexpr uint64_t kFusedTerm = uint64_t{1} << 63;

class Compiler {
public:
    explicit Compiler(ZorAcPlanCode& out) : out_(out)
    {
        out_.slots.push_back(0.0); // kZeroSlot: an absent real is 0, an absent bool false
        boolConstants_[0] = kZeroSlot;
        // The true constant takes the next slot, and every bool constant node reuses one of these
        // two slots.
        boolConstants_[1] = Constant(1.0);
    }

    // Each element adds exactly one outputs entry, so outputs stays index-aligned with the list.
    // An absent element gets kZorAcPlanNoSlot.
    void Element(IZorAcrValue* element)
    {
        uint32_t slot = kZorAcPlanNoSlot;
        if (element)
            slot = ClassIdOf(element) == CZorAcrOptimizedValue::kClassId ? OptimizedValue(element) : Real(element);
        out_.outputs.push_back(slot);
    }

private:
    // What a branch computes is forgotten when the branch is left.
    struct Scope {
        // Records both log lengths on entry. The destructor erases every entry logged since,
        // newest first, so a node computed in one branch is not read after the join, where that
        // branch may not have run. Entries that a call has already cleared are simply not found.
        explicit Scope(Compiler& c) : c_(c), objects_(c.objectLog_.size()), structures_(c.structureLog_.size()) {}
        ~Scope()
        {
            while (c_.objectLog_.size() > objects_) {
                c_.byObject_.erase(c_.objectLog_.back());
                c_.objectLog_.pop_back();
            }
            while (c_.structureLog_.size() > structures_) {
                c_.byStructure_.erase(c_.structureLog_.back());
                c_.structureLog_.pop_back();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        Compiler& c_;
        const size_t objects_;
        const size_t structures_;
    };

    // Slots are numbered in creation order, and each new slot starts at 0.0 in the initial image.
    uint32_t NewSlot()
    {
        out_.slots.push_back(0.0);
        return static_cast<uint32_t>(out_.slots.size() - 1);
    }

    // Returns the instruction's index so a jump can be patched once its target is known. batch and
    // sharedOperands are left for the scheduler.
    size_t Emit(ZorAcPlanOp op, uint32_t dst, uint32_t a = 0, uint32_t b = 0, double parameter = 0,
                void* node = nullptr)
    {
        out_.code.push_back({op, 0, false, dst, a, b, parameter, node});
        return out_.code.size() - 1;
    }

    // Instructions keep only raw pointers, so held keeps each named object alive as long as the
    // code.
    void Hold(IZorBase* object) { out_.held.emplace_back(object); }

    // Constants live for the whole program: their slots are never written.
    uint32_t Constant(double value)
    {
        // Keyed by bit pattern, so 0.0 and -0.0 get separate slots and each value is reproduced
        // exactly.
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        if (const auto found = constants_.find(bits); found != constants_.end())
            return found->second;
        const uint32_t slot = NewSlot();
        out_.slots[slot] = value;
        constants_.emplace(bits, slot);
        return slot;
    }

    void RememberObject(IZorBase* id, uint32_t slot)
    {
        // Logged so that an enclosing Scope can forget it.
        byObject_[id] = slot;
        objectLog_.push_back(id);
    }

    // The slot of an already computed node with this key, or a new one that
    // emit fills.
    template <class EmitFn>
    uint32_t Structural(Key&& key, EmitFn emit)
    {
        // Operand slots must already be computed before this lookup, so their instructions come
        // first. For example, two Exp nodes over argument slot 7 share the key {Exp class id, 7}
        // and one instruction.
        if (const auto found = byStructure_.find(key); found != byStructure_.end())
            return found->second;
        const uint32_t slot = NewSlot();
        emit(slot);
        // The key is moved only after emit has run, since the sum and product emitters read it.
        structureLog_.push_back(key);
        byStructure_.emplace(std::move(key), slot);
        return slot;
    }

    // Read through the node's own Evaluate; the caller remembers the slot.
    uint32_t Leaf(ZorAcPlanOp op, IZorAcFunction* node, void* callee)
    {
        // Unlike Call, this clears nothing. Reading a proxy or an outside-set leaf has no effect,
        // so earlier slots stay valid, and Real remembers the leaf by identity.
        Hold(node);
        const uint32_t slot = NewSlot();
        Emit(op, slot, 0, 0, 0, callee);
        return slot;
    }

    // The node may have set proxies: every later read is made afresh.
    uint32_t Call(ZorAcPlanOp op, IZorAcFunction* node, void* callee)
    {
        Hold(node);
        const uint32_t slot = NewSlot();
        Emit(op, slot, 0, 0, 0, callee);
        // calls_ lets Real and Bool notice that a call was emitted while their node compiled; they
        // then leave that node unremembered.
        ++calls_;
        // Clears everything, including entries made outside the current Scope. registers_ and
        // constants_ are kept.
        byObject_.clear();
        byStructure_.clear();
        return slot;
    }

    uint32_t Real(IZorAcrValue* node)
    {
        // A null real operand reads as 0 from the zero slot.
        if (!node)
            return kZeroSlot;
        IZorBase* id = Identity(node);
        // A register proxy reads the slot that its register's expression filled, without any call.
        if (const auto found = registers_.find(id); found != registers_.end())
            return found->second;
        if (const auto found = byObject_.find(id); found != byObject_.end())
            return found->second;
        // A node over a call is evaluated again wherever it stands.
        bool memo = true;
        const uint64_t calls = calls_;
        const uint32_t slot = NewReal(node, memo);
        // A node whose subtree emitted a call is not remembered. Each place it stands compiles it
        // anew, after that place's own calls. For example, ln(f) used twice, where f is a call,
        // emits f and ln twice.
        if (memo && calls == calls_)
            RememberObject(id, slot);
        return slot;
    }

    uint32_t NewReal(IZorAcrValue* node, bool& memo)
    {
        const uint64_t classId = ClassIdOf(node);
        std::vector<CZorPtr<IZorAcrValue>> ops;
        switch (classId) {
        case CZorAcrConstant::kClassId:
            if (const auto constant = CZorPtr<IZorAcrConstant>::Query(node))
                return Constant(constant->Value());
            break;
        case CZorAcrProxy::kClassId:
            // A proxy is a leaf: one call of its Evaluate, remembered by identity until the next
            // opaque call.
            return Leaf(ZorAcPlanOp::kCallReal, node, static_cast<IZorAcrValue*>(node));
        case CZorAcrSum::kClassId:
            if (OperandsOf(node, 0, true, ops))
                return Sum(ops);
            break;
        case CZorAcrProduct::kClassId:
            if (OperandsOf(node, 0, true, ops))
                return Nary(ZorAcPlanOp::kProduct, classId, ops);
            break;
        case CZorAcrPower::kClassId:
            if (const auto power = CZorPtr<IZorAcrPower>::Query(node); power && OperandsOf(node, 1, true, ops)) {
                const double exponent = power->Exponent();
                const uint32_t base = Real(ops[0].Get());
                // The exponent enters the key as its bit pattern, so powers with different
                // exponents over one base never share a slot.
                return Structural({classId, std::bit_cast<uint64_t>(exponent), base}, [&](uint32_t slot) {
                    Emit(ZorAcPlanOp::kPower, slot, base, 0, exponent);
                });
            }
            break;
        case CZorAcrExp::kClassId: return Unary(ZorAcPlanOp::kExp, node, classId, memo);
        case CZorAcrLn::kClassId: return Unary(ZorAcPlanOp::kLn, node, classId, memo);
        case CZorAcrSin::kClassId: return Unary(ZorAcPlanOp::kSin, node, classId, memo);
        case CZorAcrCos::kClassId: return Unary(ZorAcPlanOp::kCos, node, classId, memo);
        case CZorAcrAtan::kClassId: return Unary(ZorAcPlanOp::kAtan, node, classId, memo);
        case CZorAcrACos::kClassId: return Unary(ZorAcPlanOp::kACos, node, classId, memo);
        case CZorAcrAtan2::kClassId:
            if (OperandsOf(node, 2, true, ops)) {
                const uint32_t y = Real(ops[0].Get());
                const uint32_t x = Real(ops[1].Get());
                return Structural({classId, y, x},
                                  [&](uint32_t slot) { Emit(ZorAcPlanOp::kAtan2, slot, y, x); });
            }
            break;
        case CZorAcrIfThenElse::kClassId:
            // Not structural: the emitted jumps belong to this place, and only identity memoizes
            // it.
            return IfThenElse(node, memo);
        default:
            if (IsLeaf(node))
                return Leaf(ZorAcPlanOp::kCallReal, node, static_cast<IZorAcrValue*>(node));
            break;
        }
        // Every break lands here: a known class whose operands did not match, or an unknown class
        // with operands or bound variables. The node becomes an opaque call and is never
        // remembered.
        memo = false;
        return Call(ZorAcPlanOp::kCallReal, node, static_cast<IZorAcrValue*>(node));
    }

    uint32_t Unary(ZorAcPlanOp op, IZorAcrValue* node, uint64_t classId, bool& memo)
    {
        std::vector<CZorPtr<IZorAcrValue>> ops;
        if (!OperandsOf(node, 1, true, ops)) {
            memo = false;
            // A wrong operand count makes the node an opaque call.
            return Call(ZorAcPlanOp::kCallReal, node, node);
        }
        const uint32_t argument = Real(ops[0].Get());
        return Structural({classId, argument}, [&](uint32_t slot) { Emit(op, slot, argument); });
    }

    uint32_t Nary(ZorAcPlanOp op, uint64_t classId, const std::vector<CZorPtr<IZorAcrValue>>& ops)
    {
        Key key{classId};
        // Operands compile in stored order. For example, a product of slots 3, 5, 3 gives the key
        // {id, 3, 5, 3}, operands 3, 5, 3 and count 3.
        for (const auto& operand : ops)
            key.push_back(Real(operand.Get()));
        return Structural(std::move(key), [&](uint32_t slot) {
            const auto first = static_cast<uint32_t>(out_.operands.size());
            for (size_t i = 1; i < key.size(); ++i)
                out_.operands.push_back(static_cast<uint32_t>(key[i]));
            Emit(op, slot, first, static_cast<uint32_t>(key.size() - 1));
        });
    }

    // A product of two factors, one of them a constant, that nothing has
    // computed yet: the sum multiplies it out in place.
    bool Fusable(IZorAcrValue* term, uint32_t& x, uint32_t& y)
    {
        // Only products with exactly two present operands, at least one a constant node, and not
        // already held by identity or as a register, qualify.
        if (ClassIdOf(term) != CZorAcrProduct::kClassId)
            return false;
        IZorBase* id = Identity(term);
        if (byObject_.count(id) || registers_.count(id))
            return false;
        std::vector<CZorPtr<IZorAcrValue>> factors;
        if (!OperandsOf(term, 2, true, factors))
            return false;
        if (ClassIdOf(factors[0].Get()) != CZorAcrConstant::kClassId &&
            ClassIdOf(factors[1].Get()) != CZorAcrConstant::kClassId)
            return false;
        // Stored order is kept: the fused term is (1.0 * x) * y, just as kProduct over [x, y]
        // computes it.
        x = Real(factors[0].Get());
        y = Real(factors[1].Get());
        // Returns false when a product over these two slots already exists, so the sum reads that
        // slot rather than recomputing it.
        return !byStructure_.count(Key{CZorAcrProduct::kClassId, x, y});
    }

    uint32_t Sum(const std::vector<CZorPtr<IZorAcrValue>>& terms)
    {
        bool fused = false;
        Key key{CZorAcrSum::kClassId};
        for (const auto& term : terms) {
            uint32_t x = 0;
            uint32_t y = 0;
            if (Fusable(term.Get(), x, y)) {
                fused = true;
                // For example, y * 3.0 with y in slot 5 and 3.0 in slot 2 packs as marker|(5 <<
                // 32)|2. Plain term words never carry the marker, so a fused key never equals a
                // plain kSum key.
                key.push_back(kFusedTerm | (uint64_t{x} << 32) | y);
            } else {
                key.push_back(Real(term.Get()));
            }
        }
        if (!fused)
            return Structural(std::move(key), [&](uint32_t slot) {
                const auto first = static_cast<uint32_t>(out_.operands.size());
                for (size_t i = 1; i < key.size(); ++i)
                    out_.operands.push_back(static_cast<uint32_t>(key[i]));
                Emit(ZorAcPlanOp::kSum, slot, first, static_cast<uint32_t>(key.size() - 1));
            });
        return Structural(std::move(key), [&](uint32_t slot) {
            const auto first = static_cast<uint32_t>(out_.operands.size());
            for (size_t i = 1; i < key.size(); ++i) {
                if (key[i] & kFusedTerm) {
                    // Unpacks x with the marker bit masked off, then takes y from the low 32 bits.
                    out_.operands.push_back(static_cast<uint32_t>((key[i] >> 32) & 0x7fffffff));
                    out_.operands.push_back(static_cast<uint32_t>(key[i]));
                } else {
                    out_.operands.push_back(static_cast<uint32_t>(key[i]));
                    // A plain term pairs its slot with kZorAcPlanNoSlot, so every term takes two
                    // operands and b counts terms.
                    out_.operands.push_back(kZorAcPlanNoSlot);
                }
            }
            Emit(ZorAcPlanOp::kLinearSum, slot, first, static_cast<uint32_t>(key.size() - 1));
        });
    }

    // The branch the condition chooses, and only that one.
    uint32_t IfThenElse(IZorAcrValue* node, bool& memo)
    {
        CZorPtr<IZorArray> array;
        node->Operands(array);
        // A wrong operand count turns the whole node into an opaque call.
        if (!array || array->GetCount() != 3) {
            memo = false;
            return Call(ZorAcPlanOp::kCallReal, node, node);
        }
        const auto condition = ZorArrayGetAs<IZorAcbValue>(array.Get(), 0);
        const auto thenBranch = ZorArrayGetAs<IZorAcrValue>(array.Get(), 1);
        const auto elseBranch = ZorArrayGetAs<IZorAcrValue>(array.Get(), 2);
        // A missing condition counts as false, so only the else branch is compiled, with no jumps.
        if (!condition)
            return Real(elseBranch.Get());
        // The condition is compiled outside both scopes, so it stays remembered after the join.
        const uint32_t chosen = Bool(condition.Get());
        const uint32_t slot = NewSlot();
        // Layout: jump-if-zero to else; then-branch copied to slot; jump to end; else-branch
        // copied to slot; end. A jump's dst is unused, and b is patched below.
        const size_t toElse = Emit(ZorAcPlanOp::kJumpIfZero, 0, chosen);
        {
            Scope scope(*this);
            Emit(ZorAcPlanOp::kCopy, slot, Real(thenBranch.Get()));
        }
        const size_t toEnd = Emit(ZorAcPlanOp::kJump, 0);
        // The else branch starts right after the unconditional jump.
        out_.code[toElse].b = static_cast<uint32_t>(out_.code.size());
        {
            Scope scope(*this);
            Emit(ZorAcPlanOp::kCopy, slot, Real(elseBranch.Get()));
        }
        out_.code[toEnd].b = static_cast<uint32_t>(out_.code.size());
        return slot;
    }

    uint32_t Bool(IZorAcbValue* node)
    {
        if (!node)
            return kZeroSlot;
        // Bools have no register check: only real proxies are registers.
        IZorBase* id = Identity(node);
        if (const auto found = byObject_.find(id); found != byObject_.end())
            return found->second;
        // A node over a call is evaluated again wherever it stands.
        bool memo = true;
        const uint64_t calls = calls_;
        const uint32_t slot = NewBool(node, memo);
        if (memo && calls == calls_)
            RememberObject(id, slot);
        return slot;
    }

    template <class Operand>
    bool BoolOperands(IZorAcbValue* node, CZorPtr<Operand>& left, CZorPtr<Operand>& right)
    {
        CZorPtr<IZorArray> array;
        node->Operands(array);
        if (!array || array->GetCount() != 2)
            return false;
        // Unlike OperandsOf, a null operand passes here. Callers read a null real as 0 and a null
        // bool as false.
        left = ZorArrayGetAs<Operand>(array.Get(), 0);
        right = ZorArrayGetAs<Operand>(array.Get(), 1);
        return true;
    }

    uint32_t Compare(ZorAcPlanOp op, IZorAcbValue* node, uint64_t classId, bool& memo)
    {
        CZorPtr<IZorAcrValue> left;
        CZorPtr<IZorAcrValue> right;
        if (!BoolOperands(node, left, right)) {
            memo = false;
            return Call(ZorAcPlanOp::kCallBool, node, node);
        }
        const uint32_t l = Real(left.Get());
        const uint32_t r = Real(right.Get());
        return Structural({classId, l, r}, [&](uint32_t slot) { Emit(op, slot, l, r); });
    }

    uint32_t BoolEquality(ZorAcPlanOp op, IZorAcbValue* node, uint64_t classId, bool& memo)
    {
        CZorPtr<IZorAcbValue> left;
        CZorPtr<IZorAcbValue> right;
        if (!BoolOperands(node, left, right)) {
            memo = false;
            return Call(ZorAcPlanOp::kCallBool, node, node);
        }
        const uint32_t l = Bool(left.Get());
        const uint32_t r = Bool(right.Get());
        // Bool slots hold only 0 or 1, so double equality compares truth values. The operation's
        // class id keeps these keys apart from real comparisons over the same slots.
        return Structural({classId, l, r}, [&](uint32_t slot) { Emit(op, slot, l, r); });
    }

    // "&&" and "||": the right operand only when the left leaves it open.
    uint32_t ShortCircuit(bool isAnd, IZorAcbValue* node, bool& memo)
    {
        CZorPtr<IZorAcbValue> left;
        CZorPtr<IZorAcbValue> right;
        if (!BoolOperands(node, left, right)) {
            memo = false;
            return Call(ZorAcPlanOp::kCallBool, node, node);
        }
        if (!left)
            return isAnd ? kZeroSlot : Bool(right.Get());
        const uint32_t l = Bool(left.Get());
        const uint32_t slot = NewSlot();
        // Copying the left value first means a taken jump still leaves it as the result: 0 for &&,
        // nonzero for ||. Otherwise the right value overwrites it.
        Emit(ZorAcPlanOp::kCopy, slot, l);
        const size_t toEnd = Emit(isAnd ? ZorAcPlanOp::kJumpIfZero : ZorAcPlanOp::kJumpIfNonZero, 0, l);
        {
            Scope scope(*this);
            Emit(ZorAcPlanOp::kCopy, slot, Bool(right.Get()));
        }
        // The jump lands just past the right operand's copy.
        out_.code[toEnd].b = static_cast<uint32_t>(out_.code.size());
        return slot;
    }

    uint32_t NewBool(IZorAcbValue* node, bool& memo)
    {
        using namespace ZorAcbOpCode;
        const uint64_t classId = ClassIdOf(node);
        switch (classId) {
        case CZorAcbConstant::kClassId:
            if (const auto constant = CZorPtr<IZorAcbConstant>::Query(node))
                return boolConstants_[constant->Value() ? 1 : 0];
            break;
        case CZorAcbCompareReal<kLess>::kClassId: return Compare(ZorAcPlanOp::kLess, node, classId, memo);
        case CZorAcbCompareReal<kLessOrEqual>::kClassId:
            return Compare(ZorAcPlanOp::kLessOrEqual, node, classId, memo);
        case CZorAcbCompareReal<kGreater>::kClassId: return Compare(ZorAcPlanOp::kGreater, node, classId, memo);
        case CZorAcbCompareReal<kGreaterOrEqual>::kClassId:
            return Compare(ZorAcPlanOp::kGreaterOrEqual, node, classId, memo);
        case CZorAcbCompareReal<kEqual>::kClassId: return Compare(ZorAcPlanOp::kEqual, node, classId, memo);
        case CZorAcbCompareReal<kNotEqual>::kClassId: return Compare(ZorAcPlanOp::kNotEqual, node, classId, memo);
        case CZorAcbOperation<kEqual>::kClassId: return BoolEquality(ZorAcPlanOp::kEqual, node, classId, memo);
        case CZorAcbOperation<kNotEqual>::kClassId:
            return BoolEquality(ZorAcPlanOp::kNotEqual, node, classId, memo);
        case CZorAcbOperation<kAnd>::kClassId: return ShortCircuit(true, node, memo);
        case CZorAcbOperation<kOr>::kClassId: return ShortCircuit(false, node, memo);
        default:
            if (IsLeaf(node))
                return Leaf(ZorAcPlanOp::kCallBool, node, static_cast<IZorAcbValue*>(node));
            break;
        }
        memo = false;
        return Call(ZorAcPlanOp::kCallBool, node, node);
    }

    // The registers, in order, into slots that their proxies then stand for;
    // then the value's own tree. An optimized value of another make (a
    // vector register, a missing part) is called as it stands.
    uint32_t OptimizedValue(IZorAcrValue* node)
    {
        CZorPtr<IZorArray> array;
        node->Operands(array);
        const uint64_t count = array ? array->GetCount() : 0;
        const auto tree = ZorArrayGetAs<IZorAcrValue>(array.Get(), 0);
        std::vector<std::pair<CZorPtr<IZorAcrValue>, CZorPtr<IZorAcrProxy>>> registers;
        // Operand 0 must be the tree. Every later operand must be a register of the known class,
        // with a real proxy and exactly one present expression.
        bool known = count >= 1 && tree;
        for (uint64_t i = 1; known && i < count; ++i) {
            const auto reg = ZorArrayGetAs<IZorAcOptRegister>(array.Get(), i);
            if (!reg || ClassIdOf(reg.Get()) != CZorAcrOptRegister::kClassId) {
                known = false;
                break;
            }
            std::vector<CZorPtr<IZorAcrValue>> expression;
            CZorPtr<IZorAcFunction> proxy;
            reg->Proxy(proxy);
            auto realProxy = CZorPtr<IZorAcrProxy>::Query(proxy);
            known = OperandsOf(reg.Get(), 1, true, expression) && realProxy;
            if (known)
                registers.emplace_back(std::move(expression[0]), std::move(realProxy));
        }
        if (!known)
            return Call(ZorAcPlanOp::kCallReal, node, node);
        for (const auto& [expression, proxy] : registers) {
            const uint32_t slot = Real(expression.Get());
            Hold(proxy.Get());
            // Registers compile in order, each followed by a kStoreRegister that gives its proxy
            // the slot. Later registers and the tree then read the proxy as that slot.
            Emit(ZorAcPlanOp::kStoreRegister, 0, slot, 0, 0, proxy.Get());
            IZorBase* id = Identity(proxy.Get());
            byObject_.erase(id);
            // Never erased by Scope or Call, so the mapping holds for every later element too.
            registers_[id] = slot;
        }
        return Real(tree.Get());
    }

    ZorAcPlanCode& out_;
    // Node identity to slot, valid only until the next opaque call or the end of the branch that
    // added it.
    std::unordered_map<IZorBase*, uint32_t> byObject_;
    // Structure key to slot, under the same lifetime as byObject_.
    std::unordered_map<Key, uint32_t, KeyHash> byStructure_;
    // Insertion order of both tables, which Scope unwinds.
    std::vector<IZorBase*> objectLog_;
    std::vector<Key> structureLog_;
    // Constant bit pattern to slot, for the whole program.
    std::unordered_map<uint64_t, uint32_t> constants_;
    // Slot of false and of true.
    uint32_t boolConstants_[2] = {};
    // Counts emitted opaque calls.
    uint64_t calls_ = 0;
    // Register proxies, for the rest of the program: only the optimized
    // value sets them.
    std::unordered_map<IZorBase*, uint32_t> registers_;
};

} // namespace

void ZorAcCompilePlan(IZorArray* list, ZorAcPlanCode& out)
{
    // Resets out, so slot 0 and the constants start afresh.
    out = ZorAcPlanCode();
    Compiler compiler(out);
    const uint64_t count = list ? list->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i)
        compiler.Element(ZorArrayGetAs<IZorAcrValue>(list, i).Get());
    // Scheduling runs on the complete program, after every jump target has been patched.
    ZorAcSchedulePlan(out);
}
