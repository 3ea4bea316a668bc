// XkValueElementVector: a shared, growable run of elements of one kind,
// detached from any value, with its packed byte form; the representation
// XkValueElementVector::RElements and one class per kind, Elements<T>.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class QVariant;
class XkNamedObject;
class XkType;
class XkUnit;

// A handle; copies share the representation, which is changed in place
// through any of them (a caller that needs a private run makes a new vector).
class XkValueElementVector
{
public:
    class RElements;
    template <class T> class Elements;

    // A null handle.
    XkValueElementVector() = default;
    // Takes one reference on the representation.
    explicit XkValueElementVector(RElements* representation);
    // Copies of the value's stored elements in storage order; the kind
    // follows the family of the value's type. The value must not be null.
    explicit XkValueElementVector(const XkValue& value);
    // As many empty elements of the type's kind as count says.
    XkValueElementVector(const XkType& type, unsigned int count);
    // Copies of count elements of the type's kind at the address.
    XkValueElementVector(const XkType& type, unsigned int count, const void* elements);
    // Copies of a typed run (texts and value handles shared).
    XkValueElementVector(const XkReal* elements, unsigned int count);
    XkValueElementVector(const XkInteger* elements, unsigned int count);
    XkValueElementVector(const XkLogical* elements, unsigned int count);
    XkValueElementVector(const QString* elements, unsigned int count);
    XkValueElementVector(const XkEnumeration* elements, unsigned int count);
    XkValueElementVector(const XkError* elements, unsigned int count);
    XkValueElementVector(const XkValue* elements, unsigned int count);

    RElements* Get() const { return m_Rep.Get(); }
    RElements* operator->() const { return m_Rep.Get(); }
    RElements& operator*() const { return *m_Rep; }
    bool IsNull() const { return m_Rep.IsNull(); }
    // The number of elements; 0 for a null handle.
    unsigned int Count() const;

    // The first count elements assigned to a run of texts or value handles
    // (shared, not copied); for text and mixed vectors.
    void AssignTo(QString* run, unsigned int count) const;
    void AssignTo(XkValue* run, unsigned int count) const;

    // Equal kinds and equal elements pair by pair.
    bool operator==(const XkValueElementVector& other) const;

private:
    XkPtr<RElements> m_Rep;
};

class XkValueElementVector::RElements
{
public:
    RElements(const RElements&) = delete;
    RElements& operator=(const RElements&) = delete;
    virtual ~RElements();

    void AddRef() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    unsigned int Count() const { return m_Count; }
    // The family number of the element kind (XkTypeFamily).
    virtual int Family() const = 0;

    virtual void* Data() = 0;
    virtual const void* Data() const = 0;
    virtual void* operator[](unsigned int index) = 0;
    virtual const void* operator[](unsigned int index) const = 0;
    // Equality with a vector of the same kind (another kind is unequal).
    virtual bool operator==(const RElements& other) const = 0;
    // Element i becomes a copy of the kind's element at the address.
    virtual void Assign(unsigned int index, const void* element) = 0;
    // Element i from a variant, a number being given in the unit; false when
    // the variant could not be read (the element is written all the same).
    virtual bool TryAssign(unsigned int index, const QVariant& variant, const XkUnit& unit) = 0;
    virtual void FillZeros() = 0;
    // Removes count elements from position first on.
    virtual void Contract(unsigned int first, unsigned int count) = 0;
    // Inserts count elements at position first: copies of the element at
    // fill, or empty elements when fill is null.
    virtual void Expand(unsigned int first, unsigned int count, const void* fill) = 0;
    // The packed form: numbers as little-endian doubles or 32-bit integers,
    // texts as UTF-8 each ended by a zero byte, mixed elements as their
    // parseable English text. There is no header; the reader knows the kind.
    virtual QByteArray Pack(const XkNamedObject& context) const = 0;
    // Replaces every element from the packed form. A failure leaves the
    // vector as it was.
    virtual void Unpack(const XkNamedObject& context, const QByteArray& bytes) = 0;

protected:
    explicit RElements(unsigned int count)
        : m_Count(count)
    { }

    unsigned int m_Count;

private:
    mutable std::atomic<int32_t> m_RefCount { 0 };
};

// The elements of kind T in one contiguous block; new elements are the
// kind's empty element.
template <class T> class XkValueElementVector::Elements final : public XkValueElementVector::RElements
{
public:
    // count empty elements.
    explicit Elements(unsigned int count);
    // Copies of count elements.
    Elements(const T* elements, unsigned int count);

    T* Block() { return m_Elements.get(); }
    const T* Block() const { return m_Elements.get(); }

    int Family() const override;
    void* Data() override { return m_Elements.get(); }
    const void* Data() const override { return m_Elements.get(); }
    void* operator[](unsigned int index) override { return &m_Elements[index]; }
    const void* operator[](unsigned int index) const override { return &m_Elements[index]; }
    bool operator==(const RElements& other) const override;
    void Assign(unsigned int index, const void* element) override
    {
        m_Elements[index] = *static_cast<const T*>(element);
    }
    bool TryAssign(unsigned int index, const QVariant& variant, const XkUnit& unit) override;
    void FillZeros() override;
    void Contract(unsigned int first, unsigned int count) override;
    void Expand(unsigned int first, unsigned int count, const void* fill) override;
    QByteArray Pack(const XkNamedObject& context) const override;
    void Unpack(const XkNamedObject& context, const QByteArray& bytes) override;

private:
    // Takes the block of another run of the same kind.
    void Take(std::unique_ptr<T[]> elements, unsigned int count);

    std::unique_ptr<T[]> m_Elements;
};

extern template class XkValueElementVector::Elements<XkReal>;
extern template class XkValueElementVector::Elements<XkInteger>;
extern template class XkValueElementVector::Elements<XkLogical>;
extern template class XkValueElementVector::Elements<XkEnumeration>;
extern template class XkValueElementVector::Elements<XkError>;
extern template class XkValueElementVector::Elements<QString>;
extern template class XkValueElementVector::Elements<XkValue>;
