// Ordering, view groups and error access of named objects.
#include "kernel/model/XkObjectOrdering.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

QString ObjectOrderingTr(const char* text)
{
    return QCoreApplication::translate("XkNamedObject", text);
}

bool ObjectOrderingIsPredefinedSubmodel(const XkNamedObject& object, int id)
{
    return object.ObjectType() == XkNamedObject::SubmodelObject && object.PredefinedId() == id;
}

// A list subrange type with at least one element: the enumeration of its
// first element.
bool ObjectOrderingSubrangeStart(const XkNamedObject& type, XkEnumeration& first)
{
    if (type.ObjectType() != XkNamedObject::TypeObject || !type.WelldefinedStructure())
        return false;
    const XkType* list = type.ListTypePtr();
    if (!list || list->Family() != EnumerationFamily || !list->IsSubrange() || list->Cardinality() < 1)
        return false;
    first = XkEnumeration(list->First());
    return true;
}

int ObjectOrderingCompareCodes(XkEnumeration a, XkEnumeration b)
{
    if (XkEnumeration::CmpLt(a, b))
        return -1;
    return XkEnumeration::CmpLt(b, a) ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Compare and sort

int XkNamedObject::Compare(const XkNamedObject& other, bool ascending) const
{
    if (&other == this)
        return 0;
    const auto directed = [ascending](int result) { return ascending ? result : -result; };
    if (ObjectOrderingIsPredefinedSubmodel(other, XkSymbolTable::c_GlobalsSubmodel))
        return directed(1);
    if (ObjectOrderingIsPredefinedSubmodel(*this, XkSymbolTable::c_GlobalsSubmodel))
        return directed(-1);
    if (ObjectOrderingIsPredefinedSubmodel(other, XkSymbolTable::c_ModelSubmodel))
        return directed(1);
    if (ObjectOrderingIsPredefinedSubmodel(*this, XkSymbolTable::c_ModelSubmodel))
        return directed(-1);
    const bool thisDiagram = ObjectType() == DiagramObject;
    const bool otherDiagram = other.ObjectType() == DiagramObject;
    if (thisDiagram)
        return directed(otherDiagram ? 0 : 1);
    if (otherDiagram)
        return directed(-1);

    XkEnumeration mine;
    XkEnumeration theirs;
    switch (ObjectType()) {
    case TypeObject:
        if (!ObjectOrderingSubrangeStart(*this, mine))
            return 0;
        if (other.ObjectType() == ElementObject)
            return directed(ObjectOrderingCompareCodes(mine, other.Ordinal()));
        if (ObjectOrderingSubrangeStart(other, theirs) && other.ListTypePtr()->Compatible(*ListTypePtr()))
            return directed(ObjectOrderingCompareCodes(mine, theirs));
        return 0;
    case ElementObject:
        if (other.ObjectType() == ElementObject)
            return directed(ObjectOrderingCompareCodes(Ordinal(), other.Ordinal()));
        if (ObjectOrderingSubrangeStart(other, theirs))
            return directed(ObjectOrderingCompareCodes(Ordinal(), theirs));
        return 0;
    default:
        return 0;
    }
}

bool XkObjectOrdering::ListPosition(const XkNamedObject& object, int& position)
{
    XkEnumeration code;
    if (object.ObjectType() == XkNamedObject::ElementObject)
        code = object.Ordinal();
    else if (!ObjectOrderingSubrangeStart(object, code))
        return false;
    position = int(code);
    return true;
}

XkObjectOrdering::Key XkObjectOrdering::KeyOf(const XkNamedObject& object)
{
    Key key;
    if (ObjectOrderingIsPredefinedSubmodel(object, XkSymbolTable::c_GlobalsSubmodel))
        key.rank = 0;
    else if (ObjectOrderingIsPredefinedSubmodel(object, XkSymbolTable::c_ModelSubmodel))
        key.rank = 1;
    else if (object.ObjectType() == XkNamedObject::DiagramObject)
        key.rank = 3;
    else
        key.rank = 2;
    if (key.rank == 2)
        key.positioned = ListPosition(object, key.position);
    return key;
}

void XkObjectOrdering::Sort(QList<XkNamedObject*>& objects, bool ascending)
{
    QList<QPair<Key, XkNamedObject*>> keyed;
    keyed.reserve(objects.size());
    for (XkNamedObject* object : objects)
        keyed.append({ KeyOf(*object), object });
    std::stable_sort(keyed.begin(), keyed.end(),
        [ascending](const auto& a, const auto& b) { return ascending ? a.first < b.first : b.first < a.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
}

// ---------------------------------------------------------------------------
// View groups

XkNamedObject::ViewGroup XkNamedObject::Group(const XkNamedObject& currentComponent) const
{
    if (TestFlag(c_ScenarioObject)) {
        const XkDefinition* definition = DefinitionPtr();
        return definition && !definition->HasTokens() ? UnmodifiedScenarioGroup : ScenarioGroup;
    }
    // What lies below "scenarios"; the submodel itself is placed by its
    // children further down.
    if (IsPartOfScenarios() && !ObjectOrderingIsPredefinedSubmodel(*this, XkSymbolTable::c_ScenariosSubmodel))
        return ScenarioGroup;
    if (TestFlag(c_ComponentChild)) {
        const XkNamedObject* enclosing = EnclosingComponentPtr();
        if (enclosing && enclosing->IsComponentFunction())
            return ComponentFunctionGroup;
        const XkNamedObject* current = const_cast<XkNamedObject&>(currentComponent).CurrentComponentPtr();
        if (enclosing == current)
            return CurrentComponentGroup;
        if (ComponentParType() != NoComponentParameter)
            return InterfaceGroup;
        return TestFlag(c_Mutable) ? MutableGroup : ImplementationGroup;
    }
    if (IsComponentFunction())
        return ComponentFunctionGroup;
    const int id = PredefinedId();
    if (ObjectType() == UnitObject) {
        if (IsCurrency())
            return CurrencyGroup;
        if (id < 0)
            return CurrentComponentGroup;
        return TestFlag(c_MetricUnit) ? MetricUnitGroup : CustomaryUnitGroup;
    }
    if (id < 0)
        return CurrentComponentGroup;
    switch (ObjectType()) {
    case SubmodelObject:
        if (id >= 4 && id <= 7)
            return CustomaryUnitGroup;
        if (id == XkSymbolTable::c_ScenariosSubmodel)
            return HasChildren() ? CurrentComponentGroup : PredefinedTypeGroup;
        return CurrentComponentGroup;
    case TypeObject: {
        // "horizon", "samples", two further predefined types, "role list".
        static constexpr ViewGroup c_ByTypeId[]
            = { SimulationGroup, UncertaintyGroup, PredefinedTypeGroup, PredefinedTypeGroup, GamingGroup };
        return id >= 8 && id <= 12 ? c_ByTypeId[id - 8] : PredefinedTypeGroup;
    }
    case VariableObject: {
        switch (id) {
        case 12:
        case 13:
        case 14:
        case 15:
        case 18:
        case 19:
        case 40:
            return SimulationGroup;
        case 38:
        case 39:
            return GamingGroup;
        case 17:
            return CurrencyGroup;
        default:
            break;
        }
        // The natural constants live in predefined submodel 3.
        const XkNamedObject* parent = Parent();
        return parent && ObjectOrderingIsPredefinedSubmodel(*parent, 3) ? CurrentComponentGroup : PredefinedTypeGroup;
    }
    default:
        return PredefinedTypeGroup;
    }
}

bool XkNamedObject::AutoShow(ViewGroup group, XkUserMode mode) const
{
    XkModel* model = Model();
    if (!model)
        return false;
    if (mode == AskOwnerMode)
        mode = XkUserMode(model->Owner().UserMode());
    switch (mode) {
    case AnalysisMode:
    case InteractiveAnalysisMode:
        if (group == UnmodifiedScenarioGroup)
            return true;
        return group == ScenarioGroup && model->HasScenarios();
    case DesignMode: {
        const bool gameSet = model->Seams().Game->GameType() != 0;
        switch (group) {
        case CurrentComponentGroup:
        case InterfaceGroup:
        case MutableGroup:
        case UnmodifiedScenarioGroup:
            return true;
        case SimulationGroup:
            return model->Evaluator().SimulationEnabled() || model->StockCount() > 0 || gameSet;
        case UncertaintyGroup:
            return model->Evaluator().UncertaintyEnabled();
        case CurrencyGroup:
            return model->SymbolTable().UsesCurrencies();
        case ScenarioGroup:
            return model->HasScenarios() && !gameSet;
        case GamingGroup:
            return gameSet;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

QString XkNamedObject::ViewGroupName(ViewGroup group)
{
    switch (group) {
    case CurrentComponentGroup:
        return ObjectOrderingTr("Objects inside the current component");
    case InterfaceGroup:
        return ObjectOrderingTr("Interface objects (in and out parameters)");
    case MutableGroup:
        return ObjectOrderingTr("Mutable objects");
    case ImplementationGroup:
        return ObjectOrderingTr("Implementation objects (non-parameters)");
    case ComponentFunctionGroup:
        return ObjectOrderingTr("Component function instances");
    case SimulationGroup:
        return ObjectOrderingTr("Simulation objects (start time, stop time, ...)");
    case UncertaintyGroup:
        return ObjectOrderingTr("Uncertainty objects (samples)");
    case CurrencyGroup:
        return ObjectOrderingTr("Currencies (USD, EUR, ...)");
    case MetricUnitGroup:
        return ObjectOrderingTr("Predefined metric units (meter, second, month, ...)");
    case CustomaryUnitGroup:
        return ObjectOrderingTr("Predefined customary units (inch, foot, ounce, ...)");
    case PredefinedTypeGroup:
        return ObjectOrderingTr("Predefined types (integer, real, month list, ...)");
    case ScenarioGroup:
        return ObjectOrderingTr("Scenarios");
    case UnmodifiedScenarioGroup:
        return ObjectOrderingTr("Unmodified scenario objects");
    case GamingGroup:
        return ObjectOrderingTr("Gaming objects");
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Errors, texts and imports

void XkNamedObject::GetErrors(const XkLocaleInfo& language, QList<XkErrorAndLocation>& out, bool) const
{
    out.clear();
    if (const XkDefinition* definition = DefinitionPtr())
        definition->GetErrors(language, out, false);
}

QString XkNamedObject::FirstErrorMessage(const QSet<int>& excludedCategories, bool includeIgnored) const
{
    const XkModel* model = Model();
    return model ? model->ErrorInfo().FirstErrorMessage(this, excludedCategories, includeIgnored) : QString();
}

XkObjectStatus XkNamedObject::GetStatus(const QSet<int>& excludedCategories, bool includeIgnored) const
{
    XkObjectStatus status;
    if (const XkModel* model = Model())
        model->ErrorInfo().GetStatus(this, status, excludedCategories, includeIgnored);
    return status;
}

bool XkNamedObject::HasErrorInfo() const
{
    const XkModel* model = Model();
    return model && model->ErrorInfo().Find(this) != nullptr;
}

void XkNamedObject::SetTextInput(const QString& text, const XkLocaleInfo& language)
{
    if (XkDefinition* definition = DefinitionPtr())
        definition->SetText(text, language, ParseInput);
}

void XkNamedObject::SetDefinitionInput(XkParser& parser)
{
    if (!RawCanSetDefinitionText())
        return;
    if (XkDefinition* definition = DefinitionPtr())
        definition->SetDefinition(parser, ParseInput);
}

QString XkNamedObject::LibraryName() const
{
    if (!IsImported())
        return QString();
    const XkModel* model = Model();
    return model ? model->SymbolTable().Services().LibraryName(*this) : QString();
}
