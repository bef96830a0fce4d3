// CZorPtr: the smart pointer that owns one reference, and ZorNew, the one way
// objects are created.
#pragma once

#include "core/common/Object/Object.h"

#include <cstddef>
#include <type_traits>
#include <utility>

template <class I>
class CZorPtr {
public:
    CZorPtr() noexcept = default;
    CZorPtr(std::nullptr_t) noexcept {}
    explicit CZorPtr(I* p) noexcept : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    CZorPtr(const CZorPtr& other) noexcept : CZorPtr(other.p_) {}
    CZorPtr(CZorPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class J>
        requires std::is_convertible_v<J*, I*>
    CZorPtr(const CZorPtr<J>& other) noexcept : CZorPtr(static_cast<I*>(other.Get()))
    {
    }
    template <class J>
        requires std::is_convertible_v<J*, I*>
    CZorPtr(CZorPtr<J>&& other) noexcept : p_(other.Detach())
    {
    }
    ~CZorPtr() { Reset(); }

    // The new pointer gets its reference before the old one is released, so
    // assigning the object already held (or itself) keeps it alive.
    CZorPtr& operator=(const CZorPtr& other) noexcept
    {
        Assign(other.p_);
        return *this;
    }
    CZorPtr& operator=(CZorPtr&& other) noexcept
    {
        if (this != &other) {
            I* old = std::exchange(p_, std::exchange(other.p_, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }
    CZorPtr& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }

    void Assign(I* p) noexcept
    {
        if (p)
            p->AddRef();
        I* old = std::exchange(p_, p);
        if (old)
            old->Release();
    }
    void Reset() noexcept
    {
        if (I* old = std::exchange(p_, nullptr))
            old->Release();
    }

    // Takes over a reference the caller already owns.
    static CZorPtr Adopt(I* p) noexcept
    {
        CZorPtr result;
        result.p_ = p;
        return result;
    }
    // Gives up the held reference to the caller.
    [[nodiscard]] I* Detach() noexcept { return std::exchange(p_, nullptr); }

    // Replaces the held pointer by source's answer to QueryInterface(iid).
    template <class Source>
    void QueryFrom(Source* source, uint64_t iid = I::kIid) noexcept
    {
        I* old = p_;
        p_ = nullptr;
        if (source) {
            source->AddRef();
            p_ = static_cast<I*>(source->QueryInterface(iid));
            if (!p_)
                source->Release();
        }
        if (old)
            old->Release();
    }
    template <class J>
    void QueryFrom(const CZorPtr<J>& source, uint64_t iid = I::kIid) noexcept
    {
        QueryFrom(source.Get(), iid);
    }

    // A new smart pointer of this interface, asked of source by its id; null
    // when source is null or does not answer. The source's count is unchanged.
    template <class Source>
    static CZorPtr Query(Source* source) noexcept
    {
        CZorPtr result;
        result.QueryFrom(source);
        return result;
    }
    template <class J>
    static CZorPtr Query(const CZorPtr<J>& source) noexcept
    {
        return Query(source.Get());
    }

    I* Get() const noexcept { return p_; }
    I* operator->() const noexcept { return p_; }
    I& operator*() const noexcept { return *p_; }
    bool IsNull() const noexcept { return p_ == nullptr; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

private:
    I* p_ = nullptr;
};

// Creates an object of class T holding the creator's first reference.
template <class T, class... Args>
CZorPtr<T> ZorNew(Args&&... args)
{
    return CZorPtr<T>(new T(std::forward<Args>(args)...));
}
