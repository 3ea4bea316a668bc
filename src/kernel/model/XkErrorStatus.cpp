// XkErrorStatus: error records, circle detection, status queries and the
// model's value-bound check.
#include "kernel/model/XkErrorStatus.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNamedObject.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

namespace {
QString ErrorInfoTr(const char* text)
{
    return QCoreApplication::translate("XkErrorInfo", text);
}

bool PlainCompiletimeError(const XkDefinitionErrorInfo& record)
{
    return record.Category() == XkDefinitionErrorInfo::CompiletimeError;
}

bool MaybeCircular(const XkDefinitionErrorInfo& record)
{
    return !PlainCompiletimeError(record) || record.Circle() != 0;
}

// Collects the records of the definitions that lead back to the start,
// through sources (or, mirrored, through sinks).
class CircleCollector : public XkDefinition::DefinitionVisitor
{
public:
    CircleCollector(XkDefinition& start, XkErrorInfo& errors, bool viaSources)
        : m_Start(start)
        , m_Errors(errors)
        , m_ViaSources(viaSources)
    { }
    bool WantsVisit(XkDefinition& definition) override
    {
        return definition.HasMark(XkDefinition::c_HasRuntimeRecord) || !definition.HasTokens();
    }
    void Visit(XkDefinition& definition, XkDefinition* from) override
    {
        if (from && &definition == &m_Start)
            m_Found = true;
        if (!from)
            return;
        // The dependency must be real: the tokens name the other object.
        const bool named = m_ViaSources ? from->TokensName(definition.Owner()) : definition.TokensName(from->Owner());
        if (!named)
            return;
        if (XkNamedObjectErrorInfo* records = m_Errors.Find(&definition.Owner())) {
            if (XkDefinitionErrorInfo* record = records->Find(&definition); record && MaybeCircular(*record))
                Collected.insert(record);
        }
    }
    bool Found() const { return m_Found; }
    QSet<XkDefinitionErrorInfo*> Collected;

private:
    XkDefinition& m_Start;
    XkErrorInfo& m_Errors;
    bool m_ViaSources;
    bool m_Found = false;
};
} // namespace

// --- XkDefinitionLocation ----------------------------------------------------

bool XkDefinitionLocation::IsSublocationOf(const XkDefinitionLocation& other) const
{
    const int mine[] = { KindValue(), FlowNumber(), Part(), Index() };
    const int theirs[] = { other.KindValue(), other.FlowNumber(), other.Part(), other.Index() };
    int depth = -1;
    for (int field = 0; field < 4; ++field) {
        if (theirs[field] != 0)
            depth = field;
    }
    for (int field = 0; field <= depth; ++field) {
        if (mine[field] != theirs[field])
            return false;
    }
    return true;
}

bool XkDefinitionLocation::CanBeAbundant() const
{
    const int kind = KindValue();
    return Index() != 0 && (kind == Element || kind == Flow || kind == Key);
}

QString XkDefinitionLocation::Text() const
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("XkDefinitionLocation", text); };
    const int index = Index();
    switch (KindValue()) {
    case WholeDefinition:
        return tr("definition");
    case Dimension:
        return index == 0 ? tr("dimensions") : tr("dimension %1").arg(index);
    case Element:
        return index == 0 ? tr("elements") : tr("element %1").arg(index);
    case Cast:
        return tr("cast");
    case Flow: {
        const int flow = FlowNumber();
        if (flow == 0)
            return tr("flows");
        switch (Part()) {
        case FlowItself:
            return tr("flow %1").arg(flow);
        case FlowDimensions:
            return index == 0 ? tr("flow %1 dimensions").arg(flow) : tr("flow %1 dimension %2").arg(flow).arg(index);
        case FlowElements:
            return index == 0 ? tr("flow %1 elements").arg(flow) : tr("flow %1 element %2").arg(flow).arg(index);
        default:
            return QStringLiteral("?");
        }
    }
    case Key:
        return tr("key %1").arg(index);
    default:
        return QStringLiteral("?");
    }
}

// --- XkDefinitionErrorInfo ---------------------------------------------------

XkDefinitionErrorInfo::XkDefinitionErrorInfo(
    XkDefinition* definition, QString message, XkSourceLocation location, bool warning, int circle)
    : m_Definition(definition)
    , m_Message(std::move(message))
    , m_SourceLocation(location)
    , m_Category(warning ? CompiletimeWarning : CompiletimeError)
    , m_Circle(circle)
    , m_Step(-1)
{ }

XkDefinitionErrorInfo::XkDefinitionErrorInfo(
    XkDefinition* definition, QString message, XkSourceLocation location, quint32 category, int step)
    : m_Definition(definition)
    , m_Message(std::move(message))
    , m_SourceLocation(location)
    , m_Category(category)
    , m_Circle(0)
    , m_Step(step)
{ }

XkDefinitionErrorInfo XkDefinitionErrorInfo::CircularDefinition(XkDefinition* definition, XkSourceLocation location)
{
    return XkDefinitionErrorInfo(definition, ErrorInfoTr("Circular definition."), location, true, -1);
}

void XkDefinitionErrorInfo::SetCircular(int number)
{
    m_Circle = number;
    m_Message = ErrorInfoTr("Circular definition");
}

bool XkDefinitionErrorInfo::CanIgnore() const
{
    return m_Category <= RuntimeWarning && m_Definition
        && m_Definition->Owner().ObjectType() == XkNamedObject::VariableObject;
}

namespace {

// The seam that keeps the ignore masks of the record's variable; null for
// a record that cannot be ignored or a variable outside a model.
XkModelVariablesSeam* IgnoreMaskSeam(const XkDefinitionErrorInfo& record)
{
    if (!record.CanIgnore())
        return nullptr;
    XkModel* model = record.Definition()->Owner().Model();
    return model ? model->Seams().Variables.get() : nullptr;
}

} // namespace

bool XkDefinitionErrorInfo::Ignore() const
{
    XkModelVariablesSeam* seam = IgnoreMaskSeam(*this);
    return seam && (seam->ErrorIgnoreMask(m_Definition->Owner()) & (1u << m_Category)) != 0;
}

// Ignoring is kept by the variable, per category: every record of the
// category on the variable follows.
void XkDefinitionErrorInfo::SetIgnore(bool ignore)
{
    XkModelVariablesSeam* seam = IgnoreMaskSeam(*this);
    if (!seam)
        return;
    XkNamedObject& variable = m_Definition->Owner();
    const quint8 bit = quint8(1u << m_Category);
    const quint8 mask = seam->ErrorIgnoreMask(variable);
    seam->SetErrorIgnoreMask(variable, ignore ? quint8(mask | bit) : quint8(mask & ~bit));
}

void XkDefinitionErrorInfo::GetStatus(XkObjectStatus& status) const
{
    if (m_Circle != 0)
        status.Circular = true;
    const bool flow = m_Definition && m_Definition->Location().IsFlow();
    switch (m_Category) {
    case CompiletimeNote:
        (flow ? status.FlowNote : status.DefinitionNote) = true;
        break;
    case CompiletimeWarning:
        (flow ? status.FlowWarning : status.DefinitionWarning) = true;
        break;
    case CompiletimeError:
        (flow ? status.FlowError : status.DefinitionError) = true;
        break;
    case ValueOutsideDomain:
        status.ValueOutsideDomain = true;
        break;
    case SubscriptError:
        status.SubscriptError = true;
        break;
    case ScriptFunctionError:
        status.ScriptFunctionError = true;
        break;
    case RuntimeWarning:
        status.RuntimeWarning = true;
        break;
    default:
        break;
    }
}

// --- XkNamedObjectErrorInfo --------------------------------------------------

bool XkNamedObjectErrorInfo::Add(const XkDefinitionErrorInfo& record)
{
    const auto [position, inserted] = m_Records.emplace(record.Definition(), record);
    if (!inserted) {
        const auto* definition = record.Definition();
        qDebug("Error information %ls already present for %s", qUtf16Printable(position->second.Message()),
            definition ? typeid(*definition).name() : "null");
    }
    return inserted;
}

bool XkNamedObjectErrorInfo::Remove(const XkDefinition* definition)
{
    return m_Records.erase(definition) != 0;
}

XkDefinitionErrorInfo* XkNamedObjectErrorInfo::Find(const XkDefinition* definition)
{
    const auto position = m_Records.find(definition);
    return position == m_Records.end() ? nullptr : &position->second;
}

const XkDefinitionErrorInfo* XkNamedObjectErrorInfo::Find(const XkDefinition* definition) const
{
    const auto position = m_Records.find(definition);
    return position == m_Records.end() ? nullptr : &position->second;
}

void XkNamedObjectErrorInfo::GetStatus(XkObjectStatus& status, const QSet<int>& excluded, bool includeIgnored) const
{
    for (const auto& [definition, record] : m_Records) {
        if (!excluded.contains(int(record.Category())) && (includeIgnored || !record.Ignore()))
            record.GetStatus(status);
    }
}

bool XkNamedObjectErrorInfo::HasDirectError() const
{
    for (const auto& [definition, record] : m_Records) {
        if (record.IsError())
            return true;
    }
    return false;
}

bool XkNamedObjectErrorInfo::HasCompiletimeError() const
{
    for (const auto& [definition, record] : m_Records) {
        if (record.Category() & XkDefinitionErrorInfo::c_WarningOrErrorBit)
            return true;
    }
    return false;
}

bool XkNamedObjectErrorInfo::HasCompiletimeError(const XkDefinition* definition) const
{
    const XkDefinitionErrorInfo* record = Find(definition);
    return record && (record->Category() & XkDefinitionErrorInfo::c_WarningOrErrorBit);
}

bool XkNamedObjectErrorInfo::RemoveAfter(int step, bool valueDomainOnly)
{
    bool removed = false;
    for (auto it = m_Records.begin(); it != m_Records.end();) {
        const XkDefinitionErrorInfo& record = it->second;
        const bool match = valueDomainOnly ? record.Category() == XkDefinitionErrorInfo::ValueOutsideDomain
                                           : !record.IsCompiletime();
        if (match && record.Step() > step) {
            if (XkDefinition* definition = record.Definition())
                definition->SetMark(XkDefinition::c_HasRuntimeRecord, false);
            it = m_Records.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool XkNamedObjectErrorInfo::RemoveRuntimeErrors(int step)
{
    return RemoveAfter(step, false);
}

bool XkNamedObjectErrorInfo::RemoveValueDomainErrors(int step)
{
    return RemoveAfter(step, true);
}

// --- XkErrorInfo -------------------------------------------------------------

void XkErrorInfo::Add(const XkNamedObject* object, const XkDefinitionErrorInfo& record)
{
    if (!Acquire(object).Add(record))
        return;
    if (!record.IsCompiletime() && record.Definition())
        record.Definition()->SetMark(XkDefinition::c_HasRuntimeRecord, true);
    m_UpToDate = false;
    RegisterChecked(object);
}

void XkErrorInfo::Remove(const XkNamedObject* object, bool dying)
{
    const auto position = m_Records.find(object);
    if (position != m_Records.end()) {
        m_Records.erase(position);
        m_UpToDate = false;
        if (dying) {
            m_StatusChanged = true;
            UnregisterChecked(object);
        } else {
            RegisterChecked(object);
        }
    } else if (dying) {
        UnregisterChecked(object);
    }
    // Other objects' records may point at the dying object by name; their
    // tokens must let go of it before it is destroyed.
    if (dying && object) {
        for (auto& records : m_Records) {
            for (auto& record : records.second)
                record.second.ForgetObject(*object);
        }
    }
}

bool XkErrorInfo::Remove(const XkNamedObject* object, const XkDefinition* definition)
{
    const auto position = m_Records.find(object);
    if (position == m_Records.end() || !position->second.Remove(definition))
        return false;
    m_UpToDate = false;
    RegisterChecked(object);
    if (position->second.IsEmpty())
        m_Records.erase(position);
    return true;
}

XkNamedObjectErrorInfo* XkErrorInfo::Find(const XkNamedObject* object)
{
    const auto position = m_Records.find(object);
    return position == m_Records.end() ? nullptr : &position->second;
}

const XkNamedObjectErrorInfo* XkErrorInfo::Find(const XkNamedObject* object) const
{
    const auto position = m_Records.find(object);
    return position == m_Records.end() ? nullptr : &position->second;
}

XkNamedObjectErrorInfo& XkErrorInfo::Acquire(const XkNamedObject* object)
{
    return m_Records[object];
}

void XkErrorInfo::Clear()
{
    m_Records.clear();
    for (const XkNamedObject* object : std::as_const(m_CheckedList))
        const_cast<XkNamedObject*>(object)->SetFlag(XkNamedObject::c_CheckedList, false);
    m_CheckedList.clear();
}

void XkErrorInfo::RegisterChecked(const XkNamedObject* object)
{
    if (!object || object->TestFlag(XkNamedObject::c_CheckedList))
        return;
    const_cast<XkNamedObject*>(object)->SetFlag(XkNamedObject::c_CheckedList, true);
    m_CheckedList.append(object);
}

void XkErrorInfo::UnregisterChecked(const XkNamedObject* object)
{
    if (!object || !object->TestFlag(XkNamedObject::c_CheckedList))
        return;
    const_cast<XkNamedObject*>(object)->SetFlag(XkNamedObject::c_CheckedList, false);
    m_CheckedList.removeOne(object);
    m_StatusChanged = true;
}

bool XkErrorInfo::RemoveAfter(int step, bool valueDomainOnly)
{
    bool removed = false;
    for (auto it = m_Records.begin(); it != m_Records.end();) {
        const bool lost
            = valueDomainOnly ? it->second.RemoveValueDomainErrors(step) : it->second.RemoveRuntimeErrors(step);
        if (lost) {
            removed = true;
            m_UpToDate = false;
            RegisterChecked(it->first);
        }
        it = it->second.IsEmpty() ? m_Records.erase(it) : std::next(it);
    }
    return removed;
}

bool XkErrorInfo::RemoveRuntimeErrors(int step)
{
    return RemoveAfter(step, false);
}

bool XkErrorInfo::RemoveValueDomainErrors(int step)
{
    return RemoveAfter(step, true);
}

void XkErrorInfo::NotifyListeners(const XkNamedObject* object)
{
    auto* target = const_cast<XkNamedObject*>(object);
    target->SetFlag(XkNamedObject::c_CheckedList, false);
    target->GetSinks().FireOnErrorStatusChanged();
}

void XkErrorInfo::FireOnErrorStatusChanged()
{
    while (!m_CheckedList.isEmpty())
        NotifyListeners(m_CheckedList.takeLast());
}

bool XkErrorInfo::FireOnObjectsChecked()
{
    bool changed = m_StatusChanged;
    DetectCircles();
    changed = changed || !m_CheckedList.isEmpty();
    FireOnErrorStatusChanged();
    m_StatusChanged = false;
    return changed;
}

QList<XkDefinitionErrorInfo*> XkErrorInfo::CircularDefinitionErrors()
{
    QList<XkDefinitionErrorInfo*> candidates;
    for (auto& [object, records] : m_Records) {
        for (auto& [definition, record] : records) {
            if (!MaybeCircular(record))
                continue;
            if (record.Circle() != 0) {
                record.ClearCircular();
                m_StatusChanged = true;
            }
            candidates.append(&record);
        }
    }
    return candidates;
}

void XkErrorInfo::DetectCircles()
{
    QList<XkDefinitionErrorInfo*> candidates = CircularDefinitionErrors();
    int counter = 0;
    while (!candidates.isEmpty()) {
        XkDefinition* start = candidates.takeFirst()->Definition();
        if (!start)
            continue;
        CircleCollector viaSources(*start, *this, true);
        start->VisitSourcesAndSelf(viaSources);
        if (!viaSources.Found() || viaSources.Collected.isEmpty())
            continue;
        CircleCollector viaSinks(*start, *this, false);
        start->VisitSinksAndSelf(viaSinks);
        QSet<XkDefinitionErrorInfo*> circle = viaSources.Collected;
        circle.intersect(viaSinks.Collected);
        for (XkDefinitionErrorInfo* record : std::as_const(circle))
            candidates.removeOne(record);
        if (circle.isEmpty())
            continue;
        m_StatusChanged = true;
        ++counter;
        for (XkDefinitionErrorInfo* record : std::as_const(circle))
            record->SetCircular(counter);
    }
}

bool XkErrorInfo::BelongsToSameCircle(const XkNamedObject* a, const XkNamedObject* b) const
{
    const auto firstCircle = [this](const XkNamedObject* object) {
        if (const XkNamedObjectErrorInfo* records = Find(object)) {
            for (const auto& [definition, record] : *records) {
                if (record.Circle() != 0)
                    return record.Circle();
            }
        }
        return 0;
    };
    const int circleA = firstCircle(a);
    return circleA != 0 && circleA == firstCircle(b);
}

void XkErrorInfo::GetStatus(
    const XkNamedObject* object, XkObjectStatus& status, const QSet<int>& excluded, bool includeIgnored) const
{
    if (!object->WelldefinedStructure())
        status.StructureNotWellDefined = true;
    if (const XkNamedObjectErrorInfo* records = Find(object))
        records->GetStatus(status, excluded, includeIgnored);
}

QString XkErrorInfo::FirstErrorMessage(
    const XkNamedObject* object, const QSet<int>& excluded, bool includeIgnored) const
{
    const XkNamedObjectErrorInfo* records = Find(object);
    if (!records)
        return {};
    const XkDefinitionErrorInfo* best = nullptr;
    int bestWeight = 6;
    for (const auto& [definition, record] : *records) {
        if (excluded.contains(int(record.Category())) || (!includeIgnored && record.Ignore()))
            continue;
        if (record.Circle() > 0)
            return record.Message();
        const bool flow = record.Definition() && record.Definition()->Location().IsFlow();
        const int weight = (record.IsError() ? 2 : 4) + (flow ? 1 : 0);
        if (weight < bestWeight) {
            bestWeight = weight;
            best = &record;
        }
    }
    return best ? best->Message() : QString();
}

bool XkErrorInfo::HasDirectError() const
{
    for (const auto& [object, records] : m_Records) {
        if (records.HasDirectError())
            return true;
    }
    return false;
}

QSet<const XkNamedObject*> XkErrorInfo::DirectErrorObjects() const
{
    QSet<const XkNamedObject*> objects;
    for (const auto& [object, records] : m_Records) {
        if (records.HasDirectError())
            objects.insert(object);
    }
    return objects;
}

bool XkErrorInfo::HasCompiletimeError(const XkDefinition* definition) const
{
    return definition && Find(&definition->Owner()) && Find(&definition->Owner())->HasCompiletimeError(definition);
}

// --- Value bounds ------------------------------------------------------------

void XkModel::CheckValueBounds(bool force)
{
    m_ValueDomainErrorsPresent = false;
    if (m_DomainCheckMode == 2)
        return;
    XkEvaluator& evaluator = Evaluator();
    const int step = qMin(evaluator.CurrentStep(), evaluator.StepCount() - 1);
    if (m_ValueBoundListsStale) {
        m_ConstantBoundVariables.clear();
        m_VaryingBoundVariables.clear();
        m_Seams.Variables->CollectValueBoundVariables(m_ConstantBoundVariables, m_VaryingBoundVariables);
        m_ValueBoundListsStale = false;
    }
    QMap<XkNamedObject*, QList<XkValue>> outside;
    const auto check = [&](XkNamedObject* variable) {
        const QList<XkValue> values = m_Seams.Variables->ValuesOutsideDomain(*variable);
        if (values.isEmpty())
            return;
        outside.insert(variable, values);
        if (XkDefinition* definition = variable->DefinitionPtr())
            definition->AddValueDomainErrorInfo(step, values.constFirst());
    };
    if (evaluator.RunStartedAtStepZero()) {
        for (XkNamedObject* variable : std::as_const(m_ConstantBoundVariables))
            check(variable);
    }
    for (XkNamedObject* variable : std::as_const(m_VaryingBoundVariables))
        check(variable);
    m_ValueDomainErrorsPresent = !outside.isEmpty();
    if (!force && outside.isEmpty())
        return;
    m_Owner->OnRuntimeErrorChange();
    if (m_ValueDomainReportMark)
        return;
    // The user interface shows the report while the evaluator waits: the
    // mutex is free meanwhile and taken again on every way out.
    if (evaluator.PlainSimulation() && !evaluator.ForcedDisplayUpdates())
        evaluator.ExecuteProbes();
    const XkModelMutex::Released released(m_Mutex);
    if (evaluator.PlainSimulation() && !evaluator.ForcedDisplayUpdates())
        m_Seams.Archive->TriggerFeeder(false, false);
    if (evaluator.AnyAnalysisEnabled() && !outside.isEmpty())
        m_Owner->OnValueDomainError(outside);
}
