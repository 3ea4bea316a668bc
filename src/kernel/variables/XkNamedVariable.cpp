// A variable of the model: its value objects and what reads of it depend on.
#include "kernel/variables/XkNamedVariable.h"

#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

XkNamedVariable::XkNamedVariable(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags | c_ValueObject, predefinedId, 0)
    , m_Parent(parent)
    , m_Definition(*this)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedVariable::~XkNamedVariable()
{
    // Compiled code may keep the record alive: it must not reach back.
    if (m_ArchiveVariable)
        m_ArchiveVariable->ForgetVariable();
    WhenDestroyed();
}

QString XkNamedVariable::Tag() const
{
    return QStringLiteral("variable");
}

XkDimensions XkNamedVariable::Dimensions() const
{
    const XkValue& value = CurrentValue();
    return value.IsNull() ? XkDimensions() : value->Dimensions();
}

void XkNamedVariable::SetFlows(bool hasFlows, bool continuous)
{
    m_HasFlows = hasFlows;
    m_HasContinuousFlow = hasFlows && continuous;
}

XkArchiveVariable& XkNamedVariable::AcquireArchiveVariable()
{
    if (!m_ArchiveVariable)
        m_ArchiveVariable = new XkArchiveVariable(*this);
    return *m_ArchiveVariable;
}
