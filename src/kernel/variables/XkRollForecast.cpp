// Rolling the forecast: the roll of one variable, of an ordinary variable
// definition and of a scenario copy's data to a new horizon, and the
// horizon answers the model asks of the variables layer.
#include "kernel/language/XkArchivedModel.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkScenarioVariableDefinition.h"
#include "kernel/variables/XkTimeDimensionInfo.h"
#include "kernel/variables/XkVariableCommands.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "kernel/variables/XkVariableTextCommands.h"

#include <QDebug>
#include <memory>

namespace {
constexpr int c_RollForecastStartFutureId = 18;

XkNamedType* RollForecastHorizonObject(const XkModel& model)
{
    XkNamedObject* object = model.SymbolTable().PredefinedType(XkNamedType::HorizonId);
    return object && object->ObjectType() == XkNamedObject::TypeObject ? static_cast<XkNamedType*>(object) : nullptr;
}

const XkType* RollForecastHorizon(const XkModel* model)
{
    const XkNamedType* horizon = model ? RollForecastHorizonObject(*model) : nullptr;
    return horizon ? horizon->TypePtr() : nullptr;
}

// Whether a dimension's type takes part in the roll.
bool RollForecastTakesPart(const XkType* type, const XkType& horizon)
{
    return type && type->IsSubrange() && type->Compatible(horizon);
}

// Sets the grow-by-copying switch for the duration and puts it back on
// every way out.
class RollForecastGrowSwitch
{
public:
    explicit RollForecastGrowSwitch(bool copyLast)
        : m_Saved(XkVariableDefinition::s_RollingForecastGrowByCopying)
    {
        XkVariableDefinition::s_RollingForecastGrowByCopying = copyLast;
    }
    ~RollForecastGrowSwitch() { XkVariableDefinition::s_RollingForecastGrowByCopying = m_Saved; }
    RollForecastGrowSwitch(const RollForecastGrowSwitch&) = delete;
    RollForecastGrowSwitch& operator=(const RollForecastGrowSwitch&) = delete;

private:
    bool m_Saved;
};

// Raises the model's internal-operation depth for the duration: clones
// are not synchronised edit by edit while the roll runs.
class RollForecastInternalOperation
{
public:
    explicit RollForecastInternalOperation(XkModel& model)
        : m_Model(model)
    {
        m_Model.RaiseInternalOperation();
    }
    ~RollForecastInternalOperation() { m_Model.LowerInternalOperation(); }
    RollForecastInternalOperation(const RollForecastInternalOperation&) = delete;
    RollForecastInternalOperation& operator=(const RollForecastInternalOperation&) = delete;

private:
    XkModel& m_Model;
};

// The scenarios heard that the definition is about to change: they hear
// its end on every way out, also when the roll fails half-way.
class RollForecastEndNotice
{
public:
    explicit RollForecastEndNotice(XkNamedVariable& variable)
        : m_Variable(variable)
        , m_Pending(variable.FireOnBeginSetDefinition())
    { }
    ~RollForecastEndNotice()
    {
        try {
            End();
        } catch (...) {
            qDebug("RollForecast: end notice failed for \"%ls\"", qUtf16Printable(m_Variable.DebugName()));
        }
    }
    void End()
    {
        if (!m_Pending)
            return;
        m_Pending = false;
        m_Variable.FireOnEndSetDefinition(nullptr);
    }
    RollForecastEndNotice(const RollForecastEndNotice&) = delete;
    RollForecastEndNotice& operator=(const RollForecastEndNotice&) = delete;

private:
    XkNamedVariable& m_Variable;
    bool m_Pending;
};

// The parent of a data variable's roll of one dimension: it only groups
// the units of that dimension.
class RollForecastGroup : public XkParentUndoUnit
{
public:
    XkParentUndoUnit* Create() const override { return new RollForecastGroup; }
};

// The parent opened in the model's undo manager around the change of one
// dimension; an exception closes it (keeping what its children recorded, so
// that the transaction's rollback undoes them) before it leaves.
class RollForecastOpenParent
{
public:
    RollForecastOpenParent(XkUndoManager& manager, XkParentUndoUnit* prepared)
        : m_Manager(manager)
        , m_Prepared(prepared)
    {
        if (!m_Prepared)
            return;
        XkPtr<XkParentUndoUnit> opened(m_Prepared->Create());
        m_Manager.Open(*opened);
        m_Open = true;
        m_Prepared->DoBeforeChildren(m_Manager);
    }
    ~RollForecastOpenParent()
    {
        if (m_Open)
            m_Manager.CloseCurrentOpenParent(true);
    }
    void Finish()
    {
        if (!m_Prepared)
            return;
        m_Prepared->DoAfterChildren(m_Manager);
        m_Open = false;
        m_Manager.CloseCurrentOpenParent(true);
    }
    RollForecastOpenParent(const RollForecastOpenParent&) = delete;
    RollForecastOpenParent& operator=(const RollForecastOpenParent&) = delete;

private:
    XkUndoManager& m_Manager;
    XkPtr<XkParentUndoUnit> m_Prepared;
    bool m_Open = false;
};

// The positions along a dimension that the roll added are refilled: empty,
// or copies of the nearest kept position.
void RollForecastRefill(XkNamedVariable& variable, XkUndoManager& manager, const std::vector<int>& counts,
    int dimension, int front, int back, bool copyLast)
{
    XkVariableBlock block;
    for (int d = 0; d < int(counts.size()); ++d) {
        if (d < dimension)
            block.outerCount *= unsigned(counts[size_t(d)]);
        else if (d > dimension)
            block.innerCount *= unsigned(counts[size_t(d)]);
    }
    const int extent = counts[size_t(dimension)];
    block.extent = unsigned(extent);
    block.copyNeighbour = copyLast;
    const bool data = variable.TestFlag(XkNamedObject::c_DataVariable);
    const auto run = [&](int first, int count) {
        block.first = unsigned(first);
        block.count = count;
        XkPtr<XkUndoUnit> unit;
        if (data)
            unit = new XkNamedVariable::ClearValuesCommand(variable, block);
        else
            unit = new XkNamedVariable::ClearElementsCommand(variable, block);
        unit->Do(manager);
    };
    if (front < 0 && -front <= extent)
        run(-front, front);
    if (back > 0 && back <= extent)
        run(extent - back, back);
}

// The counts along which a kind-0 dimension's new positions are refilled:
// the compact element counts of a data variable's value, else the element
// definitions each dimension needs.
std::vector<int> RollForecastCounts(XkVariableDefinition& definition, bool data)
{
    std::vector<int> counts;
    if (data) {
        const XkValue& value = definition.Value();
        const XkDimensions dimensions = value.IsNull() ? XkDimensions() : value->Dimensions();
        for (int d = 0; d < dimensions.Count(); ++d)
            counts.push_back(dimensions->At(d).CompactElementCount());
        return counts;
    }
    for (const auto& dimension : definition.DimensionPart().Definitions())
        counts.push_back(dimension->ElementDefinitionCount());
    return counts;
}

// The scenario of a copy as the token preparation sees it.
class RollForecastArchive final : public XkArchivedModel
{
public:
    RollForecastArchive(XkModel& model, XkNamedObject& scenario)
        : m_Model(model)
        , m_Scenario(scenario)
    { }
    XkNamedObject* FindCopy(XkNamedObject& object) const override
    {
        return m_Model.Seams().Archive->FindCopy(m_Scenario, object);
    }
    XkNamedObject* FindOriginal(const XkNamedObject& copy) const override
    {
        return m_Model.SymbolTable().Services().ScenarioOriginal(copy);
    }

private:
    XkModel& m_Model;
    XkNamedObject& m_Scenario;
};

QString RollForecastSerialized(const QList<XkToken>& tokens, const XkNamedVariable& variable)
{
    XkSerializingTokenlist list(variable);
    for (const XkToken& token : tokens)
        list.Add(token);
    list.Finalize();
    return XkSerializedText::AsSerialized(list);
}
} // namespace

// ---- One variable --------------------------------------------------------------------

void XkNamedVariable::RollForecast(const XkValue& start, const XkValue& startFuture, const XkValue& stop,
    bool clearBefore, bool clearAfter, bool copyLast)
{
    XkModel* model = Model();
    if (!model || XkModel::c_HandledTypeChange.contains(this))
        return;
    if (!TestFlag(c_ScenarioObject)) {
        XkModel::c_HandledTypeChange.insert(this);
        m_Definition.RollForecast(*this, start, startFuture, stop, clearBefore, clearAfter, copyLast);
        return;
    }
    if (!model->RollScenarios() || !m_ArchiveVariable)
        return;
    try {
        // The view reads the definition as written; one without "{" has no
        // dimension entries.
        if (!m_Definition.Value().IsNull()) {
            XkScenarioVariableDefinition view(*this);
            if (view.Dimensions().Count() > 0) {
                view.RollForecast(start, startFuture, stop, clearBefore, clearAfter, copyLast);
                XkModel::c_HandledTypeChange.insert(this);
            }
        }
    } catch (const XkUserException& error) {
        qDebug("RollForecast: %ls, not possible to update scenario variable \"%ls\"", qUtf16Printable(error.Message()),
            qUtf16Printable(DebugName()));
    } catch (...) {
        qDebug("RollForecast: not possible to update equation for scenario variable \"%ls\"",
            qUtf16Printable(DebugName()));
    }
    if (XkNamedObject* scenario = EnclosingArchivedModelRootPtr())
        model->Seams().Archive->SetMustUpdate(model->UndoManager(), *scenario);
}

// ---- An ordinary variable definition ----------------------------------------------------

void XkVariableDefinition::RollForecast(XkNamedVariable& variable, const XkValue& start, const XkValue& startFuture,
    const XkValue& stop, bool clearBefore, bool clearAfter, bool copyLast)
{
    XkModel* model = variable.Model();
    const XkType* horizon = RollForecastHorizon(model);
    if (m_Value.IsNull() || m_Dimensions.Count() == 0 || !horizon
        || !XkTimeDimensionInfo::NewHorizon(*horizon, start, stop))
        return;
    XkUndoManager& manager = model->UndoManager();
    const bool data = variable.TestFlag(XkNamedObject::c_DataVariable);
    const RollForecastGrowSwitch grow(copyLast);
    const RollForecastInternalOperation internal(*model);
    RollForecastEndNotice endNotice(variable);

    for (int index = 0; index < m_Dimensions.Count(); ++index) {
        DimensionDefinition& dimension = *m_Dimensions.Definitions()[size_t(index)];
        // A dimension without a type (one that failed to compile) is left
        // as it is; the others still roll.
        const XkConstPtr<XkType> current = dimension.NotifiedType();
        if (!RollForecastTakesPart(current.Get(), *horizon))
            continue;
        XkSerializingTokenlist list(variable);
        dimension.GetTokensDeep(list);
        list.Finalize();
        XkTimeDimensionInfo info(variable, list);
        if (!info.RefersToHorizon() && !info.HasLookup())
            continue;
        XkConstPtr<XkType> oldType = info.OldDimType(*horizon);
        // The dimension's own type stands for an equal old type: the
        // notification reaches the clients of that type.
        if (*oldType == *current)
            oldType = current;
        const XkConstPtr<XkType> newType = info.NewDimType(start, startFuture, stop, clearBefore, clearAfter);
        int front = 0;
        int back = 0;
        int offset = 0;
        QVector<int> oldToNew;
        QVector<int> newToOld;
        XkTimeDimensionInfo::ComputeMapping(*oldType, *newType, front, back, offset, oldToNew, newToOld);
        if (front == 0 && back == 0)
            continue;
        const QList<XkToken> newTokens = info.NewDimTokens();
        const bool tokensChanged = info.LimitsCut();
        // A cut literal limit must reach the entry even when the count of
        // elements stays; otherwise the next compile of the entry would
        // bring the old range back.
        XkParentUndoUnit* prepared = nullptr;
        if (tokensChanged || oldType->Cardinality() != newType->Cardinality()) {
            if (data)
                prepared = new RollForecastGroup;
            else
                prepared = new XkNamedVariable::SetDimensionDefinitionHorizonTextCommand(
                    variable, index, RollForecastSerialized(newTokens, variable));
        }
        RollForecastOpenParent parent(manager, prepared);

        XkTypeClientNotification notification(newToOld, oldToNew, *oldType, newType.Get(), XkLogical(back > 0), true,
            XkTypeClientNotification::SubrangeMap());
        notification.SetShift(offset);
        notification.SetCount(newType->Cardinality());
        dimension.OnTypeChanging(notification);

        if (dimension.Kind() == DimEachElement && (front < 0 || back > 0)) {
            if (data)
                SetFlag(DefinitionChanged, true);
            RollForecastRefill(variable, manager, RollForecastCounts(*this, data), index, front, back, copyLast);
        }
        parent.Finish();
    }

    // The scenarios that hold a copy of the variable roll it.
    XkModelArchiveSeam& archive = *model->Seams().Archive;
    for (XkNamedObject* scenario : archive.Scenarios()) {
        XkNamedObject* copy = scenario ? archive.FindCopy(*scenario, variable) : nullptr;
        if (copy && copy->ObjectType() == XkNamedObject::VariableObject)
            static_cast<XkNamedVariable*>(copy)->RollForecast(
                start, startFuture, stop, clearBefore, clearAfter, copyLast);
    }
    endNotice.End();
}

// ---- A scenario copy's data ---------------------------------------------------------------

void XkScenarioVariableDefinition::RollForecast(const XkValue& start, const XkValue& startFuture, const XkValue& stop,
    bool clearBefore, bool clearAfter, bool copyLast)
{
    XkNamedVariable& variable = Variable();
    XkModel* model = variable.Model();
    const XkType* horizon = RollForecastHorizon(model);
    if (m_Dimensions.Count() == 0 || !horizon || !XkTimeDimensionInfo::NewHorizon(*horizon, start, stop))
        return;
    const RollForecastGrowSwitch grow(copyLast);
    for (int index = 0; index < m_Dimensions.Count(); ++index) {
        DimensionDefinition& dimension = m_Dimensions.At(index);
        if (!RollForecastTakesPart(dimension.Type(), *horizon))
            continue;
        XkSerializingTokenlist list(variable);
        for (const XkToken& token : dimension.Tokens())
            list.Add(token);
        list.Finalize();
        // The copy's tokens name the scenario's objects; the analysis reads
        // the model's.
        QList<XkToken> modelTokens = list.Tokens();
        XkNamedObject* root = variable.EnclosingArchivedModelRootPtr();
        std::unique_ptr<RollForecastArchive> archive;
        if (root && model)
            archive = std::make_unique<RollForecastArchive>(*model, *root);
        if (archive)
            for (XkToken& token : modelTokens)
                token.PrepareForModel(*archive);
        XkSerializingTokenlist prepared(variable);
        for (const XkToken& token : modelTokens)
            prepared.Add(token);
        prepared.Finalize();
        XkTimeDimensionInfo info(variable, prepared);
        const XkConstPtr<XkType> oldType = info.OldDimType(*horizon);
        const XkConstPtr<XkType> newType = info.NewDimType(start, startFuture, stop, clearBefore, clearAfter);
        dimension.SetType(oldType.Get());
        int front = 0;
        int back = 0;
        int offset = 0;
        QVector<int> oldToNew;
        QVector<int> newToOld;
        XkTimeDimensionInfo::ComputeMapping(*oldType, *newType, front, back, offset, oldToNew, newToOld);
        if (front == 0 && back == 0)
            continue;
        QList<XkToken> newTokens = info.NewDimTokens();
        if (archive)
            for (XkToken& token : newTokens)
                token.PrepareForArchive(*archive);
        dimension.SetTokens(newTokens);
        XkTypeClientNotification notification(newToOld, oldToNew, *oldType, newType.Get(), XkLogical(back > 0), true,
            XkTypeClientNotification::SubrangeMap());
        notification.SetShift(offset);
        notification.SetCount(newType->Cardinality());
        dimension.Notify(notification, front, back, copyLast);
    }
}

// ---- The horizon answers ------------------------------------------------------------------

namespace {
class XkVariablesHorizonSeam : public XkModelHorizonSeam
{
public:
    explicit XkVariablesHorizonSeam(XkModel& model)
        : m_Model(model)
    { }

    bool NumericalSubrange() const override
    {
        const XkType* type = Type();
        return type && type->IsSubrange() && (type->Family() == IntegerFamily || type->Family() == RealFamily);
    }
    int Cardinality() const override { return Type() ? Type()->Cardinality() : 0; }
    int Family() const override { return Type() ? Type()->Family() : 0; }
    // Positions beyond the horizon (a roll may move its stop past the last
    // element) continue its first step.
    XkValue Element(int ordinal) const override
    {
        const XkType* type = Type();
        if (!type || type->Cardinality() < 1)
            return {};
        if (ordinal >= 0 && ordinal < type->Cardinality())
            return (*type)[unsigned(ordinal)];
        if (type->Cardinality() < 2)
            return {};
        const double first = double((*type)[0]->CastToReal());
        const double step = double((*type)[1]->CastToReal()) - first;
        const XkType* base = type->Family() == IntegerFamily && type->Base() ? type->Base() : type;
        return base->CreateValueFromReal(XkReal(first + step * ordinal));
    }
    int Ordinal(const XkValue& value) const override { return Type() && !value.IsNull() ? Type()->Ordinal(value) : -1; }
    XkValue StartFuture() const override
    {
        const XkNamedObject* object = m_Model.SymbolTable().PredefinedVariable(c_RollForecastStartFutureId);
        if (!object || object->ObjectType() != XkNamedObject::VariableObject)
            return {};
        return static_cast<const XkNamedVariable*>(object)->CurrentValue();
    }
    QString DefinitionText(const XkValue& value) const override
    {
        const XkNamedType* horizon = RollForecastHorizonObject(m_Model);
        const XkLocaleInfo* language = m_Model.SymbolTable().Locales().Current();
        if (!horizon || !language || value.IsNull())
            return {};
        XkFormattingTokenlist list(*horizon, *language, XkNameFormat::InputDefinitionFormat());
        value->GetTokensDeep(list, XkToken::WhiteSpaceAndAttrib::NoSpace());
        return list.AsText(nullptr, nullptr).trimmed();
    }
    bool StepIsOne() const override
    {
        const XkType* type = Type();
        if (!type || type->Family() != IntegerFamily || type->Cardinality() < 2)
            return true;
        const XkValue step = type->StepAt(0);
        return !step.IsNull() && int(step->Integer()) == 1;
    }
    QString StepText() const override
    {
        const XkType* type = Type();
        if (!type || type->Cardinality() < 2)
            return QStringLiteral("1");
        return DefinitionText(type->StepAt(0));
    }
    // A real horizon's step as written after "step": its unit, whose scale
    // is the step length.
    QString UnitText() const override
    {
        const auto* real = dynamic_cast<const XkRealType*>(Type());
        const XkNamedType* horizon = RollForecastHorizonObject(m_Model);
        const XkLocaleInfo* language = m_Model.SymbolTable().Locales().Current();
        if (!real || !horizon || !language || real->StepUnit().IsNull())
            return {};
        return real->StepUnit()->Text(
            *language, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), *horizon);
    }
    void SetStartFutureText(const QString& text) override
    {
        XkNamedObject* object = m_Model.SymbolTable().PredefinedVariable(c_RollForecastStartFutureId);
        if (XkDefinition* definition = object ? object->DefinitionPtr() : nullptr)
            XkDefinitionCommands::SetText(
                *definition, m_Model.UndoManager(), text, m_Model.SymbolTable().Locales().Current(), ParseInput);
    }
    void SetHorizonText(const QString& text, bool unparsed) override
    {
        XkNamedType* horizon = RollForecastHorizonObject(m_Model);
        const XkLocaleInfo* language = m_Model.SymbolTable().Locales().Current();
        if (!horizon || !language)
            return;
        if (unparsed)
            horizon->TypeDefinition().SetUnparsedText(text, *language);
        else
            XkDefinitionCommands::SetText(horizon->TypeDefinition(), m_Model.UndoManager(), text, language, ParseInput);
    }
    void RollVariables(const XkValue& start, const XkValue& boundary, const XkValue& end, bool clearBefore,
        bool clearAfter, bool copyLastElement) override
    {
        // The list first: rolling creates and destroys index objects.
        QList<XkNamedVariable*> ordinary;
        QList<XkNamedVariable*> copies;
        for (XkNamedObject* object = m_Model.SymbolTable().FirstOfKind(XkNamedObject::VariableObject); object;
             object = object->NextOfKind()) {
            auto* variable = static_cast<XkNamedVariable*>(object);
            (variable->TestFlag(XkNamedObject::c_ScenarioObject) ? copies : ordinary).append(variable);
        }
        for (XkNamedVariable* variable : ordinary)
            variable->RollForecast(start, boundary, end, clearBefore, clearAfter, copyLastElement);
        for (XkNamedVariable* variable : copies) {
            if (!XkModel::c_HandledTypeChange.contains(variable))
                variable->RollForecast(start, boundary, end, clearBefore, clearAfter, copyLastElement);
        }
    }

private:
    const XkType* Type() const { return RollForecastHorizon(&m_Model); }

    XkModel& m_Model;
};
} // namespace

void XkNamedVariable::InstallHorizonSeam(XkModel& model)
{
    model.Seams().Horizon = std::make_unique<XkVariablesHorizonSeam>(model);
}
