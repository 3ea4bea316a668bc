// The type part of a variable definition: "as type [default expression]"
// compiled into the variable's value type and a default element value, the
// answers where default elements come from (the default expression, a
// variable named as the default, the variable's copy in the reference
// scenario), and the edits of the whole equation that optimisation runs make.
#include "foundation/XkException.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <new>

namespace {
// The id of the predefined function "empty".
constexpr int c_TypePartEmptyFunctionId = 154;

XkNamedVariable* TypePartAsVariable(const XkNamedObject* object)
{
    if (!object || object->ObjectType() != XkNamedObject::VariableObject)
        return nullptr;
    return dynamic_cast<XkNamedVariable*>(const_cast<XkNamedObject*>(object));
}

// The predefined submodel that stands for all scenarios.
bool TypePartNamesScenarios(const XkToken& token)
{
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    return object && object->ObjectType() == XkNamedObject::SubmodelObject
        && object->PredefinedId() == XkNamedSubmodel::ScenariosId;
}

bool TypePartNamesArchiveCopy(const XkToken& token)
{
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    return object && object->TestFlag(XkNamedObject::c_ScenarioObject);
}

// A reference scenario counts as a scenario when it is the root of an
// archived model.
bool TypePartIsScenario(const XkNamedObject& reference)
{
    return reference.ObjectType() == XkNamedObject::SubmodelObject
        && reference.TestFlag(XkNamedObject::c_ArchivedModelRoot);
}

XkNamedObject* TypePartCopyIn(XkModel& model, const XkNamedObject& scenario, XkNamedObject& object)
{
    XkModelArchiveSeam* archive = model.Seams().Archive.get();
    return archive ? archive->FindCopy(const_cast<XkNamedObject&>(scenario), object) : nullptr;
}

const XkLocaleInfo* TypePartEnglish(const XkModel* model)
{
    return model ? model->SymbolTable().Locales().English() : nullptr;
}

// The position of "default" in the tokens, or -1.
int TypePartDefaultPosition(const XkTokens& tokens)
{
    const QList<XkToken>& list = tokens.List();
    for (int i = 0; i < list.size(); ++i)
        if (XkTokens::KeywordId(list.at(i)) == XkKeywordIds::Default)
            return i;
    return -1;
}
} // namespace

// ---- Compile ------------------------------------------------------------------------

void XkVariableDefinition::TypeDefinition::Compile(XkVariableDefinition& definition)
{
    const bool data = Owner().TestFlag(XkNamedObject::c_DataVariable);
    try {
        if (!TestFlag(Invalid)) {
            RemoveErrorInfo();
            m_ConstantDefault = XkValue();
            XkTokens tokens = m_Tokens;
            if (tokens.IsEmpty() || tokens.List().last().Type() != XkToken::EndToken)
                tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
            const XkToken* first = tokens.List().constData();
            const XkToken* cursor = first;
            const XkConstPtr<XkType> type = XkFunction::GetTypeCastExpr(*this, cursor, false);
            if (XkTokens::KeywordId(*cursor) == XkKeywordIds::Default) {
                ++cursor;
                const XkToken* expression = cursor;
                try {
                    XkFunction::ExpressionDimensions dims;
                    XkFunction::Parameter node = XkFunction::GetExpr(dims, *this, cursor, 0);
                    XkFunction::ExpressionDimensions loadDims;
                    node->LoadIfVariable(loadDims, *this, XkFunction::LoadWholeArray);
                    node->VerifyValue();
                    node->HarmonizeAndVerifyCompatible(*this, *type, false, true, true);
                    if (data)
                        node->VerifyStatic();
                    if (node->IsConstant())
                        m_ConstantDefault = node->Value();
                } catch (const XkCompilerException& error) {
                    const bool scenarios
                        = TypePartNamesScenarios(expression[0]) && expression[1].Type() == XkToken::EndToken;
                    if (!scenarios) {
                        if (data)
                            throw;
                        AddErrorInfo(XkDefinitionErrorInfo(this,
                            QCoreApplication::translate("exception",
                                "Default value does not compile.\nIt may still be valid when applied to elements "
                                "which are inserted or cleared."),
                            error.Location(), c_DefaultDoesNotCompile, -1));
                    }
                    m_ConstantDefault = XkValue();
                }
                while (cursor->Type() != XkToken::EndToken)
                    ++cursor;
            }
            if (cursor->Type() != XkToken::EndToken)
                ThrowTextPastEnd(XkSourceLocation(*cursor));
            const DimensionDefinitions& dimensions = definition.DimensionPart();
            if (type->Family() != RealFamily && !dimensions.IsDirty() && dimensions.Count() > 0
                && !dimensions.ValueDimensions().IsEmpty() && dimensions.ValueDimensions()->IsStaged())
                throw XkCompilerException(
                    QCoreApplication::translate("exception", "Type must be real when dimensions are staged"),
                    XkSourceLocation(tokens.List()));
            definition.SetValueType(type);
            return;
        }
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), error.Location(), error.IsWarning()));
    } catch (const XkSystemException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), XkSourceLocation(GetTokens().List()), false));
    } catch (const XkException&) {
    } catch (const std::bad_alloc&) {
        AddErrorInfo(XkDefinitionErrorInfo(this, QCoreApplication::translate("exception", "Not enough memory"),
            XkSourceLocation(GetTokens().List()), false));
    } catch (...) {
        AddErrorInfo(
            XkDefinitionErrorInfo(this, QStringLiteral("System error: Unexpected error while compiling type cast"),
                XkSourceLocation(GetTokens().List()), false));
    }
    // The failure path: no default, no value type and no value; the tokens
    // stay so that the equation can be shown and corrected.
    m_ConstantDefault = XkValue();
    while (DirtyCount() > 0)
        RemoveDirtyMark();
    const bool invalidChanged = TestFlag(Invalid) != TestFlag(InvalidBeforeDirty);
    if (invalidChanged || m_ValueType) {
        definition.ClearValue();
        SetFlag(DefinitionChanged, true);
    }
    m_ValueType = nullptr;
}

void XkVariableDefinition::TypeDefinition::Refresh()
{
    XkVariableDefinition& definition = Whole();
    Refresh(definition);
    if (TestFlag(DefinitionChanged)) {
        definition.ElementPart().SetFlag(c_ValidateElements, true);
        definition.SetFlag(c_RefreshParts, true);
    }
}

// An explicit cast is compiled before the element definitions that read it;
// the variable definition waits for the part in either case.
void XkVariableDefinition::TypeDefinition::ImplicitSinksBecomeDirty()
{
    XkVariableDefinition& whole = Whole();
    whole.BecomeDirty();
    if (HasTokens())
        whole.ElementPart().ExplicitTypeSinksBecomeDirty();
}

void XkVariableDefinition::TypeDefinition::ImplicitSinksBecomeClean(quint32 reasons)
{
    XkVariableDefinition& whole = Whole();
    if (HasTokens())
        whole.ElementPart().ExplicitTypeSinksBecomeClean(reasons);
    if (whole.IsDirty())
        whole.BecomeClean(reasons);
}

void XkVariableDefinition::TypeDefinition::VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition*)
{
    XkVariableDefinition& whole = Whole();
    whole.VisitSinksAndSelf(visitor, this);
    if (!HasTokens())
        return;
    ElementDefinitions::DefinitionVector& elements = whole.ElementPart().Definitions();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        (*it)->VisitSinksAndSelf(visitor, this);
}

// An automatic type follows from the element definitions.
void XkVariableDefinition::TypeDefinition::VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition*)
{
    if (HasTokens())
        return;
    ElementDefinitions::DefinitionVector& elements = Whole().ElementPart().Definitions();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        (*it)->VisitSourcesAndSelf(visitor, this);
}

// ---- Default elements -------------------------------------------------------------

bool XkVariableDefinition::TypeDefinition::HasExplicitDefault() const
{
    if (!m_ValueType || !HasTokens())
        return false;
    const int position = TypePartDefaultPosition(m_Tokens);
    if (position < 0)
        return false;
    const QList<XkToken>& list = m_Tokens.List();
    for (int i = position + 1; i < list.size() && list.at(i).Type() != XkToken::EndToken; ++i)
        if (TypePartNamesScenarios(list.at(i)) || TypePartNamesArchiveCopy(list.at(i)))
            return false;
    return true;
}

XkValue XkVariableDefinition::TypeDefinition::ConstantDefaultElementValue() const
{
    if (m_ConstantDefault.IsNull() || m_ConstantDefault->DimensionCount() == 0)
        return m_ConstantDefault;
    const XkValue& current = Whole().CurrentStepValue();
    if (current.IsNull() || !m_ConstantDefault->SameStructure(*current))
        return XkValue();
    return m_ConstantDefault;
}

XkNamedVariable* XkVariableDefinition::TypeDefinition::ReferenceElementVariablePtr() const
{
    XkNamedObject& owner = Owner();
    XkModel* model = owner.Model();
    const XkNamedObject* reference = model ? model->ReferenceScenario() : nullptr;
    if (!reference)
        return nullptr;
    if (owner.TestFlag(XkNamedObject::c_ScenarioObject))
        return TypePartAsVariable(model->SymbolTable().Services().ScenarioOriginal(owner));
    if (TypePartIsScenario(*reference))
        return TypePartAsVariable(TypePartCopyIn(*model, *reference, owner));
    return TypePartAsVariable(&owner);
}

XkNamedVariable* XkVariableDefinition::TypeDefinition::DefaultElementVariablePtr(bool& reference) const
{
    reference = false;
    if (!HasTokens()) {
        reference = true;
        return ReferenceElementVariablePtr();
    }
    const int position = TypePartDefaultPosition(m_Tokens);
    if (position < 0)
        return nullptr;
    const QList<XkToken>& list = m_Tokens.List();
    const int count = list.size() - position - 1 - (list.last().Type() == XkToken::EndToken ? 1 : 0);
    if (count != 1)
        return nullptr;
    const XkToken& token = list.at(position + 1);
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    if (!object) {
        qDebug() << "DefaultElementVariablePtr"
                 << "*** default refers to no object for" << Owner().DebugName();
        return nullptr;
    }
    if (XkNamedVariable* variable = TypePartAsVariable(object))
        return variable;
    if (TypePartNamesScenarios(token)) {
        XkModel* model = Owner().Model();
        const XkNamedObject* scenario = model ? model->ReferenceScenario() : nullptr;
        if (scenario && TypePartIsScenario(*scenario))
            return TypePartAsVariable(TypePartCopyIn(*model, *scenario, Owner()));
    }
    return nullptr;
}

XkValue XkVariableDefinition::TypeDefinition::DefaultElementValue() const
{
    if (IsDirty())
        return XkValue();
    XkValue found = m_ConstantDefault;
    if (found.IsNull()) {
        bool reference = false;
        XkNamedVariable* variable = DefaultElementVariablePtr(reference);
        if (!variable)
            return XkValue();
        if (variable == &Owner()) {
            if (!m_ValueType)
                return XkValue();
            return m_ValueType->CreateValue();
        }
        if (variable->TestFlag(XkNamedObject::c_ScenarioObject)) {
            const XkArchiveVariable* archive = variable->ArchiveVariable();
            found = archive ? archive->StoredValue() : XkValue();
        } else {
            found = variable->VariableDefinition().Value();
        }
    }
    if (!found.IsNull() && found->DimensionCount() > 0) {
        const XkValue& own = Whole().Value();
        if (own.IsNull() || !found->SameStructure(*own))
            return XkValue();
    }
    return found;
}

QString XkVariableDefinition::TypeDefinition::DefaultElementText(int element, bool& perElement) const
{
    perElement = false;
    XkNamedObject& owner = Owner();
    XkModel* model = owner.Model();
    const XkLocaleInfo* english = TypePartEnglish(model);
    const bool design = model && model->Owner().UserMode() == 1;
    const QString guillemets = QStringLiteral("\u00AB") + XkDefinition::ExpressionText() + QStringLiteral("\u00BB");
    if (m_ValueType && HasTokens()) {
        XkValue value = DefaultElementValue();
        if (!value.IsNull() && value->HasValueEx() && english) {
            if (value->DimensionCount() > 0 && !Whole().Value().IsNull()
                && Whole().DimensionPart().CorrespondingElementDefinitionCount()
                    == Whole().Value()->CompactElementCount()) {
                const XkValueElement item = value->ValueElement(unsigned(element));
                if (!item.IsNull()) {
                    value = item->Value();
                    perElement = true;
                }
            }
            XkFormattingTokenlist list(owner, *english, XkNameFormat::InputDefinitionFormat());
            list.SetOmitSpecialCast(m_ValueType->Family() != MixedFamily);
            value->GetTokensDeep(list, XkToken::WhiteSpaceAndAttrib::OneSpace());
            list.Finalize();
            return list.AsText(&owner, owner.Parent()).trimmed();
        }
        bool toGuillemets = false;
        if (owner.RoleInScenario() != InputRoleInScenario && english) {
            const int position = TypePartDefaultPosition(m_Tokens);
            if (position >= 0) {
                QString text;
                const QList<XkToken>& list = m_Tokens.List();
                for (int i = position + 1; i < list.size() && list.at(i).Type() != XkToken::EndToken; ++i) {
                    if (TypePartNamesScenarios(list.at(i)) || TypePartNamesArchiveCopy(list.at(i))) {
                        toGuillemets = true;
                        break;
                    }
                    text += list.at(i).AsText(*english, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent());
                }
                if (!toGuillemets)
                    return text.trimmed();
            } else {
                toGuillemets = true;
            }
        } else {
            toGuillemets = true;
        }
        if (toGuillemets) {
            if (design)
                return guillemets;
            if (m_ValueType->Family() == StringFamily)
                return QStringLiteral("\"\"");
        }
    } else if (design && !owner.TestFlag(XkNamedObject::c_DataVariable)) {
        return guillemets;
    }
    QString text;
    if (model && english) {
        if (const XkNamedObject* empty = model->SymbolTable().PredefinedFunction(c_TypePartEmptyFunctionId))
            text = empty->Name(*english, NameForm);
    }
    if (text.isEmpty())
        text = QStringLiteral("empty");
    if (!HasTokens() && m_ValueType && english)
        text += QStringLiteral("(") + m_ValueType->InputTypeText(*english, XkNameFormat::InputDefinitionFormat(), owner)
            + QStringLiteral(")");
    return text;
}

XkTokens XkVariableDefinition::TypeDefinition::DefaultElementTokens() const
{
    auto* self = const_cast<TypeDefinition*>(this);
    XkNamedObject& owner = Owner();
    const XkLocaleInfo* english = TypePartEnglish(owner.Model());
    const XkValue value = DefaultElementValue();
    if (!value.IsNull() && value->HasValueEx() && value->DimensionCount() == 0 && english && m_ValueType) {
        XkFormattingTokenlist list(owner, *english, XkNameFormat::InputDefinitionFormat());
        list.SetOmitSpecialCast(m_ValueType->Family() != MixedFamily);
        value->GetTokensDeep(list, XkToken::WhiteSpaceAndAttrib::OneSpace());
        list.Finalize();
        XkTokens tokens(*self);
        for (const XkToken& token : list.Tokens())
            tokens.Append(token);
        return tokens;
    }
    XkTokens tokens(*self);
    if (!HasTokens())
        return tokens;
    const int position = TypePartDefaultPosition(m_Tokens);
    if (position < 0)
        return tokens;
    const QList<XkToken>& list = m_Tokens.List();
    for (int i = position + 1; i < list.size() && list.at(i).Type() != XkToken::EndToken; ++i)
        if (TypePartNamesScenarios(list.at(i)))
            return XkTokens(*self);
    for (int i = position + 1; i < list.size() && list.at(i).Type() != XkToken::EndToken; ++i)
        tokens.Append(list.at(i));
    return tokens;
}

// ---- Optimisation edits -----------------------------------------------------------

namespace {
void TypePartSetEquation(XkVariableDefinition& definition, const QString& text)
{
    XkModel* model = definition.Model();
    const XkLocaleInfo* english = TypePartEnglish(model);
    if (!model || !english)
        throw XkSystemException(
            QStringLiteral("The equation of %1 cannot be written").arg(definition.Owner().DebugName()));
    XkDefinitionCommands::SetText(definition, model->UndoManager(), text, english, ParseInput);
}
} // namespace

void XkVariableDefinition::RemoveObjectiveFromEquation()
{
    XkNamedObject& owner = Owner();
    const XkLocaleInfo* english = TypePartEnglish(Model());
    if (!english)
        return;
    XkFormattingTokenlist list(owner, *english, XkNameFormat::InputDefinitionFormat());
    GetTokensDeep(list);
    list.Finalize();
    XkFormattingTokenlist kept(owner, *english, XkNameFormat::InputDefinitionFormat());
    for (const XkToken& token : list.Tokens()) {
        const int id = XkTokens::KeywordId(token);
        if (id != XkKeywordIds::Minimise && id != XkKeywordIds::Maximise)
            kept.Add(token);
    }
    kept.Finalize();
    TypePartSetEquation(*this, kept.AsText(&owner, owner.Parent()).trimmed());
}

void XkVariableDefinition::SetDefaultOfParameterEquation(const XkValue& value)
{
    XkNamedObject& owner = Owner();
    const XkLocaleInfo* english = TypePartEnglish(Model());
    if (!english || value.IsNull())
        return;
    XkFormattingTokenlist list(owner, *english, XkNameFormat::InputDefinitionFormat());
    // The word is written in full, as a user reads it in the equation.
    XkToken::WhiteSpaceAndAttrib full;
    full.SetAttributes(XkToken::WhiteSpaceAndAttrib::c_ShortFormOff);
    list.AddKeywordOther(full, XkKeywordIds::Parameter);
    value->GetTokensDeep(list, XkToken::WhiteSpaceAndAttrib::OneSpace());
    list.AddAs(XkToken::WhiteSpaceAndAttrib::OneSpace());
    for (const XkToken& token : m_Type.GetTokens().List())
        list.Add(token);
    list.Finalize();
    TypePartSetEquation(*this, list.AsText(&owner, owner.Parent()).trimmed());
}

void XkVariableDefinition::RemoveParameterFromEquation(const XkValue& value)
{
    XkNamedObject& owner = Owner();
    const XkLocaleInfo* english = TypePartEnglish(Model());
    if (!english || value.IsNull())
        return;
    TypePartSetEquation(
        *this, value.Text(*english, XkNameFormat::InputDefinitionFormat(), english->NumberTemplate(), owner).trimmed());
}
