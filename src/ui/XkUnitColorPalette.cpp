// The unit-colour palette and the user's default values.
#include "ui/XkUnitColorPalette.h"

#include "foundation/XkException.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitColorCollection.h"
#include "kernel/units/XkUnitSet.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QSettings>
#include <algorithm>
#include <cstdlib>

// --- Values -----------------------------------------------------------------------

XkUnitColorValues::XkUnitColorValues()
    : m_UnitNotFound(Qt::white)
    , m_Logical(Qt::black)
    , m_Integer(Qt::gray)
    , m_Text(Qt::yellow)
    , m_Enumeration(Qt::gray)
    , m_Error(Qt::red)
    , m_Unitless(QColor(Qt::darkGray).lighter(150))
{ }

void XkUnitColorValues::ClampCountAndRotation()
{
    // A count of 0 would divide by zero at every symbol; hues past the
    // circle are no colours.
    m_ColorCount = std::clamp(m_ColorCount, c_MinimumColorCount, c_MaximumColorCount);
    m_Rotation = std::min(m_Rotation, c_MaximumRotation);
}

namespace {

struct PaletteColorKey
{
    const char* key;
    QColor XkUnitColorValues::*color;
};

struct PaletteNumberKey
{
    const char* key;
    quint16 XkUnitColorValues::*number;
};

// The settings keys in the order of the fields.
constexpr PaletteColorKey c_PaletteColorKeys[] = { { "UnitNotFound", &XkUnitColorValues::m_UnitNotFound },
    { "Logical", &XkUnitColorValues::m_Logical }, { "Integer", &XkUnitColorValues::m_Integer },
    { "Text", &XkUnitColorValues::m_Text }, { "Enum", &XkUnitColorValues::m_Enumeration },
    { "Error", &XkUnitColorValues::m_Error }, { "Unitless", &XkUnitColorValues::m_Unitless } };
constexpr PaletteNumberKey c_PaletteNumberKeys[] = { { "ColorCount", &XkUnitColorValues::m_ColorCount },
    { "Rotation", &XkUnitColorValues::m_Rotation }, { "WhiteFlow", &XkUnitColorValues::m_WhiteFlow },
    { "WhiteLevel", &XkUnitColorValues::m_WhiteLevel }, { "BlackFlow", &XkUnitColorValues::m_BlackFlow },
    { "BlackLevel", &XkUnitColorValues::m_BlackLevel } };

} // namespace

void XkDefaultUnitColorValues::Load(const QSettings& settings)
{
    const XkDefaultUnitColorValues builtIn;
    for (const PaletteColorKey& entry : c_PaletteColorKeys) {
        const QVariant stored = settings.value(QLatin1StringView(entry.key));
        // Stored as 0xAARRGGBB; read back opaque whatever the alpha.
        this->*entry.color = stored.isValid() ? QColor::fromRgb(QRgb(stored.toUInt())) : builtIn.*entry.color;
    }
    for (const PaletteNumberKey& entry : c_PaletteNumberKeys)
        this->*entry.number = quint16(settings.value(QLatin1StringView(entry.key), uint(builtIn.*entry.number)).toUInt());
    ClampCountAndRotation();
}

void XkDefaultUnitColorValues::Store(QSettings& settings) const
{
    for (const PaletteColorKey& entry : c_PaletteColorKeys)
        settings.setValue(QLatin1StringView(entry.key), uint((this->*entry.color).rgb() | 0xFF000000u));
    for (const PaletteNumberKey& entry : c_PaletteNumberKeys)
        settings.setValue(QLatin1StringView(entry.key), uint(this->*entry.number));
}

// --- The palette ------------------------------------------------------------------

XkUnitColorPalette::XkUnitColorPalette(Owner& owner, const XkUnitColorValues& defaults)
    : XkUnitColorValues(defaults)
    , m_Owner(owner)
{ }

QColor XkUnitColorPalette::Color(int colorIndex, int power) const
{
    const int blackFlow = m_BlackFlow;
    const int blackLevel = m_BlackLevel;
    const int whiteFlow = m_WhiteFlow;
    const int whiteLevel = m_WhiteLevel;
    const int black = std::abs(blackFlow - blackLevel) * power + blackLevel;
    const int whiteTerm = std::abs(whiteFlow - whiteLevel) * power - whiteLevel + 100;
    const int saturation = whiteTerm < 0 ? 0 : int(std::min(whiteTerm, 100) * 255.0 / 100.0);
    const int value = 100 - black < 0 ? 0 : black < 0 ? 255 : int((100 - black) * 255.0 / 100.0);
    const int count = std::max<int>(m_ColorCount, 1);
    const int slot = ((colorIndex % count) + count) % count;
    const int hue = int(slot * (359.0 / count) + m_Rotation);
    return QColor::fromHsv(hue % 360, saturation, value, 255);
}

QColor XkUnitColorPalette::UnitColor(const XkUnit& unit) const
{
    if (unit.IsNull())
        return m_Error;
    int colorIndex = 0;
    int power = 0;
    if (m_Collection && m_Collection->GetColor(unit, colorIndex, power))
        return Color(colorIndex, power);
    return unit->GetFactors().isEmpty() ? m_Unitless : m_UnitNotFound;
}

QColor XkUnitColorPalette::FamilyColor(int family, const XkUnit& unit) const
{
    switch (family) {
    case ErrorFamily:
        return m_Error;
    case MixedFamily:
        return m_Unitless;
    case IntegerFamily:
        return m_Integer;
    case RealFamily:
        return UnitColor(unit);
    case StringFamily:
        return m_Text;
    case LogicalFamily:
        return m_Logical;
    case EnumerationFamily:
        return m_Enumeration;
    }
    throw XkSystemException(QStringLiteral("XkUnitColorPalette::Color(): Undefined enum. "));
}

QColor XkUnitColorPalette::TypeColor(const XkNamedType& type) const
{
    const XkType* defined = type.TypePtr();
    if (!defined)
        return m_Error;
    return FamilyColor(defined->Family(), defined->Unit());
}

QColor XkUnitColorPalette::VariableColor(const XkNamedVariable& variable) const
{
    // The handle keeps the value alive while the evaluator goes on.
    const XkValue value = variable.ValueEx();
    if (value.IsNull())
        return m_Error;
    XkUnitSet units;
    if (value->CompatibleContents(units) == MixedFamily)
        return m_Unitless;
    // Contents of no unit keep the unitless colour; of several units, the
    // colour of the last one.
    QColor color = m_Unitless;
    for (const XkUnit& unit : units.Units())
        color = UnitColor(unit);
    return color;
}

QColor XkUnitColorPalette::Color(const XkNamedObject& object) const
{
    if (object.HoldsTemplateChildren())
        return m_UnitNotFound;
    const XkNamedObject* current = &object;
    // A component stands for its return parameter; a chain of them ends.
    for (int depth = 0; depth < 64; ++depth) {
        if (!current->WelldefinedStructure())
            return m_Error;
        switch (current->Kind()) {
        case XkNamedObject::FunctionObject:
        case XkNamedObject::SubmodelObject:
        case XkNamedObject::LabelObject:
            return m_UnitNotFound;
        case XkNamedObject::UnitObject:
            if (const auto* unit = dynamic_cast<const XkNamedUnit*>(current))
                return UnitColor(unit->UnitDefinition().Unit());
            return m_Error;
        case XkNamedObject::ElementObject:
            return m_Enumeration;
        case XkNamedObject::ComponentObject:
            current = const_cast<XkNamedObject*>(current)->FindReturn();
            if (!current)
                return m_UnitNotFound;
            continue;
        case XkNamedObject::VariableObject:
            if (const auto* variable = dynamic_cast<const XkNamedVariable*>(current))
                return VariableColor(*variable);
            return m_Error;
        case XkNamedObject::TypeObject:
            if (const auto* type = dynamic_cast<const XkNamedType*>(current))
                return TypeColor(*type);
            return m_Error;
        default:
            return m_Error;
        }
    }
    return m_Error;
}

void XkUnitColorPalette::Store(QDataStream& stream) const
{
    for (const PaletteColorKey& entry : c_PaletteColorKeys)
        stream << this->*entry.color;
    for (const PaletteNumberKey& entry : c_PaletteNumberKeys)
        stream << qint16(this->*entry.number);
}

void XkUnitColorPalette::Load(QDataStream& stream)
{
    XkUnitColorValues read = *this;
    for (const PaletteColorKey& entry : c_PaletteColorKeys)
        stream >> read.*entry.color;
    for (const PaletteNumberKey& entry : c_PaletteNumberKeys) {
        qint16 number = 0;
        stream >> number;
        read.*entry.number = quint16(number);
    }
    if (stream.status() != QDataStream::Ok)
        throw XkUserException(QCoreApplication::translate("XkUnitColorPalette", "The unit colours of the document are damaged."));
    read.ClampCountAndRotation();
    XkUnitColorValues::operator=(read);
}
