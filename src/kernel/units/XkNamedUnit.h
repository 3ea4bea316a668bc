// XkNamedUnit: a unit of measure as a model object - a base unit, a unit
// defined by a quantity of others, a point unit on another's scale, or a
// currency - with the registration of the predefined units.
#pragma once

#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkTimeTypes.h"
#include "kernel/units/XkUnitDefinition.h"

class XkModel;
class XkObjectNames;

// The named object supplies names in every language, flags, locks and
// listeners; the definition supplies the unit id, the currency code, the
// definition text and the compiled unit.
class XkNamedUnit : public XkNamedObject, public XkCurrencyUnit
{
public:
    static constexpr const char* c_XkNamedUnitTag = "XkNamedUnit";

    // Slots of the predefined units the code reaches by number (0 to 156;
    // the catalogue holds them all).
    enum PredefinedUnitId : int
    {
        MetreId = 0,
        SecondId = 1,
        KilogramId = 2,
        AmpereId = 3,
        KelvinId = 4,
        CandelaId = 5,
        YearId = 6,
        PercentId = 7,
        PerMilleId = 8,
        MillimetreId = 9,
        CentimetreId = 10,
        DecimetreId = 11,
        KilometreId = 12,
        MinuteId = 13,
        HourId = 14,
        DayId = 15,
        WeekId = 16,
        GramId = 17,
        CelsiusId = 18,
        FahrenheitId = 19,
        MonthId = 20,
        UsDollarId = 21,
        EuroId = 22,
        DateSerial1900Id = 23,
        DateSerial1904Id = 24,
        DegreeId = 25,
        CoulombId = 36,
        MoleId = 37,
        RadianId = 38,
        HerzId = 40,
        NewtonId = 41,
        PascalId = 42,
        JouleId = 43,
        WattId = 44,
        OhmId = 47,
        // The model's generic currency "¤": the one predefined unit whose
        // definition the user may change.
        GenericCurrencyId = 156,
    };
    static constexpr int c_PredefinedUnitCount = 157;
    // Flags every predefined unit carries: automatic definition lock and
    // locked children.
    static constexpr quint32 c_PredefinedUnitFlags = c_AutomaticLock | c_ChildrenLocked;
    // The flag that keeps a definition from recording sources: the basic
    // units' definitions name the unit itself.
    static constexpr quint32 c_NoSourcesFlag = c_ValueObject;

    // A unit under parent with the given unit id (see XkModel::AcquireUnitID)
    // and predefined id (-1 for any unit the catalogue does not make). The
    // basic units always get the no-sources flag; a predefined unit takes
    // its slot in the symbol table.
    XkNamedUnit(XkNamedObject& parent, int unitId, quint32 flags, int predefinedId);
    // A unit with a freshly acquired unit id (the object creator; parent may
    // still be null while a stored model is read).
    XkNamedUnit(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId = -1);
    ~XkNamedUnit() override;

    // One predefined unit in the predefined submodel of that index, with
    // its English names, neutral symbol (none when empty) and definition
    // text, which waits for the model's parsing pass. Creates nothing and
    // answers false when the slot is taken.
    static bool Register(XkModel& model, int submodelIndex, int predefinedId, const XkObjectNames& names,
        const QString& symbol, const QString& text, quint32 flags);
    // The catalogue: every predefined unit a model holds, and, after a
    // legacy document was read, the adjustments its store version needs.
    static void Register(XkModel& model);
    // Makes the catalogue the units step of every new model.
    static void InstallRegistration();
    // The build number of the legacy document being completed; 99999 at all
    // other times (the store version is XkSerializable::c_LoadVersion).
    static thread_local int c_LoadingBuild;

    // Stores the id in the definition and raises the model's unit-id counter
    // above it.
    void SetUnitId(int unitId);
    int UnitId() const { return UnitDefinition().UnitId(); }

    // The definition's identity as the unit algebra reads it.
    XkUnitDefinition& UnitDefinition() { return m_Definition; }
    const XkUnitDefinition& UnitDefinition() const { return m_Definition; }

    static QString TypeNameUnit();

    // -- XkCurrencyUnit --------------------------------------------------------
    // The three letters of a currency; empty for any other unit.
    QByteArray CurrencyCode() const override { return QByteArray(m_Definition.CurrencyCode()); }

    // -- XkNamedObject ---------------------------------------------------------
    QString Tag() const override { return QString::fromLatin1(c_XkNamedUnitTag); }
    XkNamedObject* Clone(XkNamedObject& parent) const override;
    XkNamedObject* CloneForArchive(XkNamedObject& parent) const override;
    bool Explicit() const override { return true; }
    int ObjectType() const override { return UnitObject; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pParent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_pParent = parent; }
    bool CanBecomeParent() const override { return false; }
    QString NameTemplate() const override;
    bool HasDefinitionText() const override { return true; }
    bool RawCanSetDefinitionText() const override;
    bool RawCanDelete() const override { return PredefinedId() < 0; }
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool forEditing) const override;
    bool WelldefinedStructure() const override { return !m_Definition.UnitPtr().IsNull(); }
    bool IsAtomicUnit() const override;
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    bool PotentialDefinitionSource() const override { return true; }
    bool IsCurrency() const override { return UnitDefinition().IsCurrency(); }
    XkNamedUnit& CastToUnit() override { return *this; }
    bool DerivedCanSetParent(QString&) const override { return true; }

protected:
    // The model part: the unit id (not in a copy).
    void StoreKindAttributes(XkOutputStorage& storage) const override;

private:
    static bool IsBasicPredefinedId(int predefinedId);
    void EnterPredefinedSlot(XkModel& model);

    XkNamedObject* m_pParent;
    XkUnitDefinition m_Definition;
};
