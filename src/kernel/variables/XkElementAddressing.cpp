// From positions in a variable's value to the element definitions that
// define them and back, the labels tables show for element definitions, and
// indirect input: a cell whose element is defined as a reference to another
// variable hands typed input on to that variable's element definition.
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// The value of a data variable is one data array held in the value.
constexpr quint32 ElementAddressingDataVariable = 0x400;
// The function that builds a vector from one argument per element.
constexpr int ElementAddressingVectorFunctionId = 399;

bool ElementAddressingIsDataVariable(const XkVariableDefinition& definition)
{
    return definition.Variable().TestFlag(ElementAddressingDataVariable);
}

QString ElementAddressingTr(const char* text, const char* comment)
{
    return QCoreApplication::translate("XkVariableDefinition", text, comment);
}

// The variable a name token refers to, or null.
XkNamedVariable* ElementAddressingVariableOf(const XkToken& token)
{
    if (token.Type() != XkToken::NameToken)
        return nullptr;
    const XkNamedObject* object = token.ObjectPtr();
    if (!object || object->ObjectType() != XkNamedObject::VariableObject)
        return nullptr;
    return static_cast<XkNamedVariable*>(const_cast<XkNamedObject*>(object));
}

bool ElementAddressingIsKeyword(const XkToken& token, int keywordId)
{
    return token.Type() == XkToken::NameToken && XkTokens::KeywordId(token) == keywordId;
}

// The operator of a dimension definition as the model's current language
// names it.
QString ElementAddressingOperatorName(const XkVariableDefinition::DimensionDefinition& dimension)
{
    const XkNamedObject* object = dimension.DimDefObject();
    if (!object)
        return QString();
    const XkModel* model = object->Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return object->Name();
    return model->SymbolTable().Name(*object, *language, XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
}

// The value offset of subscripts: each subscript times its dimension's
// stride, the last dimension first.
int ElementAddressingOffset(const XkVariableDefinition& definition, const QVector<int>& subscripts)
{
    if (!definition.HasValueDimensions())
        return 0;
    const XkDimensions& dimensions = definition.DimensionPart().ValueDimensions();
    int offset = 0;
    for (int i = qMin(dimensions.Count(), int(subscripts.size())) - 1; i >= 0; --i)
        offset += subscripts.at(i) * dimensions->At(i).Stride();
    return offset;
}

XkVariableDefinition::ElementDefinition* ElementAddressingAt(XkVariableDefinition& definition, int index)
{
    auto& elements = definition.ElementPart().Definitions();
    if (index < 0 || index >= int(elements.size()))
        return nullptr;
    return elements[std::size_t(index)].get();
}

void ElementAddressingSetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

QString ElementAddressingNoSyntax()
{
    return ElementAddressingTr("Equation syntax does not support indirect input", nullptr);
}

// Chunk flags of code whose result may change during a run.
constexpr uint32_t ElementAddressingRunFlags = 0x19E00;

} // namespace

// ---- One dimension ----------------------------------------------------------------

int XkVariableDefinition::DimensionDefinition::CorrespondingElementDefinitionIndex(int ordinal) const
{
    if (ordinal < 0 || ordinal >= m_LastValidCardinality) {
        qDebug().noquote()
            << QStringLiteral("%1 Subscript %2 out of bounds").arg(Whole().Variable().Name()).arg(ordinal);
        return -1;
    }
    if (ElementAddressingIsDataVariable(Whole()))
        return 0;
    switch (m_Kind) {
    case DimEachElement:
    case DimSparse:
        return ordinal;
    case DimAllElements:
        return 0;
    case DimFirstAndFollowing:
        return ordinal == 0 ? 0 : 1;
    case DimLeadingAndLast:
        return ordinal == m_LastValidCardinality - 1 ? 1 : 0;
    default:
        return -1;
    }
}

int XkVariableDefinition::DimensionDefinition::CorrespondingElementIndex(const XkValue& value) const
{
    return CorrespondingElementDefinitionIndex(Dimension().Type().Ordinal(value));
}

QString XkVariableDefinition::DimensionDefinition::ElementDefinitionKey(const XkValue& value,
    const XkLocaleInfo& language, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate) const
{
    switch (m_Kind) {
    case DimEachElement:
    case DimSparse:
        return value->Text(language, nameFormat, numberTemplate, Whole().Variable());
    case DimAllElements:
        return ElementAddressingTr("*", "All elements of dimension");
    case DimFirstAndFollowing: {
        const int position = CorrespondingElementIndex(value);
        if (position < 0)
            return QString();
        return position == 0 ? ElementAddressingTr("first", "First element of dimension")
                             : ElementAddressingTr("following", "Following elements of dimension");
    }
    case DimLeadingAndLast: {
        const int position = CorrespondingElementIndex(value);
        if (position < 0)
            return QString();
        const int needed = ElementAddressingIsDataVariable(Whole()) ? 1 : 2;
        return position + 1 == needed ? ElementAddressingTr("last", "Last element of dimension")
                                      : ElementAddressingTr("leading", "Leading elements of dimension");
    }
    default:
        return QString();
    }
}

// ---- The dimension part ------------------------------------------------------------

int XkVariableDefinition::DimensionDefinitions::CorrespondingElementIndex(const QVector<int>& subscripts) const
{
    if (ElementAddressingIsDataVariable(Whole()))
        return 0;
    int index = 0;
    if (m_Definitions.empty()) {
        const int count = qMin(m_ValueDimensions.Count(), int(subscripts.size()));
        for (int i = 0; i < count; ++i)
            index = index * m_ValueDimensions->At(i).Type().Cardinality() + subscripts.at(i);
        return index;
    }
    const int count = qMin(Count(), int(subscripts.size()));
    for (int i = 0; i < count; ++i) {
        const DimensionDefinition& dimension = *m_Definitions[std::size_t(i)];
        index = index * dimension.ElementDefinitionCount()
            + dimension.CorrespondingElementDefinitionIndex(subscripts.at(i));
    }
    return index;
}

void XkVariableDefinition::DimensionDefinitions::CorrespondingElementCounts(QVector<int>& counts) const
{
    counts.clear();
    if (ElementAddressingIsDataVariable(Whole())) {
        counts.fill(1, Count());
        return;
    }
    if (!m_Definitions.empty()) {
        for (const auto& dimension : m_Definitions)
            counts.append(dimension->ElementDefinitionCount());
        return;
    }
    for (int i = 0; i < m_ValueDimensions.Count(); ++i)
        counts.append(m_ValueDimensions->At(i).Type().Cardinality());
}

// ---- The whole definition -----------------------------------------------------------

int XkVariableDefinition::ElementDefinitionIndex(const QVector<int>& subscripts) const
{
    if (!m_Elements.TestFlag(c_ElementWise))
        return 0;
    return m_Dimensions.CorrespondingElementIndex(subscripts);
}

int XkVariableDefinition::ElementDefinitionIndex(int dimension, const XkValue& value) const
{
    if (!m_Elements.TestFlag(c_ElementWise))
        return 0;
    if (m_Dimensions.Count() > 0) {
        if (dimension < 0 || dimension >= m_Dimensions.Count())
            return -1;
        return m_Dimensions.Definitions()[std::size_t(dimension)]->CorrespondingElementIndex(value);
    }
    const XkDimensions& dimensions = m_Dimensions.ValueDimensions();
    if (dimension < 0 || dimension >= dimensions.Count())
        return -1;
    return dimensions->At(dimension).Type().Ordinal(value);
}

void XkVariableDefinition::ElementDefinitionCounts(QVector<int>& counts) const
{
    if (m_Dimensions.Count() > 0) {
        m_Dimensions.CorrespondingElementCounts(counts);
        return;
    }
    counts.clear();
    const XkDimensions& dimensions = m_Dimensions.ValueDimensions();
    const bool elementWise = m_Elements.TestFlag(c_ElementWise);
    for (int i = 0; i < dimensions.Count(); ++i)
        counts.append(elementWise ? dimensions->At(i).Type().Cardinality() : 1);
}

QString XkVariableDefinition::ElementDefinitionKey(int dimension, const XkValue& value, const XkLocaleInfo& language,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate) const
{
    if (m_Dimensions.Count() > 0) {
        if (dimension < 0 || dimension >= m_Dimensions.Count())
            return QString();
        return m_Dimensions.Definitions()[std::size_t(dimension)]->ElementDefinitionKey(
            value, language, nameFormat, numberTemplate);
    }
    if (m_Elements.TestFlag(c_ElementWise))
        return value->Text(language, nameFormat, numberTemplate, Variable());
    return ElementAddressingTr("*", "All elements of dimension");
}

XkVariableDefinition::ElementDefinition* XkVariableDefinition::ElementAtValueIndex(int valueOffset)
{
    if (!m_Elements.TestFlag(c_ElementWise))
        return ElementAddressingAt(*this, 0);
    const XkDimensions& dimensions = m_Dimensions.ValueDimensions();
    if (dimensions.Count() == 0)
        return ElementAddressingAt(*this, valueOffset == 0 ? 0 : -1);
    QVector<int> subscripts;
    dimensions->ValueIndexToSubscripts(valueOffset, subscripts);
    return ElementAddressingAt(*this, ElementDefinitionIndex(subscripts));
}

const XkVariableDefinition::ElementDefinition* XkVariableDefinition::ElementAtValueIndex(int valueOffset) const
{
    return const_cast<XkVariableDefinition*>(this)->ElementAtValueIndex(valueOffset);
}

XkVariableDefinition::ElementDefinition* XkVariableDefinition::ElementAtValueSubscriptsPtr(
    const QVector<int>& subscripts, int& valueOffset, QString* reason)
{
    valueOffset = ElementAddressingOffset(*this, subscripts);
    if (!m_Elements.TestFlag(c_ElementWise)) {
        if (subscripts.isEmpty())
            return ElementAddressingAt(*this, 0);
        ElementAddressingSetReason(reason, ElementAddressingTr("Element refers to multiple values", nullptr));
        return nullptr;
    }
    if (ElementAddressingIsDataVariable(*this))
        return ElementAddressingAt(*this, 0);
    for (const auto& dimension : m_Dimensions.Definitions()) {
        if (dimension->Kind() != DimEachElement) {
            ElementAddressingSetReason(reason,
                ElementAddressingTr("Dimension uses %1 operator", nullptr)
                    .arg(ElementAddressingOperatorName(*dimension)));
            return nullptr;
        }
    }
    return ElementAddressingAt(*this, valueOffset);
}

XkVariableDefinition::ElementDefinition* XkVariableDefinition::IndirectElementDefnitionPtr(
    QVector<int>& subscripts, int& valueOffset, QString* reason)
{
    if (Variable().TestFlag(XkNamedObject::c_ScenarioObject)) {
        ElementAddressingSetReason(
            reason, ElementAddressingTr("Cannot make indirect input to variable that is part of a scenario", nullptr));
        return nullptr;
    }
    if (ElementAddressingIsDataVariable(*this)) {
        ElementAddressingSetReason(reason, ElementAddressingTr("Indirect element is not a variable", nullptr));
        return nullptr;
    }

    ElementDefinition* found = nullptr;
    const int elementCount = m_Elements.Count();
    if (m_Dimensions.Count() > 0) {
        valueOffset = 0;
        const XkDimensions& dimensions = m_Dimensions.ValueDimensions();
        const int count = HasValueDimensions() ? qMin(dimensions.Count(), int(subscripts.size())) : 0;
        for (int i = count - 1; i >= 0; --i) {
            if (i < m_Dimensions.Count() && m_Dimensions.Definitions()[std::size_t(i)]->Kind() != DimEachElement) {
                ElementAddressingSetReason(reason,
                    ElementAddressingTr("Dimension using %1 operator prevents indirect input", nullptr)
                        .arg(ElementAddressingOperatorName(*m_Dimensions.Definitions()[std::size_t(i)])));
                return nullptr;
            }
            valueOffset += subscripts.at(i) * dimensions->At(i).Stride();
        }
        found = ElementAddressingAt(*this, valueOffset);
    } else if (elementCount == 0) {
        ElementAddressingSetReason(reason, ElementAddressingNoSyntax());
        return nullptr;
    } else if (elementCount > 1) {
        valueOffset = subscripts.value(0, 0);
        found = ElementAddressingAt(*this, valueOffset);
    } else {
        // One expression for the whole variable: a reference to another
        // variable, or one argument of "vector".
        const ElementDefinition& element = *m_Elements.Definitions().front();
        if (!element.HasTokens()) {
            ElementAddressingSetReason(reason, ElementAddressingNoSyntax());
            return nullptr;
        }
        const XkTokens& tokens = element.GetTokens();
        const int n = tokens.Count();
        const XkToken& head = tokens.At(0);
        XkNamedVariable* referred = ElementAddressingVariableOf(head);
        if (referred && n == 2 && tokens.At(1).Type() == XkToken::EndToken)
            return referred->VariableDefinition().IndirectElementDefnitionPtr(subscripts, valueOffset, nullptr);
        const bool vectorCall = head.Type() == XkToken::NameToken && head.ObjectPtr()
            && head.ObjectPtr()->ObjectType() == XkNamedObject::FunctionObject
            && head.ObjectPtr()->PredefinedId() == ElementAddressingVectorFunctionId && n > 1
            && ElementAddressingIsKeyword(tokens.At(1), XkKeywordIds::LeftPar);
        if (!vectorCall || subscripts.isEmpty()) {
            ElementAddressingSetReason(reason, ElementAddressingNoSyntax());
            return nullptr;
        }
        const int wanted = subscripts.at(0);
        const XkDimensions& dimensions = m_Dimensions.ValueDimensions();
        const int elements = HasValueDimensions() && dimensions.Count() > 0 ? dimensions->At(0).KeyCount() : 0;
        // The argument that defines the wanted element, by token position.
        int position = -1;
        if (n == 2 * elements + 5) {
            position = 2 * wanted + 4;
        } else {
            int k = 0;
            for (int i = 2; i < n && position < 0; ++i) {
                const XkToken& token = tokens.At(i);
                if (token.Type() == XkToken::EndToken || ElementAddressingIsKeyword(token, XkKeywordIds::RightPar))
                    break;
                if (ElementAddressingIsKeyword(token, XkKeywordIds::LeftPar)
                    || ElementAddressingIsKeyword(token, XkKeywordIds::LeftBrace)
                    || ElementAddressingIsKeyword(token, XkKeywordIds::LeftBracket)) {
                    // Nested groups are skipped as units.
                    int depth = 0;
                    for (; i < n; ++i) {
                        const XkToken& inner = tokens.At(i);
                        if (inner.Type() == XkToken::EndToken)
                            break;
                        if (ElementAddressingIsKeyword(inner, XkKeywordIds::LeftPar)
                            || ElementAddressingIsKeyword(inner, XkKeywordIds::LeftBrace)
                            || ElementAddressingIsKeyword(inner, XkKeywordIds::LeftBracket))
                            ++depth;
                        else if (ElementAddressingIsKeyword(inner, XkKeywordIds::RightPar)
                            || ElementAddressingIsKeyword(inner, XkKeywordIds::RightBrace)
                            || ElementAddressingIsKeyword(inner, XkKeywordIds::RightBracket))
                            --depth;
                        if (depth == 0)
                            break;
                    }
                    continue;
                }
                if (!ElementAddressingIsKeyword(token, XkKeywordIds::ListSep))
                    continue;
                // The k-th comma: with single-token arguments up to the end,
                // the argument is found by counting.
                const int after = i + 1;
                bool singles = n - after == 2 * (elements - k) + 1;
                for (int j = after + 1; singles && j < n - 2; j += 2)
                    singles = ElementAddressingIsKeyword(tokens.At(j), XkKeywordIds::ListSep);
                if (singles && n >= 2 && ElementAddressingIsKeyword(tokens.At(n - 2), XkKeywordIds::RightPar)) {
                    position = after + 2 * (wanted - k);
                } else if (k == wanted) {
                    const bool single = after + 1 < n
                        && (ElementAddressingIsKeyword(tokens.At(after + 1), XkKeywordIds::ListSep)
                            || ElementAddressingIsKeyword(tokens.At(after + 1), XkKeywordIds::RightPar));
                    if (!single || !ElementAddressingVariableOf(tokens.At(after))) {
                        ElementAddressingSetReason(reason, ElementAddressingNoSyntax());
                        return nullptr;
                    }
                    position = after;
                }
                ++k;
            }
        }
        if (position < 0 || position >= n) {
            ElementAddressingSetReason(reason, ElementAddressingNoSyntax());
            return nullptr;
        }
        XkNamedVariable* argument = ElementAddressingVariableOf(tokens.At(position));
        if (!argument) {
            ElementAddressingSetReason(reason, ElementAddressingTr("Indirect element is not a variable", nullptr));
            return nullptr;
        }
        subscripts.removeFirst();
        return argument->VariableDefinition().ElementAtValueSubscriptsPtr(subscripts, valueOffset, nullptr);
    }

    // The element found: a reference to a scalar variable defined by one
    // literal takes the input; no reference means no indirect cell.
    if (!found || !found->HasTokens())
        return nullptr;
    const XkTokens& tokens = found->GetTokens();
    XkNamedVariable* referred = ElementAddressingVariableOf(tokens.At(0));
    if (!referred)
        return nullptr;
    if (tokens.Count() > 2 || (tokens.Count() == 2 && tokens.At(1).Type() != XkToken::EndToken)) {
        ElementAddressingSetReason(reason, ElementAddressingNoSyntax());
        return nullptr;
    }
    XkVariableDefinition& target = referred->VariableDefinition();
    const bool scalar = !target.HasValueDimensions() || target.DimensionPart().ValueDimensions().Count() == 0;
    if (scalar && target.ElementPart().Count() == 1 && target.ElementPart().Definitions().front()->IsScalarLiteral()) {
        subscripts.clear();
        valueOffset = 0;
        return target.ElementPart().Definitions().front().get();
    }
    ElementAddressingSetReason(reason, ElementAddressingNoSyntax());
    return nullptr;
}

// ---- One element definition ------------------------------------------------------------

bool XkVariableDefinition::ElementDefinition::ExtractValue(XkValue& value) const
{
    const XkVariableDefinition& whole = Whole();
    const XkValue& source = whole.HasExplicitHistory() ? whole.CurrentStepValue() : whole.Value();
    if (source.IsNull()) {
        value = XkValue();
        return false;
    }
    const int elements = source->CompactElementCount();
    if (source->Dimensions().Count() == 0 || elements <= 1) {
        value = source;
        return true;
    }
    // One element definition per element: this one's element. Otherwise
    // the elements it covers are not one value; the caller's stays.
    if (whole.ElementPart().Count() != elements)
        return false;
    value = source->operator[](unsigned(Index()));
    return true;
}

int XkVariableDefinition::ElementDefinition::ValueOffset(const XkVariableDefinition& definition) const
{
    if (definition.DimensionPart().Count() != 0) {
        ElementBounds bounds;
        ValueBounds(bounds);
        return bounds.Offset();
    }
    if (definition.TestFlag(FlowProlog))
        return Index();
    const XkValue& value = definition.Value();
    return !value.IsNull() && value->CompactElementCount() == 1 ? 0 : -1;
}

bool XkVariableDefinition::ElementDefinition::IsScalarLiteral() const
{
    return Whole().LiteralElement(Index());
}

bool XkVariableDefinition::LiteralElement(int index) const
{
    if (index < 0 || index >= m_Elements.Count())
        return false;
    const int offset = m_Elements.Definitions()[size_t(index)]->ValueOffset(*this);
    if (offset < 0)
        return false;
    const XkFunction::Chunk* chunk = &m_Chunks.Main();
    if (m_Chunks.SubChunkCount() > 0) {
        if (offset >= m_Chunks.SubChunkCount())
            return false;
        chunk = &m_Chunks.SubChunk(offset);
    }
    return (chunk->Flags & ElementAddressingRunFlags) == 0;
}
