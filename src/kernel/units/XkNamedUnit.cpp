// XkNamedUnit: construction, announcement and the kind's words.
#include "kernel/units/XkNamedUnit.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

XkNamedUnit::XkNamedUnit(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags | c_ValueObject, predefinedId, 0)
    , m_pParent(parent)
    , m_Definition(*this)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedUnit::~XkNamedUnit()
{
    WhenDestroyed();
}

QString XkNamedUnit::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "unit");
}

QString XkNamedUnit::EquationTypeName() const
{
    static const QString word = QStringLiteral("unit");
    return word;
}
