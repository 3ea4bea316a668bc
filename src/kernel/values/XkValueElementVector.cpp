// Element vectors: construction by kind, element operations and the packed
// byte form.
#include "kernel/values/XkValueElementVector.h"

#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkElementTraits.h"

#include <QVariant>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

template <class T> std::unique_ptr<T[]> EmptyBlock(unsigned int count)
{
    std::unique_ptr<T[]> block(new T[count]);
    std::fill(block.get(), block.get() + count, XkElementTraits<T>::Empty());
    return block;
}

// A new representation of the kind of a type family.
template <template <class> class Make, class... Args>
XkValueElementVector::RElements* ForFamily(int family, Args&&... args)
{
    switch (family) {
    case 0:
        return Make<XkError>::Run(std::forward<Args>(args)...);
    case 1:
        return Make<XkValue>::Run(std::forward<Args>(args)...);
    case 2:
        return Make<XkInteger>::Run(std::forward<Args>(args)...);
    case 3:
        return Make<XkReal>::Run(std::forward<Args>(args)...);
    case 4:
        return Make<QString>::Run(std::forward<Args>(args)...);
    case 5:
        return Make<XkLogical>::Run(std::forward<Args>(args)...);
    case 6:
        return Make<XkEnumeration>::Run(std::forward<Args>(args)...);
    }
    XK_INVALID_CASE(QStringLiteral("XkValueElementVector"));
}

template <class T> struct MakeEmpty
{
    static XkValueElementVector::RElements* Run(unsigned int count)
    {
        return new XkValueElementVector::Elements<T>(count);
    }
};

template <class T> struct MakeCopy
{
    static XkValueElementVector::RElements* Run(unsigned int count, const void* elements)
    {
        return new XkValueElementVector::Elements<T>(static_cast<const T*>(elements), count);
    }
};

// The language that packed mixed elements are written and read in: the
// English entry of the model's languages.
const XkLocaleInfo& PackingLanguage(const XkNamedObject& context)
{
    const XkModel* model = context.Model();
    const XkLocaleInfo* language = model ? model->Language() : nullptr;
    if (language && language->Model() && language->Model()->EnglishLocale())
        language = language->Model()->EnglishLocale();
    XK_ASSERT(language != nullptr);
    return *language;
}

// A zero byte inside a text would end it early in the packed form and shift
// every later element; the replacement character takes its place.
QByteArray PackedText(const QString& text)
{
    QByteArray bytes
        = text.contains(QChar(0)) ? QString(text).replace(QChar(0), QChar(0xFFFD)).toUtf8() : text.toUtf8();
    bytes.append('\0');
    return bytes;
}

// The texts between the zero bytes; bytes after the last one are ignored.
QList<QByteArray> PackedTexts(const QByteArray& bytes)
{
    QList<QByteArray> texts;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\0'); end >= 0; end = bytes.indexOf('\0', start)) {
        texts.append(bytes.mid(start, end - start));
        start = end + 1;
    }
    return texts;
}
} // namespace

// ---- Handle -----------------------------------------------------------------

XkValueElementVector::XkValueElementVector(RElements* representation)
    : m_Rep(representation)
{ }

XkValueElementVector::XkValueElementVector(const XkValue& value)
{
    // Storage order; a scalar holds one element.
    const auto count = unsigned(qMax(0, value->CompactElementCount()));
    m_Rep = ForFamily<MakeCopy>(value->Type().Family(), count, value->AddressCompact());
}

XkValueElementVector::XkValueElementVector(const XkType& type, unsigned int count)
    : m_Rep(ForFamily<MakeEmpty>(type.Family(), count))
{ }

XkValueElementVector::XkValueElementVector(const XkType& type, unsigned int count, const void* elements)
    : m_Rep(ForFamily<MakeCopy>(type.Family(), count, elements))
{ }

XkValueElementVector::XkValueElementVector(const XkReal* elements, unsigned int count)
    : m_Rep(new Elements<XkReal>(elements, count))
{ }

XkValueElementVector::XkValueElementVector(const XkInteger* elements, unsigned int count)
    : m_Rep(new Elements<XkInteger>(elements, count))
{ }

XkValueElementVector::XkValueElementVector(const XkLogical* elements, unsigned int count)
    : m_Rep(new Elements<XkLogical>(elements, count))
{ }

XkValueElementVector::XkValueElementVector(const QString* elements, unsigned int count)
    : m_Rep(new Elements<QString>(elements, count))
{ }

XkValueElementVector::XkValueElementVector(const XkEnumeration* elements, unsigned int count)
    : m_Rep(new Elements<XkEnumeration>(elements, count))
{ }

XkValueElementVector::XkValueElementVector(const XkError* elements, unsigned int count)
    : m_Rep(new Elements<XkError>(elements, count))
{ }

XkValueElementVector::XkValueElementVector(const XkValue* elements, unsigned int count)
    : m_Rep(new Elements<XkValue>(elements, count))
{ }

unsigned int XkValueElementVector::Count() const
{
    return m_Rep.IsNull() ? 0 : m_Rep->Count();
}

void XkValueElementVector::AssignTo(QString* run, unsigned int count) const
{
    const auto* texts = static_cast<const QString*>(m_Rep->Data());
    std::copy(texts, texts + count, run);
}

void XkValueElementVector::AssignTo(XkValue* run, unsigned int count) const
{
    const auto* values = static_cast<const XkValue*>(m_Rep->Data());
    std::copy(values, values + count, run);
}

bool XkValueElementVector::operator==(const XkValueElementVector& other) const
{
    if (m_Rep.IsNull() || other.m_Rep.IsNull())
        return m_Rep.IsNull() == other.m_Rep.IsNull();
    return *m_Rep == *other.m_Rep;
}

XkValueElementVector::RElements::~RElements() = default;

// ---- Elements<T> ------------------------------------------------------------

template <class T>
XkValueElementVector::Elements<T>::Elements(unsigned int count)
    : RElements(count)
    , m_Elements(EmptyBlock<T>(count))
{ }

template <class T>
XkValueElementVector::Elements<T>::Elements(const T* elements, unsigned int count)
    : RElements(count)
    , m_Elements(new T[count])
{
    std::copy(elements, elements + count, m_Elements.get());
}

template <class T> int XkValueElementVector::Elements<T>::Family() const
{
    return XkElementTraits<T>::c_Family;
}

template <class T> void XkValueElementVector::Elements<T>::Take(std::unique_ptr<T[]> elements, unsigned int count)
{
    m_Elements = std::move(elements);
    m_Count = count;
}

template <class T> bool XkValueElementVector::Elements<T>::operator==(const RElements& other) const
{
    const auto* same = dynamic_cast<const Elements<T>*>(&other);
    if (!same || same->m_Count != m_Count)
        return false;
    for (unsigned int i = m_Count; i-- > 0;) {
        const T& a = m_Elements[i];
        const T& b = same->m_Elements[i];
        if constexpr (std::is_same_v<T, XkValue>) {
            // Two missing values are equal; a missing and a present one not.
            if (a.IsNull() || b.IsNull()) {
                if (a.IsNull() != b.IsNull())
                    return false;
            } else if (!a->CmpEq(*b)) {
                return false;
            }
        } else if (!XkElementTraits<T>::Same(a, b)) {
            return false;
        }
    }
    return true;
}

template <class T>
bool XkValueElementVector::Elements<T>::TryAssign(unsigned int index, const QVariant& variant, const XkUnit& unit)
{
    T& element = m_Elements[index];
    if constexpr (std::is_same_v<T, XkReal>) {
        bool read = false;
        const double number = variant.toDouble(&read);
        const double scale = unit.IsNull() ? 1.0 : unit->Scale();
        const double offset = unit.IsNull() ? 0.0 : unit->Offset();
        const double stored = scale * number + offset;
        // An empty number given in a unit stays that number.
        element = XkReal::IsNaN(stored) && XkReal::IsEmptyCoded(number) ? number : stored;
        return read;
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        bool read = false;
        element = variant.toInt(&read);
        return read;
    } else if constexpr (std::is_same_v<T, XkLogical>) {
        element = variant.toBool() ? XkLogical::True : XkLogical::False;
        return true;
    } else if constexpr (std::is_same_v<T, QString>) {
        element = variant.toString();
        return true;
    } else {
        return false;
    }
}

template <class T> void XkValueElementVector::Elements<T>::FillZeros()
{
    T zero;
    if constexpr (std::is_same_v<T, XkReal>)
        zero = 0.0;
    else if constexpr (c_IsCodeKind<T>)
        zero = T(0);
    else if constexpr (std::is_same_v<T, QString>)
        zero = QString(QLatin1String(""));
    std::fill(m_Elements.get(), m_Elements.get() + m_Count, zero);
}

template <class T> void XkValueElementVector::Elements<T>::Contract(unsigned int first, unsigned int count)
{
    const unsigned int kept = m_Count - count;
    std::unique_ptr<T[]> block(new T[kept]);
    std::move(m_Elements.get(), m_Elements.get() + first, block.get());
    std::move(m_Elements.get() + first + count, m_Elements.get() + m_Count, block.get() + first);
    Take(std::move(block), kept);
}

template <class T>
void XkValueElementVector::Elements<T>::Expand(unsigned int first, unsigned int count, const void* fill)
{
    const unsigned int grown = m_Count + count;
    std::unique_ptr<T[]> block(new T[grown]);
    std::move(m_Elements.get(), m_Elements.get() + first, block.get());
    const T inserted = fill ? *static_cast<const T*>(fill) : XkElementTraits<T>::Empty();
    std::fill(block.get() + first, block.get() + first + count, inserted);
    std::move(m_Elements.get() + first, m_Elements.get() + m_Count, block.get() + first + count);
    Take(std::move(block), grown);
}

template <class T> QByteArray XkValueElementVector::Elements<T>::Pack(const XkNamedObject& context) const
{
    QByteArray bytes;
    if constexpr (std::is_same_v<T, XkReal>) {
        bytes.resize(qsizetype(m_Count) * 8);
        for (unsigned int i = 0; i < m_Count; ++i)
            qToLittleEndian<quint64>(m_Elements[i].Bits(), bytes.data() + qsizetype(i) * 8);
    } else if constexpr (c_IsCodeKind<T>) {
        bytes.resize(qsizetype(m_Count) * 4);
        for (unsigned int i = 0; i < m_Count; ++i)
            qToLittleEndian<qint32>(int(m_Elements[i]), bytes.data() + qsizetype(i) * 4);
    } else if constexpr (std::is_same_v<T, QString>) {
        for (unsigned int i = 0; i < m_Count; ++i)
            bytes += PackedText(m_Elements[i]);
    } else {
        if (m_Count == 0)
            return bytes;
        const XkLocaleInfo& language = PackingLanguage(context);
        for (unsigned int i = 0; i < m_Count; ++i)
            bytes += PackedText(m_Elements[i].Text(
                language, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), context));
    }
    return bytes;
}

template <class T> void XkValueElementVector::Elements<T>::Unpack(const XkNamedObject& context, const QByteArray& bytes)
{
    if constexpr (std::is_same_v<T, XkReal> || c_IsCodeKind<T>) {
        constexpr qsizetype width = std::is_same_v<T, XkReal> ? 8 : 4;
        const auto count = unsigned(bytes.size() / width);
        if (count != m_Count)
            Take(EmptyBlock<T>(count), count);
        for (unsigned int i = 0; i < count; ++i) {
            const char* source = bytes.constData() + qsizetype(i) * width;
            if constexpr (std::is_same_v<T, XkReal>)
                m_Elements[i] = std::bit_cast<double>(qFromLittleEndian<quint64>(source));
            else
                m_Elements[i] = T(qFromLittleEndian<qint32>(source));
        }
    } else if constexpr (std::is_same_v<T, QString>) {
        const QList<QByteArray> texts = PackedTexts(bytes);
        const auto count = unsigned(texts.size());
        if (count != m_Count)
            Take(EmptyBlock<T>(count), count);
        for (unsigned int i = 0; i < count; ++i)
            m_Elements[i] = QString::fromUtf8(texts.at(qsizetype(i)));
    } else {
        // Decoded into a new block first, so that a text that cannot be read
        // leaves the vector as it was.
        const QList<QByteArray> texts = PackedTexts(bytes);
        const auto count = unsigned(texts.size());
        std::unique_ptr<T[]> block(new T[count]);
        if (count > 0) {
            const XkLocaleInfo& language = PackingLanguage(context);
            // Each text is read as if typed in the context (special texts,
            // numbers, expressions); reading stores nothing in it.
            for (unsigned int i = 0; i < count; ++i)
                block[i] = const_cast<XkNamedObject&>(context).CompileScalar(
                    QString::fromUtf8(texts.at(qsizetype(i))), language);
        }
        Take(std::move(block), count);
    }
}

template class XkValueElementVector::Elements<XkReal>;
template class XkValueElementVector::Elements<XkInteger>;
template class XkValueElementVector::Elements<XkLogical>;
template class XkValueElementVector::Elements<XkEnumeration>;
template class XkValueElementVector::Elements<XkError>;
template class XkValueElementVector::Elements<QString>;
template class XkValueElementVector::Elements<XkValue>;
