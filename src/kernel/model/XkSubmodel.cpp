// XkNamedSubmodel: the predefined submodels, clones, list membership and the
// fixed answers of a submodel.
#include "kernel/model/XkSubmodel.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListType.h"

#include <QCoreApplication>

namespace {
// The predefined submodels in creation order: slot, parent slot (-1 none),
// flags and English names in forms 0 to 3. One given form is set alone, two
// together.
struct SubmodelPredefinition
{
    int id;
    int parent;
    quint32 flags;
    const char* names[4];
};

constexpr SubmodelPredefinition c_SubmodelPredefinitions[XkNamedSubmodel::c_PredefinedCount] = {
    { XkNamedSubmodel::ModelId, -1, XkNamedObject::c_PredefinedFlags, { "model", "", "", "" } },
    { XkNamedSubmodel::GlobalsId, XkNamedSubmodel::ModelId, XkNamedObject::c_PredefinedFlags,
        { "globals", "", "", "" } },
    { XkNamedSubmodel::NaturalConstantsId, XkNamedSubmodel::GlobalsId, XkNamedObject::c_PredefinedFlags,
        { "", "nc", "natural constants", "" } },
    { XkNamedSubmodel::ScenariosId, -1, XkNamedObject::c_AutomaticLock, { "", "", "scenarios", "" } },
    { XkNamedSubmodel::BritishVolumesId, XkNamedSubmodel::GlobalsId, XkNamedObject::c_PredefinedFlags,
        { "British volumes", "gb", "", "" } },
    { XkNamedSubmodel::UsVolumesId, XkNamedSubmodel::GlobalsId, XkNamedObject::c_PredefinedFlags,
        { "US volumes", "us", "", "" } },
    { XkNamedSubmodel::TroyWeightsId, XkNamedSubmodel::GlobalsId, XkNamedObject::c_PredefinedFlags,
        { "Troy weights", "tr", "", "" } },
    { XkNamedSubmodel::UsSurveyLengthsId, XkNamedSubmodel::GlobalsId, XkNamedObject::c_PredefinedFlags,
        { "US survey lengths", "su", "", "" } },
};

// The lock bits a clone keeps, and the bits a scenario copy keeps.
constexpr quint32 c_SubmodelCloneFlags = 0x3C0;
constexpr quint32 c_SubmodelArchiveFlags = XkNamedObject::c_Mutable | XkNamedObject::c_ComponentChild;
} // namespace

// -- Definition ------------------------------------------------------------------------------

XkNamedSubmodel::SubmodelDefinition::SubmodelDefinition(XkNamedSubmodel& owner)
    : XkDefinition(owner)
{ }

XkNamedSubmodel::SubmodelDefinition::~SubmodelDefinition()
{
    WhenDestroyed();
    m_ListType = XkConstPtr<XkType>();
}

void XkNamedSubmodel::SubmodelDefinition::OnDestruction()
{
    XkDefinition::OnDestruction();
    if (m_ListType && m_ListType->Family() == EnumerationFamily) {
        if (const XkListType* list = m_ListType->CastToList())
            list->EditElements().Detach(Owner());
    }
}

void XkNamedSubmodel::SubmodelDefinition::BecomeDirtyIfTokensDeep()
{
    SetMark(c_DeepTokensDirty, true);
    BecomeDirty();
}

void XkNamedSubmodel::SubmodelDefinition::BecomeCleanIfTokensDeep()
{
    BecomeClean(0);
    SetMark(c_DeepTokensDirty, false);
}

void XkNamedSubmodel::SubmodelDefinition::DecListMembershipCount()
{
    --m_ListMembershipCount;
    if (m_ListMembershipCount != 0 || !m_ListType)
        return;
    const XkListType* list = m_ListType->CastToList();
    const XkNamedObject* definer = list ? list->ToplevelLeftHandSide() : nullptr;
    const XkDefinition* definition = definer ? definer->DefinitionPtr() : nullptr;
    if (definition && definition->DirtyCount() > 0)
        BecomeClean(c_StructureChanged);
}

void XkNamedSubmodel::SubmodelDefinition::SetOrdinal(XkEnumeration ordinal)
{
    if (m_Ordinal == ordinal)
        return;
    SetMark(c_StructureChanged, true);
    m_Ordinal = ordinal;
    ConsolidateVisitor visitor;
    Owner().GetSinks().VisitSinksAndSelf(visitor);
}

const XkType* XkNamedSubmodel::SubmodelDefinition::ElementTypePtr() const
{
    if (m_ListMembershipCount != 1 || !m_ListType)
        return nullptr;
    if (!m_ListType->IsSubrange())
        return m_ListType.Get();
    const XkType* top = m_ListType->Toplevel();
    return top ? top->LevelPtr(m_LevelInList) : nullptr;
}

bool XkNamedSubmodel::ConsolidateVisitor::operator()(XkNamedObjectSink&)
{
    // Consolidated totals over lists of submodels come with the variables'
    // totals; until then nothing needs recomputing here. The walk goes on.
    return false;
}

// -- Creation and destruction ------------------------------------------------------------------

XkNamedSubmodel::XkNamedSubmodel(XkModel& model, XkNamedObject* parent, unsigned int flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_Definition(*this)
    , m_Parent(parent)
{
    SetElementId(model.GetElementId(*this));
    XkSymbolTable& table = model.SymbolTable();
    table.ObjectListInsert(*this);
    if (predefinedId >= 0 && predefinedId < c_PredefinedCount)
        table.PredefinedSubmodel(predefinedId) = this;
    WhenCreated();
    // A scenario root holds scenario objects but is none itself.
    if ((flags & c_ArchivedModelRoot) != 0)
        SetFlag(c_ScenarioObject, false);
}

XkNamedSubmodel::~XkNamedSubmodel()
{
    WhenDestroyed();
    if (XkModel* model = Model()) {
        const int id = PredefinedId();
        if (id >= 0 && id < c_PredefinedCount) {
            XkNamedObject*& slot = model->SymbolTable().PredefinedSubmodel(id);
            if (slot == this)
                slot = nullptr;
        }
    }
}

void XkNamedSubmodel::Register(XkModel& model)
{
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo& english = *table.Locales().English();
    for (const SubmodelPredefinition& entry : c_SubmodelPredefinitions) {
        if (table.PredefinedSubmodel(entry.id))
            continue;
        XkNamedObject* parent = entry.parent >= 0 ? table.PredefinedSubmodel(entry.parent) : nullptr;
        auto* submodel = new XkNamedSubmodel(model, parent, entry.flags, entry.id);
        int given = 0;
        int form = 0;
        for (int f = 0; f < 4; ++f) {
            if (*entry.names[f]) {
                ++given;
                form = f;
            }
        }
        if (given == 1) {
            submodel->SetName(
                XkObjectNameAndForm(english, QString::fromUtf8(entry.names[form]), XkNameForm(form)), SkipConflict);
        } else {
            submodel->SetNames(
                XkObjectNames(english, QString::fromUtf8(entry.names[0]), QString::fromUtf8(entry.names[1]),
                    QString::fromUtf8(entry.names[2]), QString::fromUtf8(entry.names[3])));
        }
    }
}

void XkNamedSubmodel::InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Submodels] = &XkNamedSubmodel::Register;
}

XkNamedObject* XkNamedSubmodel::Clone(XkNamedObject& parent) const
{
    auto* clone = new XkNamedSubmodel(*Model(), &parent, Flags() & c_SubmodelCloneFlags, -1);
    clone->SetNames(Names(), ReportConflict);
    return clone;
}

XkNamedObject* XkNamedSubmodel::CloneForArchive(XkNamedObject& parent) const
{
    auto* copy = new XkNamedSubmodel(*Model(), &parent, (Flags() & c_SubmodelArchiveFlags) | c_ScenarioObject, -1);
    copy->SetComponentParameter(ComponentParType(), ParameterNumber());
    copy->SetOptional(Optional());
    copy->SetNames(Names(), ReportConflict);
    copy->CopyRoleAndStamps(*this);
    return copy;
}

// -- Answers ---------------------------------------------------------------------------------

QString XkNamedSubmodel::TypeNameSubmodel()
{
    return QCoreApplication::translate("XkNamedSubmodel", "submodel", "XkNamedSubmodel::TypeNameSubmodel");
}

QString XkNamedSubmodel::Tag() const
{
    return QStringLiteral("XkNamedSubmodel");
}

QString XkNamedSubmodel::EquationTypeName() const
{
    static const QString name = QStringLiteral("submodel");
    return name;
}

QString XkNamedSubmodel::NameTemplate() const
{
    return QCoreApplication::translate("XkNamedSubmodel", "submodel %1", "XkNamedSubmodel name template");
}

bool XkNamedSubmodel::HasOrdinal() const
{
    return m_Definition.ListMembershipCount() == 1 && m_Definition.ListType();
}

const XkType* XkNamedSubmodel::ListSubrangeTypePtr() const
{
    return XkListSubrangeOf(m_Definition.ListType());
}

const XkNamedObject* XkNamedSubmodel::ListDefinerPtr() const
{
    return XkListDefinerOf(m_Definition.ListType());
}

const XkNamedObject* XkNamedSubmodel::ListAncestorPtr() const
{
    return XkListAncestorOf(m_Definition.ListType());
}
