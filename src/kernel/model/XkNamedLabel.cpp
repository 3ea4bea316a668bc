// XkNamedLabel: construction, announcement and the kind's words.
#include "kernel/model/XkNamedLabel.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

XkNamedLabel::XkNamedLabel(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_pParent(parent)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedLabel::~XkNamedLabel()
{
    WhenDestroyed();
}

QString XkNamedLabel::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "label");
}

QString XkNamedLabel::EquationTypeName() const
{
    static const QString word = QStringLiteral("label");
    return word;
}
