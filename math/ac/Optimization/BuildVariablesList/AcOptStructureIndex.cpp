#include "math/ac/Optimization/BuildVariablesList/AcOptStructureIndex.h"

#include "core/common/Object/Comparable.h"

namespace {

uint64_t Mix(uint64_t seed, uint64_t value) noexcept
{
    uint64_t z = seed ^ (value + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

uint64_t ClassIdOf(IZorBase* object) noexcept
{
    auto* id = static_cast<IZorClassId*>(object->QueryInterface(IZorClassId::kIid));
    return id ? id->GetClassId() : 0;
}

} // namespace

IZorAcFunction* ZorAcStructureIndex::FunctionOf(Class c) const noexcept
{
    return static_cast<IZorAcFunction*>(Representative(c)->QueryInterface(IZorAcFunction::kIid));
}

ZorAcStructureIndex::Class ZorAcStructureIndex::ClassOf(IZorBase* object)
{
    if (!object)
        return kAbsent;
    auto* identity = static_cast<IZorBase*>(object->QueryInterface(IZorBase::kIid));
    if (const auto known = byNode_.find(identity); known != byNode_.end())
        return known->second;
    const Class c = Classify(identity);
    byNode_.emplace(identity, c);
    held_.emplace_back(identity);
    return c;
}

ZorAcStructureIndex::Class ZorAcStructureIndex::Classify(IZorBase* identity)
{
    std::vector<Class> operands;
    if (auto* f = static_cast<IZorAcFunction*>(identity->QueryInterface(IZorAcFunction::kIid))) {
        CZorPtr<IZorArray> array;
        f->Operands(array);
        const uint64_t n = array ? array->GetCount() : 0;
        operands.reserve(n);
        for (uint64_t i = 0; i < n; ++i) {
            CZorPtr<IZorBase> operand;
            array->Get(operand, i);
            operands.push_back(ClassOf(operand.Get()));
        }
    }
    const uint64_t classId = ClassIdOf(identity);
    uint64_t key = Mix(classId, ZorComparable::Hash(identity));
    for (const Class operand : operands)
        key = Mix(key, operand);

    std::vector<Class>& candidates = byKey_[key];
    for (const Class c : candidates) {
        const Entry& entry = classes_[c];
        if (entry.classId == classId && entry.operands == operands &&
            ZorComparable::Compare(entry.representative.Get(), identity) == 0)
            return c;
    }
    const auto c = static_cast<Class>(classes_.size());
    classes_.push_back(Entry{CZorPtr<IZorBase>(identity), classId, std::move(operands)});
    candidates.push_back(c);
    return c;
}
