// The compile of the obsolete distribution names: always a compile error
// naming the replacements.
#include "kernel/functions/registry/XkObsoleteFunctions.h"

#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"

int XkModFun::ObsoleteFunBase::Instead(unsigned) const
{
    return -1;
}

QString XkModFun::ObsoleteFunBase::IdToName(int id, const XkDefinition& definition) const
{
    const XkNamedObject* function = id >= 0 ? Model()->SymbolTable().PredefinedFunction(id) : nullptr;
    return function ? DefinitionName(*function, definition) : QString();
}

XkFunction::Parameter XkModFun::ObsoleteFunBase::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters&, unsigned) const
{
    m_pLastCompiledFunction = this;
    // A replacement the model lacks is not named: the message without one.
    QStringList names;
    for (unsigned i = 0; i < InsteadCount() && i < 2; ++i) {
        const QString name = IdToName(Instead(i), definition);
        if (name.isEmpty()) {
            names.clear();
            break;
        }
        names.append(name);
    }
    QString message;
    if (names.size() == 1)
        message = XkCompilerTr("Obsolete function. Use %1 instead.").arg(names[0]);
    else if (names.size() == 2)
        message = XkCompilerTr("Obsolete function. Use %1 or %2 instead.").arg(names[0], names[1]);
    else
        message = XkCompilerTr("Obsolete function.");
    throw XkCompilerException(message, location);
}
