// The storing context of a save, and the marking of what an export of
// scenarios must store.
#include "kernel/model/XkSerializeContext.h"

#include "foundation/XkException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"

namespace {
// The predefined types an export of scenarios always carries, in this order.
constexpr int c_AlwaysStoredTypes[] = { 11, 0, 1, 2, 3, 4 };

QString ReportLine(const char* text, quint32 stored, quint32 all)
{
    return XkModel::Tr(text).arg(stored).arg(all);
}
} // namespace

XkSerializeContext::XkSerializeContext(XkModel* model, quint32 options)
    : m_Model(model)
    , m_Options(options)
{
    if (Option(ScenariosOnly))
        m_Options |= Bit(OmitSymbolsAndLinks);
    if (Option(OmitAuthorsAndReview))
        m_Report.append(XkModel::Tr("Not storing author and review information."));
    if (Option(OmitSymbolsAndLinks))
        m_Report.append(XkModel::Tr("Not storing model symbols and links."));
    if (Option(ScenariosOnly))
        m_Report.append(XkModel::Tr("Storing scenarios and metadata needed by scenarios."));
    if (!m_Model || !Option(ScenariosOnly))
        return;
    try {
        MarkScenarioExport();
    } catch (...) {
        // A failed save leaves no marks behind.
        for (const XkNamedObject* object : std::as_const(m_MustStore))
            const_cast<XkNamedObject*>(object)->SetFlag(XkNamedObject::c_LoadingMark, false);
        throw;
    }
}

void XkSerializeContext::MarkScenarioExport()
{
    XkNamedDiagram* home = m_Model->Owner().HomeNamedDiagramPtr();
    if (!home) {
        m_Report.prepend(XkModel::Tr("Document has no home diagram."));
        return;
    }
    home->SetMustStoreSelfAncestorsAndSources(*this);
    const XkSymbolTable& table = m_Model->SymbolTable();
    for (int id = 0; id < XkSymbolTable::c_PredefinedTypes; ++id) {
        const XkNamedObject* type = table.PredefinedType(id);
        if (type && type->RawCanSetDefinitionText())
            type->SetMustStoreSelfAncestorsAndSources(*this);
    }
    for (int id : c_AlwaysStoredTypes) {
        if (const XkNamedObject* type = table.PredefinedType(id))
            type->SetMustStoreSelfAncestorsAndSources(*this);
    }
    for (const XkNamedObject* unit = table.FirstOfKind(XkNamedObject::UnitObject); unit; unit = unit->NextOfKind()) {
        if ((unit->PredefinedId() >= 0 && unit->RawCanSetDefinitionText()) || unit->IsAtomicUnit())
            unit->SetMustStoreSelfAncestorsAndSources(*this);
    }
    for (int id = 0; id < XkSymbolTable::c_PredefinedVariables; ++id) {
        const XkNamedObject* object = table.PredefinedVariable(id);
        if (object && object->RawCanSetDefinitionText())
            object->SetMustStoreSelfAncestorsAndSources(*this);
    }
    if (XkNamedObject* active = m_Model->Seams().Archive->ActiveScenario())
        active->SetMustStoreSelfAncestorsAndSources(*this);
    CountObjects();
    m_Report.prepend(ReportLine("Stored %1 out of %2 model variables.", m_StoredModelVariables, m_ModelVariables));
    m_Report.prepend(
        ReportLine("Stored %1 out of %2 scenario variables.", m_StoredScenarioVariables, m_ScenarioVariables));
    m_Report.prepend(ReportLine("Stored %1 out of %2 diagrams.", m_StoredDiagrams, m_Diagrams));
    m_Report.prepend(ReportLine("Stored %1 out of %2 charts and tables.", m_StoredAccessors, m_Accessors));
}

void XkSerializeContext::CountObjects()
{
    const XkSymbolTable& table = m_Model->SymbolTable();
    for (const XkNamedObject* object = table.FirstOfKind(XkNamedObject::VariableObject); object;
        object = object->NextOfKind())
        ++(object->TestFlag(XkNamedObject::c_ScenarioObject) ? m_ScenarioVariables : m_ModelVariables);
    for (const XkNamedObject* object = table.FirstOfKind(XkNamedObject::DiagramObject); object;
        object = object->NextOfKind())
        ++m_Diagrams;
}

bool XkSerializeContext::Store(const XkNamedObject& object) const
{
    return !Option(ScenariosOnly) || m_MustStore.contains(&object);
}

void XkSerializeContext::SetMustStore(const XkNamedObject& object)
{
    const_cast<XkNamedObject&>(object).SetFlag(XkNamedObject::c_LoadingMark, true);
    m_MustStore.insert(&object);
}

void XkSerializeContext::SetMustStoreTerms(const XkTokens& tokens)
{
    if (tokens.IsNull())
        return;
    const auto& terms = tokens->Terms();
    for (auto it = terms.crbegin(); it != terms.crend(); ++it)
        (*it)->Object().SetMustStoreSelfAncestorsAndSources(*this);
}

void XkSerializeContext::SetMustStoreHyperlinkedDiagrams(const XkNamedDiagram& diagram)
{
    // Labels carry no tied texts yet: only the labels themselves follow a
    // stored diagram.
    const QList<XkNamedObject*> labels = m_Model->Owner().LabelsInDiagram(diagram);
    if (!Store(diagram))
        return;
    for (XkNamedObject* label : labels)
        label->SetMustStoreSelfAncestorsAndSources(*this);
}

void XkSerializeContext::CollectAccessors(const XkNamedDiagram&) { }

bool XkSerializeContext::AllowEquationsSave() const
{
    return !m_Model || !m_Model->Owner().Encrypted() || m_Model->Owner().UserMode() == DesignMode;
}

// -- Marking on the named objects ------------------------------------------------------

void XkNamedObject::SetMustStoreSelfAncestorsAndSources(XkSerializeContext& context) const
{
    if (context.Store(*this))
        return;
    const bool scenarioCopy = TestFlag(c_ScenarioObject);
    if (!WelldefinedStructure() && !(scenarioCopy && m_RoleInScenario == NoRoleInScenario))
        throw XkUserException(XkModel::Tr("%1 is not welldefined.").arg(NameInMessages()));
    context.SetMustStore(*this);
    switch (Kind()) {
    case DiagramObject:
        context.CountStoredDiagram();
        context.CollectAccessors(static_cast<const XkNamedDiagram&>(*this));
        context.SetMustStoreHyperlinkedDiagrams(static_cast<const XkNamedDiagram&>(*this));
        break;
    case VariableObject:
        context.CountStoredVariable(scenarioCopy);
        break;
    case ComponentObject:
        if (const XkNamedObject* source = ComponentSourcePtr()) {
            for (const XkNamedObject* component : { source, static_cast<const XkNamedObject*>(this) }) {
                QVector<XkNamedObject*> inputs;
                QVector<XkNamedObject*> outputs;
                component->GetComponentFunctionSignature(inputs, outputs);
                component->SetMustStoreSelfAncestorsAndSources(context);
                for (const XkNamedObject* input : std::as_const(inputs))
                    input->SetMustStoreSelfAncestorsAndSources(context);
                for (const XkNamedObject* output : std::as_const(outputs))
                    output->SetMustStoreSelfAncestorsAndSources(context);
            }
        }
        break;
    default:
        break;
    }
    if (const XkNamedObject* parent = Parent())
        parent->SetMustStoreSelfAncestorsAndSources(context);
    if (DefinitionPtr())
        MarkDefinitionSources(context);
}

void XkNamedObject::MarkDefinitionSources(XkSerializeContext& context) const
{
    const XkDefinition* definition = DefinitionPtr();
    if (TestFlag(c_ScenarioObject))
        return;
    if (definition && definition->HasTokens()) {
        context.SetMustStoreTerms(definition->GetTokens());
        return;
    }
    if (Kind() != VariableObject || m_RoleInScenario == NoRoleInScenario)
        return;
    // A data variable of the scenarios: every scenario must hold its copy.
    XkModelArchiveSeam& archive = *m_pModel->Seams().Archive;
    for (XkNamedObject* scenario : archive.Scenarios()) {
        XkNamedObject* copy = archive.FindCopy(*scenario, const_cast<XkNamedObject&>(*this));
        if (!copy) {
            throw XkUserException(XkModel::Tr("Model object %1 is missing from scenario %2")
                    .arg(NameInMessages(), scenario->NameInMessages()));
        }
        copy->SetMustStoreSelfAncestorsAndSources(context);
    }
}

XkNamedObject* XkNamedObject::FindCurrentScenarioCopy() const
{
    if (Kind() != VariableObject || TestFlag(c_ScenarioObject) || m_RoleInScenario == NoRoleInScenario
        || !WelldefinedStructure())
        return nullptr;
    XkNamedObject* active = m_pModel->Seams().Archive->ActiveScenario();
    return active ? m_pModel->Seams().Archive->FindCopy(*active, const_cast<XkNamedObject&>(*this)) : nullptr;
}

QString XkNamedObject::NameInMessages() const
{
    const XkSymbolTable& table = m_pModel->SymbolTable();
    return table.Name(*this, *table.Locales().Current(), XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
}
