// XkTimeDimensionInfo: scanning a dimension entry down to the predefined
// time objects, its type before and after a roll of the horizon, the entry's
// rewritten limits and the element mapping between two types.
#include "kernel/variables/XkTimeDimensionInfo.h"

#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QDebug>
#include <cmath>

namespace {
// The predefined objects the analysis knows.
constexpr int c_TimeDimStartTimeId = 12;
constexpr int c_TimeDimStopTimeId = 13;
constexpr int c_TimeDimStartFutureId = 18;
// The operator functions "=" and "<=" of a dimension entry.
constexpr int c_TimeDimEqualFunctionId = 114;
constexpr int c_TimeDimLessOrEqualFunctionId = 117;
// Definitions expanded inside one another deeper than this are taken as
// circular: the reference stays as it is.
constexpr int c_TimeDimMaxSubstitutionDepth = 32;

[[noreturn]] void TimeDimThrow(const char* text)
{
    throw XkTimeDimensionException(QString::fromLatin1(text));
}

bool TimeDimIsTrue(const XkValue& value)
{
    return !value.IsNull() && value->Logical() == XkLogical::True;
}

bool TimeDimLess(const XkValue& a, const XkValue& b)
{
    return TimeDimIsTrue(XkValue::IsLtValue(a, b));
}

const XkNamedObject* TimeDimObject(const XkToken& token)
{
    return token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
}

bool TimeDimIsReservedWord(const XkNamedObject* object)
{
    return object && object->ObjectType() == XkNamedObject::ReservedWordObject;
}

// The dimension operators "==", ":=", "=:", "old in" (reserved words) and
// "=", "<=" (functions).
bool TimeDimIsOperator(const XkToken& token)
{
    switch (XkTokens::KeywordId(token)) {
    case XkKeywordIds::Identical:
    case XkKeywordIds::AssignLeft:
    case XkKeywordIds::AssignRight:
    case XkKeywordIds::OldIn:
        return true;
    default:
        break;
    }
    const XkNamedObject* object = TimeDimObject(token);
    return object && object->ObjectType() == XkNamedObject::FunctionObject
        && (object->PredefinedId() == c_TimeDimEqualFunctionId
            || object->PredefinedId() == c_TimeDimLessOrEqualFunctionId);
}

bool TimeDimIsLookupOperator(int keyword)
{
    switch (keyword) {
    case XkKeywordIds::ImplicitTime:
    case XkKeywordIds::BackHistory:
    case XkKeywordIds::ForwardHistory:
    case XkKeywordIds::DiscreteHistory:
    case XkKeywordIds::TildeSlash:
    case XkKeywordIds::TildeBar:
    case XkKeywordIds::SlashTilde:
    case XkKeywordIds::SlashTildeSlash:
    case XkKeywordIds::SlashTildeBar:
    case XkKeywordIds::BarTilde:
    case XkKeywordIds::BarTildeSlash:
    case XkKeywordIds::BarTildeBar:
    case XkKeywordIds::BarLess:
    case XkKeywordIds::GreaterBar:
        return true;
    default:
        return false;
    }
}

// Reserved words a range expression may hold as they are.
bool TimeDimIsPassedWord(int keyword)
{
    switch (keyword) {
    case XkKeywordIds::ListSep:
    case XkKeywordIds::Then:
    case XkKeywordIds::Else:
    case XkKeywordIds::Except:
    case XkKeywordIds::Endif:
    case XkKeywordIds::TypeWord:
    case XkKeywordIds::UnitWord:
    case XkKeywordIds::As:
    case XkKeywordIds::Question:
    case XkKeywordIds::ImplicitTime:
    case XkKeywordIds::Subset:
    case XkKeywordIds::Redim:
    case XkKeywordIds::Index:
    case XkKeywordIds::Conserve:
    case XkKeywordIds::Cumulate:
    case XkKeywordIds::Decumulate:
        return true;
    default:
        return false;
    }
}

// Raises a depth counter for the duration of a scan step.
class TimeDimDepth
{
public:
    explicit TimeDimDepth(int& depth)
        : m_Depth(depth)
    {
        ++m_Depth;
    }
    ~TimeDimDepth() { --m_Depth; }
    TimeDimDepth(const TimeDimDepth&) = delete;
    TimeDimDepth& operator=(const TimeDimDepth&) = delete;

private:
    int& m_Depth;
};

// Lets a predefined time variable read as another value while the range is
// evaluated under the new horizon; the variable's own values come back
// afterwards. The value handles are exchanged, not their elements: the new
// value may lie outside the type of the variable's current value, and the
// compile that reads it takes the handle as it finds it.
class LocalRawSetValue
{
public:
    LocalRawSetValue(XkNamedObject* object, const XkValue& value)
        : m_Variable(object && object->ObjectType() == XkNamedObject::VariableObject
                ? static_cast<XkNamedVariable*>(object)
                : nullptr)
    {
        if (!m_Variable || value.IsNull()) {
            m_Variable = nullptr;
            return;
        }
        m_First = m_Variable->FirstValue();
        m_Second = m_Variable->SecondValue();
        m_Variable->SetValue(value);
        m_Variable->SetSecondValue(XkValue());
    }
    ~LocalRawSetValue()
    {
        if (!m_Variable)
            return;
        m_Variable->SetValue(m_First);
        m_Variable->SetSecondValue(m_Second);
    }
    LocalRawSetValue(const LocalRawSetValue&) = delete;
    LocalRawSetValue& operator=(const LocalRawSetValue&) = delete;

private:
    XkNamedVariable* m_Variable;
    XkValue m_First;
    XkValue m_Second;
};

// Lets a named type hold another type without telling anyone; the old type
// comes back afterwards.
class LocalRawSetType
{
public:
    LocalRawSetType(XkNamedType* type, const XkConstPtr<XkType>& newType)
        : m_Type(type)
    {
        if (!m_Type)
            return;
        m_Saved = m_Type->TypeDefinition().Type();
        m_Type->TypeDefinition().RawSetType(newType);
    }
    ~LocalRawSetType()
    {
        if (m_Type)
            m_Type->TypeDefinition().RawSetType(m_Saved);
    }
    LocalRawSetType(const LocalRawSetType&) = delete;
    LocalRawSetType& operator=(const LocalRawSetType&) = delete;

private:
    XkNamedType* m_Type;
    XkConstPtr<XkType> m_Saved;
};

XkNamedType* TimeDimHorizon(const XkSymbolTable& symbols)
{
    XkNamedObject* object = symbols.PredefinedType(XkNamedType::HorizonId);
    return object && object->ObjectType() == XkNamedObject::TypeObject ? static_cast<XkNamedType*>(object) : nullptr;
}

// A real grid from first to last with the unit and step unit given.
XkConstPtr<XkType> TimeDimRealGrid(const XkUnit& unit, const XkValue& first, const XkValue& last, const XkUnit& step)
{
    return XkConstPtr<XkType>(new XkRealType(unit, first->Real(), last->Real(), step, Fixpoints));
}
} // namespace

// ---- Scanning --------------------------------------------------------------------------

XkTimeDimensionInfo::XkTimeDimensionInfo(XkNamedVariable& variable, const XkTokenlist& list)
    : m_Variable(&variable)
    , m_Own(list.Tokens())
{
    ParseDimension();
}

int XkTimeDimensionInfo::OwnPosition(Cursor cursor) const
{
    return m_SubstitutionDepth == 0 ? int(cursor - m_Own.constData()) : -1;
}

void XkTimeDimensionInfo::ParseDimension()
{
    qDebug("XkTimeDimensionInfo::ParseDimension \"%ls\"", qUtf16Printable(m_Variable->DebugName()));
    m_End = int(m_Own.size());
    m_ExpressionStart = m_StartPart = m_ToPosition = m_StepPosition = m_End;
    Cursor cursor = m_Own.constData();
    const Cursor end = cursor + m_Own.size();
    ParseProlog(cursor, end);
    m_ExpressionStart = m_StartPart = int(cursor - m_Own.constData());
    ParseNestedExpresssion(cursor, end);
    // The expanded tokens end like a definition's, so that they read as one.
    m_Expanded.append(cursor == end ? XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()) : *cursor);
}

void XkTimeDimensionInfo::ParseProlog(Cursor& cursor, Cursor end)
{
    qDebug("XkTimeDimensionInfo::ParseProlog");
    enum
    {
        NothingSeen,
        IndexSeen,
        OperatorSeen,
    } state
        = NothingSeen;
    for (; cursor != end; ++cursor) {
        const XkToken& token = *cursor;
        const XkNamedObject* object = TimeDimObject(token);
        if (token.Type() == XkToken::UnknownNameToken
            || (object && object->ObjectType() == XkNamedObject::IndexObject && state != OperatorSeen)) {
            if (state != NothingSeen)
                TimeDimThrow("Unexpected token");
            state = IndexSeen;
            continue;
        }
        if (TimeDimIsOperator(token)) {
            if (state != OperatorSeen) {
                state = OperatorSeen;
                continue;
            }
            // A second operator: a reserved word is out of place, a function
            // ("=" again) starts the expression.
            if (TimeDimIsReservedWord(object))
                TimeDimThrow("Unexpected token");
            return;
        }
        if (TimeDimIsLookupOperator(XkTokens::KeywordId(token))) {
            if (state == IndexSeen)
                TimeDimThrow("Unexpected token");
            m_Lookup = true;
            ++cursor;
            return;
        }
        if (state == IndexSeen)
            TimeDimThrow("Unexpected token");
        return;
    }
}

void XkTimeDimensionInfo::ParseNestedExpresssion(Cursor& cursor, Cursor end)
{
    for (; cursor != end && cursor->Type() != XkToken::EndToken; ++cursor) {
        const XkToken& token = *cursor;
        const XkNamedObject* object = TimeDimObject(token);
        if (!object) {
            m_Expanded.append(token);
            continue;
        }
        if (object->TestFlag(XkNamedObject::c_ScenarioObject)) {
            const XkModel* model = object->Model();
            if (XkNamedObject* original = model ? model->SymbolTable().Services().ScenarioOriginal(*object) : nullptr) {
                SubsituteExpression(*original, XkToken(token.Space(), *original, false));
                continue;
            }
        }
        const int kind = object->ObjectType();
        if (kind != XkNamedObject::ReservedWordObject) {
            if (object->TestFlag(XkNamedObject::c_ValueObject)
                || (kind != XkNamedObject::VariableObject && kind != XkNamedObject::TypeObject))
                m_Expanded.append(token);
            else
                SubsituteExpression(*object, token);
            continue;
        }
        const int keyword = object->PredefinedId();
        const bool topLevel = m_ParenthesisDepth == 0;
        switch (keyword) {
        case XkKeywordIds::LeftPar:
        case XkKeywordIds::LeftBrace:
        case XkKeywordIds::LeftBracket:
            ParseParenthesis(cursor, end);
            --cursor; // stands on the closing bracket
            continue;
        case XkKeywordIds::RightPar:
        case XkKeywordIds::RightBrace:
        case XkKeywordIds::RightBracket:
            if (topLevel)
                TimeDimThrow("Unexpected end parenthesis");
            return;
        case XkKeywordIds::To:
            if (topLevel) {
                m_ToIndex = int(m_Expanded.size());
                if (m_SubstitutionDepth == 0)
                    m_ToPosition = OwnPosition(cursor);
            }
            m_Expanded.append(token);
            continue;
        case XkKeywordIds::Step:
            if (topLevel && m_StepIndex < 0) {
                m_StepIndex = int(m_Expanded.size());
                if (m_SubstitutionDepth == 0)
                    m_StepPosition = OwnPosition(cursor);
            }
            m_Expanded.append(token);
            continue;
        case XkKeywordIds::Intervals:
        case XkKeywordIds::Fixpoints:
        case XkKeywordIds::Stages:
            if (topLevel && m_SubstitutionDepth == 0)
                m_StartPart = OwnPosition(cursor);
            m_Expanded.append(token);
            continue;
        case XkKeywordIds::Locked:
            continue;
        default:
            if (!TimeDimIsPassedWord(keyword))
                TimeDimThrow("Uncepected token");
            m_Expanded.append(token);
            continue;
        }
    }
}

void XkTimeDimensionInfo::ParseParenthesis(Cursor& cursor, Cursor end)
{
    TimeDimDepth depth(m_ParenthesisDepth);
    m_Expanded.append(*cursor);
    ++cursor;
    ParseNestedExpresssion(cursor, end);
    if (cursor == end || cursor->Type() == XkToken::EndToken)
        TimeDimThrow("Unexpected end");
    switch (XkTokens::KeywordId(*cursor)) {
    case XkKeywordIds::RightPar:
    case XkKeywordIds::RightBrace:
    case XkKeywordIds::RightBracket:
        m_Expanded.append(*cursor);
        ++cursor;
        return;
    default:
        TimeDimThrow("Missing end parenthesis");
    }
}

XkToken XkTimeDimensionInfo::ParenthesisToken(bool opening) const
{
    XkTokenlist list(*m_Variable, true, false);
    if (opening)
        list.AddLeftPar(XkToken::WhiteSpaceAndAttrib::NoSpace());
    else
        list.AddRightPar(XkToken::WhiteSpaceAndAttrib::NoSpace());
    return list.At(0);
}

void XkTimeDimensionInfo::SubsituteExpression(const XkNamedObject& object, const XkToken& token)
{
    TimeDimDepth depth(m_SubstitutionDepth);
    qDebug("XkTimeDimensionInfo::SubsituteExpression \"%ls\"", qUtf16Printable(object.DebugName()));
    const bool variable = object.ObjectType() == XkNamedObject::VariableObject;
    const int id = object.PredefinedId();
    if ((variable && (id == c_TimeDimStartTimeId || id == c_TimeDimStopTimeId || id == c_TimeDimStartFutureId))
        || (!variable && id == XkNamedType::HorizonId)) {
        m_RefersToHorizon = true;
        m_Expanded.append(token);
        return;
    }
    const XkDefinition* definition = const_cast<XkNamedObject&>(object).DefinitionPtr();
    if (object.TestFlag(XkNamedObject::c_ScenarioObject) || !object.HasDefinitionText() || !definition
        || m_SubstitutionDepth > c_TimeDimMaxSubstitutionDepth) {
        m_Expanded.append(token);
        return;
    }
    XkTokenlist list(object, true, false);
    definition->GetTokensDeep(list);
    list.Finalize();
    const QList<XkToken> tokens = list.Tokens();
    Cursor cursor = tokens.constData();
    const Cursor end = cursor + tokens.size();
    if (variable)
        m_Expanded.append(ParenthesisToken(true));
    ParseNestedExpresssion(cursor, end);
    if (variable)
        m_Expanded.append(ParenthesisToken(false));
}

// ---- Answers ---------------------------------------------------------------------------

bool XkTimeDimensionInfo::NamesPredefinedVariable(int from, int to) const
{
    for (int i = qMax(from, 0); i < to && i < int(m_Expanded.size()); ++i) {
        const XkNamedObject* object = TimeDimObject(m_Expanded[i]);
        if (object && object->ObjectType() == XkNamedObject::VariableObject && object->PredefinedId() >= 0)
            return true;
    }
    return false;
}

bool XkTimeDimensionInfo::StartIsLiteral() const
{
    if (m_ToIndex < 0 || m_ToPosition >= m_End)
        return false;
    return !NamesPredefinedVariable(0, m_ToIndex);
}

bool XkTimeDimensionInfo::StopIsLiteral() const
{
    if (m_ToIndex < 0 || m_StepIndex < 0 || m_ToPosition >= m_End || m_StepPosition >= m_End)
        return false;
    return !NamesPredefinedVariable(m_ToIndex + 1, m_StepIndex);
}

XkConstPtr<XkType> XkTimeDimensionInfo::ReadType(const QList<XkToken>& tokens)
{
    XkVariableDefinition& definition = m_Variable->VariableDefinition();
    XkTokens sequence(definition);
    for (const XkToken& token : tokens)
        sequence.Append(token);
    const XkToken* cursor = sequence.List().constData();
    return XkFunction::GetTypeExpr(definition, cursor, true, XkConstPtr<XkType>(), OwnCategory);
}

XkConstPtr<XkType> XkTimeDimensionInfo::OldDimType(const XkType& type)
{
    XkConstPtr<XkType> result = ReadType(m_Expanded);
    if (!result || !result->Compatible(type))
        TimeDimThrow("Incompatible new dimension");
    return result;
}

XkConstPtr<XkType> XkTimeDimensionInfo::NewHorizon(const XkType& horizon, const XkValue& start, const XkValue& stop)
{
    if (!horizon.IsSubrange() || start.IsNull() || stop.IsNull())
        return {};
    if (horizon.Family() == RealFamily) {
        if (const auto* real = dynamic_cast<const XkRealType*>(&horizon))
            return TimeDimRealGrid(real->Unit(), start, stop, real->StepUnit());
    }
    return horizon.CreateSubrange(start, stop, horizon.StepAt(0), Fixpoints);
}

QList<XkToken> XkTimeDimensionInfo::ValueTokens(const XkValue& value, const XkToken::WhiteSpaceAndAttrib& space) const
{
    XkTokenlist list(*m_Variable, true, false);
    value->GetTokensDeep(list, space);
    return list.Tokens();
}

XkConstPtr<XkType> XkTimeDimensionInfo::NewDimType(
    const XkValue& start, const XkValue& startFuture, const XkValue& stop, bool clearBefore, bool clearAfter)
{
    XkModel* model = m_Variable->Model();
    Q_ASSERT(model);
    XkSymbolTable& symbols = model->SymbolTable();
    XkNamedType* horizonObject = TimeDimHorizon(symbols);
    const XkType* horizon = horizonObject ? horizonObject->TypePtr() : nullptr;
    const XkConstPtr<XkType> newHorizon = horizon ? NewHorizon(*horizon, start, stop) : XkConstPtr<XkType>();
    if (!newHorizon)
        TimeDimThrow("Horizon must be subrange");

    const LocalRawSetValue startTime(symbols.PredefinedVariable(c_TimeDimStartTimeId), start);
    const LocalRawSetValue futureStart(symbols.PredefinedVariable(c_TimeDimStartFutureId), startFuture);
    const LocalRawSetValue stopTime(symbols.PredefinedVariable(c_TimeDimStopTimeId), stop);
    const LocalRawSetType horizonType(horizonObject, newHorizon);

    XkConstPtr<XkType> result = OldDimType(*newHorizon);
    XkValue first = result->First();
    XkValue last = result->Stop();
    const auto elementAt = [&](XkReal position, XkValue& limit) {
        const XkInteger k(position);
        if (!k.IsNormal() || int(k) < 0 || int(k) >= result->Cardinality())
            return false;
        limit = (*result)[unsigned(int(k))];
        return true;
    };
    const auto spaceAt = [&](int position) {
        return position >= 0 && position < m_End ? m_Own[position].Space() : XkToken::WhiteSpaceAndAttrib();
    };
    if (clearBefore && result->IsSubrange() && TimeDimLess(first, start) && StartIsLiteral()) {
        const XkReal position = result->RealOrdinalEx(start, LookupLower, result->PointCardinality());
        if (elementAt(XkReal(std::floor(double(position))), first))
            m_NewStart = ValueTokens(first, spaceAt(m_StartPart));
    }
    if (clearAfter && result->IsSubrange() && TimeDimLess(stop, last) && StopIsLiteral()) {
        const XkReal position = result->RealOrdinalEx(stop, LookupLower, result->PointCardinality());
        if (elementAt(XkReal(std::ceil(double(position))), last))
            m_NewStop = ValueTokens(last, spaceAt(m_ToPosition + 1));
    }
    if (!m_NewStart.isEmpty() || !m_NewStop.isEmpty()) {
        const auto* real = result->Family() == RealFamily ? dynamic_cast<const XkRealType*>(result.Get()) : nullptr;
        if (real)
            result = TimeDimRealGrid(real->Unit(), first, last, real->StepUnit());
        else
            result = horizon->CreateSubrange(first, last, result->StepAt(0), Fixpoints);
    }
    return result;
}

QList<XkToken> XkTimeDimensionInfo::NewDimTokens() const
{
    if (m_NewStart.isEmpty() && m_NewStop.isEmpty())
        return m_Own;
    QList<XkToken> tokens;
    const auto own = [&](int from, int to) {
        for (int i = qMax(from, 0); i < to && i < m_End; ++i)
            tokens.append(m_Own[i]);
    };
    own(0, m_StartPart);
    if (!m_NewStart.isEmpty())
        tokens += m_NewStart;
    else
        own(m_StartPart, m_ToPosition);
    own(m_ToPosition, m_ToPosition + 1);
    if (!m_NewStop.isEmpty())
        tokens += m_NewStop;
    else
        own(m_ToPosition + 1, m_StepPosition);
    if (m_StepPosition < m_End)
        own(m_StepPosition, m_End);
    if (tokens.isEmpty())
        TimeDimThrow("Unable make new tokens");
    if (tokens.last().Type() != XkToken::EndToken)
        tokens.append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    return tokens;
}

// ---- Element mapping --------------------------------------------------------------------

void XkTimeDimensionInfo::ComputeMapping(const XkType& oldType, const XkType& newType, int& front, int& back,
    int& offset, QVector<int>& oldToNew, QVector<int>& newToOld)
{
    const int oldCount = oldType.Cardinality();
    const int newCount = newType.Cardinality();
    front = 0;
    back = 0;
    offset = 0;
    oldToNew = QVector<int>(qMax(oldCount, 0), -1);
    newToOld = QVector<int>(qMax(newCount, 0), -1);
    if (oldCount <= 0 || newCount <= 0) {
        front = qMax(oldCount, 0);
        back = qMax(newCount, 0);
        offset = front;
        return;
    }
    const XkValue oldFirst = oldType[0];
    const XkValue oldLast = oldType[unsigned(oldCount - 1)];
    const XkValue newFirst = newType[0];
    const XkValue newLast = newType[unsigned(newCount - 1)];
    if (TimeDimLess(oldLast, newFirst) || TimeDimLess(newLast, oldFirst)) {
        front = oldCount;
        back = newCount;
        const double position = double(oldType.RealOrdinalEx(newFirst, 0x51, oldCount));
        offset = std::isfinite(position) && position == std::floor(position) ? int(position) : oldCount;
        return;
    }
    if (TimeDimLess(oldFirst, newFirst))
        front = oldType.Ordinal(newFirst);
    else if (TimeDimLess(newFirst, oldFirst))
        front = -newType.Ordinal(oldFirst);
    if (TimeDimLess(oldLast, newLast))
        back = (newCount - 1) - newType.Ordinal(oldLast);
    else if (TimeDimLess(newLast, oldLast))
        back = (1 - oldCount) + oldType.Ordinal(newLast);
    offset = front;
    for (int i = qMax(front, 0); i < oldCount + qMin(back, 0); ++i) {
        if (i - front < 0 || i - front >= newCount)
            continue;
        oldToNew[i] = i - front;
        newToOld[i - front] = i;
    }
}
