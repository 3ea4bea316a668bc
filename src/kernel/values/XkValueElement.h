// One element of any kind kept on its own: the shared representation
// XkValue::RElement, one class per kind XkElement<T>, and the read-only
// handle XkValueElement. Elements are the keys of sparse arrays and what a
// value hands out for one of its positions.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/values/XkElementTraits.h"
#include "kernel/values/XkValue.h"
// The types' element-vector factories reach XkValueElementVector through
// this header.
#include "kernel/values/XkValueElementVector.h"

#include <QString>
#include <atomic>
#include <type_traits>

// The representation of one element. It starts with count 0; its creator
// puts it into a handle at once, and the last handle deletes it.
class XkValue::RElement
{
public:
    RElement() = default;
    RElement(const RElement&) = delete;
    RElement& operator=(const RElement&) = delete;
    virtual ~RElement() = default;

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int32_t RefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }

    // The address of the stored element.
    virtual const void* DataPtr() const = 0;
    // Bytes of the stored element.
    virtual int Size() const = 0;
    // The family number of the kind (XkTypeFamily).
    virtual int Family() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool IsFinite() const = 0;
    virtual bool IsIndefinite() const = 0;
    virtual bool IsNormal() const = 0;
    virtual bool IsAbnormal() const = 0;
    // The key order: this element against another read through this
    // element's own kind (another kind reads as this kind's indefinite).
    virtual bool operator<(const RElement& other) const = 0;
    virtual bool operator<=(const RElement& other) const = 0;
    virtual bool operator==(const RElement& other) const = 0;
    // A scalar of the given type holding this element (the type's
    // CreateValue from a handle to it). The element must be held by a
    // handle: the call holds it by a temporary one.
    virtual XkValue Value(const XkType& type) const = 0;
    // The element read as each kind: its own kind unchanged, every other
    // kind's indefinite (the empty text for String); an integer read as a
    // real is converted.
    virtual XkError Error() const;
    virtual XkInteger Integer() const;
    virtual XkReal Real() const;
    virtual XkEnumeration Enumeration() const;
    virtual XkLogical Logical() const;
    virtual QString String() const;
    // The mixed element's value handle; null for every other kind.
    virtual XkValue Value() const;
    // Assignment of a kind value: no kind takes any of them.
    virtual RElement& operator=(const XkError&) { return *this; }
    virtual RElement& operator=(const XkInteger&) { return *this; }
    virtual RElement& operator=(const XkReal&) { return *this; }
    virtual RElement& operator=(const XkLogical&) { return *this; }
    virtual RElement& operator=(const QString&) { return *this; }
    virtual RElement& operator=(const XkValue&) { return *this; }
    // Replaces the stored element by the kind's element at the address, for
    // every holder of this element.
    virtual void AssignData(const void*) { }
    // Adds to a 32-bit code without saturation; other kinds ignore it.
    virtual void Inc(int) { }
    // The 32-bit code of the element; -1 for reals, texts and mixed elements.
    virtual int Ordinal() const { return -1; }

private:
    mutable std::atomic<int32_t> m_RefCount { 0 };
};

// One element of kind T: XkReal, XkInteger, XkLogical, XkEnumeration,
// XkError, QString or XkValue (mixed).
template <class T> class XkElement final : public XkValue::RElement
{
public:
    using RElement::operator=;

    explicit XkElement(const T& element)
        : m_Element(element)
    { }

    const T& Element() const { return m_Element; }
    // The writable address of the stored element.
    virtual void* DataPtr() { return &m_Element; }

    const void* DataPtr() const override { return &m_Element; }
    int Size() const override;
    int Family() const override { return XkElementTraits<T>::c_Family; }
    bool IsEmpty() const override;
    bool IsFinite() const override;
    bool IsIndefinite() const override;
    bool IsNormal() const override;
    bool IsAbnormal() const override;
    bool operator<(const RElement& other) const override;
    bool operator<=(const RElement& other) const override;
    bool operator==(const RElement& other) const override;
    XkValue Value(const XkType& type) const override;
    XkError Error() const override;
    XkInteger Integer() const override;
    XkReal Real() const override;
    XkEnumeration Enumeration() const override;
    XkLogical Logical() const override;
    QString String() const override;
    XkValue Value() const override;
    void AssignData(const void* source) override { m_Element = *static_cast<const T*>(source); }
    void Inc(int amount) override;
    int Ordinal() const override;

private:
    T m_Element;
};

extern template class XkElement<XkReal>;
extern template class XkElement<XkInteger>;
extern template class XkElement<XkLogical>;
extern template class XkElement<XkEnumeration>;
extern template class XkElement<XkError>;
extern template class XkElement<QString>;
extern template class XkElement<XkValue>;

// A handle on an element; read-only access, and it may be null (a cleared
// position of a key tuple).
class XkValueElement
{
public:
    XkValueElement() = default;
    explicit XkValueElement(const XkValue::RElement* element)
        : m_Element(element)
    { }

    const XkValue::RElement* Get() const { return m_Element.Get(); }
    const XkValue::RElement* operator->() const { return m_Element.Get(); }
    const XkValue::RElement& operator*() const { return *m_Element; }
    bool IsNull() const { return m_Element.IsNull(); }
    // Makes the handle null.
    void Clear() { m_Element = nullptr; }

    // The element's text, or the null text when there is no element.
    void GetValue(QString& text) const { text = m_Element.IsNull() ? QString() : m_Element->String(); }

private:
    XkConstPtr<XkValue::RElement> m_Element;
};
