#pragma once

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QStringList>

class XkLocaleInfo;

// A named type over the integers 1 .. count under parent; the symbol table
// deletes it with the model.
inline XkNamedType* XkVariableTestIntegerType(
    XkNamedObject& parent, const XkLocaleInfo& language, const QString& name, int count)
{
    auto* type = new XkNamedType(parent, 0, -1);
    type->SetName(language, name);
    type->TypeDefinition().SetType(XkIntegerType::Create(1, 1, count));
    return type;
}

// The named type "real" under parent; the symbol table deletes it with the
// model.
inline XkNamedType* XkVariableTestRealType(XkNamedObject& parent, const XkLocaleInfo& language)
{
    auto* real = new XkNamedType(parent, 0, -1);
    real->SetName(language, QStringLiteral("real"));
    real->TypeDefinition().SetType(XkConstPtr<XkType>(XkRealType::NativeBase()));
    return real;
}

// The scenarios as the variables' edits see them: every begin and end
// notice, with the answer given to begins.
class XkVariableTestScenarios : public XkModelArchiveSeam
{
public:
    bool OnBeginSetDefinition(XkNamedObject& object) override
    {
        log.append(QStringLiteral("begin ") + object.Name());
        return answer;
    }
    void OnEndSetDefinition(XkNamedObject& object, XkTypeClientNotification*) override
    {
        log.append(QStringLiteral("end ") + object.Name());
    }
    QStringList log;
    bool answer = true;
};

// The messages of a variable's error records in record order; with a part
// given, only that part's.
inline QStringList XkVariableTestErrors(
    const XkModel& model, const XkNamedVariable& variable, const XkDefinition* part = nullptr)
{
    QStringList messages;
    if (const XkNamedObjectErrorInfo* records = model.ErrorInfo().Find(&variable)) {
        for (const auto& [at, record] : *records) {
            if (!part || at == part)
                messages.append(record.Message());
        }
    }
    return messages;
}

// Reads an equation as the variable's definition does.
inline XkTokens XkVariableTestParse(XkNamedVariable& variable, const QString& text, const XkLocaleInfo& language)
{
    XkParser parser(text, language, &variable);
    XkTokens tokens(variable.VariableDefinition());
    variable.VariableDefinition().DerivedParse(parser, tokens);
    return tokens;
}

// Reads an equation and installs it: the definition distributes it into
// its parts.
inline void XkVariableTestDistribute(XkNamedVariable& variable, const QString& text, const XkLocaleInfo& language)
{
    XkTokens tokens = XkVariableTestParse(variable, text, language);
    XkDefinition::KeepParts keep;
    variable.VariableDefinition().FilterProlog(tokens, keep, ParseInput);
    variable.VariableDefinition().SetTokens(tokens);
}
