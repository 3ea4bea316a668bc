// XkVariableCommands: the undoable edits of a variable's stored data.
#include "kernel/variables/XkVariableCommands.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTokensCommand.h"
#include "kernel/model/XkModel.h"
#include "kernel/values/XkValueElement.h"

#include <QDebug>
#include <algorithm>

namespace {

// Element equality where a null handle stands for an empty element.
bool VariableCommandsSame(const XkValueElement& a, const XkValueElement& b)
{
    const bool aEmpty = a.IsNull() || a->IsEmpty();
    const bool bEmpty = b.IsNull() || b->IsEmpty();
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    return *a == *b;
}

// The variable's value; a data edit of a variable without one is a fault
// of the caller.
XkValue::RValue& VariableCommandsValue(const XkNamedVariable& variable)
{
    XkValue::RValue* value = variable.FirstValue().Get();
    if (!value)
        throw XkSystemException(QStringLiteral("The variable has no value to edit."));
    return *value;
}

// The commands address the element definitions first: a variable without
// any fails here before anything changes.
void VariableCommandsCheckElements(XkNamedVariable& variable)
{
    variable.VariableDefinition().ElementPart().At(0);
}

// Positions outside the value are a caller's fault: refused before any
// element changes.
void VariableCommandsCheckPositions(const XkValue::RValue& value, const std::vector<unsigned int>& positions)
{
    const unsigned int count = unsigned(std::max(0, value.CompactElementCount()));
    for (unsigned int position : positions) {
        if (position >= count)
            throw XkSystemException(
                QStringLiteral("operator[]: subscript %1 outside [0, %2)").arg(position).arg(count));
    }
}

void VariableCommandsPut(XkValue::RValue& value, unsigned int index, const XkValueElement& element)
{
    if (element.IsNull())
        value.WipeElement(index);
    else
        value.AssignElement(index, element->DataPtr());
}

void VariableCommandsDataChanged(XkNamedVariable& variable)
{
    if (XkModel* model = variable.Model())
        model->SetChangeFlag(XkModel::RestartEvaluation);
}

bool VariableCommandsNormal(const XkUndoManager& manager)
{
    return manager.Mode() == XkUndoManager::Normal;
}

void VariableCommandsStamp(XkNamedVariable& variable, XkUndoManager& manager)
{
    variable.SetModificator(manager);
    variable.SetModificationTime(manager);
}

// The end of every data edit: the data changed; in normal editing the
// variable is stamped and the edit carried to its clones and instances.
void VariableCommandsFinishEdit(
    XkNamedVariable& variable, XkUndoManager& manager, const XkNamedObjectSink::NotifyDefinitionFun& carrier)
{
    VariableCommandsDataChanged(variable);
    if (VariableCommandsNormal(manager)) {
        VariableCommandsStamp(variable, manager);
        variable.SynchronizeInstanceDefinitions(carrier);
    }
}

void VariableCommandsExecute(XkNamedVariable& variable, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    XkUndoManager& manager = variable.Model()->UndoManager();
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

// The variable of a clone or instance that receives a data edit, or null
// when the edit is not carried to it.
XkNamedVariable* VariableCommandsReceiver(
    const XkNamedObjectSink::NotifyDefinitionFun& notify, XkDefinition& instanceDefinition)
{
    XkNamedObject& owner = instanceDefinition.Owner();
    if (owner.ObjectType() != XkNamedObject::VariableObject)
        return nullptr;
    XkNamedVariable& receiver = owner.CastToVariable();
    if (receiver.TestAndSetNotified())
        return nullptr;
    XkNamedObject& sender = notify.Changed().Owner();
    if (sender.TestFlag(XkNamedObject::c_Mutable) || sender.ComponentParType() == InputComponentParameter)
        return nullptr;
    if (!receiver.TestFlag(XkNamedObject::c_DataVariable) || receiver.FirstValue().IsNull())
        return nullptr;
    if (sender.ObjectType() != XkNamedObject::VariableObject)
        return nullptr;
    const XkValue& sent = sender.CastToVariable().FirstValue();
    if (sent.IsNull() || !sent->SameStructure(*receiver.FirstValue()))
        return nullptr;
    return &receiver;
}

// Tells the scenarios that the definition begins changing (when the command
// carries the notice and edits normally) and, when one of them asked for it,
// that it ended, as the command finishes.
class VariableCommandsNotice
{
public:
    VariableCommandsNotice(XkNamedVariable& variable, const XkUndoManager& manager, bool notices)
        : m_Variable(variable)
        , m_Began(notices && manager.Mode() == XkUndoManager::Normal && variable.FireOnBeginSetDefinition())
    { }
    ~VariableCommandsNotice()
    {
        if (!m_Began)
            return;
        try {
            m_Variable.FireOnEndSetDefinition(nullptr);
        } catch (const XkException& error) {
            qDebug("FireOnEndSetDefinition *** EXCEPTION *** %s", qUtf8Printable(error.Message()));
        }
    }
    VariableCommandsNotice(const VariableCommandsNotice&) = delete;
    VariableCommandsNotice& operator=(const VariableCommandsNotice&) = delete;

private:
    XkNamedVariable& m_Variable;
    bool m_Began;
};

// The reset state of elements: the type's default asked once per clear.
class VariableCommandsReset
{
public:
    explicit VariableCommandsReset(XkNamedVariable& variable)
    {
        const XkValue fallback = variable.VariableDefinition().TypePart().DefaultElementValue();
        if (fallback.IsNull() || fallback->CompactElementCount() <= 0)
            return;
        m_Default = fallback;
        m_Scalar = fallback->DimensionCount() == 0;
        if (m_Scalar)
            m_Single = fallback->ValueElement(0u);
    }
    XkValueElement Element(unsigned int index) const
    {
        if (m_Default.IsNull())
            return XkValueElement();
        if (m_Scalar)
            return m_Single;
        if (int(index) >= m_Default->CompactElementCount())
            return XkValueElement();
        return m_Default->ValueElement(index);
    }
    bool IsReset(const XkValue::RValue& value, unsigned int index) const
    {
        const XkValueElement current = value.ValueElement(index);
        if (m_Default.IsNull())
            return current.IsNull() || current->IsEmpty();
        return VariableCommandsSame(current, Element(index));
    }

private:
    XkValue m_Default;
    bool m_Scalar = false;
    XkValueElement m_Single;
};

XkValueElements VariableCommandsRead(const XkValue::RValue& value, const XkIndexList& indices)
{
    XkValueElements elements(int(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        elements.Set(unsigned(i), value.ValueElement(indices[i]));
    return elements;
}

bool VariableCommandsSameList(const XkValue::RValue& value, const XkIndexList& indices, const XkValueElements& list)
{
    for (size_t i = 0; i < indices.size(); ++i) {
        const XkValueElement wanted = int(i) < list.Count() ? list.At(int(i)) : XkValueElement();
        if (!VariableCommandsSame(value.ValueElement(indices[i]), wanted))
            return false;
    }
    return true;
}

} // namespace

// ---- Data edits ------------------------------------------------------------------------

void XkNamedVariable::SetDataElementCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    VariableCommandsCheckPositions(value, { m_Index });
    const XkValueElement old = value.ValueElement(m_Index);
    if (VariableCommandsSame(old, m_Element))
        return;
    manager.Add(XkPtr<XkUndoUnit>(new SetDataElementCommand(m_Variable, m_Index, old, false)));
    const VariableCommandsNotice notice(m_Variable, manager, m_Notices);
    VariableCommandsPut(value, m_Index, m_Element);
    VariableCommandsDataChanged(m_Variable);
    if (VariableCommandsNormal(manager)) {
        VariableCommandsStamp(m_Variable, manager);
        ++c_CloneNotificationSeq;
        m_Variable.SynchronizeInstanceDefinitions(
            XkNotifySetDataElemementFun(m_Variable.Definition(), m_Index, m_Element));
    }
}

void XkNamedVariable::SetDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    VariableCommandsCheckPositions(value, m_Indices);
    if (VariableCommandsSameList(value, m_Indices, m_Elements))
        return;
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(
            new SetDataElementsCommand(m_Variable, m_Indices, VariableCommandsRead(value, m_Indices), false)));
    const VariableCommandsNotice notice(m_Variable, manager, m_Notices);
    for (size_t i = 0; i < m_Indices.size(); ++i)
        VariableCommandsPut(
            value, m_Indices[i], int(i) < m_Elements.Count() ? m_Elements.At(int(i)) : XkValueElement());
    VariableCommandsFinishEdit(
        m_Variable, manager, XkNotifySetDataElemementsFun(m_Variable.Definition(), m_Indices, m_Elements));
}

void XkNamedVariable::SetSuccessiveDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    XkIndexList indices(size_t(m_Elements.Count()));
    for (size_t j = 0; j < indices.size(); ++j)
        indices[j] = m_First + unsigned(j);
    VariableCommandsCheckPositions(value, indices);
    if (VariableCommandsSameList(value, indices, m_Elements))
        return;
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(
            new SetSuccessiveDataElementsCommand(m_Variable, m_First, VariableCommandsRead(value, indices), false)));
    const VariableCommandsNotice notice(m_Variable, manager, m_Notices);
    for (size_t j = 0; j < indices.size(); ++j)
        VariableCommandsPut(value, indices[j], m_Elements.At(int(j)));
    VariableCommandsFinishEdit(
        m_Variable, manager, XkNotifySetSuccessiveDataElemementsFun(m_Variable.Definition(), m_First, m_Elements));
}

void XkNamedVariable::SetSuccessiveDataValueElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    const XkValueElementVector current(m_Variable.FirstValue());
    if (current == m_Vector)
        return;
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new SetSuccessiveDataValueElementsCommand(m_Variable, m_First, current)));
    // Never past the value's own storage.
    const int count = std::min(int(m_Vector.Count()), value.CompactElementCount());
    if (count > 0)
        value.AssignElements(value.AddressCompact(), m_Vector->Data(), count);
    VariableCommandsFinishEdit(
        m_Variable, manager, XkNotifySetSuccessiveDataValueElemementsFun(m_Variable.Definition(), m_First, m_Vector));
}

void XkNamedVariable::ClearDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    VariableCommandsCheckPositions(value, m_Indices);
    const VariableCommandsReset reset(m_Variable);
    XkIndexList differing;
    for (unsigned int index : m_Indices) {
        if (!reset.IsReset(value, index))
            differing.push_back(index);
    }
    if (differing.empty())
        return;
    const VariableCommandsNotice notice(m_Variable, manager, m_Notices);
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(
            new UnclearDataElementsCommand(m_Variable, differing, VariableCommandsRead(value, differing))));
    for (unsigned int index : differing)
        VariableCommandsPut(value, index, reset.Element(index));
    VariableCommandsFinishEdit(m_Variable, manager, XkNotifyClearDataElemementsFun(m_Variable.Definition(), differing));
}

void XkNamedVariable::UnclearDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    VariableCommandsCheckPositions(value, m_Indices);
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(new ClearDataElementsCommand(m_Variable, m_Indices, false)));
    for (size_t i = 0; i < m_Indices.size(); ++i)
        VariableCommandsPut(value, m_Indices[i], int(i) < m_Old.Count() ? m_Old.At(int(i)) : XkValueElement());
    VariableCommandsDataChanged(m_Variable);
}

void XkNamedVariable::ClearSuccessiveDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    XkIndexList run(m_Count);
    for (unsigned int i = 0; i < m_Count; ++i)
        run[i] = m_First + i;
    VariableCommandsCheckPositions(value, run);
    const VariableCommandsReset reset(m_Variable);
    bool anyDiffers = false;
    for (unsigned int i = 0; i < m_Count && !anyDiffers; ++i)
        anyDiffers = !reset.IsReset(value, m_First + i);
    if (!anyDiffers)
        return;
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(
            new UnclearSuccessiveDataElementsCommand(m_Variable, m_First, VariableCommandsRead(value, run))));
    const VariableCommandsNotice notice(m_Variable, manager, m_Notices);
    for (unsigned int index : run)
        VariableCommandsPut(value, index, reset.Element(index));
    VariableCommandsFinishEdit(
        m_Variable, manager, XkNotifyClearSuccessiveDataElemementsFun(m_Variable.Definition(), m_First, m_Count));
}

void XkNamedVariable::UnclearSuccessiveDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    XkIndexList run;
    for (int i = 0; i < m_Old.Count(); ++i)
        run.push_back(m_First + unsigned(i));
    VariableCommandsCheckPositions(value, run);
    if (manager.Enabled())
        manager.Add(XkPtr<XkUndoUnit>(
            new ClearSuccessiveDataElementsCommand(m_Variable, m_First, unsigned(m_Old.Count()), false)));
    for (int i = 0; i < m_Old.Count(); ++i)
        VariableCommandsPut(value, m_First + unsigned(i), m_Old.At(i));
    VariableCommandsDataChanged(m_Variable);
}

void XkNamedVariable::FillDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    VariableCommandsCheckPositions(value, m_Indices);
    XkIndexList differing;
    for (unsigned int index : m_Indices) {
        if (!VariableCommandsSame(value.ValueElement(index), m_Element))
            differing.push_back(index);
    }
    if (differing.empty())
        return;
    manager.Add(XkPtr<XkUndoUnit>(
        new UnfillDataElementsCommand(m_Variable, differing, VariableCommandsRead(value, differing))));
    const VariableCommandsNotice notice(m_Variable, manager, m_Notices);
    for (unsigned int index : differing)
        VariableCommandsPut(value, index, m_Element);
    VariableCommandsFinishEdit(
        m_Variable, manager, XkNotifyFillDataElemementsFun(m_Variable.Definition(), differing, m_Element));
}

void XkNamedVariable::UnfillDataElementsCommand::Do(XkUndoManager& manager)
{
    VariableCommandsCheckElements(m_Variable);
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    VariableCommandsCheckPositions(value, m_Indices);
    // Redo fills again with what the first index holds now, before the old
    // elements come back.
    const XkValueElement fill = m_Indices.empty() ? XkValueElement() : value.ValueElement(m_Indices.front());
    manager.Add(XkPtr<XkUndoUnit>(new FillDataElementsCommand(m_Variable, m_Indices, fill, false)));
    for (size_t i = 0; i < m_Indices.size(); ++i)
        VariableCommandsPut(value, m_Indices[i], int(i) < m_Old.Count() ? m_Old.At(int(i)) : XkValueElement());
    VariableCommandsDataChanged(m_Variable);
}

// ---- Carrying data edits to clones and instances ----------------------------------------

void XkNotifyDataEditFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    if (XkNamedVariable* receiver = VariableCommandsReceiver(*this, instanceDefinition))
        VariableCommandsExecute(*receiver, m_Make(*receiver));
}

// ---- Block commands ------------------------------------------------------------------

std::vector<unsigned int> XkVariableBlock::Positions() const
{
    std::vector<unsigned int> positions;
    const unsigned int steps = unsigned(count >= 0 ? count : -qint64(count));
    positions.reserve(size_t(outerCount) * steps * innerCount);
    for (unsigned int k = 0; k < outerCount; ++k) {
        for (unsigned int i = 0; i < steps; ++i) {
            const unsigned int e = count >= 0 ? first + i : first - 1 - i;
            for (unsigned int j = 0; j < innerCount; ++j)
                positions.push_back(innerCount * (e + extent * k) + j);
        }
    }
    return positions;
}

bool XkVariableBlock::HasNeighbour() const
{
    return count >= 0 ? first > 0 : first < extent;
}

namespace {

void VariableCommandsElementsChanged(XkNamedVariable& variable)
{
    XkVariableDefinition& definition = variable.VariableDefinition();
    definition.ElementPart().SetFlag(XkVariableDefinition::c_ValidateElements, true);
    definition.SetInstructionChange();
}

QString VariableCommandsSerialized(const XkDefinition& part)
{
    return XkSetTokensCommand::SerializedDefinition(part);
}

void VariableCommandsRestore(XkNamedVariable& variable, XkDefinition& part, const QString& text)
{
    if (XkModel* model = variable.Model())
        XkSerializedText::Deserialize(part, text, model->LoadContext());
    part.SetFlag(XkDefinition::TokensChanged, true);
}

XkValueElements VariableCommandsSnapshot(const XkValue& value, const std::vector<unsigned int>& positions)
{
    XkValueElements old(int(positions.size()));
    if (value.IsNull())
        return old;
    for (size_t i = 0; i < positions.size(); ++i)
        old.Set(unsigned(i), value->ValueElement(positions[i]));
    return old;
}

std::vector<unsigned int> VariableCommandsStrided(int index, int count, int offset, int stride)
{
    std::vector<unsigned int> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(unsigned(offset + stride * (index + i)));
    return positions;
}

} // namespace

void XkNamedVariable::ClearElementsCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new UnclearElementsCommand(m_Variable, m_Block)));
    XkVariableDefinition::ElementDefinitions& elements = m_Variable.VariableDefinition().ElementPart();
    const std::vector<unsigned int> positions = m_Block.Positions();
    if (m_Block.copyNeighbour && m_Block.HasNeighbour()) {
        for (unsigned int position : positions) {
            const QString text = VariableCommandsSerialized(elements.At(int(m_Block.Neighbour(position))));
            VariableCommandsRestore(m_Variable, elements.At(int(position)), text);
        }
    } else {
        for (unsigned int position : positions)
            elements.At(int(position)).SetPlaceholder();
    }
    VariableCommandsElementsChanged(m_Variable);
}

XkNamedVariable::UnclearElementsCommand::UnclearElementsCommand(XkNamedVariable& variable, const XkVariableBlock& block)
    : m_Variable(variable)
    , m_Block(block)
{
    const XkVariableDefinition::ElementDefinitions& elements = variable.VariableDefinition().ElementPart();
    for (unsigned int position : block.Positions())
        m_Texts.append(VariableCommandsSerialized(elements.At(int(position))));
}

void XkNamedVariable::UnclearElementsCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new ClearElementsCommand(m_Variable, m_Block)));
    XkVariableDefinition::ElementDefinitions& elements = m_Variable.VariableDefinition().ElementPart();
    const std::vector<unsigned int> positions = m_Block.Positions();
    for (size_t i = 0; i < positions.size() && int(i) < m_Texts.size(); ++i)
        VariableCommandsRestore(m_Variable, elements.At(int(positions[i])), m_Texts.at(int(i)));
    VariableCommandsElementsChanged(m_Variable);
}

void XkClearValuesCommandBase::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(CreateInverse()));
    const XkValue target = Target();
    if (target.IsNull())
        return;
    const std::vector<unsigned int> positions = m_Block.Positions();
    VariableCommandsCheckPositions(*target, positions);
    if (m_Block.copyNeighbour && m_Block.HasNeighbour()) {
        std::vector<unsigned int> neighbours;
        for (unsigned int position : positions)
            neighbours.push_back(m_Block.Neighbour(position));
        VariableCommandsCheckPositions(*target, neighbours);
        for (unsigned int position : positions)
            target->AssignElement(position, target->AddressCompact(m_Block.Neighbour(position)));
    } else {
        for (unsigned int position : positions)
            target->WipeElement(position);
    }
    VariableCommandsDataChanged(m_Variable);
}

XkUnclearValuesCommandBase::XkUnclearValuesCommandBase(
    XkNamedVariable& variable, const XkVariableBlock& block, const XkValue& snapshotOf)
    : m_Variable(variable)
    , m_Block(block)
    , m_Old(VariableCommandsSnapshot(snapshotOf, block.Positions()))
{ }

void XkUnclearValuesCommandBase::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(CreateInverse()));
    const XkValue target = Target();
    if (target.IsNull())
        return;
    const std::vector<unsigned int> positions = m_Block.Positions();
    VariableCommandsCheckPositions(*target, positions);
    for (size_t i = 0; i < positions.size() && int(i) < m_Old.Count(); ++i)
        VariableCommandsPut(*target, positions[i], m_Old.At(int(i)));
    VariableCommandsDataChanged(m_Variable);
}

XkUndoUnit* XkNamedVariable::ClearValuesCommand::CreateInverse() const
{
    return new UnclearValuesCommand(m_Variable, m_Block);
}

XkUndoUnit* XkNamedVariable::UnclearValuesCommand::CreateInverse() const
{
    return new ClearValuesCommand(m_Variable, m_Block);
}

XkUndoUnit* XkArchiveVariable::ClearValuesCommand::CreateInverse() const
{
    return new UnclearValuesCommand(m_Variable, m_Block);
}

XkValue XkArchiveVariable::ClearValuesCommand::Target() const
{
    return m_Variable.AcquireArchiveVariable().StoredValue();
}

XkArchiveVariable::UnclearValuesCommand::UnclearValuesCommand(XkNamedVariable& variable, const XkVariableBlock& block)
    : XkUnclearValuesCommandBase(variable, block, variable.AcquireArchiveVariable().StoredValue())
{ }

XkUndoUnit* XkArchiveVariable::UnclearValuesCommand::CreateInverse() const
{
    return new ClearValuesCommand(m_Variable, m_Block);
}

XkValue XkArchiveVariable::UnclearValuesCommand::Target() const
{
    return m_Variable.AcquireArchiveVariable().StoredValue();
}

void XkArchiveVariable::ClearValueCommand::Do(XkUndoManager& manager)
{
    const XkValue value = m_Variable.AcquireArchiveVariable().StoredValue();
    manager.Add(XkPtr<XkUndoUnit>(new UnclearValueCommand(m_Variable, value)));
    if (!value.IsNull())
        value->WipeGently();
    VariableCommandsDataChanged(m_Variable);
}

XkArchiveVariable::UnclearValueCommand::UnclearValueCommand(XkNamedVariable& variable, const XkValue& value)
    : m_Variable(variable)
    , m_Element(value.IsNull() || value->CompactElementCount() <= 0 ? XkValueElement() : value->ValueElement(0u))
{ }

void XkArchiveVariable::UnclearValueCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new ClearValueCommand(m_Variable)));
    const XkValue value = m_Variable.AcquireArchiveVariable().StoredValue();
    if (value.IsNull() || value->CompactElementCount() <= 0)
        return;
    VariableCommandsPut(*value, 0, m_Element);
    VariableCommandsDataChanged(m_Variable);
}

void XkClearCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new XkUnclearCommand(m_Variable, m_Index, m_Count, m_Offset, m_Stride)));
    XkVariableDefinition::ElementDefinitions& elements = m_Variable.VariableDefinition().ElementPart();
    for (unsigned int position : VariableCommandsStrided(m_Index, m_Count, m_Offset, m_Stride))
        elements.At(int(position)).SetPlaceholder();
    VariableCommandsElementsChanged(m_Variable);
}

XkUnclearCommand::XkUnclearCommand(XkNamedVariable& variable, int index, int count, int offset, int stride)
    : XkStridedCommand(variable, index, count, offset, stride)
{
    const XkVariableDefinition::ElementDefinitions& elements = variable.VariableDefinition().ElementPart();
    for (unsigned int position : VariableCommandsStrided(index, count, offset, stride))
        m_Texts.append(VariableCommandsSerialized(elements.At(int(position))));
}

void XkUnclearCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new XkClearCommand(m_Variable, m_Index, m_Count, m_Offset, m_Stride)));
    XkVariableDefinition::ElementDefinitions& elements = m_Variable.VariableDefinition().ElementPart();
    const std::vector<unsigned int> positions = VariableCommandsStrided(m_Index, m_Count, m_Offset, m_Stride);
    for (size_t i = 0; i < positions.size() && int(i) < m_Texts.size(); ++i)
        VariableCommandsRestore(m_Variable, elements.At(int(positions[i])), m_Texts.at(int(i)));
    VariableCommandsElementsChanged(m_Variable);
}

void XkClearValuesCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new XkUnclearValuesCommand(m_Variable, m_Index, m_Count, m_Offset, m_Stride)));
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    const std::vector<unsigned int> positions = VariableCommandsStrided(m_Index, m_Count, m_Offset, m_Stride);
    VariableCommandsCheckPositions(value, positions);
    for (unsigned int position : positions)
        value.WipeElement(position);
    VariableCommandsDataChanged(m_Variable);
}

XkUnclearValuesCommand::XkUnclearValuesCommand(XkNamedVariable& variable, int index, int count, int offset, int stride)
    : XkStridedCommand(variable, index, count, offset, stride)
    , m_Old(VariableCommandsSnapshot(variable.FirstValue(), VariableCommandsStrided(index, count, offset, stride)))
{ }

void XkUnclearValuesCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new XkClearValuesCommand(m_Variable, m_Index, m_Count, m_Offset, m_Stride)));
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    const std::vector<unsigned int> positions = VariableCommandsStrided(m_Index, m_Count, m_Offset, m_Stride);
    VariableCommandsCheckPositions(value, positions);
    for (size_t i = 0; i < positions.size() && int(i) < m_Old.Count(); ++i)
        VariableCommandsPut(value, positions[i], m_Old.At(int(i)));
    VariableCommandsDataChanged(m_Variable);
}

void XkSwapValuesCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(
        new XkSwapValuesCommand(m_Variable, m_First, m_First + m_Last - m_Middle, m_Last, m_Offset, m_Stride)));
    XkValue::RValue& value = VariableCommandsValue(m_Variable);
    if (m_First >= m_Middle || m_Middle >= m_Last)
        return;
    // Read the sequence, then write it back rotated.
    const std::vector<unsigned int> positions = VariableCommandsStrided(m_First, m_Last - m_First, m_Offset, m_Stride);
    VariableCommandsCheckPositions(value, positions);
    std::vector<XkValueElement> elements;
    elements.reserve(positions.size());
    for (unsigned int position : positions)
        elements.push_back(value.ValueElement(position));
    std::rotate(elements.begin(), elements.begin() + (m_Middle - m_First), elements.end());
    for (size_t n = 0; n < positions.size(); ++n)
        VariableCommandsPut(value, positions[n], elements[n]);
    VariableCommandsDataChanged(m_Variable);
}

void XkSwapCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(
        new XkSwapCommand(m_Variable, m_First, m_First + m_Last - m_Middle, m_Last, m_Offset, m_Stride)));
    if (m_First >= m_Middle || m_Middle >= m_Last)
        return;
    XkVariableDefinition& definition = m_Variable.VariableDefinition();
    XkVariableDefinition::ElementDefinitions& elements = definition.ElementPart();
    elements.Swap(m_First, m_Middle, m_Last, m_Offset, m_Stride);
    // The moved definitions take their new places and compile again.
    for (unsigned int position : VariableCommandsStrided(m_First, m_Last - m_First, m_Offset, m_Stride)) {
        XkVariableDefinition::ElementDefinition& element = elements.At(int(position));
        element.SetIndex(int(position));
        element.SetValueType(XkConstPtr<XkType>());
        element.SetCompiledType(XkConstPtr<XkType>());
    }
    definition.SetFlag(0x100, true);
    VariableCommandsElementsChanged(m_Variable);
    if (XkModel* model = m_Variable.Model())
        model->RegisterForCompilation(m_Variable);
}
