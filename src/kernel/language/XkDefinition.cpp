// XkDefinition: text states, parsing, writing back, error records and the
// dirty and clean protocol of the dependency graph.
#include "kernel/language/XkDefinition.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QDebug>

thread_local bool XkDefinition::c_PreventRefresh = false;
thread_local int XkDefinition::c_ChangeMonitorActive = 0;
thread_local XkDefinition::DirtyStack* XkDefinition::DirtyStack::c_pTop = nullptr;

namespace {

// Keyword ids of the prolog.
enum PrologKeyword
{
    ParameterWord = 19,
    OldInWord = 31,
    InWord = 33,
    LinearWord = 34,
    FlowWord = 35,
    AdditiveWord = 36,
    ColonWord = 42,
    OutWord = 43,
    ReturnWord = 44,
    TemplateWord = 47,
    FunctionWord = 48,
    MutableWord = 49,
    OptionalWord = 50,
    GridWord = 51,
    MutatedWord = 58,
    ExtraWord = 59,
    RedefineWord = 60,
};

constexpr int c_ReturnNumber = 255;

QString DefinitionTr(const char* text)
{
    return QCoreApplication::translate("exception", text);
}

const XkLocaleInfo* CurrentLanguage(const XkNamedObject& owner)
{
    const XkModel* model = owner.Model();
    if (!model)
        return nullptr;
    const auto& locales = model->SymbolTable().Locales();
    return locales.Current() ? locales.Current() : locales.English();
}

const XkLocaleInfo* DefaultLanguage(const XkNamedObject& owner)
{
    const XkModel* model = owner.Model();
    if (!model)
        return nullptr;
    return model->Language() ? model->Language() : model->SymbolTable().Locales().English();
}

// A reserved word's name as typed into definitions, for messages.
QString KeywordName(const XkNamedObject& owner, int id)
{
    const XkModel* model = owner.Model();
    const XkLocaleInfo* language = CurrentLanguage(owner);
    if (model && language) {
        if (XkNamedObject* keyword = model->SymbolTable().PredefinedKeyword(id)) {
            const XkToken token(XkToken::WhiteSpaceAndAttrib(), *keyword, false);
            return token.AsTextWithoutSpace(*language, XkNameFormat::InputDefinitionFormat(), owner);
        }
    }
    switch (id) {
    case InWord:
        return QStringLiteral("in");
    case OptionalWord:
        return QStringLiteral("optional");
    case LinearWord:
        return QStringLiteral("linear");
    case AdditiveWord:
        return QStringLiteral("additive");
    default:
        return QString::number(id);
    }
}

QString TokenName(const XkNamedObject& owner, const XkToken& token)
{
    const XkLocaleInfo* language = CurrentLanguage(owner);
    return language ? token.AsTextWithoutSpace(*language, XkNameFormat::InputDefinitionFormat(), owner)
                    : token.TokenText();
}

[[noreturn]] void ThrowAt(const QString& message, const XkToken& token)
{
    throw XkCompilerException(message, XkSourceLocation(token));
}

bool IsVariable(const XkNamedObject& object)
{
    return object.ObjectType() == XkNamedObject::VariableObject;
}

bool IsComponent(const XkNamedObject& object)
{
    return object.ObjectType() == XkNamedObject::ComponentObject;
}

XkNamedObject* EnclosingComponent(const XkNamedObject& object)
{
    for (XkNamedObject* parent = object.Parent(); parent; parent = parent->Parent()) {
        if (IsComponent(*parent))
            return parent;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

XkDefinition::XkDefinition(XkNamedObject& owner)
    : m_Owner(owner)
{ }

XkDefinition::~XkDefinition()
{
    // The sinks learn that this source goes; the sources forget this sink.
    const QSet<XkDefinition*> sinks = std::exchange(m_Sinks, {});
    for (XkDefinition* sink : sinks)
        sink->OnSourceDestroyed(*this);
    for (XkDefinition* source : std::as_const(m_Sources))
        source->m_Sinks.remove(this);
}

XkModel* XkDefinition::Model() const
{
    return m_Owner.Model();
}

bool XkDefinition::IsMainDefinition() const
{
    return m_Owner.DefinitionPtr() == this;
}

void XkDefinition::OnDestruction()
{
    const XkModel* model = Model();
    if (model && model->IsClosing()) {
        // The whole model goes: no graph work, only silence.
        SetFlag(Propagating, true);
        return;
    }
    BecomeDirty();
    // Left set for good: a dying definition ignores every later call.
    SetFlag(Propagating, true);
    RemoveAllSources();
}

void XkDefinition::WhenDestroyed()
{
    const XkModel* model = Model();
    if (model && model->IsClosing())
        return;
    RemoveErrorInfo();
    const QSet<XkDefinition*> sinks = std::exchange(m_Sinks, {});
    for (XkDefinition* sink : sinks)
        sink->OnSourceDestroyed(*this);
    RemoveAllSources();
}

// ---------------------------------------------------------------------------
// Base behaviour of the virtual interface

void XkDefinition::PrepareOriginalDefinition()
{ }
void XkDefinition::OnSinkRemoved()
{ }
bool XkDefinition::DeletedWhenSourceTermDestroyed(const XkNamedObject&)
{
    return false;
}
bool XkDefinition::UsesSourceAsFlow(const XkNamedObject&) const
{
    return false;
}
XkDefinition* XkDefinition::InstanceDefinitionPtr(XkDefinition&)
{
    return this;
}
XkDefinitionLocation XkDefinition::Location() const
{
    return {};
}
XkDefinition* XkDefinition::operator[](const XkDefinitionLocation&)
{
    return this;
}
bool XkDefinition::GetPositionInGrid(int&, int&, int&, int&) const
{
    return false;
}
bool XkDefinition::IsScalarLiteral() const
{
    return false;
}
bool XkDefinition::ExtractValue(XkValue&) const
{
    return false;
}
void XkDefinition::Refresh()
{ }
bool XkDefinition::RefreshDefinitionProperties()
{
    return false;
}
void XkDefinition::OnHorizonChanged()
{ }
void XkDefinition::SinksOnHorizonChanged()
{
    // A sink may change its sources while it is told.
    const QSet<XkDefinition*> sinks = m_Sinks;
    for (XkDefinition* sink : sinks)
        sink->OnHorizonChanged();
}
XkNamedObject* XkDefinition::FindIndex(const XkObjectName&, bool) const
{
    return nullptr;
}
void XkDefinition::SetUnparsedText(const QString&, const XkLocaleInfo&)
{ }
void XkDefinition::SetSerializedText(const QString&)
{ }
XkParserHints XkDefinition::ParserHint() const
{
    return XkParserHints(SignIsOperator | KeepNames);
}
void XkDefinition::SetTokens(const XkTokens&)
{ }
const XkTokens& XkDefinition::GetTokens() const
{
    return XkTokens::NullTokens();
}
void XkDefinition::GetTokensDeep(XkTokenlist& list) const
{
    GetCommonProlog(list);
    for (const XkToken& token : GetTokens().List())
        list.Add(token);
}
bool XkDefinition::HasTokens() const
{
    return false;
}
bool XkDefinition::HasSerializedTokens() const
{
    return false;
}
bool XkDefinition::TokensName(const XkNamedObject& object) const
{
    if (const XkTokens::RTokens* tokens = GetTokens().Rep(); tokens && tokens->FindTerm(object))
        return true;
    for (const XkDefinition* source : m_Sources) {
        if (&source->Owner() == &object)
            return true;
    }
    return false;
}
void XkDefinition::GetVariableSources(QSet<XkNamedObject*>&, QSet<XkNamedObject*>&) const
{ }
void XkDefinition::ImplicitSinksBecomeDirty()
{ }
void XkDefinition::ImplicitSinksBecomeClean(quint32)
{ }
void XkDefinition::VisitImplicitSinks(DefinitionVisitor&, XkDefinition*)
{ }
void XkDefinition::VisitImplicitSources(DefinitionVisitor&, XkDefinition*)
{ }
void XkDefinition::CollectChunks(XkIntegrator&)
{ }
void XkDefinition::InitSortChunks()
{ }
bool XkDefinition::HasExplicitHistory() const
{
    return false;
}
bool XkDefinition::PartOfModelOrView() const
{
    return true;
}
bool XkDefinition::TreatAsStatic() const
{
    return false;
}
void XkDefinition::OnEvaluated()
{ }

QString XkDefinition::ExpressionText()
{
    return QCoreApplication::translate("XkDefinition", "expression");
}

void XkDefinition::SetInstructionChange()
{
    if (XkModel* model = Model())
        model->SetChangeFlag(XkModel::InstructionsChanged);
}

XkDefinition::OwnerInterface XkDefinition::GetOwnerInterface() const
{
    return { int(m_Owner.ComponentParType()), m_Owner.ParameterNumber(), m_Owner.Optional() };
}

void XkDefinition::SetOwnerInterface(const OwnerInterface& settings)
{
    m_Owner.SetComponentParameter(XkComponentParType(settings.ParameterType), quint8(settings.Number));
    m_Owner.SetOptional(settings.Optional);
}

bool XkDefinition::OwnerGrid() const
{
    return m_Owner.Grid();
}

// ---------------------------------------------------------------------------
// Parsing

void XkDefinition::DerivedParse(XkParser& parser, XkTokens& tokens)
{
    const XkParserHints hints = ParserHint();
    XkToken token = parser.GetToken(hints);
    // The first token goes in before any test: a text without tokens gives
    // two end tokens.
    do {
        tokens.Append(token);
        token = parser.GetToken(hints);
    } while (token.Type() != XkToken::EndToken);
    tokens.Append(token);
}

void XkDefinition::Parse(XkParser& parser, XkParseType type)
{
    SetFlag(Parsed, false);
    XkTokens tokens(*this);
    RemoveErrorInfo();
    try {
        ParseAndFilter(parser, tokens, type);
    } catch (XkCompilerException& error) {
        // The tokens read go with the refusal: the caller is told where the
        // error lies in the text it gave.
        error.SetTextRange(parser.TextRange(error.Location()));
        throw;
    }
}

void XkDefinition::ParseAndFilter(XkParser& parser, XkTokens& tokens, XkParseType type)
{
    DerivedParse(parser, tokens);

    KeepParts keep;
    switch (type) {
    case ParseStored:
        if (m_Owner.TestFlag(XkNamedObject::c_LoadingMark))
            qDebug("Reloading - will this ever happen?");
        break;
    case ParseInstance:
        m_Owner.SetExtra(false);
        if (m_Owner.Mutated())
            keep |= KeepDefinition;
        else
            m_Owner.SetMutated(false);
        break;
    case ParseInput:
        // Objects inside clones are marked mutated or extra by the component
        // layer, which finds the clone's original.
        break;
    }
    if (IsMainDefinition())
        FilterProlog(tokens, keep, type);
    if (!keep.testFlag(KeepDefinition))
        SetTokens(tokens);
    SetFlag(Parsed, true);
    m_Owner.SetFlag(XkNamedObject::c_TextToDecode, false);
}

void XkDefinition::SetDefinition(XkParser& parser, XkParseType type)
{
    XkDefinition* main = m_Owner.DefinitionPtr();
    if (main == this) {
        Parse(parser, type);
        if (m_Owner.TreatAsStatic() || !Model()) {
            BecomeDirty();
            BecomeClean(TokensChanged);
        } else {
            Model()->RegisterForCompilation(m_Owner);
        }
        return;
    }
    if (type != ParseInput)
        return;
    Parse(parser, ParseInput);
    if (IsDirty()) {
        qDebug("DIRTY inside XkDefinition::SetDefinition");
    } else {
        BecomeDirty();
        BecomeClean(TokensChanged);
        if (main && c_ChangeMonitorActive == 0)
            main->BreakIfCircle();
    }
    if (main && main->TestFlag(PropertyCheckPending) && Model())
        Model()->RegisterForDefinitionPropertyCheck(m_Owner);
}

void XkDefinition::SetText(const QString& text, const XkLocaleInfo& language, XkParseType type)
{
    XkParser parser(text, language, &m_Owner);
    SetDefinition(parser, type);
    if ((XkSerializable::c_NondiscardingDelete || XkSerializable::c_CopyOperation) && type != ParseInstance)
        ++XkNamedObject::c_CloneNotificationSeq;
}

void XkDefinition::SetText(const QString& text)
{
    if (const XkLocaleInfo* language = DefaultLanguage(m_Owner))
        SetText(text, *language, ParseStored);
}

void XkDefinition::ParseUnparsedText()
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsEmpty() || tokens.At(0).Type() != XkToken::UnparsedToken)
        return;
    const XkToken::RToken& unparsed = *tokens.At(0).Rep();
    if (!unparsed.Locale())
        return;
    // A failure keeps the unparsed text and is recorded, so that a definition
    // that cannot be read on loading shows why.
    try {
        XkParser parser(unparsed.TextString(), *unparsed.Locale(), &m_Owner);
        Parse(parser, ParseStored);
    } catch (const XkException& error) {
        RecordUnreadableText(error.Message());
    }
}

void XkDefinition::RecordUnreadableText(const QString& message)
{
    AddErrorInfo(XkDefinitionErrorInfo(this, message, XkSourceLocation(GetTokens().List()), false, 0));
    SetFlag(Invalid, true);
}

bool XkDefinition::HasUnreadText() const
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsEmpty())
        return false;
    const int type = tokens.At(0).Type();
    return type == XkToken::UnparsedToken || type == XkToken::SerializedToken;
}

void XkDefinition::DeserializeText(XkDeserializeContext& context)
{
    const XkTokens& tokens = GetTokens();
    if (tokens.IsEmpty())
        return;
    const XkToken first = tokens.At(0);
    if (first.Type() == XkToken::UnparsedToken && first.Rep()->Locale()) {
        try {
            XkParser parser(first.Rep()->TextString(), *first.Rep()->Locale(), &m_Owner);
            Parse(parser, ParseStored);
        } catch (const XkParser::Exception& error) {
            RecordUnreadableText(error.Message());
        }
    } else if (first.Type() == XkToken::SerializedToken) {
        try {
            XkSerializedText::Deserialize(*this, first.TokenText(), context);
        } catch (const XkUserException& error) {
            RecordUnreadableText(error.Message());
        }
    }
    SetFlag(EndSetDefinitionPending, false);
}

void XkDefinition::ResolveTokens()
{
    SetFlag(TokensChanged, true);
    if (XkDefinition* main = m_Owner.DefinitionPtr())
        main->SetFlag(TokensChanged, true);
    const XkTokens& tokens = GetTokens();
    if (XkTokens::RTokens* rep = tokens.Rep()) {
        rep->ResolveUnknownNames(false);
        SetSources(tokens);
    }
}

XkCellReference XkDefinition::Reference(const QString& text, const XkLocaleInfo& language) const
{
    int row = 0, column = 0, endRow = 0, endColumn = 0;
    if (!GetPositionInGrid(row, column, endRow, endColumn)) {
        XkCellReference empty;
        empty.Unprefixed = true;
        return empty;
    }
    const XkCellRefMode mode = XkLanguageTable::UsesR1C1(language) ? XkCellRefMode::R1C1 : XkCellRefMode::A1;
    return XkCellReference(row, column, text, language, mode, true, endRow, endColumn);
}

// ---------------------------------------------------------------------------
// Writing back

QString XkDefinition::Text(const XkLocaleInfo& language, const XkNameFormat& format,
    const XkNumberTemplate& numberTemplate, bool omitProlog) const
{
    XkFormattingTokenlist list(m_Owner, language, format, numberTemplate);
    list.SetOmitProlog(omitProlog);
    GetTokensDeep(list);
    QString text = list.AsText(&m_Owner, m_Owner.Parent());
    if (omitProlog) {
        // The first token keeps the white space that set it apart from the
        // prolog left out: the text starts at the equation itself.
        qsizetype start = 0;
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        text.remove(0, start);
    }
    return text;
}

void XkDefinition::WriteDefinition(XkDefinitionWriter& writer, const XkNameFormat& format, int) const
{
    const int kind = m_Owner.ObjectType();
    const XkNameFormat used = (kind == XkNamedObject::FunctionObject || kind == XkNamedObject::LabelObject)
        ? XkNameFormat::DisplayValueFormat()
        : format;
    const XkLocaleInfo* language = DefaultLanguage(m_Owner);
    if (!language)
        return;
    const int placeholder = writer.UseElementPlaceholder;
    if (placeholder != XkLogical::False && placeholder != XkLogical::True && IsVariable(m_Owner))
        writer.ElementIndex = -1;
    XkFormattingTokenlist list(m_Owner, *language, used);
    list.SetUseElementPlaceholder(writer.UseElementPlaceholder);
    if (writer.Limit >= 0)
        list.SetLimit(writer.Limit);
    try {
        // Element mode and literal values need the variables, which override
        // this operation; the base writes its whole definition.
        GetTokensDeep(list);
        writer.Text = list.AsText(&m_Owner, m_Owner.Parent());
        writer.Truncated = false;
    } catch (const XkTruncateException&) {
        writer.Text = list.AsText(&m_Owner, m_Owner.Parent());
        writer.AddMore();
        writer.Truncated = true;
    }
}

// ---------------------------------------------------------------------------
// Prolog

void XkDefinition::FilterProlog(XkTokens& tokens, KeepParts& keep, XkParseType type)
{
    SetFlag(TokensChanged, true);
    XkTokens::RTokens* rep = tokens.Rep();
    if (!rep || rep->GetTokens().Count() == 0)
        return;
    QList<XkToken>& list = rep->GetTokens().List();
    const bool variable = IsVariable(m_Owner);
    int parameterType = NoComponentParameter;
    int number = 0;
    bool parameter = false, linear = false, additive = false, flow = false, isTemplate = false, function = false,
         mutableMark = false, optional = false, grid = false;

    const auto onlyVariable = [&](const XkToken& token) {
        if (!variable)
            ThrowAt(DefinitionTr("%1 only supported by variable.").arg(TokenName(m_Owner, token)), token);
    };
    const auto exclude = [&](const XkToken& token) {
        ThrowAt(DefinitionTr("%1 and %2 exclude eachother.")
                    .arg(KeywordName(m_Owner, AdditiveWord), KeywordName(m_Owner, LinearWord)),
            token);
    };

    int index = 0;
    const int count = int(list.size());
    while (index < count) {
        rep->ResolveUnknownName(list[index], grid);
        const XkToken& token = list[index];
        const int id = XkTokens::KeywordId(token);
        if (id < 0)
            break;
        bool prolog = true;
        switch (id) {
        case ParameterWord:
            parameter = true;
            break;
        case InWord:
        case OldInWord:
            if (parameterType != NoComponentParameter && parameterType != InputComponentParameter)
                ThrowAt(DefinitionTr("Parameter type already defined."), token);
            parameterType = InputComponentParameter;
            if (index + 1 < count) {
                rep->ResolveUnknownName(list[index + 1], grid);
                if (XkTokens::KeywordId(list[index + 1]) == ColonWord) {
                    const XkToken& value = index + 2 < count ? list[index + 2] : list[index + 1];
                    if (value.Type() != XkToken::IntegerToken)
                        ThrowIntegerExpected(XkSourceLocation(value));
                    const int given = value.Rep()->IntegerValue();
                    if (XkLogical::And(XkInteger::HardIsGtEq(given, 1), XkInteger::HardIsLt(given, c_ReturnNumber))
                        != XkLogical::True)
                        ThrowSubscriptOutOfRange(XkSourceLocation(value));
                    if (number == 0) {
                        number = given;
                    } else if (number != given) {
                        const XkToken& after = index + 3 < count ? list[index + 3] : value;
                        ThrowAt(DefinitionTr("Parameter cannot be number %1 and %2 at the same time.")
                                    .arg(number)
                                    .arg(given),
                            after);
                    }
                    index += 2;
                }
            }
            break;
        case LinearWord:
            onlyVariable(token);
            if (additive)
                exclude(token);
            linear = true;
            break;
        case FlowWord:
            onlyVariable(token);
            flow = true;
            break;
        case AdditiveWord:
            onlyVariable(token);
            if (linear)
                exclude(token);
            if (Location().KindValue() != XkDefinitionLocation::Flow)
                ThrowAt(
                    DefinitionTr("%1 only supported by inflows and outflows.").arg(TokenName(m_Owner, token)), token);
            additive = true;
            linear = false;
            break;
        case OutWord:
            if (parameterType != NoComponentParameter && parameterType != OutputComponentParameter)
                ThrowAt(DefinitionTr("Parameter type already defined."), token);
            parameterType = OutputComponentParameter;
            break;
        case ReturnWord:
            if (parameterType != NoComponentParameter
                && !(parameterType == OutputComponentParameter && number == c_ReturnNumber))
                ThrowAt(DefinitionTr("Parameter type already defined."), token);
            parameterType = OutputComponentParameter;
            number = c_ReturnNumber;
            break;
        case TemplateWord:
            if (!IsComponent(m_Owner))
                ThrowAt(DefinitionTr("%1 only supported by component.").arg(TokenName(m_Owner, token)), token);
            isTemplate = true;
            break;
        case FunctionWord:
            if (type != ParseStored)
                ThrowAt(DefinitionTr("Cannot create functions explicitly."), token);
            function = true;
            break;
        case MutableWord:
            mutableMark = true;
            break;
        case OptionalWord:
            optional = true;
            break;
        case GridWord:
            onlyVariable(token);
            grid = true;
            break;
        case MutatedWord:
        case ExtraWord:
        case RedefineWord:
            break;
        default:
            prolog = false;
            break;
        }
        if (!prolog)
            break;
        ++index;
    }
    int prologEnd = index;

    // A reloaded owner holds the new definition, an end token and the old
    // one; the old prolog is skipped, never read.
    int oldStart = -1;
    int oldPrologEnd = -1;
    if (m_Owner.TestFlag(XkNamedObject::c_LoadingMark)) {
        for (int at = prologEnd; at < count; ++at) {
            if (list[at].Type() == XkToken::EndToken) {
                oldStart = at + 1;
                break;
            }
        }
        if (oldStart >= 0 && oldStart < count) {
            int at = oldStart;
            while (at < count) {
                rep->ResolveUnknownName(list[at], false);
                const int id = XkTokens::KeywordId(list[at]);
                const bool skipped = id == LinearWord || id == FlowWord || id == AdditiveWord || id == OutWord
                    || id == ReturnWord || id == TemplateWord || id == FunctionWord || id == MutableWord
                    || id == OptionalWord || id == GridWord || id == MutatedWord || id == ExtraWord || id == InWord
                    || id == OldInWord;
                if (!skipped)
                    break;
                if ((id == InWord || id == OldInWord) && at + 1 < count) {
                    rep->ResolveUnknownName(list[at + 1], false);
                    if (XkTokens::KeywordId(list[at + 1]) == ColonWord) {
                        ++at;
                        if (at + 1 < count && list[at + 1].Type() == XkToken::IntegerToken)
                            ++at;
                    }
                }
                ++at;
            }
            oldPrologEnd = at;
        }
    }

    if (parameterType == InputComponentParameter) {
        if (type == ParseInstance && m_Owner.Mutated())
            keep |= KeepDefinition;
        mutableMark = false;
    } else if (optional) {
        const XkToken* first = rep->GetTokens().FindKeyword(XkKeyword::KeywordId(OptionalWord));
        ThrowAt(DefinitionTr("%1 must be used together with %2.")
                    .arg(KeywordName(m_Owner, OptionalWord), KeywordName(m_Owner, InWord)),
            first != rep->GetTokens().End() ? *first : list.constFirst());
    }
    if (!variable) {
        parameter = linear = flow = grid = false;
    } else if (Location().Word() != 0) {
        parameter = false;
    }

    if (oldStart >= 0) {
        if (oldPrologEnd >= 0 && oldPrologEnd < count)
            prologEnd = oldPrologEnd;
    }

    if (!mutableMark && parameterType != InputComponentParameter && !keep.testFlag(KeepInterface)) {
        keep &= ~KeepParts(KeepDefinition);
        m_Owner.SetMutated(false);
    }

    // Component recompilation when the owner's place in its component's
    // signature changes.
    const OwnerInterface old = GetOwnerInterface();
    const OwnerInterface now { parameterType, number, optional };
    XkNamedObject* component = nullptr;
    bool recompileComponent = false;
    if (!keep.testFlag(KeepInterface) && m_Owner.TestFlag(XkNamedObject::c_ComponentChild)) {
        component = EnclosingComponent(m_Owner);
        const bool wasReturn = old.ParameterType == OutputComponentParameter && old.Number == c_ReturnNumber;
        const bool isReturn = now.ParameterType == OutputComponentParameter && now.Number == c_ReturnNumber;
        const bool wasIn = old.ParameterType == InputComponentParameter;
        const bool isIn = now.ParameterType == InputComponentParameter;
        const bool numberChanged = isIn && (!wasIn || old.Number != now.Number);
        recompileComponent
            = (wasReturn && !isReturn) || (!isIn && wasIn) || (isIn && old.Optional != now.Optional) || numberChanged;
        const bool functionComponent = component && component->TestFlag(XkNamedObject::c_ComponentFunction);
        if (numberChanged && functionComponent) {
            keep &= ~KeepParts(KeepDefinition);
            if (component->GetSinks().GetActualParameter(tokens, now.Number))
                prologEnd = 0;
        } else if (isIn && wasIn && !numberChanged && type != ParseStored && functionComponent) {
            keep |= KeepDefinition;
        }
    }

    if (!keep.testFlag(KeepDefinition) && prologEnd > 0)
        rep->RemoveProlog(prologEnd);

    const auto apply = [this](bool changed) {
        if (changed)
            SetFlag(DefinitionChanged, true);
    };
    if (!keep.testFlag(KeepDefinition)) {
        const bool componentOwner = IsComponent(m_Owner);
        isTemplate = isTemplate && componentOwner;
        function = function && componentOwner;
        apply(m_Owner.TestFlag(XkNamedObject::c_Template) != isTemplate);
        m_Owner.SetFlag(XkNamedObject::c_Template, isTemplate);
        apply(m_Owner.TestFlag(XkNamedObject::c_ComponentFunction) != function);
        m_Owner.SetFlag(XkNamedObject::c_ComponentFunction, function);
        apply(m_Owner.Grid() != grid);
        m_Owner.SetGrid(grid);
    }
    if (!keep.testFlag(KeepInterface) && !keep.testFlag(KeepDefinition)) {
        apply(TestFlag(LinearProlog) != linear);
        SetFlag(LinearProlog | LinearPrologCopy, linear);
        apply(TestFlag(FlowProlog) != flow);
        SetFlag(FlowProlog, flow);
    }
    if (!keep.testFlag(KeepInterface)) {
        const bool wasMutable = m_Owner.TestFlag(XkNamedObject::c_Mutable);
        if (wasMutable != mutableMark) {
            apply(true);
            m_Owner.SetFlag(XkNamedObject::c_Mutable, mutableMark);
            if (!mutableMark && IsComponent(m_Owner))
                SetFlag(MutableDropped, true);
        }
        if (old != now) {
            apply(true);
            SetOwnerInterface(now);
        }
    }
    if (variable) {
        apply(TestFlag(ParameterProlog) != parameter);
        SetFlag(ParameterProlog, parameter);
    }
    if (recompileComponent && component && component->ObjectListIdx() == -1 && Model()) {
        if (XkDefinition* definition = component->DefinitionPtr())
            definition->SetFlag(DefinitionChanged, true);
        Model()->RegisterForCompilation(*component);
    }
}

void XkDefinition::GetCommonProlog(XkTokenlist& list) const
{
    if (!TestFlag(Parsed) || list.OmitProlog())
        return;
    bool first = true;
    const auto space = [&first] {
        const XkToken::WhiteSpaceAndAttrib result
            = first ? XkToken::WhiteSpaceAndAttrib::NoSpace() : XkToken::WhiteSpaceAndAttrib::OneSpace();
        first = false;
        return result;
    };
    const OwnerInterface settings = GetOwnerInterface();
    if (TestFlag(ParameterProlog) && IsVariable(m_Owner))
        list.AddKeywordOther(space(), ParameterWord);
    if (m_Owner.Extra())
        list.AddKeywordOther(space(), ExtraWord);
    if (m_Owner.TestFlag(XkNamedObject::c_Mutable))
        list.AddKeywordOther(space(), m_Owner.Mutated() ? MutatedWord : MutableWord);
    else if (m_Owner.Mutated() && settings.ParameterType != InputComponentParameter)
        list.AddKeywordOther(space(), MutatedWord);
    if (m_Owner.TestFlag(XkNamedObject::c_Template) && IsComponent(m_Owner))
        list.AddKeywordOther(space(), TemplateWord);
    if (m_Owner.TestFlag(XkNamedObject::c_ComponentFunction) && IsComponent(m_Owner))
        list.AddKeywordOther(space(), FunctionWord);
    if (settings.ParameterType == OutputComponentParameter) {
        list.AddKeywordOther(space(), settings.Number == c_ReturnNumber ? ReturnWord : OutWord);
    } else if (settings.ParameterType == InputComponentParameter) {
        if (settings.Optional)
            list.AddKeywordOther(space(), OptionalWord);
        list.AddKeywordOther(space(), InWord);
        if (settings.Number >= 1 && settings.Number <= 254) {
            list.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::NoSpace(), ColonWord);
            list.Add(XkToken::WhiteSpaceAndAttrib::NoSpace(), XkInteger(settings.Number));
        }
    }
    if (TestFlag(LinearProlog))
        list.AddKeywordOther(space(), LinearWord);
    if (TestFlag(FlowProlog))
        list.AddKeywordOther(space(), FlowWord);
    if (m_Owner.Grid())
        list.AddKeywordOther(space(), GridWord);
}

// ---------------------------------------------------------------------------
// Error records

void XkDefinition::AddErrorInfo(const XkDefinitionErrorInfo& record)
{
    XkModel* model = Model();
    if (!model || m_Owner.TestFlag(XkNamedObject::c_TemplateChild))
        return;
    SetFlag(HasErrorInfo, true);
    model->ErrorInfo().Add(&m_Owner, record);
}

void XkDefinition::RemoveErrorInfo()
{
    XkModel* model = Model();
    if (!model || !TestFlag(HasErrorInfo))
        return;
    if (model->ErrorInfo().Remove(&m_Owner, this))
        SetFlag(HasErrorInfo, false);
}

bool XkDefinition::HasCompiletimeError() const
{
    const XkModel* model = Model();
    return model && TestFlag(HasErrorInfo) && model->ErrorInfo().HasCompiletimeError(this);
}

void XkDefinition::AddValueDomainErrorInfo(int code)
{
    XkModel* model = Model();
    if (!model)
        return;
    SetFlag(HasErrorInfo, true);
    model->ErrorInfo().Add(&m_Owner,
        XkDefinitionErrorInfo(this, QCoreApplication::translate("XkDefinition", "Value outside domain"),
            XkSourceLocation(GetTokens().List()), XkDefinitionErrorInfo::ValueOutsideDomain, code));
}

void XkDefinition::AddValueDomainErrorInfo(int step, const XkValue&)
{
    AddValueDomainErrorInfo(step);
}

void XkDefinition::AddRuntimeRecordOnce(const QString& message, quint32 category, int code)
{
    XkModel* model = Model();
    if (!model || TestFlag(HasErrorInfo))
        return;
    SetFlag(HasErrorInfo, true);
    model->ErrorInfo().Add(
        &m_Owner, XkDefinitionErrorInfo(this, message, XkSourceLocation(GetTokens().List()), category, code));
}

void XkDefinition::AddSubscriptErrorInfo(int code)
{
    AddRuntimeRecordOnce(DefinitionTr("Subscript out of range."), XkDefinitionErrorInfo::SubscriptError, code);
}

void XkDefinition::AddFunctionScriptErrorInfo(const QString& message, int code)
{
    AddRuntimeRecordOnce(message, XkDefinitionErrorInfo::ScriptFunctionError, code);
}

void XkDefinition::AddRuntimeWarningErrorInfo(const QString& message, int code)
{
    AddRuntimeRecordOnce(message, XkDefinitionErrorInfo::RuntimeWarning, code);
}

void XkDefinition::GetErrors(const XkLocaleInfo& language, QList<XkErrorAndLocation>& errors, bool placeholders) const
{
    errors.clear();
    const XkModel* model = Model();
    const XkNamedObjectErrorInfo* records = model ? model->ErrorInfo().Find(&m_Owner) : nullptr;
    if (!records)
        return;
    XkTokenlist list(m_Owner, language, true, false);
    if (placeholders)
        list.SetUseElementPlaceholder(XkLogical::True);
    GetTokensDeep(list);
    list.Finalize();
    const XkTokenPosMap positions(list);
    const XkDefinitionLocation location = Location();
    for (const auto& [definition, record] : *records) {
        if (!definition || !definition->Location().IsSublocationOf(location) || !record.IsCompiletime())
            continue;
        const QPair<int, int> range = positions.Position(record.SourceLocation());
        errors.append({ record.Message(), (record.Category() & XkDefinitionErrorInfo::c_ErrorBit) != 0, range.first,
            range.second });
    }
}

// ---------------------------------------------------------------------------
// Edges

void XkDefinition::AddSource(XkDefinition& source)
{
    if (&source == this)
        return;
    source.SetFlag(SourceMark, true);
    if (m_Sources.contains(&source))
        return;
    m_Sources.insert(&source);
    source.AddSink(*this);
}

void XkDefinition::AddSink(XkDefinition& sink)
{
    if (m_Sinks.contains(&sink))
        return;
    m_Sinks.insert(&sink);
    // The sink inherits the pending dirtiness.
    if (IsDirty())
        sink.BecomeDirty();
}

void XkDefinition::RemoveSource(XkDefinition& source)
{
    m_Sources.remove(&source);
    source.RemoveSink(*this);
}

void XkDefinition::RemoveSink(XkDefinition& sink)
{
    if (!m_Sinks.remove(&sink))
        return;
    if (IsDirty())
        sink.BecomeClean(DefinitionChanged);
    OnSinkRemoved();
}

void XkDefinition::ClearSink(XkDefinition& sink)
{
    if (!m_Sinks.remove(&sink))
        return;
    if (IsDirty())
        sink.BecomeClean(0);
    OnSinkRemoved();
}

void XkDefinition::DiscardSink(XkDefinition& sink)
{
    if (m_Sinks.remove(&sink))
        OnSinkRemoved();
}

void XkDefinition::OnSourceDestroyed(XkDefinition& source)
{
    m_Sources.remove(&source);
    if (source.IsDirty())
        BecomeClean(DefinitionChanged);
}

void XkDefinition::RemoveAllSources()
{
    const QSet<XkDefinition*> sources = std::exchange(m_Sources, {});
    for (XkDefinition* source : sources)
        source->DiscardSink(*this);
}

void XkDefinition::ClearSources()
{
    for (XkDefinition* source : std::as_const(m_Sources)) {
        if (source->IsDirty())
            BecomeClean(0);
    }
    RemoveAllSources();
}

void XkDefinition::SetSources(const QList<XkNamedObject*>& objects)
{
    for (XkDefinition* source : std::as_const(m_Sources))
        source->SetFlag(SourceMark, false);
    for (XkNamedObject* object : objects) {
        if (XkDefinition* definition = object->DefinitionPtr())
            AddSource(*definition);
    }
    const QSet<XkDefinition*> sources = m_Sources;
    for (XkDefinition* source : sources) {
        if (!source->TestFlag(SourceMark)) {
            source->ClearSink(*this);
            m_Sources.remove(source);
        }
    }
}

void XkDefinition::SetSources(const XkTokens& tokens)
{
    // Element definitions of variables add delayed sources and component
    // arguments in their own override; every other definition takes the
    // definitions of its terms' objects.
    QList<XkNamedObject*> objects;
    if (const XkTokens::RTokens* rep = tokens.Rep()) {
        const bool predefinedOwner = m_Owner.PredefinedId() >= 0;
        const QList<XkTokens::RTokens::Term*>& terms = rep->Terms();
        for (qsizetype index = terms.size() - 1; index >= 0; --index) {
            XkNamedObject& object = terms[index]->Object();
            if (predefinedOwner && &object == &m_Owner)
                continue;
            if (object.PotentialDefinitionSource())
                objects.append(&object);
        }
    }
    SetSources(objects);
}

void XkDefinition::AddSourceRestartIfDirty(XkDefinition& source)
{
    ++m_DirtyCount;
    AddSource(source);
    if (!source.TestFlag(Refreshing))
        --m_DirtyCount;
    if (m_DirtyCount != 0)
        throw XkRestartCompilationException();
}

void XkDefinition::DirectSources(QList<XkDefinition*>& list) const
{
    for (XkDefinition* source : m_Sources)
        list.append(source);
}

void XkDefinition::DirectSinks(QList<XkDefinition*>& list) const
{
    for (XkDefinition* sink : m_Sinks)
        list.append(sink);
}

// ---------------------------------------------------------------------------
// Dirty and clean

bool XkDefinition::OwnerQueuedForParsing() const
{
    return m_Owner.ObjectListIdx() == ParsingList;
}

void XkDefinition::BecomeDirty()
{
    DirtyStack entry(*this);
    if (TestFlag(Propagating)) {
        // Back at this definition along a cycle, or a dying definition: the
        // count stays as it is. The cycle inside one variable's parts is the
        // variable definition's business.
        return;
    }
    if (OwnerQueuedForParsing())
        return;
    if (m_DirtyCount != 0 || TestFlag(Refreshing)) {
        ++m_DirtyCount;
        return;
    }
    m_DirtyCount = 1;
    const bool wasInvalid = TestFlag(Invalid);
    SetFlag(Invalid | InvalidBeforeDirty | Refreshing | SourceMark, false);
    SetFlag(InvalidBeforeDirty, wasInvalid);
    // A text that could not be read stays invalid until its compile reports
    // it: new tokens or a new text clear the flag.
    if (wasInvalid && HasUnreadText())
        SetFlag(Invalid, true);
    SetFlag(Propagating, true);
    const QSet<XkDefinition*> sinks = m_Sinks;
    for (XkDefinition* sink : sinks)
        sink->BecomeDirty();
    ImplicitSinksBecomeDirty();
    SetFlag(Propagating, false);
}

void XkDefinition::SinksBecomeClean(quint32 reasons)
{
    const QSet<XkDefinition*> sinks = m_Sinks;
    for (XkDefinition* sink : sinks)
        sink->BecomeClean(reasons);
}

void XkDefinition::BecomeClean(quint32 reasons)
{
    if (TestFlag(Propagating) || OwnerQueuedForParsing())
        return;
    if (m_DirtyCount == 0) {
        qDebug("%s *** becoming clean when already clean *** id=%d, %ls -> %p", "BecomeClean", int(m_Owner.ElementId()),
            qUtf16Printable(m_Owner.DebugName()), static_cast<void*>(&m_Owner));
        return;
    }
    m_Flags |= reasons;
    if (--m_DirtyCount > 0)
        return;
    if (m_Flags & RefreshReasons) {
        SetFlag(Refreshing, true);
        const bool scenarioCopyWithoutDefinition = m_Owner.TestFlag(XkNamedObject::c_ScenarioObject)
            && !m_Owner.TestFlag(XkNamedObject::c_ScenarioValueDefinition);
        if (!scenarioCopyWithoutDefinition && !c_PreventRefresh)
            Refresh();
        if (m_DirtyCount > 0) {
            SetFlag(Refreshing, false);
            return;
        }
    }
    if (!TestFlag(Propagating)) {
        SetFlag(Propagating, true);
        const quint32 collected = m_Flags & RefreshReasons;
        ImplicitSinksBecomeClean(collected);
        SetFlag(Refreshing, false);
        quint32 derived = 0;
        if (m_Flags & (ValueChanged | SourceValueChanged))
            derived |= SourceValueChanged;
        if (m_Flags & (DefinitionChanged | SourceDefinitionChanged))
            derived |= SourceDefinitionChanged;
        SinksBecomeClean(derived);
        if (TestFlag(DeleteWhenClean)) {
            delete this;
            return;
        }
    }
    if (!TestFlag(DefinitionChanged))
        SetFlag(Invalid, TestFlag(InvalidBeforeDirty));
    m_Flags &= ~quint32(0x1FE | Refreshing | SourceMark);
    m_DirtyCount = 0;
}

void XkDefinition::SinksBecomeDirtyIfDirty()
{
    if (m_DirtyCount == 0)
        return;
    DirtyStack entry(*this);
    const bool wasPropagating = TestFlag(Propagating);
    SetFlag(Propagating, true);
    const QSet<XkDefinition*> sinks = m_Sinks;
    for (XkDefinition* sink : sinks)
        sink->BecomeDirty();
    ImplicitSinksBecomeDirty();
    SetFlag(Propagating, wasPropagating);
}

void XkDefinition::BecomeDirtyIfTokensDeep()
{
    if (!HasTokens())
        return;
    SetFlag(TokensDeepDirty, true);
    BecomeDirty();
}

void XkDefinition::BecomeCleanIfTokensDeep()
{
    if (!HasTokens())
        return;
    BecomeClean(TokensChanged);
    SetFlag(TokensDeepDirty, false);
}

void XkDefinition::SetDirtyTokensInvalidDeep()
{
    if (m_DirtyCount == 0)
        return;
    SetFlag(Invalid, true);
    AddErrorInfo(XkDefinitionErrorInfo::CircularDefinition(this, XkSourceLocation(GetTokens().List())));
}

void XkDefinition::BreakIfCircle()
{
    if (m_DirtyCount == 0)
        return;
    RemoveErrorInfo();
    const bool validBefore = !TestFlag(InvalidBeforeDirty);
    SetFlag(Invalid | Propagating, true);
    if (validBefore)
        SetFlag(DefinitionChanged, true);
    SetDirtyTokensInvalidDeep();
    SinksBecomeClean(m_Flags & RefreshReasons);
    m_DirtyCount = 0;
    Refresh();
    if (TestFlag(DefinitionChanged)) {
        m_Flags &= ~quint32(0x1FE | Refreshing | SourceMark);
        m_DirtyCount = 0;
        if (IsMainDefinition())
            m_Owner.GetSinks().FireOnDefinitionChanged();
    } else {
        SetFlag(Invalid, TestFlag(InvalidBeforeDirty));
        m_Flags &= ~quint32(0x1FE | Refreshing | SourceMark);
        m_DirtyCount = 0;
    }
}

// ---------------------------------------------------------------------------
// Walks

void XkDefinition::DefinitionVisitor::Clean()
{
    for (XkDefinition* definition : std::as_const(Visited))
        definition->SetVisitState(NotVisited);
    Visited.clear();
}

void XkDefinition::VisitSourcesAndSelf(DefinitionVisitor& visitor, XkDefinition* from)
{
    Walk(visitor, from, TowardSources);
}

void XkDefinition::VisitSinksAndSelf(DefinitionVisitor& visitor, XkDefinition* from)
{
    Walk(visitor, from, TowardSinks);
}

void XkDefinition::Walk(DefinitionVisitor& visitor, XkDefinition* from, WalkDirection direction)
{
    VisitMarked(visitor, from, direction);
    // A walk of its own resets its marks at its end, so that a further walk
    // may follow while this visitor is still alive.
    if (!from)
        ResetMarks(visitor);
}

void XkDefinition::VisitMarked(DefinitionVisitor& visitor, XkDefinition* from, WalkDirection direction)
{
    switch (GetVisitState()) {
    case VisitInProgress:
        // Back along a cycle.
        visitor.Visit(*this, from);
        SetVisitState(VisitDone);
        visitor.Visited.append(this);
        return;
    case VisitDone:
        return;
    case NotVisited:
        break;
    }
    if (visitor.WantsVisit(*this)) {
        SetVisitState(VisitInProgress);
        const QSet<XkDefinition*> next = direction == TowardSources ? m_Sources : m_Sinks;
        for (XkDefinition* definition : next)
            definition->VisitMarked(visitor, this, direction);
        if (direction == TowardSources)
            VisitImplicitSources(visitor, from);
        else
            VisitImplicitSinks(visitor, from);
        if (this != from)
            visitor.Visit(*this, from);
    }
    if (GetVisitState() != VisitDone) {
        SetVisitState(VisitDone);
        visitor.Visited.append(this);
    }
}

void XkDefinition::VisitExplicitAndImplicitSources(DefinitionVisitor& visitor, XkDefinition* start)
{
    const QSet<XkDefinition*> sources = m_Sources;
    for (XkDefinition* source : sources)
        source->VisitMarked(visitor, this, TowardSources);
    VisitImplicitSources(visitor, start ? start : this);
    ResetMarks(visitor);
}

void XkDefinition::ResetMarks(DefinitionVisitor& visitor)
{
    for (XkDefinition* definition : std::as_const(visitor.Visited))
        definition->SetVisitState(NotVisited);
}

void XkDefinition::ResetToUnparsedText(XkTokens& tokens, const QString& text, const XkLocaleInfo& language)
{
    RemoveErrorInfo();
    // The text carries its own prolog: the settings read from the last
    // parse are not written before it.
    SetFlag(Invalid | Parsed, false);
    tokens = XkTokens(*this);
    ClearSources();
    tokens.Append(XkToken(text, language));
}

void XkDefinition::ResetToSerializedText(XkTokens& tokens, const QString& text)
{
    RemoveErrorInfo();
    // The text carries its own prolog: the settings read from the last
    // parse are not written before it.
    SetFlag(Invalid | Parsed, false);
    tokens = XkTokens(*this);
    ClearSources();
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
}
