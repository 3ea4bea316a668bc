// Whole-model walks of the symbol table: execution times, role-list
// reordering, library-import marks, archived variables, history ranges and
// the used marks of predefined objects.
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <algorithm>
#include <limits>

namespace {

// On predefined objects the flag means: the model uses the object, so the
// store accounts for it.
constexpr quint32 c_ModelWalksUsedMark = XkNamedObject::c_UsedByUserDefinition;

// Predefined type ids of "logical" and "error"; predefined variable ids of
// "false", "true" and the error constants 0 to 8.
constexpr int c_ModelWalksLogicalType = 4;
constexpr int c_ModelWalksErrorType = 11;
constexpr int c_ModelWalksFalse = 9;
constexpr int c_ModelWalksTrue = 10;
constexpr int c_ModelWalksLastErrorConstant = 8;

void ModelWalksMarkUsed(XkNamedObject* object)
{
    if (object)
        object->SetFlag(c_ModelWalksUsedMark, true);
}

// The type of the value a variable holds: the second value reference when
// set, else the first; null without a value.
const XkType* ModelWalksHeldType(const XkNamedVariable& variable)
{
    const XkValue& second = variable.SecondValue();
    const XkValue& held = second.IsNull() ? variable.FirstValue() : second;
    return held.IsNull() ? nullptr : &held->Type();
}

} // namespace

bool ExecutionTimeLt(const XkNamedObject* const& a, const XkNamedObject* const& b)
{
    return a->ExecutionTime() < b->ExecutionTime();
}

void XkSymbolTable::ResetExecutionTimes()
{
    m_TotalExecutionTime = 0;
    for (XkNamedObject* child : m_Children.All())
        child->SetExecutionTime(0);
}

QVector<XkNamedObject*> XkSymbolTable::GetObjectsByExecutionTime(long long& total) const
{
    total = m_TotalExecutionTime;
    QVector<XkNamedObject*> objects;
    for (XkNamedObject* child : m_Children.All()) {
        if (child->ExecutionTime() > 0)
            objects.append(child);
    }
    std::sort(objects.begin(), objects.end(), ExecutionTimeLt);
    return objects;
}

void XkSymbolTable::OnRoleListReordered(const QVector<int>& oldIndexOf)
{
    for (XkNamedObject* object = FirstOfKind(XkNamedObject::VariableObject); object; object = object->NextOfKind()) {
        if (auto* variable = dynamic_cast<XkNamedVariable*>(object))
            variable->VariableDefinition().OnRoleListReordered(oldIndexOf);
    }
    for (XkNamedObject* object = FirstOfKind(XkNamedObject::DiagramObject); object; object = object->NextOfKind()) {
        if (auto* diagram = dynamic_cast<XkNamedDiagram*>(object))
            diagram->DiagramDefinition().OnRoleListReordered(oldIndexOf);
    }
}

void XkSymbolTable::ClearLibraryImportForAllObjects()
{
    for (int kind = 0; kind < XkNamedObject::c_KindCount; ++kind) {
        for (XkNamedObject* object = FirstOfKind(kind); object; object = object->NextOfKind())
            object->SetFlag(XkNamedObject::c_LibraryImport, false);
    }
}

XkNamedObject* XkSymbolTable::FirstArchivedVariablePtr() const
{
    for (XkNamedObject* object = FirstOfKind(XkNamedObject::VariableObject); object; object = object->NextOfKind()) {
        const auto* variable = dynamic_cast<const XkNamedVariable*>(object);
        if (variable && variable->ArchiveVariable())
            return object;
    }
    return nullptr;
}

void XkSymbolTable::GetObjectHistoryRanges(unsigned int& minCreated, unsigned int& maxCreated,
    unsigned int& minModified, unsigned int& maxModified, unsigned int& minReviewed, unsigned int& maxReviewed) const
{
    minCreated = minModified = minReviewed = std::numeric_limits<unsigned int>::max();
    maxCreated = maxModified = maxReviewed = 0;
    static constexpr int c_Kinds[]
        = { XkNamedObject::TypeObject, XkNamedObject::VariableObject, XkNamedObject::SubmodelObject,
              XkNamedObject::ComponentObject, XkNamedObject::ElementObject, XkNamedObject::UnitObject };
    for (int kind : c_Kinds) {
        for (const XkNamedObject* object = FirstOfKind(kind); object; object = object->NextOfKind()) {
            if (object->PredefinedId() < 0)
                object->GrowObjectHistoryRanges(
                    minCreated, maxCreated, minModified, maxModified, minReviewed, maxReviewed);
        }
    }
    // Script functions are the functions a user writes.
    constexpr int c_ScriptFunctionId = -2;
    for (const XkNamedObject* object = FirstOfKind(XkNamedObject::FunctionObject); object;
         object = object->NextOfKind()) {
        if (object->PredefinedId() == c_ScriptFunctionId)
            object->GrowObjectHistoryRanges(minCreated, maxCreated, minModified, maxModified, minReviewed, maxReviewed);
    }
}

void XkSymbolTable::ColorUsedPredefinedObjects() const
{
    // Shown somewhere: a table, chart or symbol visualises the object.
    for (const QVector<XkNamedObject*>* predefined : { &m_Units, &m_Variables }) {
        for (XkNamedObject* object : *predefined) {
            if (object && !object->TestFlag(c_ModelWalksUsedMark) && object->GetSinks().VisualizationCount() > 0)
                ModelWalksMarkUsed(object);
        }
    }

    // Scenario copies hold values whose elements name "true" and "false" or
    // the error constants without any definition naming them.
    const XkNamedObject* logical = PredefinedType(c_ModelWalksLogicalType);
    const XkNamedObject* error = PredefinedType(c_ModelWalksErrorType);
    const XkType* logicalType = logical ? logical->ListTypePtr() : nullptr;
    const XkType* errorType = error ? error->ListTypePtr() : nullptr;
    for (XkNamedObject* object = FirstOfKind(XkNamedObject::VariableObject); object; object = object->NextOfKind()) {
        if (!object->TestFlag(XkNamedObject::c_ScenarioObject))
            continue;
        const auto* variable = dynamic_cast<const XkNamedVariable*>(object);
        const XkType* held = variable ? ModelWalksHeldType(*variable) : nullptr;
        if (!held)
            continue;
        if (held == logicalType) {
            ModelWalksMarkUsed(PredefinedVariable(c_ModelWalksFalse));
            ModelWalksMarkUsed(PredefinedVariable(c_ModelWalksTrue));
        } else if (held == errorType) {
            for (int id = 0; id <= c_ModelWalksLastErrorConstant; ++id)
                ModelWalksMarkUsed(PredefinedVariable(id));
        }
    }

    // The base units are always accounted for; other units and the
    // predefined variables when a user's definition reaches them. The visit
    // marks stay until the caller resets the visit chain.
    for (XkNamedObject* object : m_Units) {
        const auto* unit = dynamic_cast<const XkNamedUnit*>(object);
        if (unit && unit->WelldefinedStructure() && unit->UnitId() < 0)
            ModelWalksMarkUsed(object);
        else if (object)
            object->ColorIfUserdefinitionSource();
    }
    for (XkNamedObject* object : m_Variables) {
        if (object)
            object->ColorIfUserdefinitionSource();
    }
}
