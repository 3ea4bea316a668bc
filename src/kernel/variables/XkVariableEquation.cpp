// The equation of a variable: reading it with the lexer hints of braces,
// data lists and cell references, and splitting it in one walk into the type,
// dimension, key, element and flow parts, each of which gets its slice of the
// tokens through the part setters here.
#include "foundation/XkSerializable.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <algorithm>
#include <array>
#include <new>

namespace {
using VariableEquationWord = XkKeywordIds;

// The most "," a dimension part may hold (20 dimensions are refused later,
// with their tokens located); one more ends the scan as if there were no
// dimension part.
constexpr int c_VariableEquationMaxSeparators = 20;

bool VariableEquationIsEnd(const XkToken* token)
{
    return token->Type() == XkToken::EndToken;
}

// The object's name as the user would type it in the definition: current
// language, input-definition format.
QString VariableEquationName(const XkNamedObject& object, const XkNamedObject& context)
{
    const XkModel* model = context.Model() ? context.Model() : object.Model();
    if (!model)
        return object.Name();
    const XkSymbolTable& table = model->SymbolTable();
    const XkLocaleInfo* language = table.Locales().Current();
    if (!language)
        return object.Name();
    return table.Name(object, *language, XkNameFormat::InputDefinitionFormat(), &context, context.Parent());
}

// The reserved word's name, or its English name in a model without it.
QString VariableEquationWordName(int id, const XkNamedObject& context)
{
    if (const XkModel* model = context.Model())
        if (const XkNamedObject* word = model->SymbolTable().PredefinedKeyword(id))
            return VariableEquationName(*word, context);
    return QString::fromUtf8(XkKeywordIds::EnglishName(id));
}
} // namespace

// ---------------------------------------------------------------------------
// Reading

void XkVariableDefinition::DerivedParse(XkParser& parser, XkTokens& tokens)
{
    // Inside the outermost braces names stay unresolved (the distributor
    // binds them) and "&" is read as inside a list; a data list after its
    // bar reads "+?" and "-?" as infinities; "grid" lets cell references in.
    XkParserHints hints(SignIsOperator);
    int depth = 0;
    const bool dataVariable = Variable().TestFlag(XkNamedObject::c_DataVariable);
    for (;;) {
        const XkToken token = parser.GetToken(hints);
        tokens.Append(token);
        if (token.Type() == XkToken::EndToken)
            return;
        switch (XkTokens::KeywordId(token)) {
        case VariableEquationWord::LeftBrace:
            if (depth == 0)
                hints |= KeepNames;
            ++depth;
            break;
        case VariableEquationWord::RightBrace:
            if (depth > 0 && --depth == 0)
                hints &= ~XkParserHints(KeepNames | CellReferences | SpecialNumbers);
            break;
        case VariableEquationWord::Bar:
            if (depth == 1 && dataVariable)
                hints |= SpecialNumbers;
            break;
        case VariableEquationWord::Grid:
            hints |= CellReferences;
            break;
        default:
            break;
        }
    }
}

void XkVariableDefinition::ResolveTokens()
{
    XkDefinition::ResolveTokens();
    for (std::unique_ptr<DimensionDefinition>& dimension : m_Dimensions.Definitions())
        dimension->ResolveTokens();
    m_Elements.ResolveTokens();
    for (std::unique_ptr<ElementDefinition>& element : m_Elements.Definitions())
        element->ResolveTokens();
    m_Type.ResolveTokens();
    if (m_Flows)
        for (int i = 0; i < m_Flows->Count(); ++i)
            m_Flows->At(i).ResolveTokens();
}

XkNamedObject* XkVariableDefinition::FindIndex(const XkObjectName& name, bool prefixed) const
{
    return m_Dimensions.FindIndex(name, prefixed);
}

void XkVariableDefinition::FindIndices(const QString& text, QList<QPair<XkNamedObject*, int>>& found) const
{
    m_Dimensions.FindIndices(text, found);
}

// ---------------------------------------------------------------------------
// The distributor

class XkVariableDefinition::EquationDistributor
{
public:
    explicit EquationDistributor(XkVariableDefinition& definition)
        : m_Def(definition)
        , m_Variable(definition.Variable())
    { }

    void Run();
    // After a failure: no part keeps anything of the equation.
    static void EmptyParts(XkVariableDefinition& definition);

private:
    // The reserved word at the token (an unresolved name inside braces is
    // looked up among the reserved words), else -1.
    int Word(const XkToken* token) const;
    // Steps over a parenthesised or bracketed group (and a braced one when
    // asked) that begins at the token; false when none begins there.
    bool SkipGroup(XkToken*& token, bool braces) const;
    bool IsFlowWord(int word) const
    {
        return word == VariableEquationWord::Linear || word == VariableEquationWord::Additive
            || word == VariableEquationWord::Inflow || word == VariableEquationWord::Outflow;
    }
    [[noreturn]] void ThrowUnexpectedToken(const XkToken* token) const;
    [[noreturn]] void ThrowMessage(const XkSourceLocation& location, const QString& message) const
    {
        throw XkCompilerException(message, location);
    }
    void Bind(XkToken* token, bool grid) { m_Def.m_Tokens->ResolveUnknownName(*token, grid); }

    void ReadStock();
    void ReadData();
    void ArrayForm();
    bool ScanDimensionPart(
        XkToken*& bar, std::array<XkToken*, c_VariableEquationMaxSeparators + 1>& separators, int& count);
    void HandDimensions(XkToken* bar, std::array<XkToken*, c_VariableEquationMaxSeparators + 1>& separators, int count);
    void ScenarioCopy();
    void DataList();
    void ElementList();
    void AfterClosingBrace();
    void ExpressionForm(XkToken* body);
    // The type tokens after the "as" at the cursor; the cursor ends where
    // they end.
    void ReadTypeCast(bool recordSpace);
    void TypePart();
    void FlowPart();

    XkVariableDefinition& m_Def;
    XkNamedVariable& m_Variable;
    XkToken* m_Cursor = nullptr;
    XkToken* m_OpeningBrace = nullptr;
    bool m_WasData = false;
    bool m_Sparse = false;
    bool m_HasTypeCast = false;
    bool m_Done = false;
    XkTokens m_TypeTokens;
};

int XkVariableDefinition::EquationDistributor::Word(const XkToken* token) const
{
    const int id = XkTokens::KeywordId(*token);
    if (id >= 0 || token->Type() != XkToken::UnknownNameToken || !token->Rep())
        return id;
    return token->Rep()->PeekKeywordAndResolve(m_Variable);
}

bool XkVariableDefinition::EquationDistributor::SkipGroup(XkToken*& token, bool braces) const
{
    switch (Word(token)) {
    case VariableEquationWord::LeftPar:
        XkTokens::AdvanceToMatchingPar(token, VariableEquationWord::RightPar);
        return true;
    case VariableEquationWord::LeftBracket:
        XkTokens::AdvanceToMatchingPar(token, VariableEquationWord::RightBracket);
        return true;
    case VariableEquationWord::LeftBrace:
        if (!braces)
            return false;
        XkTokens::AdvanceToMatchingPar(token, VariableEquationWord::RightBrace);
        return true;
    default:
        return false;
    }
}

void XkVariableDefinition::EquationDistributor::ThrowUnexpectedToken(const XkToken* token) const
{
    const XkSourceLocation location(*token);
    if (const XkNamedObject* object = token->ObjectPtr())
        ThrowUnexpected(location, *object, m_Def);
    QString text;
    if (const XkModel* model = m_Variable.Model())
        if (const XkLocaleInfo* language = model->SymbolTable().Locales().Current())
            text = token->AsTextWithoutSpace(*language, XkNameFormat::InputDefinitionFormat(), m_Variable);
    ThrowMessage(location, XkCompilerTr("Unexpected %1.").arg(text, 0, QChar(u' ')));
}

void XkVariableDefinition::EquationDistributor::Run()
{
    if (m_Def.m_Tokens.IsEmpty())
        return;
    // Every walk stops at the end token: a list handed over without one
    // gets it.
    if (m_Def.m_Tokens.List().constLast().Type() != XkToken::EndToken)
        m_Def.m_Tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    m_Cursor = m_Def.m_Tokens->GetTokens().Begin();
    ReadStock();
    ReadData();
    if (Word(m_Cursor) == VariableEquationWord::LeftBrace)
        ArrayForm();
    else
        ExpressionForm(m_Cursor);
    if (m_Done)
        return;
    if (m_Def.m_Flows)
        FlowPart();

    m_Def.SetFlag(TokensChanged, false);
    m_Def.m_Tokens.Clear();
    m_Def.ClearSources();
    m_Def.SetFlag(c_RefreshParts, true);
}

void XkVariableDefinition::EquationDistributor::ReadStock()
{
    const bool wasStock = m_Def.TestFlag(c_SpecialStock) || m_Def.m_Flows;
    if (Word(m_Cursor) == VariableEquationWord::Stock) {
        if (m_Def.TestFlag(LinearPrologCopy))
            ThrowCompilerMessage(XkSourceLocation(*m_Cursor), "Stock cannot be explicitly linear.");
        ++m_Cursor;
        const XkNamedObject* function = m_Cursor->ObjectPtr();
        if (function && function->IsSpecialStockFunction()) {
            m_Def.m_Flows = nullptr;
            if (!m_Def.TestFlag(c_SpecialStock)) {
                m_Def.SetFlag(c_SpecialStock, true);
                m_Def.SetFlag(DefinitionChanged, true);
            }
        } else {
            if (m_Def.TestFlag(c_SpecialStock)) {
                m_Def.SetFlag(c_SpecialStock, false);
                m_Def.SetFlag(DefinitionChanged, true);
            }
            if (m_Def.m_Flows) {
                m_Def.m_Flows->ClearTokens();
                m_Def.m_Flows->DeleteChildren();
            } else {
                m_Def.AcquireFlows();
            }
        }
    } else {
        if (m_Def.TestFlag(c_SpecialStock)) {
            m_Def.SetFlag(c_SpecialStock, false);
            m_Def.SetFlag(DefinitionChanged, true);
        }
        m_Def.m_Flows = nullptr;
    }
    const bool isStock = m_Def.TestFlag(c_SpecialStock) || m_Def.m_Flows;
    if (isStock != wasStock) {
        m_Def.SetFlag(PropertyCheckPending, true);
        m_Variable.FireOnIsStockChanged(isStock);
    }
}

void XkVariableDefinition::EquationDistributor::ReadData()
{
    m_WasData = m_Variable.TestFlag(XkNamedObject::c_DataVariable);
    if (Word(m_Cursor) == VariableEquationWord::Data) {
        if (m_Def.TestFlag(c_SpecialStock) || m_Def.m_Flows)
            ThrowCompilerMessage(XkSourceLocation(*m_Cursor), "Stock cannot be data variable.");
        ++m_Cursor;
        if (!m_WasData) {
            m_Variable.SetFlag(XkNamedObject::c_DataVariable, true);
            m_Def.SetFlag(DefinitionChanged, true);
        }
    } else if (m_WasData) {
        m_Variable.SetFlag(XkNamedObject::c_DataVariable, false);
        m_Def.SetFlag(DefinitionChanged, true);
    }
}

// ---- Array form -----------------------------------------------------------------

void XkVariableDefinition::EquationDistributor::ArrayForm()
{
    m_Def.SetFlag(c_Qualitative, false);
    m_Def.m_EquationSpaces.OpeningBrace = m_Cursor->Space();
    m_OpeningBrace = m_Cursor;
    ++m_Cursor;
    m_TypeTokens = XkTokens();

    XkToken* bar = nullptr;
    std::array<XkToken*, c_VariableEquationMaxSeparators + 1> separators {};
    int count = 0;
    if (ScanDimensionPart(bar, separators, count))
        HandDimensions(bar, separators, count);

    if (m_Sparse) {
        m_Def.m_Elements.DeleteKeys();
        m_Def.m_Elements.AcquireKeys();
    } else {
        m_Def.m_Elements.DeleteKeys();
    }

    if (m_Variable.TestFlag(XkNamedObject::c_ScenarioObject)) {
        const XkToken* cursor = m_Cursor;
        if (m_Sparse || !m_Def.ParseScenarioData(cursor)) {
            ScenarioCopy();
            return;
        }
        m_Cursor += cursor - m_Cursor;
        if (Word(m_Cursor) == VariableEquationWord::As)
            ReadTypeCast(false);
        TypePart();
        return;
    }
    if (m_Variable.TestFlag(XkNamedObject::c_DataVariable))
        DataList();
    else
        ElementList();
}

bool XkVariableDefinition::EquationDistributor::ScanDimensionPart(
    XkToken*& bar, std::array<XkToken*, c_VariableEquationMaxSeparators + 1>& separators, int& count)
{
    for (XkToken* token = m_Cursor;; ++token) {
        if (VariableEquationIsEnd(token))
            return false; // the element scan reports the unmatched brace
        if (SkipGroup(token, false))
            continue;
        switch (Word(token)) {
        case VariableEquationWord::RightPar:
        case VariableEquationWord::RightBracket:
        case VariableEquationWord::Colon:
            ThrowUnexpectedToken(token);
        case VariableEquationWord::LeftBrace:
        case VariableEquationWord::RightBrace:
        case VariableEquationWord::As:
        case VariableEquationWord::Row:
        case VariableEquationWord::Key:
        case VariableEquationWord::Question:
            m_Def.m_Dimensions.SetImplicit(m_Def);
            return false;
        case VariableEquationWord::ListSep:
            if (count == c_VariableEquationMaxSeparators) {
                m_Def.m_Dimensions.SetImplicit(m_Def);
                return false;
            }
            separators[size_t(count++)] = token;
            break;
        case VariableEquationWord::Bar:
            bar = token;
            return true;
        default:
            break;
        }
    }
}

void XkVariableDefinition::EquationDistributor::HandDimensions(
    XkToken* bar, std::array<XkToken*, c_VariableEquationMaxSeparators + 1>& separators, int count)
{
    m_Def.m_EquationSpaces.Bar = bar->Space();
    // 21 or more dimensions are refused before any is handed over.
    if (count >= c_VariableEquationMaxSeparators)
        ThrowTooManyDimensions(XkSourceLocation(m_Cursor, bar - 1));
    separators[size_t(count)] = bar;
    DimensionDefinitions& dimensions = m_Def.m_Dimensions;
    const XkToken* previous = m_OpeningBrace;
    for (int i = 0; i <= count; ++i) {
        XkToken* separator = separators[size_t(i)];
        const XkToken* first = previous + 1;
        if (first == separator)
            ThrowUnexpectedToken(separator);
        dimensions.SetTokens(i, first, separator, m_WasData);
        const DimDefType kind = dimensions.Definitions()[size_t(i)]->Kind();
        if (kind == DimSparse)
            m_Sparse = true;
        if (kind >= DimAllElements && kind <= DimSparse && m_Variable.TestFlag(XkNamedObject::c_DataVariable)) {
            // Built without translation: it names the words as typed.
            QString equals = QStringLiteral("=");
            if (const XkModel* model = m_Variable.Model())
                if (const XkNamedObject* function = model->SymbolTable().PredefinedFunction(114))
                    equals = VariableEquationName(*function, m_Variable);
            ThrowMessage(XkSourceLocation(*(bar + 1)),
                QStringLiteral("%1 array requires dimension operator %2")
                    .arg(VariableEquationWordName(VariableEquationWord::Data, m_Variable), equals));
        }
        previous = separator;
    }
    dimensions.EndSetTokens(count + 1);
    m_Cursor = bar + 1;
}

void XkVariableDefinition::EquationDistributor::ScenarioCopy()
{
    // Not scenario data: the whole equation becomes one element.
    m_Def.m_Flows = nullptr;
    if (m_Def.m_Elements.TestFlag(c_ElementWise))
        m_Def.m_Elements.Clear();
    m_Def.m_Type.SetImplicit();
    m_Def.m_Dimensions.SetImplicit(m_Def);
    XkToken* first = m_Def.m_Tokens->GetTokens().Begin();
    XkToken* end = m_Def.m_Tokens->GetTokens().End() - 1;
    m_Def.m_Elements.SetTokens(0, first, first, end);
    m_Def.m_Elements.EndSetTokens(m_Def, 1, 1, false);
    m_Def.SetFlag(TokensChanged, false);
    m_Def.m_Tokens.Clear();
    m_Def.ClearSources();
    m_Def.SetFlag(c_RefreshParts, true);
    m_Done = true;
}

void XkVariableDefinition::EquationDistributor::DataList()
{
    bool ellipsis = false;
    XkToken* token = m_Cursor;
    for (;; ++token) {
        Bind(token, false);
        if (VariableEquationIsEnd(token))
            ThrowUnmatchedParenthesis(XkSourceLocation(*m_OpeningBrace));
        const int word = Word(token);
        if (word == VariableEquationWord::RightBrace)
            break;
        switch (word) {
        case VariableEquationWord::LeftPar:
        case VariableEquationWord::RightPar:
        case VariableEquationWord::LeftBrace:
        case VariableEquationWord::LeftBracket:
        case VariableEquationWord::RightBracket:
        case VariableEquationWord::Bar:
        case VariableEquationWord::Key:
            ThrowUnexpectedToken(token);
        case VariableEquationWord::Ellipsis:
            ellipsis = true;
            break;
        default:
            break;
        }
    }
    ElementDefinitions& elements = m_Def.m_Elements;
    elements.SetFlag(c_ElementWise, true);
    if (!ellipsis)
        elements.SetTokens(0, m_Cursor, m_Cursor, token);
    else if (!m_WasData && elements.Count() > 0)
        elements.Definitions().front()->ClearTokens();
    // With "…" a former data variable keeps element 0 and its stored data.
    m_Def.m_EquationSpaces.ClosingBrace = token->Space();
    elements.EndSetTokens(m_Def, 1, 1, true);
    m_Cursor = token + 1;
    const int next = Word(m_Cursor);
    if (next == VariableEquationWord::As)
        ReadTypeCast(true);
    else if (!VariableEquationIsEnd(m_Cursor))
        // Tokens past a data list belong to no part: say so rather than lose
        // them with the equation.
        ThrowUnexpectedToken(m_Cursor);
    TypePart();
}

void XkVariableDefinition::EquationDistributor::ElementList()
{
    ElementDefinitions& elements = m_Def.m_Elements;
    const bool grid = m_Variable.Grid();
    int index = 0;
    int separators = 0; // of the current row
    int rowColumns = 0; // of the completed rows
    int rows = 0;
    bool keySeen = false;
    bool ellipsis = false;
    XkToken* start = m_Cursor;
    XkToken* keyEnd = m_Cursor;
    XkToken* token = m_Cursor;
    for (;; ++token) {
        Bind(token, grid);
        if (VariableEquationIsEnd(token))
            ThrowUnmatchedParenthesis(XkSourceLocation(*m_OpeningBrace));
        const int word = Word(token);
        if (word == VariableEquationWord::RightBrace)
            break;
        if (SkipGroup(token, true))
            continue;
        switch (word) {
        case VariableEquationWord::RightPar:
        case VariableEquationWord::RightBracket:
            ThrowUnexpectedToken(token);
        case VariableEquationWord::ListSep:
            if (m_Sparse && !keySeen)
                break; // between the values of a key
            if (rows > 0 && separators + 1 >= rowColumns)
                ThrowTooManyColumns(XkSourceLocation(*token));
            elements.SetTokens(index++, start, keyEnd, token);
            start = keyEnd = token + 1;
            ++separators;
            break;
        case VariableEquationWord::Bar:
            if (!m_Sparse)
                ThrowUnexpectedToken(token);
            if (!keySeen) {
                if (const XkModel* model = m_Variable.Model())
                    if (const XkNamedObject* arrow = model->SymbolTable().PredefinedKeyword(VariableEquationWord::Key))
                        ThrowExpected(XkSourceLocation(*token), *arrow, m_Def);
                ThrowMessage(XkSourceLocation(*token), XkCompilerTr("Expected %1.").arg(QStringLiteral("=>")));
            }
            elements.SetTokens(index++, start, keyEnd, token);
            start = keyEnd = token + 1;
            keySeen = false;
            break;
        case VariableEquationWord::Row:
            if (m_Sparse)
                ThrowUnexpectedToken(token);
            if (rows > 0 && separators + 1 != rowColumns)
                ThrowTooFewColumns(XkSourceLocation(*token));
            elements.SetTokens(index++, start, keyEnd, token);
            ++rows;
            rowColumns = separators + 1;
            separators = 0;
            start = keyEnd = token + 1;
            break;
        case VariableEquationWord::Key:
            if (!m_Sparse)
                ThrowUnexpectedToken(token);
            if (token == start)
                ThrowCompilerMessage(XkSourceLocation(*token), "Sparse array key expected.");
            keyEnd = token;
            keySeen = true;
            break;
        case VariableEquationWord::Ellipsis:
            ellipsis = true;
            break;
        default:
            break;
        }
    }

    // At the closing brace.
    elements.SetFlag(c_ElementWise, true);
    const int columns = separators + 1;
    if (index == 0 && ellipsis) {
        // "…" stands for the elements there are: a former data variable
        // turns its stored data into element definitions.
        const XkValue& stored = m_Def.Value();
        if (m_WasData && !stored.IsNull()) {
            const int count = stored->CompactElementCount();
            for (int i = 0; i < count; ++i) {
                XkTokenlist list(m_Variable, true, false);
                stored->ElementAsTokens(list, XkToken::WhiteSpaceAndAttrib::OneSpace(), i);
                elements.SetTokens(i, XkTokens(list));
            }
            elements.EndSetTokens(m_Def, count, columns, true);
        }
    } else if (!m_Sparse || keySeen) {
        if (rows > 0 && columns != rowColumns)
            ThrowTooFewColumns(XkSourceLocation(*token));
        m_Def.m_EquationSpaces.ClosingBrace = token->Space();
        if (index == 0 && start == token) {
            if (m_Def.m_Dimensions.Count() == 0)
                ThrowCompilerMessage(XkSourceLocation(m_OpeningBrace, token), "Compact array cannot be empty.");
            elements.EndSetTokens(m_Def, 0, 1, true);
        } else {
            elements.SetTokens(index++, start, keyEnd, token);
            elements.EndSetTokens(m_Def, index, columns, true);
        }
    } else {
        // A last key group without "=>": a lone token (a "…") is left out,
        // more are elements that lack their key.
        if (token - start >= 2)
            ThrowCompilerMessage(XkSourceLocation(start, token - 1), "Missing sparse keys before elements.");
        m_Def.m_EquationSpaces.ClosingBrace = token->Space();
        if (index == 0 && m_Def.m_Dimensions.Count() == 0)
            ThrowCompilerMessage(XkSourceLocation(m_OpeningBrace, token), "Compact array cannot be empty.");
        elements.EndSetTokens(m_Def, index, columns, true);
    }
    m_Cursor = token + 1;
    AfterClosingBrace();
}

void XkVariableDefinition::EquationDistributor::AfterClosingBrace()
{
    const int word = Word(m_Cursor);
    if (VariableEquationIsEnd(m_Cursor)) {
        TypePart();
    } else if (word == VariableEquationWord::As) {
        ReadTypeCast(true);
        TypePart();
    } else if (IsFlowWord(word)) {
        if (!m_Def.m_Flows)
            ThrowUnexpectedToken(m_Cursor);
        TypePart();
    } else {
        // The braces began an expression.
        ExpressionForm(m_OpeningBrace);
    }
}

void XkVariableDefinition::EquationDistributor::ReadTypeCast(bool recordSpace)
{
    if (recordSpace)
        m_Def.m_EquationSpaces.As = m_Cursor->Space();
    XkToken* first = m_Cursor + 1;
    XkToken* token = first;
    if (m_Def.m_Flows) {
        while (!VariableEquationIsEnd(token) && !IsFlowWord(Word(token)))
            ++token;
        m_TypeTokens = XkTokens(m_Def.m_Type, first, token, false);
        m_TypeTokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    } else {
        while (!VariableEquationIsEnd(token))
            ++token;
        // The end token keeps the white space typed after the type.
        m_TypeTokens = XkTokens(m_Def.m_Type, first, token, true);
    }
    m_HasTypeCast = true;
    m_Cursor = token;
}

void XkVariableDefinition::EquationDistributor::TypePart()
{
    if (m_HasTypeCast)
        m_Def.m_Type.SetTokens(m_TypeTokens);
    else
        m_Def.m_Type.SetImplicit();
    ElementDefinitions& elements = m_Def.m_Elements;
    if (elements.TestFlag(c_ScenarioData) && !m_HasTypeCast && m_Def.m_Dimensions.Count() == 0)
        elements.SetFlag(c_ScenarioData, false);
}

// ---- Expression form -------------------------------------------------------------

void XkVariableDefinition::EquationDistributor::ExpressionForm(XkToken* body)
{
    // A data variable needs braces.
    m_Variable.SetFlag(XkNamedObject::c_DataVariable, false);
    m_Def.m_Tokens->ResolveUnknownNames(m_Variable.Grid());
    const bool qualitative = Word(body) == VariableEquationWord::Uses;
    m_Def.SetFlag(c_Qualitative, qualitative);
    if (m_Def.m_Elements.TestFlag(c_ElementWise))
        m_Def.m_Elements.Clear();
    m_Def.m_Type.SetImplicit();
    m_Def.m_Dimensions.SetImplicit(m_Def);
    m_HasTypeCast = false;

    XkToken* as = nullptr;
    XkToken* token = body;
    if (m_Def.m_Flows) {
        for (; !VariableEquationIsEnd(token); ++token) {
            const int word = Word(token);
            if (IsFlowWord(word))
                break;
            if (word == VariableEquationWord::As) {
                as = token;
                break;
            }
        }
    } else {
        for (; !VariableEquationIsEnd(token); ++token) {
            if (SkipGroup(token, true))
                continue;
            switch (Word(token)) {
            case VariableEquationWord::RightPar:
            case VariableEquationWord::RightBracket:
            case VariableEquationWord::RightBrace:
                ThrowUnexpectedToken(token);
            case VariableEquationWord::As:
                if (!qualitative) {
                    as = token;
                    m_Def.m_EquationSpaces.As = token->Space();
                }
                break;
            default:
                break;
            }
        }
    }

    ElementDefinitions& elements = m_Def.m_Elements;
    if (!as) {
        elements.SetTokens(0, body, body, token);
        elements.EndSetTokens(m_Def, 1, 1, false);
        m_Cursor = token;
        return;
    }
    elements.SetTokens(0, body, body, as);
    elements.EndSetTokens(m_Def, 1, 1, false);
    m_Cursor = as;
    ReadTypeCast(true);
    m_Def.m_Type.SetTokens(m_TypeTokens);
}

// ---- Flow part --------------------------------------------------------------------

void XkVariableDefinition::EquationDistributor::FlowPart()
{
    FlowDefinitions::RFlowDefinitions& flows = *m_Def.m_Flows;
    int flowIndex = 0;
    while (!VariableEquationIsEnd(m_Cursor)) {
        bool additive = false;
        bool linear = false;
        XkToken::WhiteSpaceAndAttrib space = m_Cursor->Space();
        if (Word(m_Cursor) == VariableEquationWord::Additive) {
            additive = true;
            ++m_Cursor;
        }
        if (Word(m_Cursor) == VariableEquationWord::Linear) {
            linear = true;
            ++m_Cursor;
        }
        const int word = Word(m_Cursor);
        if (word == VariableEquationWord::As) {
            if (flowIndex == 0) {
                ThrowMessage(XkSourceLocation(*m_Cursor),
                    XkCompilerTr("%1 or %2 expected")
                        .arg(VariableEquationWordName(VariableEquationWord::Inflow, m_Variable),
                            VariableEquationWordName(VariableEquationWord::Outflow, m_Variable)));
            }
            if (m_HasTypeCast)
                ThrowCompilerMessage(XkSourceLocation(*m_Cursor), "Type cast already defined.");
            m_Def.m_EquationSpaces.As = m_Cursor->Space();
            XkToken* first = m_Cursor + 1;
            XkToken* end = first;
            while (!VariableEquationIsEnd(end))
                ++end;
            m_Def.m_Type.SetTokens(XkTokens(m_Def.m_Type, first, end, true));
            m_HasTypeCast = true;
            m_Cursor = end;
            return;
        }
        if (word != VariableEquationWord::Inflow && word != VariableEquationWord::Outflow) {
            ThrowMessage(XkSourceLocation(*m_Cursor),
                XkCompilerTr("%1, %2, %3, or %4 expected")
                    .arg(VariableEquationWordName(VariableEquationWord::Additive, m_Variable),
                        VariableEquationWordName(VariableEquationWord::Linear, m_Variable),
                        VariableEquationWordName(VariableEquationWord::Inflow, m_Variable),
                        VariableEquationWordName(VariableEquationWord::Outflow, m_Variable)));
        }
        ++m_Cursor;
        XkToken* first = m_Cursor;
        while (!VariableEquationIsEnd(m_Cursor)) {
            const int inner = Word(m_Cursor);
            if (inner == VariableEquationWord::As || IsFlowWord(inner))
                break;
            if (inner == VariableEquationWord::LeftBrace)
                XkTokens::AdvanceToMatchingPar(m_Cursor, VariableEquationWord::RightBrace);
            ++m_Cursor;
        }
        FlowDefinition& flow = flows.Insert(flowIndex++);
        XkTokens tokens(flow, first, m_Cursor, false);
        tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
        // The stock's index names are known to its flows.
        tokens->ResolveUnknownNames(m_Variable.Grid());
        flow.RemoveErrorInfo();
        flow.SetTokens(tokens);
        flow.SetFlag(TokensChanged | Parsed, true);
        flow.SetSources(tokens);
        flow.SetFlowMarks(linear, additive, word == VariableEquationWord::Inflow);
        flow.SetLeadingSpace(space);
    }
}

void XkVariableDefinition::EquationDistributor::EmptyParts(XkVariableDefinition& definition)
{
    if (definition.HasValueDimensions()) {
        definition.ClearValueDimensions();
        definition.SetFlag(DefinitionChanged, true);
    }
    definition.m_Type.Clear();
    if (XkModel* model = definition.Model())
        definition.m_Dimensions.Clear(model->UndoManager());
    else
        definition.m_Dimensions.Definitions().clear();
    definition.m_Elements.Clear();
    definition.m_Flows = nullptr;
    definition.ClearChunksAndValue();
}

void XkVariableDefinition::DistributeTokens()
{
    const bool guarded = m_Elements.TestFlag(TokensDeepDirty);
    m_Elements.SetFlag(TokensDeepDirty, true);
    RemoveErrorInfo();
    const auto fail = [this](const QString& message, const XkSourceLocation& location, bool warning, int circle) {
        AddErrorInfo(XkDefinitionErrorInfo(this, message, location, warning, circle));
        EquationDistributor::EmptyParts(*this);
        // The equation stays undistributed, to be shown and corrected.
        SetFlag(TokensChanged, true);
    };
    // Data read from an earlier equation go with it.
    m_ScenarioDataValue.RemoveValue();
    try {
        EquationDistributor(*this).Run();
    } catch (const XkCompilerException& error) {
        fail(error.Message(), error.Location(), error.IsWarning(), error.IsCircle() ? -1 : 0);
    } catch (const XkException& error) {
        fail(error.Message(), XkSourceLocation(m_Tokens.List()), false, 0);
    } catch (const std::bad_alloc&) {
        fail(XkNotEnoughMemoryText(), XkSourceLocation(m_Tokens.List()), false, 0);
    } catch (...) {
        fail(QStringLiteral("System error: Unexpected error while compiling variable"),
            XkSourceLocation(m_Tokens.List()), false, 0);
    }
    if (!guarded)
        m_Elements.SetFlag(TokensDeepDirty, false);
}

// ---------------------------------------------------------------------------
// The part setters

void XkVariableDefinition::DimensionDefinitions::SetTokens(
    int index, const XkToken* first, const XkToken* end, bool wasData)
{
    if (index >= Count())
        Insert(index);
    DimensionDefinition& dimension = *m_Definitions[size_t(index)];
    XkTokens tokens(dimension, first, end, false);
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    dimension.SetTokens(tokens, wasData);
    dimension.SetLeadingSpace((first - 1)->Space());
}

void XkVariableDefinition::DimensionDefinitions::EndSetTokens(int count)
{
    RemoveErrorInfo();
    if (count >= 20) {
        // Located over the entries' own tokens: the part holds none.
        const XkToken* from = nullptr;
        const XkToken* to = nullptr;
        if (!m_Definitions.empty()) {
            const XkTokens& firstTokens = m_Definitions.front()->GetTokens();
            const XkTokens& lastTokens = m_Definitions[size_t(std::min(count, Count()) - 1)]->GetTokens();
            from = firstTokens.IsEmpty() ? nullptr : &firstTokens.At(0);
            to = lastTokens.Count() < 2 ? from : &lastTokens.At(lastTokens.Count() - 2);
        }
        ThrowTooManyDimensions(XkSourceLocation(from, to));
    }
    if (count != Count()) {
        Whole().ClearChunksAndValue();
        XkModel* model = Model();
        while (Count() > count) {
            DimensionDefinition& last = *m_Definitions.back();
            last.RemoveErrorInfo();
            last.ClearTokensAndSources();
            if (model)
                last.DestroyNamedIndex(model->UndoManager());
            m_Definitions.pop_back();
        }
    }
    SetFlag(c_DimensionsMatched, false);
    SetFlag(c_ValidateDimensions, true);
}

void XkVariableDefinition::DimensionDefinitions::SetImplicit(XkVariableDefinition& definition)
{
    if (m_Definitions.empty())
        return;
    RemoveErrorInfo();
    XkModel* model = Model();
    if (XkSerializable::c_NondiscardingDelete && model)
        Clear(model->UndoManager());
    else
        m_Definitions.clear();
    SetFlag(TokensChanged, true);
    definition.SetFlag(TokensChanged, true);
}

void XkVariableDefinition::TypeDefinition::SetTokens(const XkTokens& tokens)
{
    SetFlag(Parsed, true);
    Whole().ClearValueType();
    m_Tokens = tokens;
    SetFlag(TokensChanged, true);
    if (XkTokens::RTokens* rep = m_Tokens.Rep())
        rep->ResolveUnknownNames(false);
    SetSources(m_Tokens);
}

void XkVariableDefinition::TypeDefinition::SetImplicit()
{
    if (!HasTokens())
        return;
    RemoveErrorInfo();
    SetFlag(DefinitionChanged, true);
    ClearTokensAndSources();
}

void XkVariableDefinition::ElementDefinition::ClearTokens()
{
    RemoveErrorInfo();
    ClearTokensAndSources();
    SetFlag(Invalid, false);
}

void XkVariableDefinition::ElementDefinitions::SetTokens(
    int index, const XkToken* first, const XkToken* keyEnd, const XkToken* end)
{
    if (index > c_MaxElementCount)
        ThrowTooManyElements(XkSourceLocation(first, end > first ? end - 1 : first));
    // Elements arrive in order: appending renumbers nothing.
    if (index == Count())
        m_Definitions.push_back(std::make_unique<ElementDefinition>(Whole(), index));
    ElementDefinition& element = *m_Definitions[size_t(index)];
    const XkToken* own = first;
    if (keyEnd != first) {
        if (m_pKeys)
            m_pKeys->Add(first, keyEnd, index).SetFirstElement(index);
        element.SetKeySpace(keyEnd->Space());
        own = keyEnd + 1;
    }
    XkTokens tokens(element, own, end, false);
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    tokens->ResolveUnknownNames(Whole().Variable().Grid());
    element.RemoveErrorInfo();
    element.SetTokens(tokens);
    element.SetFlag(TokensChanged | Parsed, true);
    element.SetSources(tokens);
    tokens->RegisterComponentCalls();
    if (index > 0)
        element.SetSeparatorSpace((first - 1)->Space());
    element.SetLeadingSpace(first->Space());
}

void XkVariableDefinition::ElementDefinitions::SetTokens(int index, const XkTokens& tokens)
{
    if (index > c_MaxElementCount)
        ThrowTooManyElements(XkSourceLocation(tokens.List()));
    if (index == Count())
        m_Definitions.push_back(std::make_unique<ElementDefinition>(Whole(), index));
    ElementDefinition& element = *m_Definitions[size_t(index)];
    XkTokens own(element);
    for (const XkToken& token : tokens.List())
        if (token.Type() != XkToken::EndToken)
            own.Append(token);
    own.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    element.RemoveErrorInfo();
    element.SetTokens(own);
    element.SetFlag(TokensChanged, true);
    element.SetSources(own);
    own->RegisterComponentCalls();
}

void XkVariableDefinition::ElementDefinitions::EndSetTokens(
    XkVariableDefinition& definition, int count, int columns, bool elementWise)
{
    RemoveErrorInfo();
    if (count < Count())
        m_Definitions.erase(m_Definitions.begin() + count, m_Definitions.end());
    else if (count > Count())
        Insert(0);
    if (count <= 1 && !elementWise) {
        SetFlag(c_ElementWise, false);
        definition.ClearValueDimensions();
        return;
    }
    SetFlag(c_ElementWise, true);
    if (definition.DimensionPart().Count() != 0)
        return;
    // An array literal without dimension part: rows and columns over 1..n.
    columns = std::max(columns, 1);
    const int rows = count / columns;
    QVector<XkDimension> implicit;
    if (rows >= 2)
        implicit.append(XkDimension(*XkIntegerType::Create(1, 1, rows)));
    implicit.append(XkDimension(*XkIntegerType::Create(1, 1, columns)));
    XkDimensions dimensions(implicit);
    definition.SetValueDimensions(dimensions, true);
}
