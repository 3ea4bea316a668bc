// XkPluginFun: loading a plug-in library from the user's plug-in folder, the
// compile of a call through the plug-in and PluginOp.
#include "kernel/scripting/XkPluginFun.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/scripting/XkPluginObjects.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <mutex>

using RParameter = XkFunction::Parameter::RParameter;

namespace {

// PluginOp and its owned object.
constexpr int32_t c_PluginOpEntrySize = 8 + XkFunction::OpCodes::c_OwnedEntrySize;

QString PluginFunTr(const char* text)
{
    return QCoreApplication::translate("XkPluginFun", text);
}

// Whether the file's canonical path lies inside the folder's.
bool PluginFunInside(const QString& file, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalFile.isEmpty())
        return false;
    return canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

XkPluginFun::XkPluginFun(XkModel& model, Xkx::AFunction& function)
    : XkNamedObject(model, 0, -1, 0)
    , m_Function(function)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkPluginFun::~XkPluginFun()
{
    WhenDestroyed();
}

QString XkPluginFun::PluginFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/plugins");
}

void XkPluginFun::InstallRegistration()
{
    static std::once_flag registered;
    std::call_once(registered, [] { OpCodes::RegisterEntrySize(PluginOp, c_PluginOpEntrySize); });
}

void XkPluginFun::Register(XkModel& model, const QString& path)
{
    // A library runs with the program's rights: only the user's own folder
    // may provide one, never a path that a document names.
    if (!PluginFunInside(path, PluginFolder())) {
        throw XkUserException(
            PluginFunTr("The plugin %1 does not lie in the plugin folder %2").arg(path, PluginFolder()));
    }
    QLibrary library(QFileInfo(path).canonicalFilePath());
    if (!library.load())
        throw XkUserException(PluginFunTr("Unable to load function plugin %1: %2").arg(path, library.errorString()));
    const auto count = reinterpret_cast<XkxGetFunctionCount>(library.resolve("GetFunctionCount"));
    const auto get = reinterpret_cast<XkxGetFunction>(library.resolve("GetFunction"));
    if (!count || !get)
        throw XkUserException(PluginFunTr("Unable to load function plugin %1").arg(path));
    const int32_t functions = count();
    const XkSymbolTable::LocaleCollection& languages = model.SymbolTable().Locales();
    for (int32_t position = 0; position < functions; ++position) {
        Xkx::AFunction* function = get(position);
        if (!function)
            throw XkUserException(PluginFunTr("Unable to load function %1 from plugin %2").arg(position).arg(path));
        auto* object = new XkPluginFun(model, *function);
        if (const XkLocaleInfo* english = languages.English())
            object->SetName(*english);
        if (const XkLocaleInfo* neutral = languages.Neutral())
            object->SetName(*neutral);
    }
    // The library stays loaded for the life of the process: the function
    // objects and the ops of compiled code live in it.
}

QString XkPluginFun::Name(const XkLocaleInfo& language) const
{
    const XkLocaleId& id = language.Locale().Id();
    return XkiString(m_Function.Name(XkiText(id.Language()), XkiText(id.Country())));
}

void XkPluginFun::SetName(const XkLocaleInfo& language)
{
    const QString name = Name(language);
    if (!name.isEmpty())
        XkNamedObject::SetName(language, name);
}

XkFunction::Parameter XkPluginFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    Parameter result(location);
    RParameter& node = *result;
    node.Kind = RParameter::KindValue;
    XkiCompilerContext context(definition, location, parameters);
    XkiArguments arguments(parameters);
    const XkConstPtr<Xkx::AArgument> resultArgument(new XkiArgument(XkPtr<RParameter>(result.Get())));
    XkConstPtr<Xkx::AOpCode> op;
    try {
        op = m_Function.Compile(context, arguments, const_cast<Xkx::AArgument&>(*resultArgument));
    } catch (const XkCompilerException&) {
        throw;
    } catch (const XkUserException& error) {
        throw XkCompilerException(error.Message(), location);
    }
    // The plug-in's Compile returned a counted pointer holding the one
    // reference its producer added; op now owns it.
    OpCodes& code = node.Code();
    for (const Parameter& argument : std::as_const(parameters)) {
        if (argument->Kind == RParameter::KindEmpty)
            continue;
        node.PropertyBits |= argument->PropertyBits;
        node.SourceChunks.unite(argument->SourceChunks);
        code += argument->Code();
    }
    const bool varies = (node.PropertyBits & RParameter::c_NonConstantBits) != 0 || node.Kind != RParameter::KindValue
        || (!node.ConstValue.IsNull() && node.ConstValue->DimensionCount() > 0);
    if (!varies)
        return Parameter(location, node.ConstValue);
    // A call that is not folded must run: without an op it is refused here,
    // never called empty at run time.
    if (!op)
        throw XkCompilerException(PluginFunTr("The plugin function returned no operation for this call"), location);
    code += PluginOp;
    code += new XkiOwnedPluginOp(op.Get());
    return result;
}

int32_t PluginOp(XkFunction::RuntimeContext& context)
{
    auto* owned = dynamic_cast<XkiOwnedPluginOp*>(context.Operand<XkFunction::OpCodes::OwnedObject*>(8));
    if (!owned)
        XK_INVALID_CASE(QStringLiteral("PluginOp"));
    XkiEvaluatorContext evaluator(context);
    owned->Op().Evaluate(evaluator);
    return c_PluginOpEntrySize;
}
