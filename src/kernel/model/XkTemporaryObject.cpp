// XkTemporaryObject: construction outside the name index, the kind's words
// and its definition's parser hint.
#include "kernel/model/XkTemporaryObject.h"

#include "foundation/XkException.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

XkParserHints XkTemporaryObject::TemporaryDefinition::ParserHint() const
{
    return SignIsOperator;
}

XkTemporaryObject::XkTemporaryObject(XkNamedObject& parent)
    : XkNamedObject(*parent.Model(), 0, -1, 0)
    , m_Definition(*this)
    , m_pParent(&parent)
{
    // Listed by kind so that whole-model walks see it, but never announced:
    // no names, no child index entry, nobody told.
    Model()->SymbolTable().ObjectListInsert(*this);
}

XkTemporaryObject::~XkTemporaryObject()
{
    // The listeners go before the definition and the named-object part.
    GetSinks().FireOnSourceDestroyed();
}

QString XkTemporaryObject::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "temporary");
}

QString XkTemporaryObject::EquationTypeName() const
{
    static const QString word = QStringLiteral("temporary");
    return word;
}

QString XkTemporaryObject::NameTemplate() const
{
    return QCoreApplication::translate("XkNamedObject", "temporary %1");
}

QString XkTemporaryObject::Text(const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, bool) const
{
    XK_INVALID_CALL(QStringLiteral("Text"));
}
