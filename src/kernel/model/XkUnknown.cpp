// XkUnknownObject: construction, self-deletion and the fixed answers.
#include "kernel/model/XkUnknown.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

void XkUnknownObject::UnknownDefinition::OnSinkRemoved()
{
    if (Sinks().isEmpty())
        Owner().DeleteLater();
}

void XkUnknownObject::UnknownDefinition::Refresh()
{
    SetMark(c_StructureChanged, true);
}

XkUnknownObject::XkUnknownObject(XkModel& model)
    : XkNamedObject(model, 0, -1, 0)
    , m_Definition(*this)
{
    SetElementId(model.GetElementId(*this));
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkUnknownObject::~XkUnknownObject()
{
    WhenDestroyed();
    m_Definition.WhenDestroyed();
}

QString XkUnknownObject::TypeNameUnknown()
{
    return QCoreApplication::translate("XkUnknownObject", "unknown", "XkUnknownObject::TypeNameUnknown");
}

QString XkUnknownObject::Tag() const
{
    return c_Tag;
}

XkNamedObject* XkUnknownObject::Parent() const
{
    XkModel* model = Model();
    return model ? model->SymbolTable().ModelSubmodel() : nullptr;
}

QString XkUnknownObject::NameTemplate() const
{
    return QCoreApplication::translate("XkUnknownObject", "name %1", "XkUnknownObject name template");
}

QString XkUnknownObject::Text(const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, bool) const
{
    return {};
}

bool XkUnknownObject::DerivedCanSetParent(QString& reason) const
{
    reason = QStringLiteral("?");
    return false;
}
