// The colours of symbols when a document colours them by unit: a wheel of
// evenly spaced hues for the units of the document's unit-colour collection,
// lightened or darkened by the unit's power of the horizon's time unit, and
// seven family colours for everything else. The user's defaults live in the
// settings group "UnitColoringDefaults".
#pragma once

#include <QColor>
#include <QtGlobal>

class QDataStream;
class QSettings;
class XkNamedObject;
class XkNamedType;
class XkNamedVariable;
class XkUnit;
class XkUnitColorCollection;

// The seven colours and six numbers of a palette.
class XkUnitColorValues
{
public:
    // The editing page offers 3 to 24 hues and rotations below 360 degrees;
    // values read from settings or documents are brought into that range.
    static constexpr quint16 c_MinimumColorCount = 3;
    static constexpr quint16 c_MaximumColorCount = 24;
    static constexpr quint16 c_MaximumRotation = 359;

    QColor m_UnitNotFound; // objects no rule colours; units without a colour
    QColor m_Logical;
    QColor m_Integer;
    QColor m_Text;
    QColor m_Enumeration; // list elements and enumeration types
    QColor m_Error; // ill-defined objects, error types, missing units
    QColor m_Unitless; // dimensionless units, mixed types, plain variables
    quint16 m_ColorCount = 12; // hues on the wheel
    quint16 m_Rotation = 0; // degrees added to every hue
    quint16 m_WhiteFlow = 70; // per cent white for units per time
    quint16 m_WhiteLevel = 60; // per cent white for units without time
    quint16 m_BlackFlow = 0; // per cent black for units per time
    quint16 m_BlackLevel = 10; // per cent black for units without time

    // Brings the count and rotation into the editing page's range.
    void ClampCountAndRotation();

protected:
    // The built-in defaults.
    XkUnitColorValues();
};

// The user's defaults, which every new document's palette starts from.
class XkDefaultUnitColorValues : public XkUnitColorValues
{
public:
    XkDefaultUnitColorValues() = default;

    // Reads every value from the settings group the caller has opened, the
    // built-in default for each missing key; colours come back opaque.
    void Load(const QSettings& settings);
    void Store(QSettings& settings) const;
};

class XkUnitColorPalette : public XkUnitColorValues
{
public:
    // The document, told after the editing page wrote new values.
    class Owner
    {
    public:
        virtual void OnUnitColorPaletteChanged() = 0;

    protected:
        ~Owner() = default;
    };

    // Starts from the application's default values; the document sets the
    // collection right afterwards.
    XkUnitColorPalette(Owner& owner, const XkUnitColorValues& defaults);
    virtual ~XkUnitColorPalette() = default;

    Owner& GetOwner() const { return m_Owner; }
    void SetCollection(const XkUnitColorCollection* collection) { m_Collection = collection; }
    void SetValues(const XkUnitColorValues& values) { XkUnitColorValues::operator=(values); }

    // The fill of the object's symbol under colouring by unit.
    QColor Color(const XkNamedObject& object) const;
    // The colour of a slot of the wheel: the hue of the index, saturation and
    // value by the power (0 the level values, -1 the flow values).
    QColor Color(int colorIndex, int power) const;
    // The colour of a type of the family (the unit's colour for reals).
    // Raises XkSystemException for a family outside the known ones.
    QColor FamilyColor(int family, const XkUnit& unit) const;

    // The document's stored form: the seven colours, then the six numbers
    // as 16-bit integers.
    virtual void Store(QDataStream& stream) const;
    void Load(QDataStream& stream);

private:
    QColor UnitColor(const XkUnit& unit) const;
    QColor VariableColor(const XkNamedVariable& variable) const;
    QColor TypeColor(const XkNamedType& type) const;

    Owner& m_Owner;
    const XkUnitColorCollection* m_Collection = nullptr;
};
