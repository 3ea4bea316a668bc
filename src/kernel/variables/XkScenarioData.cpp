// The literal element list of a variable's copy inside a scenario, read
// straight into a value instead of one element definition per datum: a row
// (or two rows split by "||") of literals, error constants, true and false,
// list elements, "empty", "indefinite" and signed "infinity", all of one kind.
#include "kernel/language/XkToken.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <vector>

namespace {
enum class ScenarioDataKind
{
    None, // a lone "empty" or "indefinite": takes the kind of the others
    Error,
    Integer,
    Real,
    Text,
    Logical,
    Element,
};

enum class ScenarioDataSpecial
{
    Plain,
    Empty,
    Indefinite,
    PlusInfinity,
    MinusInfinity,
};

struct ScenarioDatum
{
    ScenarioDataKind kind = ScenarioDataKind::None;
    ScenarioDataSpecial special = ScenarioDataSpecial::Plain;
    const XkToken* literal = nullptr;
    int code = 0; // error code, or 0/1 for false/true
    const XkNamedObject* element = nullptr;
};

// Function and variable ids the data forms name.
constexpr int c_ScenarioDataPlusId = 28;
constexpr int c_ScenarioDataMinusId = 29;
constexpr int c_ScenarioDataEmptyId = 154;
constexpr int c_ScenarioDataInfinityId = 155;
constexpr int c_ScenarioDataIndefiniteId = 156;
constexpr int c_ScenarioDataLastErrorId = 8;
constexpr int c_ScenarioDataFalseId = 9;
constexpr int c_ScenarioDataTrueId = 10;

const XkNamedObject* ScenarioDataObject(const XkToken* token, XkNamedObject::ObjectKind kind)
{
    const XkNamedObject* object = token->ObjectPtr();
    return object && object->Kind() == kind ? object : nullptr;
}

bool ScenarioDataIsFunction(const XkToken* token, int id)
{
    const XkNamedObject* function = ScenarioDataObject(token, XkNamedObject::FunctionObject);
    return function && function->PredefinedId() == id;
}

// "(" predefined type ")": the kind the type stands for (None when the type
// gives no kind the data may have); cursor past ")" on success.
bool ScenarioDataReadTypeArgument(const XkToken*& cursor, ScenarioDataKind& kind)
{
    if (XkTokens::KeywordId(*cursor) != XkKeywordIds::LeftPar)
        return false;
    const XkNamedObject* type = ScenarioDataObject(cursor + 1, XkNamedObject::TypeObject);
    if (!type || XkTokens::KeywordId(cursor[2]) != XkKeywordIds::RightPar)
        return false;
    switch (type->PredefinedId()) {
    case 1:
        kind = ScenarioDataKind::Integer;
        break;
    case 2:
        kind = ScenarioDataKind::Real;
        break;
    case 4:
        kind = ScenarioDataKind::Logical;
        break;
    case 11:
        kind = ScenarioDataKind::Error;
        break;
    default:
        return false;
    }
    cursor += 3;
    return true;
}

// One datum by the data forms; the cursor ends on the token after it.
bool ScenarioDataReadDatum(const XkToken*& cursor, ScenarioDatum& datum)
{
    const XkToken* token = cursor;
    switch (token->Type()) {
    case XkToken::IntegerToken:
        datum.kind = ScenarioDataKind::Integer;
        datum.literal = token;
        ++cursor;
        return true;
    case XkToken::RealToken:
        datum.kind = ScenarioDataKind::Real;
        datum.literal = token;
        ++cursor;
        return true;
    case XkToken::TextToken:
        datum.kind = ScenarioDataKind::Text;
        datum.literal = token;
        ++cursor;
        return true;
    default:
        break;
    }
    if (const XkNamedObject* variable = ScenarioDataObject(token, XkNamedObject::VariableObject)) {
        const int id = variable->PredefinedId();
        if (id >= 0 && id <= c_ScenarioDataLastErrorId) {
            datum.kind = ScenarioDataKind::Error;
            datum.code = id;
        } else if (id == c_ScenarioDataFalseId || id == c_ScenarioDataTrueId) {
            datum.kind = ScenarioDataKind::Logical;
            datum.code = id == c_ScenarioDataTrueId ? 1 : 0;
        } else {
            return false;
        }
        ++cursor;
        return true;
    }
    if (const XkNamedObject* element = ScenarioDataObject(token, XkNamedObject::ElementObject)) {
        if (!element->ListTypePtr())
            return false;
        datum.kind = ScenarioDataKind::Element;
        datum.element = element;
        ++cursor;
        return true;
    }
    if (ScenarioDataIsFunction(token, c_ScenarioDataEmptyId)
        || ScenarioDataIsFunction(token, c_ScenarioDataIndefiniteId)) {
        datum.special = ScenarioDataIsFunction(token, c_ScenarioDataEmptyId) ? ScenarioDataSpecial::Empty
                                                                             : ScenarioDataSpecial::Indefinite;
        ++cursor;
        if (XkTokens::KeywordId(*cursor) == XkKeywordIds::LeftPar)
            return ScenarioDataReadTypeArgument(cursor, datum.kind);
        return true;
    }
    // A sign is only allowed directly before "infinity".
    bool minus = false;
    if (ScenarioDataIsFunction(token, c_ScenarioDataPlusId) || ScenarioDataIsFunction(token, c_ScenarioDataMinusId)) {
        minus = ScenarioDataIsFunction(token, c_ScenarioDataMinusId);
        ++token;
    }
    if (!ScenarioDataIsFunction(token, c_ScenarioDataInfinityId))
        return false;
    datum.special = minus ? ScenarioDataSpecial::MinusInfinity : ScenarioDataSpecial::PlusInfinity;
    cursor = token + 1;
    if (XkTokens::KeywordId(*cursor) == XkKeywordIds::LeftPar) {
        if (!ScenarioDataReadTypeArgument(cursor, datum.kind))
            return false;
        return datum.kind == ScenarioDataKind::Integer || datum.kind == ScenarioDataKind::Real;
    }
    // A lone infinity is of the integer or real kind of the others.
    return true;
}

const XkType* ScenarioDataType(ScenarioDataKind kind, const XkNamedObject* element)
{
    switch (kind) {
    case ScenarioDataKind::Error:
        return XkErrorType::StaticBase();
    case ScenarioDataKind::Integer:
        return XkIntegerType::NativeBase();
    case ScenarioDataKind::Real:
        return XkRealType::NativeBase();
    case ScenarioDataKind::Text:
        return XkStringType::NativeBase();
    case ScenarioDataKind::Logical:
        return XkLogicalType::NativeBase();
    case ScenarioDataKind::Element:
        return element->ListTypePtr();
    case ScenarioDataKind::None:
        break;
    }
    return nullptr;
}

// Element i of the value from one datum; false when the datum has no value
// of the list's kind.
bool ScenarioDataAssign(XkValue& value, unsigned int i, ScenarioDataKind kind, const ScenarioDatum& datum)
{
    const ScenarioDataSpecial special = datum.special;
    const bool infinity = special == ScenarioDataSpecial::PlusInfinity || special == ScenarioDataSpecial::MinusInfinity;
    if (infinity && kind != ScenarioDataKind::Integer && kind != ScenarioDataKind::Real)
        return false;
    switch (kind) {
    case ScenarioDataKind::Integer:
        if (special == ScenarioDataSpecial::Plain)
            value->AssignElement(i, XkInteger(datum.literal->Rep()->IntegerValue()));
        else
            value->AssignElement(i,
                special == ScenarioDataSpecial::Empty              ? XkInteger::Empty
                    : special == ScenarioDataSpecial::Indefinite   ? XkInteger::Indefinite
                    : special == ScenarioDataSpecial::PlusInfinity ? XkInteger::PlusInfinity
                                                                   : XkInteger::MinusInfinity);
        return true;
    case ScenarioDataKind::Real:
        if (special == ScenarioDataSpecial::Plain)
            value->AssignElement(i, XkReal(datum.literal->Rep()->RealValue()));
        else
            value->AssignElement(i,
                special == ScenarioDataSpecial::Empty              ? XkReal::Empty
                    : special == ScenarioDataSpecial::Indefinite   ? XkReal::Indefinite
                    : special == ScenarioDataSpecial::PlusInfinity ? XkReal::PlusInfinity
                                                                   : XkReal::MinusInfinity);
        return true;
    case ScenarioDataKind::Text:
        // A text list holds plain text literals only.
        if (special != ScenarioDataSpecial::Plain)
            return false;
        value->AssignElement(i, datum.literal->TokenText());
        return true;
    case ScenarioDataKind::Error:
        if (special == ScenarioDataSpecial::Plain)
            value->AssignElement(i, XkError(datum.code));
        else
            value->AssignElement(i, special == ScenarioDataSpecial::Empty ? XkError::Empty : XkError::Indefinite);
        return true;
    case ScenarioDataKind::Logical:
        if (special == ScenarioDataSpecial::Plain)
            value->AssignElement(i, datum.code ? XkLogical::True : XkLogical::False);
        else
            value->AssignElement(i, special == ScenarioDataSpecial::Empty ? XkLogical::Empty : XkLogical::Indefinite);
        return true;
    case ScenarioDataKind::Element:
        if (special == ScenarioDataSpecial::Plain)
            value->AssignElement(i, datum.element->Ordinal());
        else
            value->AssignElement(
                i, special == ScenarioDataSpecial::Empty ? XkEnumeration::Empty : XkEnumeration::Indefinite);
        return true;
    case ScenarioDataKind::None:
        break;
    }
    return false;
}
} // namespace

bool XkVariableDefinition::ParseScenarioData(const XkToken*& cursor)
{
    // Form, kind and shape first; the value is only built for a list that
    // is scenario data as a whole.
    std::vector<ScenarioDatum> data;
    ScenarioDataKind kind = ScenarioDataKind::None;
    const XkNamedObject* firstElement = nullptr;
    int firstRow = 0; // data in the first row, once "||" was read
    const XkToken* token = cursor;
    auto refuse = [this]() {
        m_ScenarioDataValue.RemoveValue();
        return false;
    };
    // Names inside the braces are still unbound: bind those of the list.
    if (!m_Tokens.IsEmpty()) {
        const bool grid = Variable().Grid();
        for (const XkToken* t = cursor; t->Type() != XkToken::EndToken; ++t) {
            if (t->Type() == XkToken::UnknownNameToken)
                m_Tokens->ResolveUnknownName(const_cast<XkToken&>(*t), grid);
            if (XkTokens::KeywordId(*t) == XkKeywordIds::RightBrace)
                break;
        }
    }
    for (;;) {
        ScenarioDatum datum;
        if (token->Type() == XkToken::EndToken || !ScenarioDataReadDatum(token, datum))
            return refuse();
        if (datum.kind != ScenarioDataKind::None) {
            if (kind != ScenarioDataKind::None && datum.kind != kind)
                return refuse();
            kind = datum.kind;
        }
        if (datum.kind == ScenarioDataKind::Element) {
            // One value holds the elements of one list only.
            if (!firstElement)
                firstElement = datum.element;
            else if (firstElement->ListTypePtr() != datum.element->ListTypePtr())
                return refuse();
        }
        data.push_back(datum);
        const int separator = XkTokens::KeywordId(*token);
        ++token;
        if (separator == XkKeywordIds::ListSep)
            continue;
        if (separator == XkKeywordIds::Row) {
            if (firstRow > 0)
                return refuse(); // at most two rows
            firstRow = int(data.size());
            continue;
        }
        if (separator != XkKeywordIds::RightBrace || kind == ScenarioDataKind::None)
            return refuse();
        break;
    }
    const int count = int(data.size());
    if (firstRow > 0 && count != 2 * firstRow)
        return refuse();

    const int rowLength = firstRow > 0 ? firstRow : count;
    QVector<XkDimension> dimensions;
    XkConstPtr<XkType> rows;
    if (firstRow > 0) {
        rows = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(2));
        dimensions.append(XkDimension(*rows));
    }
    const XkConstPtr<XkType> columns = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(rowLength));
    dimensions.append(XkDimension(*columns));
    const XkType* type = ScenarioDataType(kind, firstElement);
    if (!type)
        return refuse();
    XkValue value = type->CreateValue(XkDimensions(dimensions));
    for (int i = 0; i < count; ++i)
        if (!ScenarioDataAssign(value, unsigned(i), kind, data[size_t(i)]))
            return refuse();

    // Held by the definition until the archive variable takes it.
    m_ScenarioDataValue = value;
    m_Elements.SetFlag(c_ScenarioData, true);
    cursor = token;
    return true;
}
