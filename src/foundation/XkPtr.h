// Intrusive reference-counting pointers to shared objects.
//
// The count lives in the pointee. A pointee provides AddRef() const and
// Release() const; Release destroys the object when the last reference goes.
// XkShared<T> supplies both for the usual case. Counts change atomically, so
// one pointee may be held from several threads; a single XkPtr object is not
// synchronised.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// Base of shared objects that XkPtr holds. Derived is the class that is
// deleted when the count falls to zero: the most derived class, or the root
// of a hierarchy with a virtual destructor.
template <class Derived> class XkShared
{
public:
    XkShared() = default;
    // A copy is a new object: it starts unshared.
    XkShared(const XkShared&) noexcept { }
    XkShared& operator=(const XkShared&) noexcept { return *this; }

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }

    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete static_cast<const Derived*>(this);
    }

    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

protected:
    ~XkShared() = default;

private:
    mutable std::atomic<int32_t> m_RefCount { 0 };
};

template <class T> class XkPtr
{
public:
    XkPtr() noexcept = default;
    XkPtr(T* pointer) noexcept
        : m_Pointer(pointer)
    {
        Acquire(m_Pointer);
    }
    XkPtr(const XkPtr& other) noexcept
        : m_Pointer(other.m_Pointer)
    {
        Acquire(m_Pointer);
    }
    XkPtr(XkPtr&& other) noexcept
        : m_Pointer(std::exchange(other.m_Pointer, nullptr))
    { }
    template <class U>
    XkPtr(const XkPtr<U>& other) noexcept
        : m_Pointer(other.Get())
    {
        Acquire(m_Pointer);
    }
    ~XkPtr() { Drop(m_Pointer); }

    // The new pointee is acquired before the old one is dropped, so
    // assigning a pointer to itself is safe.
    XkPtr& operator=(T* pointer) noexcept
    {
        Acquire(pointer);
        T* old = std::exchange(m_Pointer, pointer);
        Drop(old);
        return *this;
    }
    XkPtr& operator=(const XkPtr& other) noexcept { return *this = other.m_Pointer; }
    XkPtr& operator=(XkPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(m_Pointer, std::exchange(other.m_Pointer, nullptr));
            Drop(old);
        }
        return *this;
    }

    T* Get() const noexcept { return m_Pointer; }
    T* operator->() const noexcept { return m_Pointer; }
    T& operator*() const noexcept { return *m_Pointer; }
    explicit operator bool() const noexcept { return m_Pointer != nullptr; }
    bool IsNull() const noexcept { return m_Pointer == nullptr; }

    friend bool operator==(const XkPtr& a, const XkPtr& b) noexcept { return a.m_Pointer == b.m_Pointer; }

private:
    static void Acquire(T* pointer) noexcept
    {
        if (pointer)
            pointer->AddRef();
    }
    static void Drop(T* pointer) noexcept
    {
        if (pointer)
            pointer->Release();
    }

    T* m_Pointer = nullptr;
};

template <class T> class XkConstPtr
{
public:
    XkConstPtr() noexcept = default;
    XkConstPtr(const T* pointer) noexcept
        : m_Pointer(pointer)
    {
        Acquire(m_Pointer);
    }
    XkConstPtr(const XkConstPtr& other) noexcept
        : m_Pointer(other.m_Pointer)
    {
        Acquire(m_Pointer);
    }
    XkConstPtr(XkConstPtr&& other) noexcept
        : m_Pointer(std::exchange(other.m_Pointer, nullptr))
    { }
    template <class U>
    XkConstPtr(const XkPtr<U>& other) noexcept
        : m_Pointer(other.Get())
    {
        Acquire(m_Pointer);
    }
    template <class U>
    XkConstPtr(const XkConstPtr<U>& other) noexcept
        : m_Pointer(other.Get())
    {
        Acquire(m_Pointer);
    }
    ~XkConstPtr() { Drop(m_Pointer); }

    XkConstPtr& operator=(const T* pointer) noexcept
    {
        Acquire(pointer);
        const T* old = std::exchange(m_Pointer, pointer);
        Drop(old);
        return *this;
    }
    XkConstPtr& operator=(const XkConstPtr& other) noexcept { return *this = other.m_Pointer; }
    XkConstPtr& operator=(XkConstPtr&& other) noexcept
    {
        if (this != &other) {
            const T* old = std::exchange(m_Pointer, std::exchange(other.m_Pointer, nullptr));
            Drop(old);
        }
        return *this;
    }
    template <class U> XkConstPtr& operator=(const XkPtr<U>& other) noexcept
    {
        return *this = static_cast<const T*>(other.Get());
    }

    const T* Get() const noexcept { return m_Pointer; }
    const T* operator->() const noexcept { return m_Pointer; }
    const T& operator*() const noexcept { return *m_Pointer; }
    explicit operator bool() const noexcept { return m_Pointer != nullptr; }
    bool IsNull() const noexcept { return m_Pointer == nullptr; }

    friend bool operator==(const XkConstPtr& a, const XkConstPtr& b) noexcept { return a.m_Pointer == b.m_Pointer; }

private:
    static void Acquire(const T* pointer) noexcept
    {
        if (pointer)
            pointer->AddRef();
    }
    static void Drop(const T* pointer) noexcept
    {
        if (pointer)
            pointer->Release();
    }

    const T* m_Pointer = nullptr;
};
