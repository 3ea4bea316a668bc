// XkNamedComponent: construction, announcement and the kind's words.
#include "kernel/model/XkComponent.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

XkNamedComponent::XkNamedComponent(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_pParent(parent)
    , m_Definition(*this)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedComponent::~XkNamedComponent()
{
    WhenDestroyed();
}

QString XkNamedComponent::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "component");
}

QString XkNamedComponent::EquationTypeName() const
{
    static const QString word = QStringLiteral("component");
    return word;
}
