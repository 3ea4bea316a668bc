// XkRTypeDefinition: text, tokens and type of a named type's definition,
// its part of the dirty and clean protocol, and the list-membership queries.
#include "kernel/typedefs/XkRTypeDefinition.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/typedefs/XkTypeDefinitionCommands.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnit.h"

#include <QCoreApplication>
#include <QDebug>
#include <new>
#include <utility>

namespace {
// The reserved word a token names, or -1.
int RTypeDefinitionKeyword(const XkToken& token)
{
    const XkNamedObject* object = token.ObjectPtr();
    if (!object || object->ObjectType() != XkNamedObject::ReservedWordObject)
        return -1;
    return object->PredefinedId();
}

// Reserved words without a name in XkKeyword yet.
constexpr int c_RTypeDefinitionTypeWord = 14;
constexpr int c_RTypeDefinitionObjectListWord = 83;

// A role list holds at most this many roles.
constexpr int c_RTypeDefinitionMaxRoles = 63;

bool RTypeDefinitionRecording(const XkUndoManager& manager)
{
    return manager.Enabled() && manager.Mode() != XkUndoManager::RollingBack;
}

bool RTypeDefinitionReplaying(const XkModel* model)
{
    if (!model)
        return false;
    const auto mode = model->UndoManager().Mode();
    return mode == XkUndoManager::Undoing || mode == XkUndoManager::Redoing;
}

// An object's name as the user types it in a definition of the context
// object: current language, input-definition format.
QString RTypeDefinitionName(const XkNamedObject& object, const XkNamedObject* context)
{
    XkModel* model = object.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return object.Name();
    return model->SymbolTable().Name(
        object, *language, XkNameFormat::InputDefinitionFormat(), context, context ? context->Parent() : nullptr);
}

// The name of a reserved word as seen from the owner's parent; the English
// word when the model lacks it.
QString RTypeDefinitionKeywordName(const XkNamedObject& owner, int id, const char* english)
{
    XkModel* model = owner.Model();
    const XkNamedObject* word = model ? model->SymbolTable().PredefinedKeyword(id) : nullptr;
    return word ? RTypeDefinitionName(*word, owner.Parent()) : QString::fromLatin1(english);
}

QString RTypeDefinitionTr(const char* text)
{
    return QCoreApplication::translate("XkRTypeDefinition", text);
}

// The unbounded point type of real numbers in a unit.
XkConstPtr<XkType> RTypeDefinitionUnitType(const XkUnit& unit)
{
    return XkRealType::Create(
        unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}
} // namespace

std::function<void(XkModel&, const XkType*)> XkRTypeDefinition::c_OnRoleListChanged;
std::function<void(XkModel&)> XkRTypeDefinition::c_OnHorizonChanged;
thread_local bool XkRTypeDefinition::s_UpdateScenarioMetadata = true;
thread_local const XkNamedObject* XkRTypeDefinition::c_ListBeingCompiled = nullptr;

XkRTypeDefinition::XkRTypeDefinition(XkNamedType& owner)
    : XkDefinition(owner)
    , m_Tokens(*this)
{ }

// The owner announces the definition's destruction while it still lives
// (~XkNamedType); a definition that outlives its owner must not reach it.
XkRTypeDefinition::~XkRTypeDefinition() = default;

XkNamedType& XkRTypeDefinition::OwnerType() const
{
    return static_cast<XkNamedType&>(Owner());
}

// -- The type ---------------------------------------------------------------------------

void XkRTypeDefinition::SetType(const XkConstPtr<XkType>& type)
{
    RemoveErrorInfo();
    m_Tokens = XkTokens(*this);
    ClearSources();
    m_Type = type;
    SetFlag(DefinitionChanged, true);
}

void XkRTypeDefinition::HoldType(const XkConstPtr<XkType>& type)
{
    m_Type = type;
    SetFlag(DefinitionChanged, true);
}

const XkType* XkRTypeDefinition::DetachElements()
{
    if (m_Type)
        SetFlag(DefinitionChanged, true);
    if (DefinesOwnElements()) {
        XkModel* model = Model();
        const bool replaying = model
            && (model->UndoManager().Mode() == XkUndoManager::Undoing
                || model->UndoManager().Mode() == XkUndoManager::Redoing);
        if (m_Type && (m_Type->IsObjectList() || replaying)) {
            m_Type->DetachElements(*this);
        } else if (model) {
            // The element objects go at the end of the change; undo brings
            // them back.
            QList<XkNamedObject*> children;
            ++XkNamedObject::PerformDestructionLevel();
            for (auto child = model->SymbolTable().ChildIndex().Begin(&Owner()); !child.AtEnd(); ++child)
                children.append(*child);
            --XkNamedObject::PerformDestructionLevel();
            for (XkNamedObject* child : children)
                child->DeleteLater();
        }
        SetDefinesElements(false);
    }
    m_Type = nullptr;
    return nullptr;
}

// -- Text and tokens ------------------------------------------------------------------------

void XkRTypeDefinition::SetUnparsedText(const QString& text, const XkLocaleInfo& language)
{
    ResetToUnparsedText(m_Tokens, text, language);
}

void XkRTypeDefinition::SetSerializedText(const QString& text)
{
    ResetToSerializedText(m_Tokens, text);
}

// The destroyed type keeps its whole definition as one serialized text,
// from which undo rebuilds it.
void XkRTypeDefinition::OnDestruction()
{
    XkDefinition::OnDestruction();
    const XkModel* model = Model();
    if (model && model->IsClosing()) {
        m_Tokens = XkTokens(*this);
        ClearSources();
        return;
    }
    if (m_Type && m_Type->IsObjectList())
        m_Type->DetachElements(*this);
    if (Owner().TestFlag(XkNamedObject::c_ScenarioObject) && !HasTokens())
        return;
    XkTokenlist list(Owner(), true, false);
    GetTokensDeep(list);
    const QString text = XkSerializedText::AsSerialized(list);
    m_Tokens = XkTokens(*this);
    SetFlag(Parsed, false);
    ClearSources();
    m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
}

bool XkRTypeDefinition::HasSerializedTokens() const
{
    return !m_Tokens.IsEmpty() && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

void XkRTypeDefinition::SetTokens(const XkTokens& tokens)
{
    RemoveErrorInfo();
    ClearSources();
    SetFlag(Invalid, false);
    m_Tokens = tokens;
    SetFlag(TokensChanged, true);
    // A bracketed list is compiled at once, so that its names become this
    // list's elements; a leading "subset" makes a former list give up its
    // elements and its subgroup types.
    XkTypeCategory category = OwnCategory;
    for (int index = 0; index < m_Tokens.Count(); ++index) {
        const XkToken& token = m_Tokens.At(index);
        const int word = RTypeDefinitionKeyword(token);
        if (word == XkKeyword::Intervals || word == XkKeyword::Fixpoints || word == XkKeyword::Stages
            || word == XkKeyword::Locked) {
            if (category == OwnCategory)
                category = word == XkKeyword::Fixpoints ? Fixpoints : Intervals;
            continue;
        }
        if ((word == XkKeyword::LeftBracket || word == c_RTypeDefinitionObjectListWord)
            && (category == OwnCategory || category == Fixpoints)) {
            RemoveErrorInfo();
            XkTokens::RTokens* rep = m_Tokens.Rep();
            if (rep && word == XkKeyword::LeftBracket) {
                // Names of objects elsewhere are names of new elements here.
                QList<const XkNamedObject*> foreign;
                for (const XkTokens::RTokens::Term* term : rep->Terms()) {
                    const XkNamedObject& object = term->Object();
                    if (object.ObjectType() != XkNamedObject::FunctionObject && !Owner().IsAncestorOf(object))
                        foreign.append(&object);
                }
                for (const XkNamedObject* object : std::as_const(foreign))
                    rep->MakeUnknown(*object);
            } else if (rep) {
                // An object list names existing components and submodels.
                rep->ResolveUnknownNames(false);
            }
            CompileList(m_Tokens.List().constData() + index, true);
            return;
        }
        if (word == XkKeyword::Subset) {
            if (m_Type && DefinesOwnElements()) {
                m_Type->DetachElements(*this);
                SetFlag(DefinitionChanged, true);
            }
            if (XkModel* model = Model()) {
                for (auto child = model->SymbolTable().ChildIndex().Begin(&Owner()); !child.AtEnd(); ++child) {
                    if ((*child)->ObjectType() == XkNamedObject::TypeObject) {
                        model->RegisterForCollectiveDestruction(**child);
                        SetFlag(DefinitionChanged, true);
                    }
                }
            }
        }
        break;
    }
    if (XkTokens::RTokens* rep = m_Tokens.Rep()) {
        rep->ResolveUnknownNames(false);
        SetSources(m_Tokens);
    }
}

void XkRTypeDefinition::GetTokensDeep(XkTokenlist& list) const
{
    if (Owner().ObjectListIdx() == LaterDestructionList || Owner().ObjectListIdx() == LaterScenarioDestructionList) {
        for (const XkToken& token : m_Tokens.List())
            list.Add(token);
        return;
    }
    GetCommonProlog(list);
    if (HasTokens()) {
        for (const XkToken& token : m_Tokens.List())
            list.Add(token);
    } else if (m_Type) {
        if (m_Type->IsSubset()) {
            list.AddKeywordOther(
                list.IsEmpty() ? XkToken::WhiteSpaceAndAttrib::NoSpace() : XkToken::WhiteSpaceAndAttrib::OneSpace(),
                XkKeyword::Subset);
            m_Type->GetTokensDeep(list, XkToken::WhiteSpaceAndAttrib::OneSpace());
        } else if (DefinesOwnElements()) {
            m_Type->GetTokensDeep(list,
                list.IsEmpty() ? XkToken::WhiteSpaceAndAttrib::NoSpace() : XkToken::WhiteSpaceAndAttrib::OneSpace());
        }
    }
    list.Finalize();
}

void XkRTypeDefinition::DerivedParse(XkParser& parser, XkTokens& tokens)
{
    XkParserHints hints(SignIsOperator);
    bool subsetOrObjectList = false;
    XkToken token;
    do {
        token = parser.GetToken(hints);
        tokens.Append(token);
        const int word = RTypeDefinitionKeyword(token);
        if (word == XkKeyword::Subset || word == c_RTypeDefinitionObjectListWord)
            subsetOrObjectList = true;
        else if (word == XkKeyword::LeftBracket && !subsetOrObjectList)
            hints |= KeepNames;
    } while (token.Type() != XkToken::EndToken);
}

// -- Dirty and clean ------------------------------------------------------------------------

void XkRTypeDefinition::BecomeDirtyIfTokensDeep()
{
    if (!HasTokens() && !TestFlag(DefinitionChanged))
        return;
    SetFlag(TokensDeepDirty, true);
    BecomeDirty();
}

void XkRTypeDefinition::BecomeCleanIfTokensDeep()
{
    if (HasTokens())
        BecomeClean(TokensChanged);
    else if (TestFlag(DefinitionChanged))
        BecomeClean(DefinitionChanged);
    else
        return;
    SetFlag(TokensDeepDirty, false);
}

void XkRTypeDefinition::ImplicitSinksBecomeDirty()
{
    // A type that is the return parameter of a component function carries
    // the function's definition with it.
    Owner().MakeComponentDirtyIfReturn();
    if (DefinesOwnElements() && m_Type)
        m_Type->MakeElementsDirty();
}

void XkRTypeDefinition::ImplicitSinksBecomeClean(quint32 reasons)
{
    if (DefinesOwnElements() && m_Type)
        m_Type->MakeElementsClean(reasons);
    Owner().MakeComponentCleanIfReturn(reasons);
}

void XkRTypeDefinition::Refresh()
{
    XkModel* model = Model();
    const bool replaying = RTypeDefinitionReplaying(model);
    // Undo brought back a list without text: its clients take it again.
    if (TestFlag(DefinitionChanged) && m_Type && replaying && !HasTokens() && m_Type->IsBaseList() && model) {
        const QVector<int> none;
        XkTypeClientNotification notification(none, none, *m_Type, m_Type.Get(), XkLogical::Indefinite, false);
        model->OnTypeChanging(notification);
    }
    // Text not parsed yet is compiled once the parse pass has read it.
    if (HasTokens()) {
        if (m_Tokens.At(0).Type() != XkToken::SerializedToken && m_Tokens.At(0).Type() != XkToken::UnparsedToken)
            Compile();
    } else {
        RecordDetachElements();
    }

    if (TestFlag(DefinitionChanged)) {
        const int id = Owner().PredefinedId();
        if (id == XkNamedType::RoleListId) {
            const QString name = RTypeDefinitionName(Owner(), &Owner());
            if (m_Type && !m_Type->Countable())
                RejectType(RTypeDefinitionTr("%1 must be countable").arg(name));
            else if (m_Type && m_Type->Cardinality() > c_RTypeDefinitionMaxRoles)
                RejectType(
                    RTypeDefinitionTr("%1 cannot have more than %2 elements").arg(name).arg(c_RTypeDefinitionMaxRoles));
            if (model && c_OnRoleListChanged)
                c_OnRoleListChanged(*model, m_Type.Get());
        } else if (id == XkNamedType::HorizonId) {
            if (m_Type && m_Type->IsInterval())
                RejectType(
                    RTypeDefinitionTr("%1 cannot be stages or intervals").arg(RTypeDefinitionName(Owner(), &Owner())));
            if (model && c_OnHorizonChanged)
                c_OnHorizonChanged(*model);
            SinksOnHorizonChanged();
        }
        if (model)
            model->SetChangeFlag(XkModel::DefinitionsRefreshed);
        Owner().GetSinks().FireOnDefinitionChanged();
    } else if (TestFlag(TokensChanged) && model) {
        model->SetChangeFlag(XkModel::DefinitionsRefreshed);
    }
    // Archive copies keep only their type.
    if (Owner().TestFlag(XkNamedObject::c_ScenarioObject)) {
        Owner().SetFlag(XkNamedObject::c_ScenarioValueDefinition, false);
        m_Tokens = XkTokens(*this);
    }
    if (!RepairListSubtype(replaying))
        return;
    if (DirtyCount() == 0)
        OwnerType().DoWhenRefreshed();
}

void XkRTypeDefinition::RecordDetachElements()
{
    XkModel* model = Model();
    if (!model || !XkSerializable::c_NondiscardingDelete || !TestFlag(DefinitionChanged) || TestFlag(Parsed) || !m_Type
        || m_Type->Family() != EnumerationFamily || !RTypeDefinitionRecording(model->UndoManager()))
        return;
    XkTokenlist list(Owner(), true, false);
    m_Type->GetTokensDeep(list, XkToken::WhiteSpaceAndAttrib::NoSpace());
    list.Finalize();
    model->UndoManager().Add(
        XkPtr<XkUndoUnit>(new XkDetachElementsCommand(OwnerType(), XkSerializedText::AsSerialized(list))));
}

bool XkRTypeDefinition::RepairListSubtype(bool replaying)
{
    const XkNamedObject* parent = Owner().Parent();
    if (!m_Type || m_Type->Family() != EnumerationFamily || replaying || !parent
        || parent->ObjectType() != XkNamedObject::TypeObject)
        return true;
    // The positions of the base list whose elements lie under the owner.
    const XkType* base = m_Type->Base();
    int first = -1;
    int last = -1;
    const XkNamedObject* firstElement = nullptr;
    const XkNamedObject* lastElement = nullptr;
    for (int position = base->Cardinality() - 1; position >= 0; --position) {
        const XkNamedObject* element = base->ElementPtrAt(position);
        if (!element)
            return false;
        if (!Owner().IsAncestorOf(*element))
            continue;
        if (last < 0) {
            last = position;
            lastElement = element;
        }
        first = position;
        firstElement = element;
    }
    if (first < 0) {
        qDebug("%s", "Refresh");
        qDebug("%s", "*** subtype does not overlap base type");
        return false;
    }
    const auto ordinal
        = [](const XkValue& value) { return value ? int(value->Enumeration()) : int(XkEnumeration::Empty); };
    if (m_Type->IsSubrange() && ordinal(m_Type->First()) == first && ordinal(m_Type->Last()) == last)
        return true;
    const XkListType* list = base->CastToList();
    const XkNamedObject* definer = list ? list->LeftHandSidePtr() : nullptr;
    // The list compile sets its groups' ranges once the list is built.
    if (definer && definer == c_ListBeingCompiled)
        return true;

    // The group's range no longer matches the elements under it: it is
    // rewritten as its first element "to" its last. Such a mismatch is a
    // fault of the system; the user learns of it through an error record
    // and the model's owner, while the model goes on.
    const QString title = RTypeDefinitionTr("Fixing subtype %1 of list %2.")
                              .arg(RTypeDefinitionName(Owner(), &Owner()),
                                  definer ? RTypeDefinitionName(*definer, &Owner()) : QStringLiteral("?"));
    const QString text
        = RTypeDefinitionTr("This error should not occur. Please report to Korvella by placing a support ticket.");
    m_Type = base->CreateSubrange(first, last - first + 1)->WithLeftHandSide(Owner());
    XkTokenlist tokens(Owner(), true, false);
    tokens.Add(XkToken::WhiteSpaceAndAttrib::NoSpace(), *firstElement, false);
    tokens.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkKeyword::To);
    tokens.Add(XkToken::WhiteSpaceAndAttrib::OneSpace(), *lastElement, false);
    tokens.Finalize();
    XkTokens rewritten(*this);
    const XkTokens written(tokens);
    for (const XkToken& token : written.List())
        rewritten.Append(token);
    m_Tokens = rewritten;
    SetSources(m_Tokens);
    AddErrorInfo(XkDefinitionErrorInfo(this, title, XkSourceLocation(m_Tokens.List()), true, 0));
    if (XkModel* model = Model())
        model->Owner().ShowInformation(title, text);
    return true;
}

// -- Compile ------------------------------------------------------------------------------

void XkRTypeDefinition::Compile()
{
    XkModel* model = Model();
    const bool replaying = RTypeDefinitionReplaying(model);
    try {
        if (TestFlag(Invalid)) {
            DropCompiledType(replaying);
            return;
        }
        RemoveErrorInfo();
        if (m_Tokens.IsEmpty())
            return;
        int at = 0;
        const auto cursorAt = [this](int index) { return m_Tokens.List().constData() + index; };

        // A built-in scalar type is defined by its own name.
        if (m_Tokens.At(0).ObjectPtr() == &Owner()) {
            if (m_Tokens.Count() < 2 || m_Tokens.At(1).Type() != XkToken::EndToken)
                ThrowTextPastEnd(XkSourceLocation(m_Tokens.At(std::min(1, m_Tokens.Count() - 1))));
            if (const XkType* scalar = XkNamedType::ScalarBuiltIn(Owner().PredefinedId())) {
                m_Type = scalar;
                ClearSources();
                SetFlag(DefinitionChanged, true);
                return;
            }
            at = 1;
        }

        for (bool restarted = false;; restarted = true) {
            // Category prefixes, and the forms compiled elsewhere.
            XkTypeCategory category = OwnCategory;
            for (; at < m_Tokens.Count(); ++at) {
                const int word = RTypeDefinitionKeyword(m_Tokens.At(at));
                if (category == OwnCategory && word == XkKeyword::Intervals) {
                    category = Intervals;
                } else if (category == OwnCategory && word == XkKeyword::Fixpoints) {
                    category = Fixpoints;
                } else if (category == OwnCategory && word == XkKeyword::Stages) {
                    category = Stages;
                } else if (category == OwnCategory && word == XkKeyword::Locked) {
                    category = LockedStages;
                    if (at + 1 < m_Tokens.Count() && RTypeDefinitionKeyword(m_Tokens.At(at + 1)) == XkKeyword::Stages)
                        ++at;
                } else if ((word == XkKeyword::LeftBracket && category == OwnCategory)
                    || word == c_RTypeDefinitionObjectListWord) {
                    if (XkTokens::RTokens* rep = m_Tokens.Rep(); rep && word == c_RTypeDefinitionObjectListWord)
                        rep->ResolveUnknownNames(false);
                    CompileList(cursorAt(at), false);
                    return;
                } else if (word == XkKeyword::LeftBracket || word == XkKeyword::Subset) {
                    if (word == XkKeyword::Subset)
                        ++at;
                    if (XkTokens::RTokens* rep = m_Tokens.Rep())
                        rep->ResolveUnknownNames(false);
                    CompileSubset(cursorAt(at), category);
                    return;
                } else {
                    break;
                }
            }
            if (XkTokens::RTokens* rep = m_Tokens.Rep())
                rep->ResolveUnknownNames(false);
            const XkToken* cursor = cursorAt(std::min(at, m_Tokens.Count() - 1));

            if (cursor->Type() == XkToken::EndToken) {
                // "samples" without text holds the single sample 1.
                if (Owner().PredefinedId() != XkNamedType::SamplesId || restarted)
                    ThrowCompilerMessage(XkSourceLocation(*cursor), "Expression expected.");
                XkTokenlist list(Owner(), true, false);
                list.Add(XkToken::WhiteSpaceAndAttrib::NoSpace(), XkInteger(1));
                list.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkKeyword::To);
                list.Add(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkInteger(1));
                list.Finalize();
                XkTokens tokens(*this);
                const XkTokens written(list);
                for (const XkToken& token : written.List())
                    tokens.Append(token);
                m_Tokens = tokens;
                at = 0;
                continue;
            }

            XkConstPtr<XkType> type;
            if (RTypeDefinitionKeyword(*cursor) == c_RTypeDefinitionTypeWord) {
                // The type of an expression.
                ++cursor;
                if (RTypeDefinitionKeyword(*cursor) != XkKeyword::LeftPar)
                    ThrowOpeningParenthesisExpected(
                        XkSourceLocation(*cursor), RTypeDefinitionKeywordName(Owner(), XkKeyword::LeftPar, "("));
                ++cursor;
                const XkFunction::Parameter parameter
                    = XkFunction::GetBasicExpr(XkFunction::ExpressionDimensions(), *this, cursor, 0);
                switch (parameter->Kind) {
                case XkFunction::Parameter::RParameter::KindValue:
                case XkFunction::Parameter::RParameter::KindVariable:
                case XkFunction::Parameter::RParameter::KindIndex:
                    type = parameter->TypePtr(true);
                    break;
                case XkFunction::Parameter::RParameter::KindUnit:
                    if (const XkType* carrier = parameter->TypePtr(true))
                        type = RTypeDefinitionUnitType(carrier->Unit().AsNormal());
                    break;
                case XkFunction::Parameter::RParameter::KindUnitOffset:
                    if (const XkType* carrier = parameter->TypePtr(true))
                        type = RTypeDefinitionUnitType(carrier->Unit());
                    break;
                case XkFunction::Parameter::RParameter::KindNamedType:
                    if (parameter->Referent && parameter->Referent->ObjectType() == XkNamedObject::TypeObject)
                        type = static_cast<const XkNamedType*>(parameter->Referent)->TypePtr();
                    break;
                case XkFunction::Parameter::RParameter::KindType:
                    type = parameter->ReferentType;
                    break;
                case XkFunction::Parameter::RParameter::KindNamedObject:
                    if (parameter->Referent)
                        type = parameter->Referent->ListSubrangeTypePtr();
                    break;
                default:
                    break;
                }
                if (RTypeDefinitionKeyword(*cursor) != XkKeyword::RightPar)
                    ThrowClosingParenthesisExpected(
                        XkSourceLocation(*cursor), RTypeDefinitionKeywordName(Owner(), XkKeyword::RightPar, ")"));
                ++cursor;
            } else {
                type = XkFunction::GetTypeExpr(*this, cursor, true, XkConstPtr<XkType>(), category);
                if (type && type->Family() == EnumerationFamily) {
                    if (type->IsSubrange() || type->IsSubset()) {
                        type = type->WithLeftHandSide(Owner());
                    } else if (type->IsBaseList()) {
                        // A type defined as another list spans all of it.
                        const XkListType* list = type->CastToList();
                        type = XkConstPtr<XkType>(new XkListSubrangeType(*list, 0, list->Cardinality(), &Owner()));
                    }
                }
            }
            if (cursor->Type() != XkToken::EndToken)
                ThrowTextPastEnd(XkSourceLocation(*cursor));
            TakeCompiledType(type, replaying);
            return;
        }
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(
            this, error.Message(), error.Location(), error.IsWarning(), error.IsCircle() ? -1 : 0));
    } catch (const XkRestartCompilationException&) {
        // Compiled again once the dirty source it met is clean.
        qDebug("%s - Restart compilation due to dirty implicit source", "Compile");
        return;
    } catch (const XkSystemException& error) {
        // A fault of the system, not of the text: the user still learns
        // why the type went.
        AddErrorInfo(
            XkDefinitionErrorInfo(this, XkCompilerTr("Internal error %1\nShould never happen.").arg(error.Message()),
                XkSourceLocation(m_Tokens.List()), false, 0));
    } catch (const std::bad_alloc&) {
        AddErrorInfo(XkDefinitionErrorInfo(this, XkNotEnoughMemoryText(), XkSourceLocation(m_Tokens.List()), false, 0));
    } catch (...) { }
    DropCompiledType(replaying);
}

void XkRTypeDefinition::TakeCompiledType(const XkConstPtr<XkType>& type, bool replaying)
{
    // An equal type changes nothing, and nobody hears of it.
    if (m_Type && type && *m_Type == *type) {
        SetDefinesElements(false);
        return;
    }
    const XkConstPtr<XkType> oldType = m_Type;
    if (oldType && type && !replaying && oldType->Compatible(*type) && oldType->LeftHandSidePtr()
        && (type->IsSubrange() || type->IsSubset())) {
        // A subrange or subset of the same list: clients follow the moves.
        NotifyPositions(*oldType, type);
    } else if (oldType && oldType->Family() == EnumerationFamily && oldType->IsBaseList()) {
        const XkListType* level = type && type->IsLevelInList() ? type->CastToList() : nullptr;
        const XkListType* oldList = oldType->CastToList();
        if (level && oldList && level->ToplevelLeftHandSide() == oldList->ToplevelLeftHandSide())
            qDebug("Level in list is notified during compilation of list");
        else
            NotifyListBecomesIntegers(*oldType, replaying);
    }
    SetFlag(DefinitionChanged, true);
    if (DefinesOwnElements() && oldType) {
        if (XkModel* model = Model(); model && RTypeDefinitionRecording(model->UndoManager()))
            model->UndoManager().Add(XkPtr<XkUndoUnit>(new XkTypeDefinesListCommand(OwnerType(), true)));
        DetachElements();
    }
    m_Type = type;
    SetDefinesElements(false);
}

void XkRTypeDefinition::NotifyPositions(const XkType& oldType, const XkConstPtr<XkType>& type)
{
    XkModel* model = Model();
    if (!model)
        return;
    QVector<int> newToOld(type->Cardinality(), -1);
    QVector<int> oldToNew(oldType.Cardinality(), -1);
    type->ElementPositionsInOther(oldType, newToOld);
    oldType.ElementPositionsInOther(*type, oldToNew);
    const bool before = std::exchange(s_UpdateScenarioMetadata, Owner().RoleInScenario() != InputRoleInScenario);
    XkTypeClientNotification notification(newToOld, oldToNew, oldType, type.Get(), XkLogical::Indefinite, true);
    try {
        model->OnTypeChanging(notification);
    } catch (...) {
        s_UpdateScenarioMetadata = before;
        throw;
    }
    s_UpdateScenarioMetadata = before;
}

void XkRTypeDefinition::CompileSubset(const XkToken* first, XkTypeCategory category)
{
    XkModel* model = Model();
    const bool normal = !model || model->UndoManager().Mode() == XkUndoManager::Normal;
    const XkConstPtr<XkType> oldType = m_Type;
    const XkToken* cursor = first;
    const XkConstPtr<XkType> subset
        = XkFunction::GetSubsetExpr(*this, cursor, XkConstPtr<XkType>(), category, &Owner());
    if (cursor->Type() != XkToken::EndToken)
        ThrowTextPastEnd(XkSourceLocation(*cursor));
    if (oldType && oldType->Compatible(*subset) && !subset->IsBaseList()) {
        if (*oldType == *subset)
            return;
        if (normal)
            NotifyPositions(*oldType, subset);
    }
    m_Type = subset;
    SetDefinesElements(false);
    SetFlag(DefinitionChanged, true);
}

void XkRTypeDefinition::DropCompiledType(bool replaying)
{
    if (m_Type) {
        if (m_Type->Family() == EnumerationFamily && m_Type->IsBaseList())
            NotifyListBecomesIntegers(*m_Type, replaying);
        DetachElements();
        SetFlag(DefinitionChanged, true);
    } else if (TestFlag(Invalid) != TestFlag(InvalidBeforeDirty)) {
        DetachElements();
        SetFlag(DefinitionChanged, true);
    }
}

// Values that depended on the list by position are kept: clients re-index
// them over 1 to n instead of losing them.
void XkRTypeDefinition::NotifyListBecomesIntegers(const XkType& list, bool replaying)
{
    XkModel* model = Model();
    if (!model)
        return;
    const int count = list.Cardinality();
    const XkConstPtr<XkType> integers = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(count));
    const QVector<int> none;
    XkTypeClientNotification notification(none, none, list, integers.Get(), XkLogical::True, !replaying);
    const bool raise = count > 0;
    if (raise)
        AddDirtyMark();
    try {
        model->SymbolTable().FireOnTypeChanging(notification);
    } catch (...) {
        if (raise)
            RemoveDirtyMark();
        throw;
    }
    if (raise)
        RemoveDirtyMark();
}

void XkRTypeDefinition::RejectType(const QString& message)
{
    DetachElements();
    AddErrorInfo(XkDefinitionErrorInfo(this, message, XkSourceLocation(m_Tokens.List()), false, 0));
}

void XkRTypeDefinition::OnTermParentChanged(XkNamedObject&, XkNamedObject*)
{
    if (m_Type && m_Type->IsObjectList()) {
        BecomeDirty();
        BecomeClean(DefinitionChanged);
    }
}

// The list is shared, but its hierarchy belongs to the definition that
// owns it and is rebuilt in place.
void XkRTypeDefinition::BuildListHierarchy()
{
    if (!m_Type || !m_Type->HasLevels())
        return;
    if (const XkListType* list = m_Type->CastToList())
        const_cast<XkListType*>(list)->BuildListHierarchy();
}

// -- Type client ---------------------------------------------------------------------------

void XkRTypeDefinition::NotifyTypeDefinitions(XkModel& model, XkTypeClientNotification& notification)
{
    // Rewriting a subset's text adds or removes no type; the walk still
    // runs over a snapshot of the table's types.
    QList<XkNamedType*> types;
    for (XkNamedObject* object = model.SymbolTable().FirstOfKind(XkNamedObject::TypeObject); object;
         object = object->NextOfKind()) {
        const int queue = object->ObjectListIdx();
        if (queue == LaterDestructionList || queue == CollectiveDestructionList
            || queue == LaterScenarioDestructionList)
            continue;
        types.append(static_cast<XkNamedType*>(object));
    }
    for (XkNamedType* type : types)
        type->TypeDefinition().OnTypeChanging(notification);
}

void XkRTypeDefinition::OnTypeChanging(XkTypeClientNotification& notification)
{
    if (Owner().ObjectListIdx() >= 0 || !m_Type || !m_Type->IsSubset() || m_Type->Family() != EnumerationFamily
        || m_Type->Cardinality() < 1 || !notification.IsClient(*m_Type, true))
        return;
    notification.Notify(*this, nullptr);
}

const XkType* XkRTypeDefinition::NotifiedType(void*) const
{
    return m_Type.Get();
}

// The text is walked as "subset", category words and a type name, then
// brackets of single element names separated by commas; anything else
// leaves the text as it is.
void XkRTypeDefinition::UpdateDefinition(const QVector<int>& newToOld)
{
    XkModel* model = Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language || m_Tokens.IsEmpty())
        return;
    enum
    {
        Start,
        AfterSubset,
        Collecting,
        AfterElement,
    } state
        = Start;
    XkFormattingTokenlist list(Owner(), *language, XkNameFormat::InputDefinitionFormat());
    QList<XkToken> collected;
    for (const XkToken& token : m_Tokens.List()) {
        if (token.Type() == XkToken::EndToken) {
            list.Add(token);
            XkDefinitionCommands::SetText(
                *this, model->UndoManager(), list.AsText(&Owner(), Owner().Parent()), language, ParseInput);
            return;
        }
        const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
        if (!object)
            return;
        const int word = RTypeDefinitionKeyword(token);
        if (word == XkKeyword::LeftBracket) {
            list.Add(token);
            state = Collecting;
        } else if (word == XkKeyword::ListSep) {
            state = Collecting;
        } else if (word == XkKeyword::RightBracket) {
            bool first = true;
            for (int position : newToOld) {
                if (position < 0 || position >= collected.size())
                    continue;
                if (!first)
                    list.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::NoSpace(), XkKeyword::ListSep);
                list.Add(collected.at(position));
                first = false;
            }
            collected.clear();
            list.Add(token);
            state = Start;
        } else if (word == XkKeyword::Intervals || word == XkKeyword::Fixpoints || word == XkKeyword::Stages
            || word == XkKeyword::Locked) {
            list.Add(token);
        } else if (word == XkKeyword::Subset) {
            list.Add(token);
            state = AfterSubset;
        } else if (word == c_RTypeDefinitionObjectListWord || object->ObjectType() == XkNamedObject::FunctionObject) {
            // An object list, or elements chosen by a function ("level").
            return;
        } else if (state == Collecting) {
            collected.append(token);
            state = AfterElement;
        } else if (state == AfterSubset && object->ObjectType() == XkNamedObject::TypeObject) {
            list.Add(token);
        } else {
            return;
        }
    }
}

void XkRTypeDefinition::OnTypeElementInserted(void*, int, int, bool, int)
{ }

void XkRTypeDefinition::OnTypeElementMoved(void*, int, int, int)
{ }

void XkRTypeDefinition::OnTypeElementDeleted(void*, int, int)
{ }

void XkRTypeDefinition::OnTypeStructureChanged(void*)
{ }

// -- Queries -------------------------------------------------------------------------------

unsigned XkRTypeDefinition::LevelInList() const
{
    return unsigned(Owner().LevelInList());
}

bool XkRTypeDefinition::IsDescendantOfBaseList() const
{
    if (!m_Type || m_Type->Family() != EnumerationFamily || !m_Type->IsSubrange())
        return false;
    for (const XkNamedObject* ancestor = Owner().Parent();
         ancestor && ancestor->ObjectType() == XkNamedObject::TypeObject; ancestor = ancestor->Parent()) {
        const auto& definition = static_cast<const XkNamedType*>(ancestor)->TypeDefinition();
        if (definition.DefinesOwnElements())
            return true;
    }
    return false;
}

bool XkRTypeDefinition::IsPartOfBaseList() const
{
    if (!m_Type || m_Type->Family() != EnumerationFamily)
        return false;
    if (m_Type->IsBaseList())
        return true;
    if (!m_Type->IsSubrange())
        return false;
    const XkListType* list = m_Type->Base()->CastToList();
    const XkNamedObject* definer = list ? list->ToplevelLeftHandSide() : nullptr;
    return definer && definer->IsAncestorOf(Owner());
}

void XkRTypeDefinition::SelectSubscriptText(XkTokenlist& list, int first, int last) const
{
    if (!m_Type || first < 0 || last < first || last >= m_Type->Cardinality())
        return;
    m_Type->IntervalAsTokens(list, (*m_Type)[unsigned(first)], (*m_Type)[unsigned(last)]);
}
