// CZorObject, the root of every class: the reference count with its dead mark,
// the live-object counter and the traced defaults of GetClassId, Compare and Hash.
// CZorBaseImpl joins a class's interfaces with its base into one object.
#pragma once

#include "core/common/Object/Interfaces.h"

#include <atomic>
#include <cstdint>
#include <utility>

// Process-wide count of live objects: every construction and destruction of
// any CZorObject is counted once.
int64_t ZorLiveObjectCount();

class CZorObject : public IZorComparable {
public:
    static constexpr uint64_t kClassId = 0xc1e389a1;

    CZorObject() noexcept;
    CZorObject(const CZorObject&) = delete;
    CZorObject& operator=(const CZorObject&) = delete;

    void* QueryInterface(uint64_t iid) override;
    void AddRef() override;
    int64_t Release() override;
    uint64_t GetClassId() override;
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // The count word: the reference count while alive, the class id with its
    // lowest byte replaced by 0x80 while the object is being destroyed.
    int64_t CountWord() const noexcept { return count_.load(std::memory_order_relaxed); }

    // The CZorObject part of the object behind an interface pointer that
    // answered IZorClassId (the only way any object answers it).
    static CZorObject* FromClassId(IZorClassId* p) noexcept { return static_cast<CZorObject*>(p); }

protected:
    virtual ~CZorObject();

    // Runs the deleting destructor; classes that allocate themselves
    // differently supply their own operator delete.
    void Delete() noexcept { delete this; }

private:
    std::atomic<int64_t> count_{0};
};

// A concrete class: its listed interfaces first, then its base (CZorObject or a
// class derived from it). QueryInterface answers each listed interface and every
// interface it extends, then whatever the base answers; a class that must not
// answer an inherited id overrides QueryInterface itself.
template <class Base, class... Interfaces>
class CZorBaseImpl : public Interfaces..., public Base {
public:
    using Base::Base;

    void* QueryInterface(uint64_t iid) override
    {
        void* found = nullptr;
        if constexpr (sizeof...(Interfaces) > 0)
            (void)((found = zor_detail::QueryChain<Interfaces>(this, iid)) || ...);
        return found ? found : Base::QueryInterface(iid);
    }
    void AddRef() override { Base::AddRef(); }
    int64_t Release() override { return Base::Release(); }
    uint64_t GetClassId() override { return Base::GetClassId(); }
    int64_t Compare(IZorClassId* other) override { return Base::Compare(other); }
    uint64_t Hash() override { return Base::Hash(); }

    // The object's IZorBase identity (its CZorObject part).
    IZorBase* AsBase() noexcept { return static_cast<IZorComparable*>(static_cast<CZorObject*>(this)); }
};
