// XkNamedUnit: construction and destruction, one predefined unit's
// registration, the unit id, copies into another parent and into a
// scenario, and the kind's permissions and words.
#include "kernel/units/XkNamedUnit.h"

#include "foundation/XkSimpleType.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

thread_local int XkNamedUnit::c_LoadingBuild = 99999;

XkNamedUnit::XkNamedUnit(XkNamedObject& parent, int unitId, quint32 flags, int predefinedId)
    : XkNamedObject(
        *parent.Model(), IsBasicPredefinedId(predefinedId) ? (flags | c_NoSourcesFlag) : flags, predefinedId, 0)
    , m_pParent(&parent)
    , m_Definition(*this, unitId)
{
    XkModel& model = *parent.Model();
    SetElementId(model.GetElementId(*this));
    model.SymbolTable().ObjectListInsert(*this);
    EnterPredefinedSlot(model);
    WhenCreated();
}

XkNamedUnit::XkNamedUnit(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, IsBasicPredefinedId(predefinedId) ? (flags | c_NoSourcesFlag) : flags, predefinedId, 0)
    , m_pParent(parent)
    , m_Definition(*this, model.AcquireUnitID(0))
{
    SetElementId(model.GetElementId(*this));
    model.SymbolTable().ObjectListInsert(*this);
    EnterPredefinedSlot(model);
    WhenCreated();
}

XkNamedUnit::~XkNamedUnit()
{
    if (XkModel* model = Model(); model && !model->IsClosing()) {
        // The table must not keep naming a unit that is gone.
        const int id = PredefinedId();
        if (id >= 0 && id < c_PredefinedUnitCount) {
            XkNamedObject*& slot = model->SymbolTable().PredefinedUnit(id);
            if (slot == this)
                slot = nullptr;
        }
    }
    WhenDestroyed();
}

bool XkNamedUnit::IsBasicPredefinedId(int predefinedId)
{
    XkUnit::UnitId unused = 0;
    return XkUnitDefinition::BasicUnitId(predefinedId, unused);
}

void XkNamedUnit::EnterPredefinedSlot(XkModel& model)
{
    const int id = PredefinedId();
    if (id >= 0 && id < c_PredefinedUnitCount)
        model.SymbolTable().PredefinedUnit(id) = this;
}

// --- Registration ------------------------------------------------------------

void XkNamedUnit::InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Units] = [](XkModel& model) { Register(model); };
}

bool XkNamedUnit::Register(XkModel& model, int submodelIndex, int predefinedId, const XkObjectNames& names,
    const QString& symbol, const QString& text, quint32 flags)
{
    XkSymbolTable& table = model.SymbolTable();
    if (predefinedId < 0 || predefinedId >= c_PredefinedUnitCount || table.PredefinedUnit(predefinedId))
        return false;
    const XkLocaleInfo* english = table.Locales().English();
    const XkLocaleInfo* neutral = table.Locales().Neutral();
    XkNamedObject* parent = submodelIndex >= 0 && submodelIndex < XkNamedSubmodel::c_PredefinedCount
        ? table.PredefinedSubmodel(submodelIndex)
        : nullptr;
    if (!parent || !english || !neutral)
        return false;
    auto* unit = new XkNamedUnit(*parent, model.AcquireUnitID(0), flags | c_PredefinedUnitFlags, predefinedId);
    if (!names.PickText().isEmpty())
        unit->SetNames(names);
    if (!symbol.isEmpty())
        unit->SetName(XkObjectNameAndForm(*neutral, symbol, ShortNameForm), SkipNameConflict);
    model.RegisterForParsing(*unit);
    unit->m_Definition.SetUnparsedText(text, *english);
    return true;
}

void XkNamedUnit::SetUnitId(int unitId)
{
    if (XkModel* model = Model())
        model->RegisterUnitID(unitId);
    m_Definition.SetUnitId(unitId);
}

// --- Copies ------------------------------------------------------------------

XkNamedObject* XkNamedUnit::Clone(XkNamedObject& parent) const
{
    // Locks and the mutable flag go over; the copy is never predefined, so
    // the user may redefine and delete it.
    constexpr quint32 c_CloneFlags
        = c_LockedForStructure | c_FullyLocked | c_AutomaticLock | c_ChildrenLocked | c_Mutable;
    XkModel& model = *parent.Model();
    auto* clone = new XkNamedUnit(parent, model.AcquireUnitID(0), Flags() & c_CloneFlags, -1);
    clone->SetComponentParameter(ComponentParType(), ParameterNumber());
    clone->SetNames(Names(), ReportNameConflict);

    // The definition goes over as text and is read in its new place at the
    // end of the change, so that its names resolve there.
    const XkSymbolTable::LocaleCollection& locales = model.SymbolTable().Locales();
    const XkLocaleInfo& language = locales.Current() ? *locales.Current() : *locales.English();
    static const XkNameFormat format(XkLogical::Empty, XkLogical::Empty, true, true, XkLogical::False, false);
    XkFormattingTokenlist list(*this, language, format);
    m_Definition.GetTokensDeep(list);
    const QString text = list.AsText(this, m_pParent);
    model.RegisterForParsing(*clone);
    clone->m_Definition.SetUnparsedText(text, language);
    return clone;
}

XkNamedObject* XkNamedUnit::CloneForArchive(XkNamedObject& parent) const
{
    // The scenario supplies the archived definition; the copy has none.
    constexpr quint32 c_ArchiveCloneFlags = c_Mutable | c_ComponentChild;
    XkModel& model = *parent.Model();
    auto* copy
        = new XkNamedUnit(parent, model.AcquireUnitID(0), (Flags() & c_ArchiveCloneFlags) | c_ScenarioObject, -1);
    copy->SetComponentParameter(ComponentParType(), ParameterNumber());
    copy->SetNames(Names(), ReportNameConflict);
    copy->CopyRoleAndStamps(*this);
    return copy;
}

// --- Permissions and words ---------------------------------------------------

bool XkNamedUnit::RawCanSetDefinitionText() const
{
    // The generic currency names the model's currency: the user picks it.
    return PredefinedId() == -1 || PredefinedId() == GenericCurrencyId;
}

QString XkNamedUnit::Text(const XkLocaleInfo& language, const XkNameFormat& format,
    const XkNumberTemplate& numberTemplate, bool forEditing) const
{
    return m_Definition.Text(language, format, numberTemplate, forEditing);
}

QString XkNamedUnit::TypeNameUnit()
{
    return QCoreApplication::translate("XkNamedUnit::TypeNameUnit", "unit");
}

QString XkNamedUnit::TypeName() const
{
    return TypeNameUnit();
}

QString XkNamedUnit::EquationTypeName() const
{
    static const QString word = QStringLiteral("unit");
    return word;
}

QString XkNamedUnit::NameTemplate() const
{
    return QCoreApplication::translate("XkNamedUnit name template", "unit %1");
}
