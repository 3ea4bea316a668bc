// XkScenarioVariableDefinition: splitting a scenario copy's definition into
// its parts, letting one dimension's data follow a type change, and writing
// the definition back.
#include "kernel/variables/XkScenarioVariableDefinition.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/language/XkArchivedModel.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkStoringTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkElementListAdjuster.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <new>

thread_local bool XkVariableDefinition::s_RollingForecastGrowByCopying = false;

namespace {

using ScenarioViewSpace = XkToken::WhiteSpaceAndAttrib;

constexpr int c_ScenarioViewEqualId = 114;
constexpr int c_ScenarioViewLessOrEqualId = 117;

int ScenarioViewKeyword(const XkToken& token)
{
    return XkTokens::KeywordId(token);
}

bool ScenarioViewIsFunction(const XkToken& token, int id)
{
    if (token.Type() != XkToken::NameToken)
        return false;
    const XkNamedObject* object = token.ObjectPtr();
    return object && object->ObjectType() == XkNamedObject::FunctionObject && object->PredefinedId() == id;
}

bool ScenarioViewIsOpening(int keyword)
{
    return keyword == XkKeywordIds::LeftPar || keyword == XkKeywordIds::LeftBrace
        || keyword == XkKeywordIds::LeftBracket;
}

bool ScenarioViewIsClosing(int keyword)
{
    return keyword == XkKeywordIds::RightPar || keyword == XkKeywordIds::RightBrace
        || keyword == XkKeywordIds::RightBracket;
}

// Whether the list that starts at the cursor (just past its "{") holds a
// "|" at its own depth, i.e. begins with dimension entries.
bool ScenarioViewHasDimensionEntries(const XkToken* cursor)
{
    int depth = 0;
    for (; cursor->Type() != XkToken::EndToken; ++cursor) {
        const int keyword = ScenarioViewKeyword(*cursor);
        if (ScenarioViewIsOpening(keyword)) {
            ++depth;
        } else if (ScenarioViewIsClosing(keyword)) {
            if (depth == 0)
                return false;
            --depth;
        } else if (keyword == XkKeywordIds::Bar && depth == 0) {
            return true;
        }
    }
    return false;
}

XkToken ScenarioViewKeywordToken(const XkSymbolTable& symbols, int keywordId, const ScenarioViewSpace& space)
{
    if (XkNamedObject* keyword = symbols.PredefinedKeyword(keywordId))
        return XkToken(space, *keyword, false);
    return XkToken(space, XkToken::Word, QString::fromUtf8(XkKeywordIds::EnglishName(keywordId)));
}

// The scenario of a copy as token preparation sees it: the copies that the
// model's archive layer finds for model objects.
class ScenarioViewArchive final : public XkArchivedModel
{
public:
    ScenarioViewArchive(XkModelArchiveSeam& seam, XkNamedObject& scenario)
        : m_Seam(seam)
        , m_Scenario(scenario)
    { }
    XkNamedObject* FindCopy(XkNamedObject& object) const override { return m_Seam.FindCopy(m_Scenario, object); }
    XkNamedObject* FindOriginal(const XkNamedObject&) const override { return nullptr; }

private:
    XkModelArchiveSeam& m_Seam;
    XkNamedObject& m_Scenario;
};

QString ScenarioViewSerialized(const XkNamedVariable& variable, const XkDefinition& definition)
{
    XkSerializingTokenlist list(variable);
    definition.GetTokensDeep(list);
    return XkSerializedText::AsSerialized(list);
}

void ScenarioViewExecute(XkUndoManager& manager, XkUndoUnit& command)
{
    XkPtr<XkUndoUnit> held(&command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

// A literal vector of the kind becomes an adjuster, follows the change and
// is put back as a new vector token in place of the old one.
template <class T>
void ScenarioViewAdjustVector(XkScenarioVariableDefinition::DimensionDefinition& dimension, XkToken& vector,
    unsigned int count, XkTypeClientNotification& notification, int front, int back, bool copyLast)
{
    std::vector<T> elements(count);
    vector.Rep()->GetVector(elements.data(), count);
    XkElementListAdjuster<T> adjuster(dimension, std::move(elements));
    notification.Notify(adjuster, nullptr);
    if (front < 0)
        adjuster.ClearFront(-front, copyLast);
    if (back > 0)
        adjuster.ClearBack(back, copyLast);
    vector = XkToken(
        vector.Space(), new XkToken::RToken(adjuster.Elements().data(), unsigned(adjuster.Elements().size())));
}

} // namespace

// ---------------------------------------------------------------------------
// Scanning

int XkScenarioVariableDefinition::CollectTokens(
    QList<XkToken>& list, XkToken& separator, const XkToken*& cursor, int terminator)
{
    for (;;) {
        const XkToken& token = *cursor;
        if (token.Type() == XkToken::EndToken)
            throw XkUserException(UnexpectedEndText());
        const int keyword = ScenarioViewKeyword(token);
        if (ScenarioViewIsOpening(keyword)) {
            CollectParenthesis(list, cursor);
            list.append(*cursor);
            ++cursor;
            continue;
        }
        if (keyword == XkKeywordIds::ListSep || keyword == terminator) {
            separator = token;
            ++cursor;
            return keyword;
        }
        list.append(token);
        ++cursor;
    }
}

void XkScenarioVariableDefinition::CollectParenthesis(QList<XkToken>& list, const XkToken*& cursor)
{
    list.append(*cursor);
    ++cursor;
    for (;;) {
        const XkToken& token = *cursor;
        if (token.Type() == XkToken::EndToken)
            throw XkUserException(MissingEndParenthesisText());
        const int keyword = ScenarioViewKeyword(token);
        if (ScenarioViewIsClosing(keyword))
            return;
        if (ScenarioViewIsOpening(keyword)) {
            CollectParenthesis(list, cursor);
            list.append(*cursor);
            ++cursor;
            continue;
        }
        list.append(token);
        ++cursor;
    }
}

void XkScenarioVariableDefinition::Prolog::DistributeTokens(const XkToken*& cursor)
{
    for (;;) {
        const XkToken& token = *cursor;
        m_Tokens.append(token);
        if (token.Type() == XkToken::EndToken)
            return;
        ++cursor;
        const int keyword = ScenarioViewKeyword(token);
        if (keyword == XkKeywordIds::LeftBrace)
            return;
        if (keyword == XkKeywordIds::Stock)
            m_Stock = true;
        else if (keyword == XkKeywordIds::Data)
            m_Data = true;
    }
}

void XkScenarioVariableDefinition::CastDefinition::DistributeTokens(const XkToken*& cursor)
{
    for (;;) {
        m_Tokens.append(*cursor);
        if (cursor->Type() == XkToken::EndToken)
            return;
        ++cursor;
    }
}

// ---------------------------------------------------------------------------
// Element data

int XkScenarioVariableDefinition::ElementDefinition::DistributeTokens(const XkToken*& cursor)
{
    return CollectTokens(m_Tokens, m_Separator, cursor, XkKeywordIds::RightBrace);
}

void XkScenarioVariableDefinition::ElementDefinition::GetTokensDeep(XkTokenlist& list, bool last) const
{
    for (const XkToken& token : m_Tokens)
        list.Add(token);
    const int separator = ScenarioViewKeyword(m_Separator);
    const ScenarioViewSpace space = m_Separator.IsNull() ? ScenarioViewSpace() : m_Separator.Space();
    if (last) {
        if (separator == XkKeywordIds::RightBrace)
            list.Add(m_Separator);
        else
            list.AddRightBrace(space);
    } else if (separator == XkKeywordIds::RightBrace || m_Separator.IsNull()) {
        list.AddListSep(space);
    } else {
        list.Add(m_Separator);
    }
}

void XkScenarioVariableDefinition::ElementDefinition::SetPlaceholder(const XkSymbolTable*, int index)
{
    const ScenarioViewSpace& space = index % 5 == 0 ? ScenarioViewSpace::OneTab() : ScenarioViewSpace::OneSpace();
    m_Tokens.clear();
    m_Tokens.append(XkToken(space, XkDefinition::ExpressionText(), XkToken::PlaceholderToken));
}

void XkScenarioVariableDefinition::ElementDefinition::SetSeparator(
    const XkSymbolTable& symbols, int keywordId, int index)
{
    if (m_Tokens.isEmpty())
        SetPlaceholder(&symbols, index);
    if (!m_Separator.IsNull() && ScenarioViewKeyword(m_Separator) == keywordId)
        return;
    ScenarioViewSpace space;
    if (!m_Separator.IsNull())
        space = m_Separator.Space();
    else if (keywordId == XkKeywordIds::RightBrace)
        space = ScenarioViewSpace::OneSpace();
    m_Separator = ScenarioViewKeywordToken(symbols, keywordId, space);
}

void XkScenarioVariableDefinition::ElementDefinitions::DistributeTokens(const XkToken*& cursor)
{
    int separator = XkKeywordIds::ListSep;
    while (separator == XkKeywordIds::ListSep) {
        ElementDefinition element;
        separator = element.DistributeTokens(cursor);
        m_Elements.push_back(std::move(element));
    }
}

void XkScenarioVariableDefinition::ElementDefinitions::GetTokensDeep(XkTokenlist& list) const
{
    if (m_Elements.empty()) {
        list.AddRightBrace(ScenarioViewSpace::OneSpace());
        return;
    }
    const int last = Count() - 1;
    for (int k = 0; k <= last; ++k)
        m_Elements[size_t(k)].GetTokensDeep(list, k == last);
}

void XkScenarioVariableDefinition::ElementDefinitions::Replace(
    const XkSymbolTable& symbols, const ElementDefinition* elements, int count)
{
    m_Elements.resize(size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        ElementDefinition& element = m_Elements[size_t(k)];
        element = elements[k];
        element.SetSeparator(symbols, k + 1 < count ? XkKeywordIds::ListSep : XkKeywordIds::RightBrace, k);
    }
}

// ---------------------------------------------------------------------------
// Dimension entries

XkScenarioVariableDefinition::DimensionDefinition::DimensionDefinition(XkScenarioVariableDefinition& owner, int index)
    : m_Owner(&owner)
    , m_Index(index)
{ }

XkScenarioVariableDefinition::DimensionDefinition::~DimensionDefinition() = default;

int XkScenarioVariableDefinition::DimensionDefinition::DistributeTokens(const XkToken*& cursor)
{
    const int separator = CollectTokens(m_Tokens, m_Separator, cursor, XkKeywordIds::Bar);
    Classify();
    return separator;
}

// Only the first four tokens are looked at: an optional index name, the
// operator, and a lookup operator right after it.
void XkScenarioVariableDefinition::DimensionDefinition::Classify()
{
    const int scanned = std::min(int(m_Tokens.size()), 4);
    for (int position = 0; position < scanned; ++position) {
        const XkToken& token = m_Tokens.at(position);
        if (position == 0 && token.Type() == XkToken::UnknownNameToken)
            continue;
        const int keyword = ScenarioViewKeyword(token);
        int kind = -1;
        if (keyword == XkKeywordIds::Identical)
            kind = AllElements;
        else if (keyword == XkKeywordIds::AssignLeft)
            kind = FirstAndFollowing;
        else if (keyword == XkKeywordIds::AssignRight)
            kind = LeadingAndLast;
        else if (ScenarioViewIsFunction(token, c_ScenarioViewEqualId))
            kind = EachElement;
        if (kind >= 0) {
            m_Kind = kind;
            m_OperatorPosition = position;
            m_ExpressionStart = position + 1;
            continue;
        }
        if (XkVariableDefinition::DimensionDefinition::TimeModeOfMarker(keyword) != 0) {
            m_LookupPosition = position;
            m_ExpressionStart = position;
            return;
        }
        // Sparse entries ("<=", and the older "old in") keep their data by
        // key, not by position.
        if (ScenarioViewIsFunction(token, c_ScenarioViewLessOrEqualId) || keyword == XkKeywordIds::OldIn) {
            m_Kind = Sparse;
            m_OperatorPosition = position;
            m_ExpressionStart = position + 1;
            throw XkUserException(SparseNotSupportedText());
        }
        if (m_OperatorPosition >= 0)
            return;
    }
}

int XkScenarioVariableDefinition::DimensionDefinition::ExpressionCount() const
{
    switch (m_Kind) {
    case EachElement:
        return m_Type ? std::max(m_Type->Cardinality(), 0) : 0;
    case AllElements:
        return 1;
    case FirstAndFollowing:
    case LeadingAndLast:
        return 2;
    case Sparse:
        return 0;
    default:
        throw XkSystemException(QStringLiteral("Invalid case %1").arg(m_Kind));
    }
}

int XkScenarioVariableDefinition::DimensionDefinition::HorizonLookupOption() const
{
    if (m_LookupPosition < 0)
        return 0;
    return XkVariableDefinition::DimensionDefinition::TimeModeOfMarker(
        ScenarioViewKeyword(m_Tokens.at(m_LookupPosition)));
}

void XkScenarioVariableDefinition::DimensionDefinition::OnTypeChanging(XkTypeClientNotification& notification)
{
    if (!m_Type)
        return;
    if (!XkModel::c_RollingForecast && m_Type->Family() != EnumerationFamily)
        return;
    if (notification.IsClient(*m_Type))
        Notify(notification, 0, 0, false);
}

void XkScenarioVariableDefinition::DimensionDefinition::Notify(
    XkTypeClientNotification& notification, int front, int back, bool copyLast)
{
    // The adjuster lives only for this call.
    struct Release
    {
        std::unique_ptr<ElementListAdjusterBase>& adjuster;
        ~Release() { adjuster.reset(); }
    } release { m_Adjuster };

    XkScenarioVariableDefinition& view = *m_Owner;
    ElementDefinitions& elements = view.Elements();
    if (view.GetProlog().Data()) {
        // The data are the elements of one literal vector.
        if (elements.Count() == 0 || elements[0].Tokens().isEmpty())
            return;
        XkToken& vector = elements[0].Tokens().first();
        if (vector.Type() != XkToken::LiteralVectorToken)
            return;
        unsigned int count = 0;
        switch (vector.Rep()->VectorType(count)) {
        case 0:
            ScenarioViewAdjustVector<XkError>(*this, vector, count, notification, front, back, copyLast);
            break;
        case 2:
            ScenarioViewAdjustVector<XkInteger>(*this, vector, count, notification, front, back, copyLast);
            break;
        case 3:
            ScenarioViewAdjustVector<XkReal>(*this, vector, count, notification, front, back, copyLast);
            break;
        case 5:
            ScenarioViewAdjustVector<XkLogical>(*this, vector, count, notification, front, back, copyLast);
            break;
        case 6:
            ScenarioViewAdjustVector<XkEnumeration>(*this, vector, count, notification, front, back, copyLast);
            break;
        default:
            return;
        }
    } else if (m_Kind == EachElement) {
        std::vector<ElementDefinition> copied;
        copied.reserve(size_t(elements.Count()));
        for (int k = 0; k < elements.Count(); ++k)
            copied.push_back(elements[k]);
        auto* adjuster = new XkElementListAdjuster<ElementDefinition>(*this, std::move(copied));
        m_Adjuster.reset(adjuster);
        notification.Notify(*adjuster, nullptr);
        if (front < 0)
            adjuster->ClearFront(-front, copyLast);
        if (back > 0)
            adjuster->ClearBack(back, copyLast);
        const XkModel* model = view.Variable().Model();
        if (!model)
            throw XkSystemException(QStringLiteral("A scenario copy outside a model"));
        elements.Replace(model->SymbolTable(), adjuster->Elements().data(), adjuster->ElementCount());
    }
    view.Write();
}

void XkScenarioVariableDefinition::DimensionDefinitions::DistributeTokens(const XkToken*& cursor)
{
    int separator = XkKeywordIds::ListSep;
    while (separator == XkKeywordIds::ListSep) {
        m_Definitions.push_back(std::make_unique<DimensionDefinition>(*m_Owner, Count()));
        separator = m_Definitions.back()->DistributeTokens(cursor);
    }

    // The entries stand for the last dimensions of the stored values: either
    // all of the variable's own dimensions, or (with stored time steps) the
    // time dimension and the variable's own ones. Before anything was stored
    // the stored values are the variable's own dimensions.
    XkNamedVariable& variable = m_Owner->Variable();
    const XkArchiveVariable& archive = variable.AcquireArchiveVariable();
    XkDimensions stored = archive.StoredDimensions();
    int simulation = archive.SimulationDimIndex();
    if (archive.StoredValue().IsNull()) {
        stored = variable.Dimensions();
        simulation = -1;
    }
    const int n = stored.IsEmpty() ? 0 : stored.Count();
    const int i = Count();
    const int leading = simulation >= 0 ? simulation : n - variable.Dimensions().Count();
    if (i > n)
        throw XkUserException(TooManyDimensionsText());
    const bool fits = simulation >= 0 ? (n == leading + i || n == leading + 1 + i) : n == leading + i;
    if (!fits)
        throw XkUserException(WrongNumberOfDimensionsText());
    m_FirstDimensionOffset = n - i;
    for (int j = 0; j < i; ++j)
        At(j).SetType(&stored->At(m_FirstDimensionOffset + j).Type());
}

// ---------------------------------------------------------------------------
// The view

XkScenarioVariableDefinition::XkScenarioVariableDefinition(XkNamedVariable& variable)
    : m_Variable(&variable)
    , m_Dimensions(*this)
{
    XkSerializingTokenlist list(variable);
    variable.VariableDefinition().GetTokensDeep(list);
    list.Finalize();
    QList<XkToken> tokens = list.Tokens();
    if (tokens.isEmpty() || tokens.last().Type() != XkToken::EndToken)
        tokens.append(XkToken::CreateEnd(ScenarioViewSpace::NoSpace()));
    DistributeTokens(tokens);
}

XkScenarioVariableDefinition::XkScenarioVariableDefinition(XkNamedVariable& variable, const QList<XkToken>& tokens)
    : m_Variable(&variable)
    , m_Dimensions(*this)
{
    QList<XkToken> ended = tokens;
    if (ended.isEmpty() || ended.last().Type() != XkToken::EndToken)
        ended.append(XkToken::CreateEnd(ScenarioViewSpace::NoSpace()));
    DistributeTokens(ended);
}

XkScenarioVariableDefinition::~XkScenarioVariableDefinition() = default;

void XkScenarioVariableDefinition::DistributeTokens(const QList<XkToken>& tokens)
{
    const XkToken* cursor = tokens.constData();
    m_Prolog.DistributeTokens(cursor);
    if (cursor->Type() == XkToken::EndToken)
        return;
    // A list without "|" has no dimension entries: there is nothing the
    // view could adjust, and it keeps the elements as they are.
    if (ScenarioViewHasDimensionEntries(cursor))
        m_Dimensions.DistributeTokens(cursor);
    m_Elements.DistributeTokens(cursor);
    m_Cast.DistributeTokens(cursor);
}

void XkScenarioVariableDefinition::GetTokensDeep(XkTokenlist& list) const
{
    for (const XkToken& token : m_Prolog.Tokens())
        list.Add(token);
    // Without a "{" the prolog holds the whole definition.
    if (m_Prolog.Tokens().isEmpty() || m_Prolog.Tokens().last().Type() == XkToken::EndToken)
        return;
    for (int j = 0; j < m_Dimensions.Count(); ++j) {
        const DimensionDefinition& dimension = m_Dimensions.At(j);
        for (const XkToken& token : dimension.Tokens())
            list.Add(token);
        list.Add(dimension.Separator());
    }
    m_Elements.GetTokensDeep(list);
    for (const XkToken& token : m_Cast.Tokens())
        list.Add(token);
}

QString XkScenarioVariableDefinition::SerializedText() const
{
    XkSerializingTokenlist written(*m_Variable);
    GetTokensDeep(written);
    written.Finalize();
    // References to model objects become references to the scenario's
    // copies of them.
    QList<XkToken> tokens = written.Tokens();
    XkModel* model = m_Variable->Model();
    XkNamedObject* scenario = m_Variable->EnclosingArchivedModelRootPtr();
    if (model && scenario && model->Seams().Archive) {
        ScenarioViewArchive archive(*model->Seams().Archive, *scenario);
        for (XkToken& token : tokens)
            token.PrepareForArchive(archive);
    }
    XkSerializingTokenlist prepared(*m_Variable);
    for (const XkToken& token : tokens)
        prepared.Add(token);
    return XkSerializedText::AsSerialized(prepared);
}

void XkScenarioVariableDefinition::Write()
{
    XkModel* model = m_Variable->Model();
    if (!model)
        throw XkSystemException(QStringLiteral("A scenario copy outside a model"));
    ScenarioViewExecute(model->UndoManager(), *new SetScenarioTokensCommand(*m_Variable, SerializedText()));
}

void XkScenarioVariableDefinition::OnTypeChanging(XkTypeClientNotification& notification)
{
    for (int j = 0; j < m_Dimensions.Count(); ++j)
        m_Dimensions.At(j).OnTypeChanging(notification);
}

// ---------------------------------------------------------------------------
// The users' side

void XkScenarioVariableDefinition::UpdateScenarioCopy(XkNamedVariable& copy, XkTypeClientNotification& notification)
{
    try {
        XkScenarioVariableDefinition view(copy);
        if (view.Dimensions().Count() > 0)
            view.OnTypeChanging(notification);
    } catch (const XkException& error) {
        ReportUpdateFailure(copy, "OnTypeChanging", error.Message());
    } catch (const std::bad_alloc&) {
        ReportUpdateFailure(copy, "OnTypeChanging", QStringLiteral("Not enough memory"));
    }
}

void XkScenarioVariableDefinition::ReportUpdateFailure(
    XkNamedVariable& copy, const char* operation, const QString& reason)
{
    qDebug() << operation << reason << "not possible to update equation for scenario variable" << copy.DebugName();
    XkModel* model = copy.Model();
    if (!model)
        return;
    XkNamedObject* scenario = copy.EnclosingArchivedModelRootPtr();
    if (scenario && model->Seams().Archive)
        model->Seams().Archive->SetMustUpdate(model->UndoManager(), *scenario);
    QString name = copy.DebugName();
    if (const XkLocaleInfo* language = model->SymbolTable().Locales().Current())
        name = model->SymbolTable().Name(copy, *language, XkNameFormat::DisplayNameFormat(), nullptr, nullptr);
    model->Owner().ShowWarning(QCoreApplication::translate("XkScenarioVariableDefinition",
        "The scenario data of %1 could not follow the change of its dimensions (%2) and were kept as they were. "
        "The scenario needs an update.")
                                   .arg(name, reason));
}

// ---------------------------------------------------------------------------
// Writing back

XkScenarioVariableDefinition::SetScenarioTokensCommand::SetScenarioTokensCommand(
    XkNamedVariable& variable, QString serializedText)
    : m_Variable(&variable)
    , m_SerializedText(std::move(serializedText))
{ }

void XkScenarioVariableDefinition::SetScenarioTokensCommand::Do(XkUndoManager& manager)
{
    XkModel* model = m_Variable->Model();
    if (!model)
        return;
    XkVariableDefinition& definition = m_Variable->VariableDefinition();
    if (manager.Enabled()) {
        manager.Add(XkPtr<XkUndoUnit>(
            new SetScenarioTokensCommand(*m_Variable, ScenarioViewSerialized(*m_Variable, definition))));
    }
    XkSerializedText::Deserialize(definition, m_SerializedText, model->LoadContext());
    model->RegisterForCompilation(*m_Variable);
}
