// XkUnitDefinition: identity, the five forms of a unit's definition, refresh,
// token states and the definition's end as stored text.
#include "kernel/units/XkUnitDefinition.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkToken.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkObjectName.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <iterator>
#include <new>

namespace {

// The owner of definitions made outside a model: it never appears in tokens
// and has no model, so such a definition takes part in no pass.
class XkUnitDefinitionDetachedOwner final : public XkNamedObject
{
public:
    int ObjectType() const override { return UnitObject; }
};

XkNamedObject& UnitDefinitionDetachedOwner()
{
    static XkUnitDefinitionDetachedOwner owner;
    return owner;
}

// The built-in "@" function that starts the point form.
constexpr int c_UnitDefinitionAtFunction = 2;

bool UnitDefinitionIsWord(const XkToken& token, int id)
{
    return XkTokens::KeywordId(token) == id;
}

QString UnitDefinitionTr(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

const XkLocaleInfo* UnitDefinitionLanguage(const XkModel* model)
{
    if (!model)
        return nullptr;
    const auto& locales = model->SymbolTable().Locales();
    return locales.Current() ? locales.Current() : locales.English();
}

// The unit of a compiled scalar's type; the default unit when the node has
// no typed value.
XkUnit UnitDefinitionUnitOf(const XkFunction::Parameter& node)
{
    const XkType* type = node->TypeEx();
    return type ? type->Unit() : XkUnit();
}

// The value of a compiled scalar as a real; integers are promoted, any other
// kind is refused.
double UnitDefinitionRealOf(const XkFunction::Parameter& node)
{
    const XkValue& value = node->Value();
    const int family = value->Type().Family();
    if (family != IntegerFamily && family != RealFamily)
        ThrowRealExpected(node->Location);
    return double(value->CastToReal());
}

XkFunction::Parameter UnitDefinitionScalar(XkDefinition& definition, const XkToken*& cursor)
{
    XkFunction::Parameter node
        = XkFunction::GetBasicExpr(XkFunction::ExpressionDimensions(false, false), definition, cursor, 0);
    node->VerifyScalarValue(false);
    return node;
}

} // namespace

// ---------------------------------------------------------------------------
// Identity

XkUnitDefinition::XkUnitDefinition(XkNamedObject& owner, XkUnit::UnitId unitId)
    : XkDefinition(owner)
    , m_UnitId(unitId)
    , m_Tokens(*this)
    , m_pNamedOwner(&owner)
{ }

XkUnitDefinition::XkUnitDefinition(XkUnit::UnitId unitId)
    : XkDefinition(UnitDefinitionDetachedOwner())
    , m_UnitId(unitId)
    , m_Tokens(*this)
{ }

XkUnitDefinition::~XkUnitDefinition()
{
    if (m_pNamedOwner)
        WhenDestroyed();
    // The terms of the tokens leave their objects before the unit goes.
    m_Tokens = XkTokens();
    m_Unit = nullptr;
}

bool XkUnitDefinition::SetCurrencyId(const QString& code)
{
    std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
    if (code.size() != 3)
        return false;
    char letters[3];
    for (int i = 0; i < 3; ++i) {
        // Only ASCII letters: some other letters upper-case into A to Z.
        const char16_t upper = code.at(i).toUpper().unicode();
        if (code.at(i).unicode() > 0x7F || upper < u'A' || upper > u'Z')
            return false;
        letters[i] = static_cast<char>(upper);
    }
    std::copy(std::begin(letters), std::end(letters), m_CurrencyCode);
    return true;
}

void XkUnitDefinition::DefineBasicUnit(XkUnit::UnitId unitId, bool point)
{
    m_UnitId = unitId;
    std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
    m_Unit = XkUnit(*this, XkReal(1.0), XkReal(0.0), point).Representation();
}

bool XkUnitDefinition::BasicUnitId(int predefinedId, XkUnit::UnitId& unitId)
{
    struct Basic
    {
        int predefinedId;
        XkUnit::UnitId unitId;
    };
    static constexpr Basic c_Basics[] = { { 0, XkUnit::c_MetreId }, { 1, XkUnit::c_SecondId }, { 17, XkUnit::c_GramId },
        { 36, XkUnit::c_CoulombId }, { 4, XkUnit::c_KelvinId }, { 5, XkUnit::c_CandelaId }, { 20, XkUnit::c_MonthId } };
    for (const Basic& basic : c_Basics) {
        if (basic.predefinedId == predefinedId) {
            unitId = basic.unitId;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Compilation

void XkUnitDefinition::ReplaceUnit(const XkUnit& unit)
{
    const XkPtr<XkUnit::RUnit> held = m_Unit;
    m_Unit = unit.Representation();
    if (held.IsNull() || !(*held == *m_Unit))
        SetFlag(DefinitionChanged, true);
}

void XkUnitDefinition::StoreResult(const XkUnit& result)
{
    const XkUnit unit(*this, result);
    // An equal unit keeps its representation, so that nothing downstream
    // sees a change.
    if (!m_Unit.IsNull() && *m_Unit == *unit)
        return;
    m_Unit = unit.Representation();
    SetFlag(DefinitionChanged, true);
}

void XkUnitDefinition::CompileOwnName(const XkToken* cursor)
{
    ++cursor;
    if (cursor->Type() != XkToken::EndToken)
        ThrowTextPastEnd(XkSourceLocation(*cursor));
    std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
    const XkPtr<XkUnit::RUnit> held = m_Unit;
    XkUnit::UnitId basicId = 0;
    if (BasicUnitId(XkDefinition::Owner().PredefinedId(), basicId))
        DefineBasicUnit(basicId, true);
    else
        m_Unit = XkUnit(*this, XkReal(1.0), XkReal(0.0), true).Representation();
    if (held.IsNull() || !(*held == *m_Unit))
        SetFlag(DefinitionChanged, true);
    // A base unit does not depend on itself.
    ClearSources();
}

void XkUnitDefinition::CompileBaseUnit()
{
    std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
    ReplaceUnit(XkUnit(*this, XkReal(1.0), XkReal(0.0), true));
}

void XkUnitDefinition::CompileCurrency(const XkToken* cursor)
{
    ++cursor;
    if (cursor->Type() != XkToken::TextToken)
        ThrowStringExpected(XkSourceLocation(*cursor));
    const QString code = cursor->Rep()->TextString().toUpper();
    if (!SetCurrencyId(code))
        ThrowIntlCurrNameExpected(XkSourceLocation(*cursor));
    ReplaceUnit(XkUnit(*this, XkReal(1.0), XkReal(0.0), false));
    // The code is the currency's symbol in every language. Recompiling sets
    // it only when it differs, so that no command is recorded for nothing.
    if (XkModel* model = Model()) {
        const XkLocaleInfo* neutral = model->SymbolTable().Locales().Neutral();
        XkNamedObject& owner = XkDefinition::Owner();
        if (neutral && owner.Name(*neutral, ShortNameForm) != code)
            owner.SetName(XkObjectNameAndForm(*neutral, code, ShortNameForm), SkipNameConflict);
    }
}

XkUnit XkUnitDefinition::CompilePointForm(const XkToken*& cursor)
{
    cursor += 2;
    const XkFunction::Parameter scale = UnitDefinitionScalar(*this, cursor);
    const XkUnit scaleUnit = UnitDefinitionUnitOf(scale);
    if (scaleUnit.IsNull() || scaleUnit->IsPoint() || scaleUnit->GetFactors().isEmpty())
        ThrowCompilerMessage(scale->Location, "Value with normal unit expected");
    const double scaleValue = UnitDefinitionRealOf(scale);

    double origin = 0.0 * scaleUnit->Scale() + scaleUnit->Offset();
    if (UnitDefinitionIsWord(*cursor, XkKeywordIds::ListSep)) {
        ++cursor;
        const XkFunction::Parameter originNode = UnitDefinitionScalar(*this, cursor);
        const XkUnit originUnit = UnitDefinitionUnitOf(originNode);
        if (originUnit.IsNull() || !originUnit->IsPoint())
            ThrowCompilerMessage(originNode->Location, "Value with point unit expected");
        const XkUnit normal = originUnit.AsNormal();
        if (normal->IsPoint() != scaleUnit->IsPoint() || !normal->GetFactors().Compatible(scaleUnit->GetFactors()))
            ThrowCompilerMessage(originNode->Location, "Unit mismatch");
        origin = UnitDefinitionRealOf(originNode);
    }

    if (!UnitDefinitionIsWord(*cursor, XkKeywordIds::RightPar)) {
        QString bracket = QStringLiteral(")");
        const XkModel* model = Model();
        const XkLocaleInfo* language = UnitDefinitionLanguage(model);
        if (language) {
            if (const XkNamedObject* word = model->SymbolTable().PredefinedKeyword(XkKeywordIds::RightPar)) {
                const XkNamedObject& owner = XkDefinition::Owner();
                bracket = model->SymbolTable().Name(
                    *word, *language, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent());
            }
        }
        ThrowClosingParenthesisExpected(XkSourceLocation(*cursor), bracket);
    }
    ++cursor;
    return scaleUnit.DerivePointUnit(XkReal(scaleValue), XkReal(origin));
}

void XkUnitDefinition::VerifyStaticVariables(const XkToken* first)
{
    for (const XkToken* token = first; token->Type() != XkToken::EndToken; ++token) {
        const XkNamedObject* object = XkExpressionParser::ObjectOf(*token);
        if (!object || object->ObjectType() != XkNamedObject::VariableObject)
            continue;
        XkFunction::ExpressionDimensions dims(false, false);
        XkFunction::Parameter variable(XkSourceLocation(*token), const_cast<XkNamedObject*>(object)->CastToVariable());
        variable->LoadIfVariable(dims, *this, XkFunction::LoadElement);
        variable->VerifyStatic();
    }
}

XkUnit XkUnitDefinition::CompileGeneralForm(const XkToken*& cursor)
{
    const XkToken* const first = cursor;
    XkFunction::ExpressionDimensions dims(false, false);
    XkFunction::Parameter node;
    try {
        node = XkFunction::GetBasicExpr(dims, *this, cursor, 0);
    } catch (const XkCompilerException&) {
        // A variable that changes during a run is what is wrong with such a
        // definition, whatever mismatch its use led to.
        VerifyStaticVariables(first);
        throw;
    }
    if (cursor->Type() != XkToken::EndToken)
        ThrowTextPastEnd(XkSourceLocation(*cursor));
    node->LoadIfVariable(dims, *this, XkFunction::LoadElement);
    node->VerifyStatic();
    node->VerifyScalarValue(false);
    // Values are held in base units: "60 minutes" has the value 3600.
    const double scale = UnitDefinitionRealOf(node);
    return UnitDefinitionUnitOf(node).DerivePointUnit(XkReal(scale), XkReal(0.0));
}

void XkUnitDefinition::Compile()
{
    if (m_Tokens.IsEmpty())
        return;
    // Text still to be read waits for the passes; text that could not be
    // read (the parse error) ends as a failure, keeping the reader's record.
    if (HasUnreadText() && !TestFlag(Invalid))
        return;
    // The cursor walks a copy, so that a compile that renames the owner
    // leaves it valid.
    const QList<XkToken> tokens = m_Tokens.List();
    bool compiled = false;
    if (!TestFlag(Invalid)) {
        try {
            RemoveErrorInfo();
            const XkToken* cursor = tokens.constData();
            const XkNamedObject* first = XkExpressionParser::ObjectOf(*cursor);
            if (first == &XkDefinition::Owner()) {
                CompileOwnName(cursor);
                return;
            }
            if (UnitDefinitionIsWord(*cursor, XkKeywordIds::UnitWord)) {
                ++cursor;
                if (cursor->Type() == XkToken::EndToken) {
                    CompileBaseUnit();
                    return;
                }
            } else if (UnitDefinitionIsWord(*cursor, XkKeywordIds::CurrencyWord)) {
                CompileCurrency(cursor);
                return;
            }
            // A former currency that is now defined otherwise is no currency.
            std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
            const XkNamedObject* at = XkExpressionParser::ObjectOf(*cursor);
            const bool pointForm = at && at->ObjectType() == XkNamedObject::FunctionObject
                && at->PredefinedId() == c_UnitDefinitionAtFunction
                && UnitDefinitionIsWord(cursor[1], XkKeywordIds::LeftPar);
            StoreResult(pointForm ? CompilePointForm(cursor) : CompileGeneralForm(cursor));
            compiled = true;
        } catch (const XkCompilerException& error) {
            AddErrorInfo(XkDefinitionErrorInfo(
                this, error.Message(), error.Location(), error.IsUndefinedName(), error.IsCircle() ? -1 : 0));
        } catch (const XkRestartCompilationException&) {
            // Compiled again once the dirty source it met is clean.
            return;
        } catch (const std::bad_alloc&) {
            AddErrorInfo(
                XkDefinitionErrorInfo(this, XkNotEnoughMemoryText(), XkSourceLocation(m_Tokens.List()), false, 0));
        } catch (...) {
            // A fault of the system leaves no record; the unit goes.
        }
    }
    if (compiled)
        return;
    // A definition without a unit is no currency either.
    std::fill(std::begin(m_CurrencyCode), std::end(m_CurrencyCode), '\0');
    if (!m_Unit.IsNull()) {
        m_Unit = nullptr;
        SetFlag(DefinitionChanged, true);
    } else if (TestFlag(Invalid) != TestFlag(InvalidBeforeDirty)) {
        SetFlag(DefinitionChanged, true);
    }
}

void XkUnitDefinition::Refresh()
{
    Compile();
    XkModel* model = Model();
    if (TestFlag(DefinitionChanged)) {
        if (model)
            model->SetChangeFlag(XkModel::DefinitionsRefreshed);
        XkDefinition::Owner().GetSinks().FireOnDefinitionChanged();
        CheckGenericCurrency();
    } else if (TestFlag(TokensChanged) && model) {
        model->SetChangeFlag(XkModel::DefinitionsRefreshed);
    }
}

void XkUnitDefinition::CheckGenericCurrency()
{
    if (m_Unit.IsNull() || XkDefinition::Owner().PredefinedId() != c_GenericCurrencyId)
        return;
    const XkUnit::RUnit::Factors& factors = m_Unit->GetFactors();
    const bool unscaledCurrency = factors.size() == 1 && factors.front().m_Power == 1 && factors.front().m_Definition
        && factors.front().m_Definition->IsCurrency() && m_Unit->Scale() == 1.0 && m_Unit->Offset() == 0.0;
    if (unscaledCurrency)
        return;
    QString name = XkDefinition::Owner().Name();
    const XkModel* model = Model();
    if (const XkLocaleInfo* language = UnitDefinitionLanguage(model))
        name = model->SymbolTable().Name(
            XkDefinition::Owner(), *language, XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
    AddErrorInfo(XkDefinitionErrorInfo(this, UnitDefinitionTr("%1 must be an unscaled currency").arg(name),
        XkSourceLocation(m_Tokens.List()), false, 0));
}

// ---------------------------------------------------------------------------
// Tokens

void XkUnitDefinition::SetUnparsedText(const QString& text, const XkLocaleInfo& language)
{
    ResetToUnparsedText(m_Tokens, text, language);
}

void XkUnitDefinition::SetSerializedText(const QString& text)
{
    ResetToSerializedText(m_Tokens, text);
}

void XkUnitDefinition::SetTokens(const XkTokens& tokens)
{
    RemoveErrorInfo();
    ClearSources();
    SetFlag(Invalid, false);
    m_Tokens = tokens;
    SetSources(m_Tokens);
    SetFlag(TokensChanged, true);
}

void XkUnitDefinition::GetTokensDeep(XkTokenlist& list) const
{
    const int queued = XkDefinition::Owner().ObjectListIdx();
    if (queued != LaterDestructionList && queued != LaterScenarioDestructionList)
        GetCommonProlog(list);
    list += m_Tokens;
}

bool XkUnitDefinition::HasSerializedTokens() const
{
    return !m_Tokens.IsEmpty() && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

XkParserHints XkUnitDefinition::ParserHint() const
{
    return XkParserHints(SignIsOperator);
}

// ---------------------------------------------------------------------------
// Life

void XkUnitDefinition::OnDestruction()
{
    XkDefinition::OnDestruction();
    const XkModel* model = Model();
    if (model && model->IsClosing()) {
        m_Tokens = XkTokens(*this);
        ClearSources();
        return;
    }
    const XkNamedObject& owner = XkDefinition::Owner();
    if (owner.TestFlag(XkNamedObject::c_ScenarioObject) && !HasTokens())
        return;
    XkSerializingTokenlist list(owner);
    GetTokensDeep(list);
    const QString text = XkSerializedText::AsSerialized(list);
    m_Tokens = XkTokens(*this);
    SetFlag(Parsed, false);
    ClearSources();
    m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
}

void XkUnitDefinition::ImplicitSinksBecomeDirty()
{
    if (m_pNamedOwner)
        m_pNamedOwner->MakeComponentDirtyIfReturn();
}

void XkUnitDefinition::ImplicitSinksBecomeClean(quint32 reasons)
{
    if (m_pNamedOwner)
        m_pNamedOwner->MakeComponentCleanIfReturn(reasons);
}

// ---------------------------------------------------------------------------
// Scenario copies

void XkUnitDefinition::PrepareOriginalDefinition()
{ }

void XkUnitDefinition::SetArchiveDefinition(const XkTokens& tokens)
{
    m_Tokens = tokens;
    SetSources(m_Tokens);
}

void XkUnitDefinition::ClearArchiveDefinition()
{
    m_Tokens = XkTokens(*this);
    ClearSources();
}
