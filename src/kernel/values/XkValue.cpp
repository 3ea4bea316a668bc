// XkValue: the handle, the behaviour that every representation shares, and
// the value comparisons that the types use.
#include "kernel/values/XkValue.h"

#include "foundation/XkException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueCompare.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElementVector.h"
#include "kernel/values/XkValueMixed.h"

#include <QDebug>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <utility>

// ---- Handle ------------------------------------------------------------------

XkValue::XkValue(RValue* representation) noexcept
    : m_Rep(representation)
{
    if (m_Rep)
        m_Rep->AddRef();
}

XkValue::XkValue(const XkValue& other) noexcept
    : m_Rep(other.m_Rep)
{
    if (m_Rep)
        m_Rep->AddRef();
}

XkValue::XkValue(XkValue&& other) noexcept
    : m_Rep(std::exchange(other.m_Rep, nullptr))
{ }

XkValue& XkValue::operator=(const XkValue& other) noexcept
{
    // Acquire before dropping, so that assigning a value to itself is safe.
    if (other.m_Rep)
        other.m_Rep->AddRef();
    RValue* old = std::exchange(m_Rep, other.m_Rep);
    if (old)
        old->Release();
    return *this;
}

XkValue& XkValue::operator=(XkValue&& other) noexcept
{
    if (this != &other) {
        RValue* old = std::exchange(m_Rep, std::exchange(other.m_Rep, nullptr));
        if (old)
            old->Release();
    }
    return *this;
}

XkValue::~XkValue()
{
    if (m_Rep)
        m_Rep->Release();
}

XkValue& XkValue::MakeUnshared()
{
    if (m_Rep)
        *this = m_Rep->UnsharedValue();
    return *this;
}

void XkValue::RemoveValue()
{
    *this = XkValue();
}

XkValue& XkValue::operator=(const double& number)
{
    return *this = XkRealType::NativeBase()->CreateValue(XkReal(number));
}

XkValue& XkValue::operator=(const XkValueElementVector& vector)
{
    MakeUnshared();
    *m_Rep = vector;
    return *this;
}

void XkValue::AssignAssumingSameStructure(const XkValue& other)
{
    const XkValue source = other.IsNull() ? XkErrorType::EmptyValue() : other;
    m_Rep->AssignAssumingSameStructure(*source);
}

void XkValue::ChangeType(const XkType& type)
{
    *this = m_Rep->ChangeType(type);
}

void XkValue::ChangeDimensions(const XkDimensions& dimensions)
{
    const int current = m_Rep->DimensionCount();
    const int wanted = dimensions.Count();
    if ((current == 0) == (wanted == 0)) {
        MakeUnshared();
        m_Rep->ChangeDimensions(dimensions);
        return;
    }
    // A scalar becoming an array, or the reverse: the elements are copied in
    // compact order, never more than the old value holds.
    XkValue changed = m_Rep->Type().CreateValue(dimensions);
    const int count = qMin(changed->CompactElementCount(), m_Rep->CompactElementCount());
    if (count > 0)
        changed->AssignElements(changed->AddressCompact(), std::as_const(*m_Rep).AddressCompact(), count);
    *this = changed;
}

XkValue XkValue::Abs() const
{
    return m_Rep ? m_Rep->Abs() : XkValue();
}

namespace {
XkValue ErrorValue(XkError error)
{
    return XkValue(new XkScalarValue<XkError>(*XkErrorType::NativeBase(), error));
}
} // namespace

// The handle forms of comparison and logic live with their element rules.
XkValue XkValue::IsLtEqValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::IsLtEqValue(a, b);
}

XkValue XkValue::OrValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::OrValue(a, b);
}

XkValue XkValue::AsValid() const
{
    if (IsNull())
        return {};
    if (m_Rep->IsMixed()) {
        XkValue held = m_Rep->Specific();
        if (!held.IsNull() && held->Type().Family() == MixedFamily)
            return held;
    }
    return *this;
}

void XkValue::InsertSorted(QList<XkValue>& list, const XkValue& value)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const XkValue& present = list.at(i);
        if (present->CmpLt(*value))
            continue;
        if (!present->CmpEq(*value))
            list.insert(i, value);
        return;
    }
    list.append(value);
}

void XkValue::GetValue(QString& text) const
{
    text = IsNull() ? QString() : m_Rep->String();
}

// ---- Representation: lifetime and type ---------------------------------------

XkValue::RValue::RValue(const XkType& type)
    : m_Type(&type)
{ }

XkValue::RValue::~RValue() = default;

void XkValue::RValue::Release() const noexcept
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void XkValue::RValue::SetType(const XkType& type) const
{
    m_Type = &type;
}

QByteArray XkValue::RValue::ClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QByteArray(status == 0 && name ? name.get() : mangled);
}

// ---- Representation: shared behaviour of the slots ---------------------------

int XkValue::RValue::Size() const
{
    return Type().Size() + 12;
}

XkValue XkValue::RValue::ChangeType(const XkType& type)
{
    if (type.Family() != Type().Family())
        return type.CreateValue();
    // Other holders keep the old type: a shared representation is copied
    // before it is relabelled.
    XkValue result = UnsharedValue();
    result->SetType(type);
    return result;
}

void XkValue::RValue::ChangeDimensions(const XkDimensions&)
{ }

void XkValue::RValue::AssignZero()
{ }

void XkValue::RValue::Swap(int, int, int, int, int)
{ }

XkValue XkValue::RValue::Abs() const
{
    return ErrorValue(IsEmpty() ? XkError::Empty : XkError::Indefinite);
}

int XkValue::RValue::DimensionCount() const
{
    return 0;
}

const XkDimension* XkValue::RValue::Dimension(int) const
{
    return nullptr;
}

void XkValue::RValue::ClearIndices()
{ }

void XkValue::RValue::ClearIndicesEx()
{ }

int XkValue::RValue::CompactElementCount() const
{
    return 1;
}

XkConstPtr<XkType> XkValue::RValue::AsSubset(int) const
{
    return {};
}

int XkValue::RValue::Count() const
{
    return 1;
}

bool XkValue::RValue::IsEmptyKeys(const XkValueElements&) const
{
    return true;
}

XkValue XkValue::RValue::operator[](const XkValueElements&)
{
    return {};
}

XkValue XkValue::RValue::Interpolate(const XkReal&, int, int, int) const
{
    XK_INVALID_CALL(QStringLiteral("Interpolate"));
}

int XkValue::RValue::OffsetCompact(const XkValueElements&) const
{
    return 0;
}

void* XkValue::RValue::AddressCompact(const XkValueElements&)
{
    return nullptr;
}

XkValue::RValue& XkValue::RValue::operator=(const XkError&)
{
    return *this;
}

XkValue::RValue& XkValue::RValue::operator=(const XkInteger&)
{
    return *this;
}

XkValue::RValue& XkValue::RValue::operator=(const XkReal&)
{
    return *this;
}

XkValue::RValue& XkValue::RValue::operator=(const XkLogical&)
{
    return *this;
}

XkValue::RValue& XkValue::RValue::operator=(const QString&)
{
    return *this;
}

XkValue::RValue& XkValue::RValue::operator=(const XkEnumeration&)
{
    return *this;
}

XkValue::RValue& XkValue::RValue::operator=(const int& number)
{
    return *this = XkInteger(number);
}

XkValue::RValue& XkValue::RValue::operator=(const double& number)
{
    return *this = XkReal(number);
}

bool XkValue::RValue::IsExactZero() const
{
    return false;
}

void XkValue::RValue::ElementsAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, int, int) const
{ }

void XkValue::RValue::ElementAsTokens(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, int) const
{ }

void XkValue::RValue::ElementsAsLiterals(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&, const XkUnit&) const
{ }

XkValue XkValue::RValue::Minimum() const
{
    return Self();
}

XkValue XkValue::RValue::Maximum() const
{
    return Self();
}

XkValue XkValue::RValue::Specific() const
{
    return Self();
}

XkValue XkValue::RValue::SpecificEx() const
{
    return Self();
}

XkReal XkValue::RValue::CastToReal() const
{
    return XkReal::Indefinite;
}

XkError XkValue::RValue::Error() const
{
    qDebug("%s::Error undefined", ClassName().constData());
    return XkError::Indefinite;
}

XkReal XkValue::RValue::Real() const
{
    qDebug("%s::Real undefined", ClassName().constData());
    return 0.0;
}

XkInteger XkValue::RValue::Integer() const
{
    qDebug("%s::Integer undefined", ClassName().constData());
    return 0;
}

XkLogical XkValue::RValue::Logical() const
{
    qDebug("%s::Logical undefined", ClassName().constData());
    return XkLogical::Indefinite;
}

XkEnumeration XkValue::RValue::Enumeration() const
{
    qDebug("%s::Enumeration undefined", ClassName().constData());
    return XkEnumeration::Indefinite;
}

QString XkValue::RValue::String() const
{
    qDebug("%s::String undefined", ClassName().constData());
    return QStringLiteral("");
}

XkValue XkValue::RValue::Mixed() const
{
    return XkValue(new XkScalarValue<XkValue>(*XkMixedType::NativeBase(), Self()));
}

XkValueElement XkValue::RValue::ValueElement() const
{
    XK_INVALID_CALL(QStringLiteral("ValueElement"));
}

XkValueElement XkValue::RValue::ValueElement(unsigned int) const
{
    XK_INVALID_CALL(QStringLiteral("ValueElement"));
}

bool XkValue::RValue::HasValueEx() const
{
    return true;
}

bool XkValue::RValue::IsMixed() const
{
    return false;
}

XkLogical XkValue::RValue::IsLtEmpty() const
{
    XK_INVALID_CALL(QStringLiteral("IsLtEmpty"));
}

XkLogical XkValue::RValue::IsLtEqEmpty() const
{
    XK_INVALID_CALL(QStringLiteral("IsLtEqEmpty"));
}

XkLogical XkValue::RValue::IsEqEmpty() const
{
    XK_INVALID_CALL(QStringLiteral("IsEqEmpty"));
}

namespace {
XkLogical KindsDoNotCombine(XkError* error)
{
    if (error)
        *error = XkError::TypeError;
    return XkLogical::Indefinite;
}
} // namespace

XkLogical XkValue::RValue::And(const RValue&, XkError* error) const
{
    return KindsDoNotCombine(error);
}

XkLogical XkValue::RValue::Or(const RValue&, XkError* error) const
{
    return KindsDoNotCombine(error);
}

XkLogical XkValue::RValue::XOr(const RValue&, XkError* error) const
{
    return KindsDoNotCombine(error);
}

XkLogical XkValue::RValue::IsLt(const RValue&, XkError*) const
{
    XK_INVALID_CALL(QStringLiteral("IsLt"));
}

XkLogical XkValue::RValue::IsLtEq(const RValue&, XkError*) const
{
    XK_INVALID_CALL(QStringLiteral("IsLtEq"));
}

XkLogical XkValue::RValue::IsEq(const RValue&, XkError*) const
{
    XK_INVALID_CALL(QStringLiteral("IsEq"));
}

XkLogical XkValue::RValue::IsGtEq(const RValue& other, XkError* error) const
{
    return XkLogical::Not(IsLt(other, error));
}

XkLogical XkValue::RValue::IsGt(const RValue& other, XkError* error) const
{
    return XkLogical::Not(IsLtEq(other, error));
}

XkLogical XkValue::RValue::IsNEq(const RValue& other, XkError* error) const
{
    return XkLogical::Not(IsEq(other, error));
}

void XkValue::RValue::Sort()
{ }

QVector<int> XkValue::RValue::SortPositions(bool) const
{
    return { 0 };
}

void XkValue::RValue::AccumulateReal(const RValue&, const XkReal&)
{ }

void XkValue::RValue::AccumulateReal(const RValue&)
{ }

void XkValue::RValue::DrainReal(const RValue&, const XkReal&)
{ }

void XkValue::RValue::DrainReal(const RValue&)
{ }

void XkValue::RValue::AccumulateInt(const RValue&)
{ }

void XkValue::RValue::DrainInt(const RValue&)
{ }

void XkValue::RValue::AccumulateLogical(const RValue&)
{ }

void XkValue::RValue::AccumulateString(const RValue&)
{ }

void XkValue::RValue::AccumulateError(const RValue&)
{ }

void XkValue::RValue::AccumulateMixed(const RValue&)
{ }

void XkValue::RValue::AccumulateMixed(const RValue&, const XkValue&)
{ }

void XkValue::RValue::DrainLogical(const RValue&)
{ }

void XkValue::RValue::DrainString(const RValue&)
{ }

void XkValue::RValue::DrainError(const RValue&)
{ }

void XkValue::RValue::DrainMixed(const RValue&)
{ }

void XkValue::RValue::DrainMixed(const RValue&, const XkValue&)
{ }

void XkValue::RValue::AssignNumber(const RValue&)
{ }

void XkValue::RValue::AssignDifference(const RValue&, const RValue&)
{ }

void XkValue::RValue::AssignDifference(const RValue&, const RValue&, const XkReal&)
{ }

void XkValue::RValue::IntegrateDifference(const RValue&, const RValue&, const XkReal&)
{ }

void XkValue::RValue::IntegrateDifference(const RValue&, const RValue&)
{ }

bool XkValue::RValue::IsSparse() const
{
    return false;
}

void XkValue::RValue::AssignElement(void*, int, const void*) const
{ }

void XkValue::RValue::AssignElements(void*, const void*, int) const
{ }

void XkValue::RValue::WipeElement(void*, int) const
{ }

void XkValue::RValue::AssignIndefiniteElement(void*, int) const
{ }

void XkValue::RValue::WipeElements(void*, int, int) const
{ }

void XkValue::RValue::AssignIndefiniteElements(void*, int, int) const
{ }

void XkValue::RValue::AssignElement(unsigned int, const void*)
{ }

void XkValue::RValue::WipeElement(unsigned int)
{ }

void XkValue::RValue::AssignIndefiniteElement(unsigned int)
{ }

void XkValue::RValue::AssignElement(unsigned int, const XkError&)
{ }

void XkValue::RValue::AssignElement(unsigned int, const XkInteger&)
{ }

void XkValue::RValue::AssignElement(unsigned int, const XkReal&)
{ }

void XkValue::RValue::AssignElement(unsigned int, const XkLogical&)
{ }

void XkValue::RValue::AssignElement(unsigned int, const QString&)
{ }

void XkValue::RValue::AssignElement(unsigned int, const XkEnumeration&)
{ }

void XkValue::RValue::AssignElement(unsigned int, const XkValue&)
{ }

void XkValue::RValue::PileElement(unsigned int, const XkError&)
{ }

void XkValue::RValue::PileElement(unsigned int, const XkInteger&)
{ }

void XkValue::RValue::PileElement(unsigned int, const XkReal&)
{ }

void XkValue::RValue::PileElement(unsigned int, const XkLogical&)
{ }

void XkValue::RValue::PileElement(unsigned int, const QString&)
{ }

void XkValue::RValue::PileElement(unsigned int, const XkEnumeration&)
{ }

void XkValue::RValue::PileElement(unsigned int, const XkValue&)
{ }

XkInteger* XkValue::RValue::IntegerAt(void*, int)
{
    return nullptr;
}

XkReal* XkValue::RValue::RealAt(void*, int)
{
    return nullptr;
}

XkLogical* XkValue::RValue::LogicalAt(void*, int)
{
    return nullptr;
}

QString* XkValue::RValue::StringAt(void*, int)
{
    return nullptr;
}

XkEnumeration* XkValue::RValue::ElementAt(void*, int)
{
    return nullptr;
}

XkValue* XkValue::RValue::MixedAt(void*, int)
{
    return nullptr;
}

XkError* XkValue::RValue::ErrorAt(void*, int)
{
    return nullptr;
}

XkValue XkValue::RValue::operator[](unsigned int index) const
{
    return ValueAt(AddressCompact(index), index);
}

XkValue XkValue::RValue::OpeningValue(int, int) const
{
    return {};
}

XkValue XkValue::RValue::ClosingValue(int, int) const
{
    return {};
}

XkValue XkValue::RValue::DeltaValue(int, int) const
{
    return {};
}

XkValue XkValue::RValue::Cumulative(int, int) const
{
    return {};
}

void XkValue::RValue::NextStage(XkIntegrator&, const XkReal&, unsigned int)
{ }

XkValue XkValue::RValue::RateValue(int, int, const XkInteger*) const
{
    return {};
}

XkValue XkValue::RValue::RateValue(int, int, const XkReal*) const
{
    return {};
}

bool XkValue::RValue::TryConvertCurrency(const XkUnit& target, XkReal& x) const
{
    return XkValueArithmetic::TryConvertCurrency(*this, target, x);
}

// ---- Representation: shared operations ---------------------------------------

XkValue XkValue::RValue::CastTo(const XkType& type, bool& copied) const
{
    copied = false;
    if (&type == &Type())
        return Self();
    if (!IsShared()) {
        SetType(type);
        return Self();
    }
    XkValue copy = type.CreateValue(Dimensions());
    copy->AssignAssumingSameStructure(*this);
    copied = true;
    return copy;
}

XkValue XkValue::RValue::WithTrimmedUnit() const
{
    const XkConstPtr<XkType> trimmed = Type().WithTrimmedUnit();
    if (trimmed.IsNull() || trimmed.Get() == &Type())
        return Self();
    bool copied = false;
    return CastTo(*trimmed, copied);
}

bool XkValue::RValue::WithinType() const
{
    return Type().Contains(AddressCompact(), unsigned(CompactElementCount()));
}

QList<XkValue> XkValue::RValue::ValuesOutsideDomain() const
{
    return Type().NonMembers(AddressCompact(), unsigned(CompactElementCount()));
}

bool XkValue::RValue::IsStaged() const
{
    return Dimensions()->IsStaged();
}

// The dimension lists decide, so that sparse dimensions compare their used
// keys rather than their (often mixed) types.
bool XkValue::RValue::SameStructure(const RValue& other) const
{
    return Type().Compatible(other.Type()) && Dimensions()->HasSameElements(*other.Dimensions());
}

bool XkValue::RValue::AssignIfSameStructure(const RValue& other)
{
    if (!SameStructure(other))
        return false;
    AssignAssumingSameStructure(other);
    return true;
}

XkValue XkValue::RValue::PromoteToMixed() const
{
    if (Type().Family() == MixedFamily)
        return Self();
    XkValue mixed = XkMixedType::NativeBase()->CreateValue(Dimensions());
    for (int i = 0, n = CompactElementCount(); i < n; ++i)
        *static_cast<XkValue*>(mixed->AddressCompact(unsigned(i))) = (*this)[unsigned(i)];
    return mixed;
}

namespace {
enum class Lookup
{
    Exact,
    LowerAscending,
    UpperDescending
};

XkValue MatchKey(const XkValue::RValue& value, const XkValue& key, Lookup lookup)
{
    const XkDimension* dimension = value.Dimension(0);
    if (!dimension)
        return {};
    // A sparse dimension stores elements for its used keys only.
    const XkType& keys = dimension->UsedKeysAsType();
    const void* elements = value.AddressCompact();
    const int count = keys.Cardinality();
    int position = -1;
    switch (lookup) {
    case Lookup::Exact:
        position = value.Type().MatchExact(key, elements, count);
        break;
    case Lookup::LowerAscending:
        position = value.Type().MatchLowerAscending(key, elements, count);
        break;
    case Lookup::UpperDescending:
        position = value.Type().MatchUpperDescending(key, elements, count);
        break;
    }
    return position < 0 ? keys.CreateValue() : keys[unsigned(position)];
}
} // namespace

XkValue XkValue::RValue::MatchExact(const XkValue& key) const
{
    return MatchKey(*this, key, Lookup::Exact);
}

XkValue XkValue::RValue::MatchLowerAscending(const XkValue& key) const
{
    return MatchKey(*this, key, Lookup::LowerAscending);
}

XkValue XkValue::RValue::MatchUpperDescending(const XkValue& key) const
{
    return MatchKey(*this, key, Lookup::UpperDescending);
}

void XkValue::RValue::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    Type().ValueAsTokens(tokens, space, Self());
}

namespace {
void ErrorTexts(
    const XkError* left, int leftStride, const QString* right, int rightStride, QString* result, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        const XkError error = left[i * unsigned(leftStride)];
        const QString prefix = int(error) == XkElementCode::Empty ? QString() : QStringLiteral("?");
        result[i] = prefix + right[i * unsigned(rightStride)];
    }
}
} // namespace

void XkValue::RValue::Add(const XkError* left, const QString& right, QString* result, unsigned int count)
{
    ErrorTexts(left, 1, &right, 0, result, count);
}

void XkValue::RValue::Add(const XkError& left, const QString* right, QString* result, unsigned int count)
{
    ErrorTexts(&left, 0, right, 1, result, count);
}

void XkValue::RValue::Add(const XkError* left, const QString* right, QString* result, unsigned int count)
{
    ErrorTexts(left, 1, right, 1, result, count);
}
