// XkScriptFun: construction, announcement, the kind's words and the script
// kept whole.
#include "kernel/scripting/XkScriptFun.h"

#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

void XkScriptFun::ScriptDefinition::DerivedParse(XkParser& parser, XkTokens& tokens)
{
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), parser.Text(), XkToken::TextToken));
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
}

XkScriptFun::XkScriptFun(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_pParent(parent)
    , m_Definition(*this)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkScriptFun::~XkScriptFun()
{
    WhenDestroyed();
}

QString XkScriptFun::Script() const
{
    const XkTokens& tokens = m_Definition.GetTokens();
    return !tokens.IsEmpty() && tokens.At(0).Type() == XkToken::TextToken ? tokens.At(0).TokenText() : QString();
}

QString XkScriptFun::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "script function");
}

QString XkScriptFun::EquationTypeName() const
{
    static const QString word = QStringLiteral("script");
    return word;
}
