// The root interfaces every object answers, and the helpers that walk an
// interface's chain of extended interfaces when answering QueryInterface.
#pragma once

#include <cstdint>
#include <type_traits>

// Opens every interface below IZorBase: its id, the interface it extends
// (whose ids it also answers), and a destructor that only the object itself
// can run, so nothing deletes an object through one of its interfaces.
#define ZOR_INTERFACE(Name, Base, iid)       \
    static constexpr uint64_t kIid = (iid); \
    using Extends = Base;                   \
                                            \
protected:                                  \
    ~Name() = default;                      \
                                            \
public:

struct IZorBase {
    // The identity id: two references denote one object exactly when their
    // answers to QueryInterface(kIid) are equal.
    static constexpr uint64_t kIid = 0xba3e4a97;
    using Extends = void;

    // Answers the interface pointer for iid, or null; adds no reference.
    virtual void* QueryInterface(uint64_t iid) = 0;
    virtual void AddRef() = 0;
    // Returns the new count; at zero the object is gone.
    virtual int64_t Release() = 0;

protected:
    ~IZorBase() = default;
};

struct IZorClassId : IZorBase {
    ZOR_INTERFACE(IZorClassId, IZorBase, 0x807fc50c)

    virtual uint64_t GetClassId() = 0;
};

struct IZorComparable : IZorClassId {
    ZOR_INTERFACE(IZorComparable, IZorClassId, 0xfc3f91bd)

    // Only the sign is meaningful. `other` is of this object's class when
    // reached through ZorComparable::Compare.
    virtual int64_t Compare(IZorClassId* other) = 0;
    virtual uint64_t Hash() = 0;
};

namespace zor_detail {

// Interfaces below IZorComparable name the interface they extend in `Extends`
// (void for those that extend only IZorBase), so one listed interface also
// answers the ids of everything it extends, with the same pointer.
template <class I>
concept ExtendsInterface = !std::is_void_v<typename I::Extends> && !std::is_same_v<typename I::Extends, IZorBase>;

template <class I, class Object>
void* QueryChain(Object* object, uint64_t iid)
{
    I* self = static_cast<I*>(object);
    if (iid == I::kIid)
        return self;
    if constexpr (ExtendsInterface<I>)
        return QueryChain<typename I::Extends>(self, iid);
    else
        return nullptr;
}

} // namespace zor_detail
