// Save-version checks: the words and functions older store versions know.
#include "kernel/model/XkSaveVersion.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>

namespace {

QString SaveVersionTr(const char* text)
{
    return QCoreApplication::translate("XkModel", text);
}

// The predefined type "role list" and the reserved word "object list".
constexpr int c_SaveVersionRoleListType = 12;

// The name as the input definition format writes it in the model's
// current language.
QString SaveVersionName(const XkNamedObject& object)
{
    const XkModel* model = object.Model();
    if (!model)
        return object.Name();
    const XkSymbolTable& table = model->SymbolTable();
    return table.Name(object, *table.Locales().Current(), XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
}

const XkNamedObject* SaveVersionNamedObject(const XkToken& token)
{
    // Tokens of writing lists carry no object to check.
    return token.Type() == XkToken::NameToken && !token.Rep()->HasFlag(XkToken::RToken::c_Written) ? token.ObjectPtr()
                                                                                                   : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The versions of words and functions

unsigned XkSaveVersion::FirstVersionOfKeyword(int keywordId)
{
    if (keywordId >= XkKeyword::TildeSlash && keywordId <= XkKeyword::GreaterBar)
        return 42;
    if (keywordId == XkKeyword::Default)
        return 68;
    if (keywordId == XkKeyword::ObjectList)
        return 57;
    return 0;
}

unsigned XkSaveVersion::FirstVersionOfFunction(int functionId)
{
    struct Range
    {
        int first;
        int last;
        unsigned version;
    };
    static constexpr Range c_Ranges[] = {
        { 391, 391, 52 }, // best mix
        { 392, 395, 53 }, // trend and slope dynamic, linear and exponential forecast
        { 396, 400, 57 }, // toplevel, level, mixed value, vector, cell
        { 365, 365, 59 }, // evaluate
        { 401, 405, 59 }, // predecessor, successor, span, object id, sort
        { 406, 406, 62 }, // array
        { 407, 408, 63 }, // minimum and maximum treating empty as zero
        { 409, 409, 64 }, // select era
        { 410, 414, 65 }, // the inverse searches, is null
        { 415, 415, 66 }, // volatile
        { 417, 417, 71 }, // reference
        { 418, 418, 78 }, // value
        { 419, 420, 99 }, // supervisors, matrix inverse svd
    };
    for (const Range& range : c_Ranges) {
        if (functionId >= range.first && functionId <= range.last)
            return range.version;
    }
    return 0;
}

unsigned XkSaveVersion::FirstVersionOfLongCall(int functionId)
{
    // "name" and the text function take a fifth parameter from then on.
    return functionId == 362 || functionId == 363 ? 94 : 0;
}

// ---------------------------------------------------------------------------
// Tokens

bool UsingLegalTokens(const XkTokens& tokens, unsigned version, QString& reason)
{
    if (tokens.IsEmpty())
        return true;
    const QList<XkToken>& list = tokens.List();
    const XkToken* const first = list.constData();
    const auto refuse = [&](const XkNamedObject& word, bool longCall) {
        const XkDefinition* definition = tokens->Definition();
        const QString owner = definition ? SaveVersionName(definition->Owner()) : QString();
        reason = (longCall ? SaveVersionTr("Cannot save %1 because file format does not support %2 function with "
                                           "more than four parameters.")
                           : SaveVersionTr("Cannot save %1 because file format does not support %2."))
                     .arg(owner, SaveVersionName(word));
        return false;
    };
    for (qsizetype index = 0; index < list.size(); ++index) {
        const XkToken& token = list[index];
        if (token.Type() == XkToken::EndToken)
            return true;
        const XkNamedObject* object = SaveVersionNamedObject(token);
        if (!object)
            continue;
        const int id = object->PredefinedId();
        switch (object->ObjectType()) {
        case XkNamedObject::ReservedWordObject:
            if (version < XkSaveVersion::FirstVersionOfKeyword(id))
                return refuse(*object, false);
            break;
        case XkNamedObject::FunctionObject: {
            if (version < XkSaveVersion::FirstVersionOfFunction(id))
                return refuse(*object, false);
            if (version < XkSaveVersion::FirstVersionOfLongCall(id)) {
                // The call's parameters are still checked one by one: the
                // walk goes on with the token after the function.
                const XkToken* cursor = first + index + 1;
                QVector<int> positions;
                tokens->GetParameters(first, cursor, positions);
                if (positions.size() - 1 >= 5)
                    return refuse(*object, true);
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The model

bool XkModel::CanSaveTo(unsigned version, QString& reason) const
{
    if (version == XkSaveVersion::c_CurrentVersion || version == Owner().FileVersion())
        return true;
    if (version <= XkSaveVersion::c_LastObsoleteVersion) {
        reason = SaveVersionTr("Cannot save to obsolete version");
        return false;
    }
    if (version <= XkSaveVersion::c_LastEquationsTextVersion && !Owner().AllowEquationsSave(reason, true))
        return false;

    const XkSymbolTable& table = SymbolTable();
    for (const XkNamedObject* type = table.FirstOfKind(XkNamedObject::TypeObject); type; type = type->NextOfKind()) {
        const XkDefinition* definition = type->DefinitionPtr();
        if (definition && !UsingLegalTokens(definition->GetTokens(), version, reason))
            return false;
    }
    for (const XkNamedObject* object = table.FirstOfKind(XkNamedObject::VariableObject); object;
         object = object->NextOfKind()) {
        const auto* variable = dynamic_cast<const XkNamedVariable*>(object);
        if (!variable)
            continue;
        const XkVariableDefinition& definition = variable->VariableDefinition();
        if (!UsingLegalTokens(definition.GetTokens(), version, reason))
            return false;
        const auto& elements = definition.ElementPart().Definitions();
        for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
            if (!UsingLegalTokens((*element)->GetTokens(), version, reason))
                return false;
        }
    }
    if (version > 58)
        return true;

    const XkNamedObject* roleList = table.PredefinedType(c_SaveVersionRoleListType);
    const XkType* roleListType = roleList ? roleList->ListTypePtr() : nullptr;
    if (roleListType && roleListType->IsObjectList()) {
        const XkNamedObject* objectList = table.PredefinedKeyword(XkKeyword::ObjectList);
        reason = SaveVersionTr("Cannot save model with %1 defined as %2 to file version %3")
                     .arg(SaveVersionName(*roleList), objectList ? SaveVersionName(*objectList) : QString(),
                         QString::number(version));
        return false;
    }
    return true;
}
