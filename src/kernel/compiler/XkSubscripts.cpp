// The subscript reader: lookup words, "redim", "*", "index", type
// expressions, ranges and plain subscript expressions.
#include "kernel/compiler/XkSubscripts.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimension.h"

#include <QCoreApplication>

namespace {
using SubscriptsParameter = XkFunction::Parameter;
using SubscriptsNode = XkFunction::Parameter::RParameter;
using SubscriptsDimensions = XkFunction::ExpressionDimensions;
namespace SubscriptsWord = XkInterpolationWord;

// Reserved words and functions the reader knows by id.
enum SubscriptsWordId : int
{
    c_SubscriptsTilde = 41,
    c_SubscriptsTildeLess = 55,
    c_SubscriptsTildeGreater = 56,
    c_SubscriptsTildeEqual = 57,
    c_SubscriptsRedimWord = 61,
    c_SubscriptsConserve = 66,
    c_SubscriptsCumulate = 67,
    c_SubscriptsDecumulate = 68,
    c_SubscriptsTildeSlash = 71,
    c_SubscriptsTildeBar = 72,
    c_SubscriptsSlashTilde = 73,
    c_SubscriptsSlashTildeSlash = 74,
    c_SubscriptsSlashTildeBar = 75,
    c_SubscriptsBarTilde = 76,
    c_SubscriptsBarTildeSlash = 77,
    c_SubscriptsBarTildeBar = 78,
    c_SubscriptsBarLess = 79,
    c_SubscriptsGreaterBar = 80,
};
enum SubscriptsFunctionId : int
{
    c_SubscriptsAllFunction = 30, // "*"
    c_SubscriptsEqualFunction = 114,
    c_SubscriptsLessFunction = 116,
    c_SubscriptsGreaterFunction = 118,
};

// Set on the definition being compiled by a range limit that reads model
// data.
constexpr quint32 c_SubscriptsModelDataLimit = 0x800000;

// The reserved-word id of a token, -1 for other tokens; the function id of
// a function name token, -1 for other tokens.
int SubscriptsWordOf(const XkToken& token)
{
    return XkExpressionParser::WordOf(token);
}

int SubscriptsFunctionOf(const XkToken& token)
{
    const XkNamedObject* object = XkExpressionParser::ObjectOf(token);
    return object && object->ObjectType() == XkNamedObject::FunctionObject ? object->PredefinedId() : -1;
}

bool SubscriptsEnds(const XkToken& token)
{
    if (token.Type() == XkToken::EndToken)
        return true;
    const int word = SubscriptsWordOf(token);
    return word == XkExpressionParser::ListSep || word == XkExpressionParser::RightPar;
}

bool SubscriptsIsAll(const XkToken& token)
{
    return SubscriptsFunctionOf(token) == c_SubscriptsAllFunction;
}

// A message without disambiguating comment or with "exception".
[[noreturn]] void SubscriptsRaise(const XkSourceLocation& location, const char* text, const char* comment = nullptr,
    const QString& argument = QString())
{
    QString message = QCoreApplication::translate("QObject", text, comment);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(argument);
    throw XkCompilerException(message, location);
}

QString SubscriptsWordName(const XkDefinition& definition, int word, const char* english)
{
    const XkModel* model = definition.Model();
    const XkNamedObject* object = model ? model->SymbolTable().PredefinedKeyword(word) : nullptr;
    return object ? XkExpressionParser::NameInMessage(*object, definition) : QString::fromUtf8(english);
}

bool SubscriptsIsTrue(const XkValue& value)
{
    return !value.IsNull() && value->Logical() == XkLogical::True;
}

// Steps 1 and 2 of a subscript: the lookup word and the accumulation word
// in front of it; the option, the cursor past what counted.
uint16_t SubscriptsLookupWords(const XkToken*& cursor, bool& accumulated)
{
    accumulated = false;
    const int word = SubscriptsWordOf(*cursor);
    uint16_t balance = 0;
    switch (word) {
    case c_SubscriptsConserve:
        balance = XkSubscriptOption::c_Conserve;
        break;
    case c_SubscriptsCumulate:
        balance = SubscriptsWord::c_Cumulate;
        break;
    case c_SubscriptsDecumulate:
        balance = SubscriptsWord::c_Decumulate;
        break;
    default: {
        const int option = XkSubscriptOption::LookupWordOption(word, SubscriptsFunctionOf(*cursor));
        if (option < 0)
            return 0;
        ++cursor;
        return uint16_t(option);
    }
    }
    ++cursor;
    accumulated = word != c_SubscriptsConserve;
    // A lookup word proper (not "~=") takes the accumulation bits.
    const int next = SubscriptsWordOf(*cursor);
    const int option = XkSubscriptOption::LookupWordOption(next, -1);
    if (option > 0) {
        ++cursor;
        return uint16_t(option | balance);
    }
    // Otherwise "<" and ">" choose the backward or forward form, and the
    // word alone interpolates.
    const int function = SubscriptsFunctionOf(*cursor);
    const bool conserve = balance == XkSubscriptOption::c_Conserve;
    if (function == c_SubscriptsLessFunction || function == c_SubscriptsGreaterFunction) {
        ++cursor;
        const bool less = function == c_SubscriptsLessFunction;
        if (conserve)
            return uint16_t(XkSubscriptOption::LookupWordOption(-1, function) | balance);
        return uint16_t(
            XkSubscriptOption::LookupWordOption(less ? c_SubscriptsTildeLess : c_SubscriptsTildeGreater, -1) | balance);
    }
    return uint16_t(
        XkSubscriptOption::LookupWordOption(conserve ? c_SubscriptsSlashTildeSlash : c_SubscriptsTilde, -1) | balance);
}

// A range limit or step: loaded when it names a variable, one static scalar.
void SubscriptsLimit(SubscriptsParameter& limit, XkDefinition& definition)
{
    if (limit->Kind == SubscriptsNode::KindVariable) {
        SubscriptsDimensions fresh;
        limit->LoadIfVariable(fresh, definition, XkFunction::LoadElement);
    }
    limit->VerifyScalarValue(true);
    limit->VerifyStatic();
    if (limit->PropertyBits & SubscriptsNode::ReadsModelData)
        definition.SetFlag(c_SubscriptsModelDataLimit, true);
}

bool SubscriptsIsBaseUnit(const XkUnit& unit, XkUnit::UnitId id, bool point)
{
    return !unit.IsNull() && unit->IsPoint() == point && unit->Compatible(id, point);
}

// "redim" L "to" "*": the run of N elements from L.
XkConstPtr<XkType> SubscriptsOpenRange(const SubscriptsParameter& lower, const XkToken& at, int count)
{
    const XkSourceLocation location(at);
    const XkValue& value = lower->Value();
    const XkType& type = value->Type();
    switch (type.Family()) {
    case EnumerationFamily: {
        const XkEnumeration e = value->Enumeration();
        if (e.IsSpecial())
            SubscriptsRaise(location, "Finite value expected");
        const XkListType* list = dynamic_cast<const XkListType*>(type.Base());
        if (!list)
            ThrowTypeMismatch(lower->Location);
        const int first = int(e);
        if (first < 0 || first > list->Cardinality() - count)
            SubscriptsRaise(location, "Subscript out of range.", "exception");
        return XkConstPtr<XkType>(new XkListSubrangeType(*list, first, count, nullptr));
    }
    case IntegerFamily: {
        const XkInteger first = value->Integer();
        if (!first.IsFinite())
            SubscriptsRaise(location, "Finite value expected");
        return XkIntegerType::Create(first, XkInteger(1), XkInteger(count));
    }
    default:
        SubscriptsRaise(location, "Upper limit must be specified");
    }
}

// Step 8: a range from a limit known at compile time; the cursor stands on
// "to". type: the subscript's type (the dimension's or an index's keys).
XkConstPtr<XkType> SubscriptsRange(SubscriptsParameter lower, SubscriptsDimensions& dims, XkDefinition& definition,
    const XkToken* first, const XkToken*& cursor, const XkType& type, bool redim, int count)
{
    ++cursor;
    SubscriptsLimit(lower, definition);
    if (redim && SubscriptsIsAll(*cursor)) {
        const XkToken& star = *cursor;
        ++cursor;
        return SubscriptsOpenRange(lower, star, count);
    }

    SubscriptsParameter upper = XkFunction::GetBasicExpr(SubscriptsDimensions(dims), definition, cursor, 0);
    SubscriptsLimit(upper, definition);
    SubscriptsParameter step;
    if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::Step)) {
        ++cursor;
        step = XkFunction::GetBasicExpr(SubscriptsDimensions(dims), definition, cursor, 0);
        SubscriptsLimit(step, definition);
        if (step->Value()->Sign() <= 0)
            ThrowStepsizeMustBePositive(step->Location);
        if (lower->TypeEx()->Family() == EnumerationFamily)
            ThrowStepIllegalForEnum(step->Location);
    }

    // Mixed integer and real limits are all taken as reals.
    bool anyReal = false;
    bool anyInteger = false;
    for (const SubscriptsParameter* limit : { &lower, &upper, &step }) {
        if (limit->IsNull())
            continue;
        const int family = (*limit)->TypeEx()->Family();
        anyReal = anyReal || family == RealFamily;
        anyInteger = anyInteger || family == IntegerFamily;
    }
    if (anyReal && anyInteger) {
        for (SubscriptsParameter* limit : { &lower, &upper, &step }) {
            if (!limit->IsNull())
                (*limit)->PromoteToRealScalar();
        }
    }

    XkConstPtr<XkType> rangeType;
    if (redim) {
        rangeType = XkConstPtr<XkType>(lower->TypeEx());
        upper->HarmonizeAndVerifyCompatible(definition, *rangeType, false, true, true);
    } else {
        rangeType = XkConstPtr<XkType>(&type);
        lower->HarmonizeAndVerifyCompatible(definition, type, false, true, true);
        upper->HarmonizeAndVerifyCompatible(definition, type, false, true, true);
        if (!SubscriptsIsTrue(XkValue::IsLtEqValue(type.First(), lower->Value())))
            ThrowOutOfBounds(lower->Location);
        if (!SubscriptsIsTrue(XkValue::IsLtEqValue(upper->Value(), type.Last())))
            ThrowOutOfBounds(upper->Location);
    }
    const XkValue low = lower->Value();
    const XkValue high = upper->Value();
    if (!SubscriptsIsTrue(XkValue::IsLtEqValue(low, high)))
        ThrowReverseInterval(upper->Location);
    if (rangeType->Family() == EnumerationFamily) {
        const XkType* base = rangeType->Base();
        const int cardinality = base ? base->Cardinality() : rangeType->Cardinality();
        for (const SubscriptsParameter* limit : { &lower, &upper }) {
            const XkEnumeration e = (*limit)->Value()->Enumeration();
            if (e.IsSpecial() || int(e) < 0 || int(e) >= cardinality)
                ThrowOutOfBounds((*limit)->Location);
        }
    }

    if (!step.IsNull()) {
        const XkType& stepType = *step->TypeEx();
        const bool calendar = SubscriptsIsBaseUnit(rangeType->Unit(), XkUnit::c_SecondId, true)
            && SubscriptsIsBaseUnit(stepType.Unit(), XkUnit::c_MonthId, false);
        if (!stepType.CompatibleNormal(*rangeType) && !calendar)
            ThrowTypeMismatch(step->Location);
        return rangeType->CreateSubrange(low, high, step->Value(), Fixpoints);
    }
    if (rangeType->Continuous())
        SubscriptsRaise(XkSourceLocation(first, cursor - 1), "Subscript must have step.", "exception");
    return rangeType->CreateSubrange(low, high);
}

// Step 7: a subscript expression, read with the context marking the
// dimension it subscripts.
SubscriptsParameter SubscriptsExpression(SubscriptsDimensions& dims, XkDefinition& definition, const XkToken*& cursor,
    const XkDimension& dimension, bool timeSubscript)
{
    const XkDimension* const savedDimension = dims.SubscriptDimension;
    const bool savedTime = dims.HistoryTimeSubscript;
    dims.SubscriptDimension = &dimension;
    dims.HistoryTimeSubscript = timeSubscript;
    try {
        SubscriptsParameter node = XkFunction::GetBasicExpr(dims, definition, cursor, 0);
        dims.SubscriptDimension = savedDimension;
        dims.HistoryTimeSubscript = savedTime;
        return node;
    } catch (...) {
        dims.SubscriptDimension = savedDimension;
        dims.HistoryTimeSubscript = savedTime;
        throw;
    }
}

SubscriptsParameter SubscriptsTypeNode(const XkSourceLocation& location, const XkType& type, uint16_t option)
{
    return SubscriptsParameter(location, type, option);
}
} // namespace

int XkSubscriptOption::LookupWordOption(int wordId, int functionId)
{
    switch (wordId) {
    case c_SubscriptsTilde:
        return 0x1A1;
    case c_SubscriptsTildeLess:
        return 0x122;
    case c_SubscriptsTildeGreater:
        return 0x183;
    case c_SubscriptsTildeEqual:
        return 0;
    case c_SubscriptsTildeSlash:
        return 0x161;
    case c_SubscriptsTildeBar:
        return 0x121;
    case c_SubscriptsSlashTilde:
        return 0x191;
    case c_SubscriptsSlashTildeSlash:
        return 0x151;
    case c_SubscriptsSlashTildeBar:
        return 0x111;
    case c_SubscriptsBarTilde:
        return 0x181;
    case c_SubscriptsBarTildeSlash:
        return 0x141;
    case c_SubscriptsBarTildeBar:
        return 0x101;
    case c_SubscriptsBarLess:
        return 0x102;
    case c_SubscriptsGreaterBar:
        return 0x103;
    default:
        break;
    }
    switch (functionId) {
    case c_SubscriptsLessFunction:
        return 0x112;
    case c_SubscriptsGreaterFunction:
        return 0x143;
    case c_SubscriptsEqualFunction:
        return 0;
    default:
        return -1;
    }
}

XkFunction::Parameter XkFunction::GetSubscript(ExpressionDimensions& dims, XkDefinition& definition,
    const XkToken*& cursor, const XkDimension& dimension, bool timeSubscript, unsigned int& indexCount)
{
    const XkToken* const first = cursor;
    const XkType& type = dimension.Type();
    const int count = type.Cardinality();
    auto span = [&first, &cursor]() { return XkSourceLocation(first, cursor - 1); };

    bool accumulated = false;
    uint16_t option = SubscriptsLookupWords(cursor, accumulated);
    if (accumulated && SubscriptsEnds(*cursor))
        return SubscriptsTypeNode(span(), type, option);

    bool redim = false;
    if (SubscriptsWordOf(*cursor) == c_SubscriptsRedimWord) {
        ++cursor;
        redim = true;
        if (SubscriptsEnds(*cursor))
            return SubscriptsTypeNode(span(), type, uint16_t(option | XkSubscriptOption::c_RedimBits));
        option |= XkSubscriptOption::c_Redim;
    }

    if (SubscriptsIsAll(*cursor)) {
        ++cursor;
        return SubscriptsTypeNode(span(), type, uint16_t(option | (redim ? XkSubscriptOption::c_RedimBits : 0)));
    }

    // "index": the loop dimension of this subscript's rank among the index
    // subscripts of the list.
    bool index = false;
    bool typeFollows = false;
    unsigned int slot = 0;
    int position = -1;
    XkConstPtr<XkType> subscriptType(&type);
    if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::Index)) {
        const XkSourceLocation indexLocation(*cursor);
        ++cursor;
        index = true;
        slot = indexCount++;
        position = dims.AcquireLoopDimension(dimension, indexLocation, slot);
        subscriptType = XkConstPtr<XkType>(&dims.Dimensions->At(int(slot)).UsedKeysAsType());
        const bool all = SubscriptsIsAll(*cursor);
        if (all)
            ++cursor;
        // Every element re-dimensioned unless a type follows.
        if (redim && (all || SubscriptsEnds(*cursor)))
            option |= XkSubscriptOption::c_RedimAll;
        typeFollows = !all && !SubscriptsEnds(*cursor);
    }

    if (!index || typeFollows) {
        const int word = SubscriptsWordOf(*cursor);
        if (word == XkExpressionParser::LeftBracket || word == XkExpressionParser::Intervals
            || word == XkExpressionParser::Fixpoints || word == XkExpressionParser::Stages) {
            subscriptType
                = GetTypeExpr(definition, cursor, true, redim ? XkConstPtr<XkType>() : subscriptType, OwnCategory);
        } else {
            Parameter node = SubscriptsExpression(dims, definition, cursor, dimension, timeSubscript);
            if (!node->ValueEx().IsNull() && XkExpressionParser::IsWord(*cursor, XkExpressionParser::To)) {
                subscriptType = SubscriptsRange(node, dims, definition, first, cursor, *subscriptType, redim, count);
            } else if (index) {
                if (node->Kind == Parameter::RParameter::KindNamedType)
                    node->LoadType();
                const XkType* denoted = node->TypePtr(false);
                if (!denoted)
                    ThrowTypeExpected(node->Location);
                subscriptType = XkConstPtr<XkType>(denoted);
            } else {
                node->SubscriptMode = option;
                return node;
            }
        }
        if (redim && subscriptType->Cardinality() != count)
            SubscriptsRaise(span(), "Wrong number of elements for %1", nullptr,
                SubscriptsWordName(definition, c_SubscriptsRedimWord, "redim"));
    }

    if (index) {
        if (position < 0)
            return Parameter(span(), dims.IndexRegister(int(slot), span()), dims.Dimensions->At(int(slot)), option);
        if (position >= subscriptType->Cardinality())
            ThrowSubscriptOutOfRange(span());
        return Parameter(span(), (*subscriptType)[unsigned(position)]);
    }
    return SubscriptsTypeNode(span(), *subscriptType, option);
}
