// The compiles of a variable's simple and data-array element definitions:
// one expression for every element of the element definition's range, and a
// list of constants that becomes the variable's value directly.
//
// A simple definition compiles into the variable's main chunk, looping over
// the range's dimensions when the expression introduced any; the elements
// then either share that code through sub-chunks or, when sharing is off or
// impossible, get code of their own compiled element by element.
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkToken.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkAnalysisOptions.h"
#include "kernel/model/XkCompileFailureRecording.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <QScopedValueRollback>
#include <cmath>
#include <new>
#include <vector>

namespace {

using ElementCompileNode = XkFunction::Parameter::RParameter;

// Predefined variables the compile recognises by their self-definition.
constexpr int ElementCompileLastErrorConstant = 8;
constexpr int ElementCompileFalse = 9;
constexpr int ElementCompileTrue = 10;
constexpr int ElementCompilePi = 11;
constexpr int ElementCompileTimeStep = 14;
constexpr int ElementCompileTime = 15;
constexpr int ElementCompileSeed = 16;
constexpr int ElementCompileRole = 38;
constexpr int ElementCompileDecisionStep = 40;
// Predefined types.
constexpr int ElementCompileHorizonType = 8;
constexpr int ElementCompileRoleListType = 12;
// Reserved words.
constexpr int ElementCompileMinimise = 23;
constexpr int ElementCompileMaximise = 24;
constexpr int ElementCompileRowSeparator = 27;
constexpr int ElementCompileData = 81;
constexpr int ElementCompileEllipsis = 82;
// Built-in functions a data array names.
constexpr int ElementCompileEmptyFunction = 154;
constexpr int ElementCompileIndefiniteFunction = 156;

// Expression properties read here.
constexpr uint32_t ElementCompileStoredAtRunTime = 0x40000;
constexpr uint32_t ElementCompileNotStaticRequired = 0x1600;
constexpr uint32_t ElementCompileSetsProperty4000 = 0x4000;
constexpr uint32_t ElementCompileSetsProperty2000 = 0x2000;
constexpr uint32_t ElementCompileHorizonDynamic = 0x200;
constexpr uint32_t ElementCompileContinuousDynamic = 0x400;
constexpr uint32_t ElementCompileSeedBits = 0x1800;

QString ElementCompileText(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

[[noreturn]] void ElementCompileRaise(const char* text, const XkSourceLocation& location)
{
    throw XkCompilerException(ElementCompileText(text), location);
}

[[noreturn]] void ElementCompileRaise(const char* text, const QString& argument, const XkSourceLocation& location)
{
    throw XkCompilerException(ElementCompileText(text).arg(argument), location);
}

XkSourceLocation ElementCompileWhole(const XkDefinition& definition)
{
    const XkTokens& tokens = definition.GetTokens();
    return tokens.IsEmpty() ? XkSourceLocation() : XkSourceLocation(tokens.List());
}

XkModel* ElementCompileModel(const XkVariableDefinition& definition)
{
    return definition.Variable().Model();
}

// A predefined named type of the model and its type; null when the model
// has none.
XkNamedObject* ElementCompilePredefinedType(const XkModel* model, int id)
{
    return model ? model->SymbolTable().PredefinedType(id) : nullptr;
}

const XkType* ElementCompileTypeOf(XkNamedObject* object)
{
    auto* named = dynamic_cast<XkNamedType*>(object);
    return named ? named->TypeDefinition().Type().Get() : nullptr;
}

// The horizon (or the role list): its named type must have a well-defined
// structure, else the variable's value goes and the undefined-object error
// is raised at the location.
const XkType& ElementCompileWelldefinedType(
    XkVariableDefinition& variable, XkDefinition& element, int id, const XkSourceLocation& location, bool clearValue)
{
    XkNamedObject* object = ElementCompilePredefinedType(ElementCompileModel(variable), id);
    const XkType* type = ElementCompileTypeOf(object);
    if (!object || !type || !object->WelldefinedStructure()) {
        if (clearValue)
            variable.ClearValue();
        if (object)
            ThrowUsingUndefinedObject(location, *object, element);
        ThrowUsingUndefinedObject(location, QString::fromLatin1(id == ElementCompileHorizonType ? "horizon" : "role"));
    }
    return *type;
}

// The first word of the reserved word's name in the model's language, its
// first letter in upper case; the English word without such an object.
QString ElementCompileCapitalisedWord(const XkDefinition& definition, int id, const char* fallback)
{
    const XkModel* model = definition.Owner().Model();
    const XkNamedObject* word = model ? model->SymbolTable().PredefinedKeyword(id) : nullptr;
    QString text = word ? XkExpressionParser::NameInMessage(*word, definition) : QString::fromLatin1(fallback);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The chunk's code may add instructions the integrator has not seen, unless
// it stores at a known address and reads nothing that changes.
void ElementCompileNoteInstructions(
    XkDefinition& element, const XkFunction::Chunk& chunk, bool recomputeOtherwise, XkModel* model)
{
    if (!chunk.Result || (chunk.Flags & XkFunction::Chunk::c_NonConstantBits)) {
        element.SetInstructionChange();
    } else {
        element.SetFlag(XkVariableDefinition::ElementDefinition::c_NoNewInstructions, true);
        if (recomputeOtherwise && model)
            model->SetChangeFlag(XkModel::RestartEvaluation);
    }
}

// The shape change of an element definition is also the variable's and
// every other element definition's.
void ElementCompileMarkShapeChanged(XkVariableDefinition& definition, XkDefinition& element)
{
    element.SetFlag(XkDefinition::DefinitionChanged, true);
    definition.SetFlag(XkDefinition::DefinitionChanged, true);
    for (const auto& other : definition.ElementPart().Definitions())
        other->SetFlag(XkDefinition::DefinitionChanged, true);
}

} // namespace

// ---------------------------------------------------------------------------
// Simple element definitions
// ---------------------------------------------------------------------------
void XkVariableDefinition::ElementDefinition::CompileSimple(
    XkVariableDefinition& definition, const XkConstPtr<XkType>& typeCast)
{
    XkFunction::Chunks& chunks = definition.Chunks();
    XkModel* model = ElementCompileModel(definition);
    const uint32_t previousMainFlags = chunks.Main().Flags;
    const XkConstPtr<XkType> previousType = m_ValueType;
    const bool hadHistory = TestFlag(c_ExplicitHistoryBit);
    m_ValueType = XkConstPtr<XkType>();
    m_CompiledType = XkConstPtr<XkType>();
    SetFlag(~c_CompileKeepMask, false);
    m_VectorOp = 0;
    XkFunction::m_pLastCompiledFunction = nullptr;

    const bool typeCastText = definition.TypePart().HasTokens();
    if (TestFlag(Invalid)) {
        definition.ClearChunksAndValue();
        if (TestFlag(Invalid) != TestFlag(InvalidBeforeDirty))
            ElementCompileMarkShapeChanged(definition, *this);
        if (!typeCastText)
            definition.ClearValueType();
        definition.ClearValueDimensions();
        return;
    }

    RemoveErrorInfo();
    const QList<XkToken>& list = GetTokens().List();
    if (list.isEmpty())
        ThrowValueExpected(XkSourceLocation());
    const XkToken* first = list.constData();
    if (typeCastText && !typeCast)
        ElementCompileRaise("Invalid explicit type cast.", XkSourceLocation(list));
    if (m_Tokens.Rep())
        m_Tokens->ClearTermRoles();

    const XkToken* cursor = first;
    XkFunction::Parameter node { XkSourceLocation(*first) };
    node->PropertyBits = ElementCompileStoredAtRunTime;
    const XkNamedVariable& variable = definition.Variable();
    const int predefinedId = variable.PredefinedId();

    // ---- The built-in variables and constants, defined by their own name.
    if (XkExpressionParser::ObjectOf(*first) == &variable && predefinedId >= 0
        && (predefinedId <= ElementCompilePi || predefinedId == ElementCompileTime
            || predefinedId == ElementCompileTimeStep || predefinedId == ElementCompileRole
            || predefinedId == ElementCompileSeed)) {
        const XkSourceLocation at(*first);
        const bool withArgument = predefinedId == ElementCompileTime || predefinedId == ElementCompileTimeStep
            || predefinedId == ElementCompileRole;
        cursor += 1;
        // The self-reference carries one argument in parentheses; a
        // shorter list stops at its end token.
        if (withArgument && XkExpressionParser::IsWord(*cursor, XkExpressionParser::LeftPar))
            for (int k = 0; k < 3 && cursor->Type() != XkToken::EndToken; ++k)
                ++cursor;
        if (predefinedId <= ElementCompileLastErrorConstant) {
            node = XkFunction::Parameter(at, XkError(predefinedId));
            node->AddReturn();
        } else if (predefinedId == ElementCompileFalse || predefinedId == ElementCompileTrue) {
            node = XkFunction::Parameter(at, predefinedId == ElementCompileTrue ? XkLogical::True : XkLogical::False);
            node->AddReturn();
        } else if (predefinedId == ElementCompilePi) {
            node = XkFunction::Parameter(at, XkReal(M_PI));
            node->AddReturn();
        } else if (predefinedId == ElementCompileTime) {
            const XkType& horizon
                = ElementCompileWelldefinedType(definition, *this, ElementCompileHorizonType, at, true);
            node->PropertyBits |= ElementCompileHorizonDynamic;
            if (horizon.Continuous())
                node->PropertyBits |= ElementCompileContinuousDynamic;
            node->Kind = ElementCompileNode::KindValue;
            XkValue value = horizon.CreateValue(horizon.CreateElement(0));
            value.MakeUnshared();
            node->ConstValue = value;
        } else if (predefinedId == ElementCompileTimeStep) {
            const XkType& horizon
                = ElementCompileWelldefinedType(definition, *this, ElementCompileHorizonType, at, true);
            node->Kind = ElementCompileNode::KindValue;
            XkValue step = horizon.DistanceType()->CreateValue();
            step.MakeUnshared();
            horizon.StepAt(0, step);
            node->ConstValue = step;
            if (!horizon.EquidistantSteps())
                node->PropertyBits |= ElementCompileHorizonDynamic;
        } else if (predefinedId == ElementCompileRole) {
            const XkType& roles
                = ElementCompileWelldefinedType(definition, *this, ElementCompileRoleListType, at, true);
            node->Kind = ElementCompileNode::KindValue;
            XkValue value = roles.CreateValue();
            value.MakeUnshared();
            node->ConstValue = value;
        } else {
            node->PropertyBits |= ElementCompileSeedBits;
            node->Kind = ElementCompileNode::KindValue;
            const qint32 seed = model ? model->CurrentAnalysisOptions().InitialSeed : 1;
            node->ConstValue = XkIntegerType::NativeBase()->CreateValue(XkInteger(seed));
        }
        if (cursor->Type() != XkToken::EndToken)
            ElementCompileRaise("End of definition expected.", XkSourceLocation(*cursor));
        const XkValue value = node->ConstValue;
        m_ValueType = XkConstPtr<XkType>(&value->Type());
        m_CompiledType = m_ValueType;
        definition.SetValueType(m_ValueType);
        XkDimensions dimensions = value->Dimensions();
        definition.SetValueDimensions(dimensions, false);
        definition.SetValue(value, true);
        void* result = definition.Value().IsNull() ? nullptr : definition.Value()->AddressCompact();
        chunks.SetCode(*this, *node, result);
        if ((previousMainFlags ^ chunks.Main().Flags) & XkFunction::Chunk::c_DependantBits)
            SetFlag(PropertyCheckPending, true);
        if (TestFlag(PropertyCheckPending)) {
            SetFlag(PropertyCheckPending, false);
            definition.PotentialDefinitionPropertyChange();
        }
        definition.SetFlag(ValueChanged, true);
        return;
    }

    // ---- Objectives and explicit history.
    int objective = 0;
    const int word = XkExpressionParser::WordOf(*cursor);
    if (word == ElementCompileMaximise || word == ElementCompileMinimise) {
        objective = word == ElementCompileMinimise ? -1 : 1;
        ++cursor;
    }
    if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::Tilde)) {
        ++cursor;
        SetFlag(c_ExplicitHistoryBit, true);
        if (!hadHistory)
            SetFlag(PropertyCheckPending, true);
    }
    const bool history = TestFlag(c_ExplicitHistoryBit);

    // ---- The expression.
    XkFunction::ExpressionDimensions dims(objective == 0, false);
    const XkToken* start = cursor;
    node = XkFunction::GetBasicExpr(dims, *this, cursor, 0);
    if (cursor->Type() != XkToken::EndToken)
        ElementCompileRaise("End of definition expected.", XkSourceLocation(*cursor));
    node->SimpleLoadIfVariable(*this);
    if (definition.Flows() && definition.Flows()->Count() > 0) {
        // The flows change the stock's value in place: a run starts again
        // from the initial value, stored by code of its own.
        node->PropertyBits |= ElementCompileStoredAtRunTime;
        node->MaterializeConstant();
    }
    if (node->PropertyBits & ElementCompileSetsProperty4000)
        SetFlag(c_ExpressionProperty4000, true);
    if (node->PropertyBits & ElementCompileSetsProperty2000)
        SetFlag(c_ExpressionProperty2000, true);
    if (node->ConstValue.IsNull())
        ThrowValueExpected(XkSourceLocation(start, cursor > start ? cursor - 1 : start));

    m_ValueType = XkConstPtr<XkType>(&node->ConstValue->Type());
    m_CompiledType = m_ValueType;
    if (m_ValueType->Family() == MixedFamily && (!typeCast || typeCast->Family() == MixedFamily))
        SetFlag(c_MixedElements, true);

    // ---- Type cast.
    if (!typeCast) {
        node->TrimUnit();
    } else if (typeCast->Family() != RealFamily && node->ConstValue->Dimensions()->IsStaged()) {
        ElementCompileRaise("Staged value requires real type cast", node->Location);
    } else if (typeCast->Family() == MixedFamily) {
        if (!previousType || !(*previousType == *m_ValueType))
            ElementCompileMarkShapeChanged(definition, *this);
        if (node->ConstValue->Dimensions().Count() > 0)
            node->PromoteToMixedArray();
        else
            node->PromoteToMixedScalar();
        SetFlag(c_MixedElements, true);
    } else {
        node->HarmonizeAndVerifyCompatible(*this, *typeCast, true, true, true);
    }

    if (objective != 0)
        node->AddOptimize(const_cast<XkNamedVariable&>(variable), objective < 0);
    node->AddReturn();
    const bool loop = dims.DimensionCount() > 0;
    if (loop && node->HasCodeBytes())
        node->Code().AddForeach(dims.LoopShapeOf(node->Location));

    // ---- Value type and shape.
    const XkValue nodeValue = node->ConstValue;
    if (!typeCastText)
        definition.SetValueType(XkConstPtr<XkType>(&nodeValue->Type()));
    const uint32_t properties = node->PropertyBits;
    const bool storedAtRunTime = (properties & ElementCompileStoredAtRunTime) != 0;
    int elementCount = 0;
    bool staticCode = false;
    if (!loop) {
        XkDimensions dimensions = nodeValue->Dimensions();
        definition.SetValueDimensions(dimensions, false);
        definition.SetValue(nodeValue, !storedAtRunTime);
        if (history) {
            node->PropertyBits |= ElementCompileStoredAtRunTime;
            if (properties & ElementCompileNotStaticRequired)
                ElementCompileRaise("Static value expected.", node->Location);
            if (nodeValue->Dimensions().Count() == 0)
                ElementCompileRaise("Array expected.", node->Location);
            XkNamedObject* horizonObject = ElementCompilePredefinedType(model, ElementCompileHorizonType);
            const XkType& horizon
                = ElementCompileWelldefinedType(definition, *this, ElementCompileHorizonType, node->Location, false);
            AddSourceRestartIfDirty(horizonObject->Definition());
            if (!nodeValue->Dimensions()->At(0).Type().HasSameElements(horizon))
                ElementCompileRaise("First dimension must match %1",
                    XkExpressionParser::NameInMessage(*horizonObject, *this), node->Location);
        }
    } else {
        SetFlag(c_ExplicitHistoryBit, false);
        const XkDimensions loopDimensions = dims.Dimensions;
        if (nodeValue->Dimensions().Count() > 0) {
            QVector<XkDimension> all;
            for (int d = 0; d < loopDimensions.Count(); ++d)
                all.append(loopDimensions->At(d));
            for (int d = 0; d < nodeValue->Dimensions().Count(); ++d)
                all.append(nodeValue->Dimensions()->At(d));
            XkDimensions dimensions(all);
            if (definition.SetValueDimensions(dimensions, false) || definition.Value().IsNull())
                definition.CreateValue();
        } else {
            unsigned stages = 0;
            unsigned locked = 0;
            loopDimensions->GetStagesBits(stages, locked);
            definition.SetStageBits(int(locked));
            elementCount = loopDimensions->CompactElementCount();
            XkDimensions dimensions = loopDimensions;
            if (definition.SetValueDimensions(dimensions, false) || definition.Value().IsNull())
                definition.CreateValue();
            staticCode = (properties & ElementCompileNode::c_NonStaticBits) == 0;
        }
    }

    // ---- The main chunk.
    void* result = nullptr;
    if ((node->PropertyBits & ElementCompileStoredAtRunTime) && !definition.Value().IsNull())
        result = definition.Value()->AddressCompact();
    ElementCompileNoteInstructions(*this, chunks.Main(), false, model);
    chunks.SetCode(*this, *node, result);
    ElementCompileNoteInstructions(*this, chunks.Main(), false, model);

    if (model && !model->ChangeFlag(XkModel::InstructionsChanged)) {
        QSet<XkNamedObject*> readers;
        definition.GetVariableSinks(readers);
        if (!loop && readers.isEmpty())
            model->SetChangeFlag(XkModel::ConstantChanged);
        else
            model->SetChangeFlag(XkModel::RestartEvaluation);
    }

    if (history)
        chunks.Main().Flags |= XkFunction::Chunk::ExplicitHistory;
    if ((previousMainFlags ^ chunks.Main().Flags) & XkFunction::Chunk::c_DependantBits)
        SetFlag(PropertyCheckPending, true);
    if (loop && elementCount > 0 && result) {
        SetFlag(c_LoopOrSubChunks, true);
        SetInstructionChange();
        const bool specialStock = definition.TestFlag(c_SpecialStockExpression | c_SpecialStock);
        const bool shareable = !chunks.Main().HasCode() || chunks.Main().CodePtr()->CanShareCode();
        if (!specialStock && model && model->ShareCode() && shareable) {
            chunks.CreateSimpleArraySharedSubChunks(elementCount);
            if (staticCode && chunks.Main().HasCode()) {
                // Values that never change are there at once.
                XkFunction::RuntimeContext context(*model);
                XkIntegrator::InitializeExchangeRates(context, *model);
                chunks.Main().Execute(context);
            }
        } else {
            chunks.CreateSubChunks(elementCount);
            chunks.Main().Clear(*this);
            XkFunction::ExpressionDimensions elementDims(dims.Dimensions, false, false, false);
            CompileSimpleSubchunks(definition, elementDims);
        }
    }

    // A variable that is a stock through its special-stock function has the
    // call as its whole expression: the call compiled last.
    if (definition.TestFlag(c_SpecialStock) && !XkModel::c_CompileFirstPartOfDelaysOnly) {
        const auto* outermost = dynamic_cast<const XkNamedObject*>(XkFunction::m_pLastCompiledFunction);
        if (!outermost || !outermost->IsSpecialStockFunction())
            ElementCompileRaise("Special stock function must be toplevel expression", node->Location);
    }
    definition.SetFlag(c_SpecialStockExpression, false);

    if (dims.VectorOperationCompiled)
        m_VectorOp = 1;
    m_CompiledType = XkConstPtr<XkType>(&node->ConstValue->Type());

    // ---- "decision step": a whole, positive number of time steps within
    // the horizon.
    if (predefinedId == ElementCompileDecisionStep) {
        node->VerifyScalarValue(true);
        XkNamedObject* timeStep = model ? model->SymbolTable().PredefinedVariable(ElementCompileTimeStep) : nullptr;
        auto* stepVariable = dynamic_cast<XkNamedVariable*>(timeStep);
        if (!stepVariable)
            ThrowUsingUndefinedObject(node->Location, QStringLiteral("time step"));
        AddSourceRestartIfDirty(stepVariable->Definition());
        const XkValue step = stepVariable->CurrentValue();
        if (!stepVariable->WelldefinedStructure() || step.IsNull())
            ThrowUsingUndefinedObject(node->Location, *stepVariable, *this);
        const XkValue value = node->ConstValue;
        if (!value->Type().Compatible(step->Type()))
            ElementCompileRaise("Type must be compatible with %1.",
                XkExpressionParser::NameInMessage(*stepVariable, *this), node->Location);
        const double steps = double(XkValue::Div(value, step)->CastToReal());
        if (!(steps > 0.0))
            ElementCompileRaise("Value must be positive number of time steps.", node->Location);
        const double whole = std::round(steps);
        if (std::fabs(steps - whole) > 1e-6)
            ElementCompileRaise("Value must be whole number of time steps.", node->Location);
        XkNamedObject* horizonObject = ElementCompilePredefinedType(model, ElementCompileHorizonType);
        const XkType& horizon
            = ElementCompileWelldefinedType(definition, *this, ElementCompileHorizonType, node->Location, false);
        if (whole > double(horizon.Cardinality()))
            ElementCompileRaise("Value must be less than length of %1.",
                XkExpressionParser::NameInMessage(*horizonObject, *this), node->Location);
    }

    if (TestFlag(PropertyCheckPending)) {
        SetFlag(PropertyCheckPending, false);
        definition.PotentialDefinitionPropertyChange();
    }
    definition.SetFlag(ValueChanged, true);
}

void XkVariableDefinition::ElementDefinition::CompileSimpleSubchunks(
    XkVariableDefinition& definition, XkFunction::ExpressionDimensions& dims)
{
    XkFunction::Chunks& chunks = definition.Chunks();
    XkModel* model = ElementCompileModel(definition);
    chunks.Main().Flags &= ~uint32_t(XkFunction::Chunk::SharedSimpleArrayCode);
    chunks.Main().Result = nullptr;
    if (definition.Value().IsNull())
        return;
    const XkConstPtr<XkType> valueType(&definition.Value()->Type());

    // The range: the positions the element definition covers on every
    // dimension its dimension definitions give, else the whole value.
    const int dimensionCount = dims.DimensionCount();
    std::vector<int> counts;
    for (int d = 0; d < dimensionCount; ++d)
        counts.push_back(dims.Dimensions->At(d).CompactElementCount());
    std::vector<ElementBounds::Bound> range;
    if (definition.DimensionPart().Count() > 0) {
        ElementBounds covered;
        ValueBounds(covered);
        if (int(covered.Bounds().size()) == dimensionCount)
            range = covered.Bounds();
    }
    if (range.empty())
        for (const int count : counts)
            range.push_back({ count, 0, count - 1 });
    int rangeSize = 1;
    for (const ElementBounds::Bound& bound : range)
        rangeSize *= qMax(bound.Count, 0);

    std::vector<int> positions;
    for (int r = 0; r < rangeSize; ++r) {
        // The r-th position of the range, last dimension fastest, and its
        // flat index in the value.
        int rest = r;
        positions.assign(size_t(dimensionCount), 0);
        for (int d = dimensionCount; d-- > 0;) {
            const ElementBounds::Bound& bound = range[size_t(d)];
            positions[size_t(d)] = bound.Lower + rest % bound.Count;
            rest /= bound.Count;
        }
        int i = 0;
        for (int d = 0; d < dimensionCount; ++d)
            i = i * counts[size_t(d)] + positions[size_t(d)];
        if (i >= chunks.SubChunkCount())
            continue;
        XkFunction::Chunk& chunk = chunks.SubChunk(i);
        chunk.Flags &= ~uint32_t(XkFunction::Chunk::SharedSimpleArrayCode);
        const uint32_t before = chunk.Flags;
        XkRecordCompileFailures(
            *this, ElementCompileText("System error: Unexpected error while compiling flow element"), [&] {
                // The element's own context: every dimension fixed at its position.
                XkFunction::ExpressionDimensions element(dims);
                element.MayAddDimensions = false;
                element.LoopIndicesAllowed = false;
                element.VectorOperationAllowed = false;
                element.SingleEvaluation = true;
                for (int d = 0; d < element.DimensionCount(); ++d)
                    element.SubscriptCodes[d] = positions[size_t(d)];
                const QList<XkToken>& list = GetTokens().List();
                const XkToken* cursor = list.constData();
                int word = XkExpressionParser::WordOf(*cursor);
                if (word == ElementCompileMaximise || word == ElementCompileMinimise)
                    ++cursor;
                if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::Tilde))
                    ++cursor;
                XkFunction::Parameter node = XkFunction::GetBasicExpr(element, *this, cursor, 0);
                if (cursor->Type() != XkToken::EndToken)
                    ElementCompileRaise("End of definition expected.", XkSourceLocation(*cursor));
                node->LoadIfVariable(element, *this, XkFunction::LoadElement);
                node->HarmonizeAndVerifyCompatible(*this, *valueType, true, false, true);
                if (TestFlag(c_MixedElements)) {
                    if (node->PropertyBits & ElementCompileSetsProperty2000)
                        SetFlag(c_ExpressionProperty2000, true);
                    node->AddReturnScalarMixed();
                } else if (TestFlag(c_PromotedToRealScalar)) {
                    node->AddReturnScalarReal();
                } else {
                    node->AddReturn();
                }
                if (!node->ConstValue.IsNull())
                    definition.Value()->AssignElement(unsigned(i), node->ConstValue);
                void* address = definition.Value()->AddressCompact(unsigned(i));
                ElementCompileNoteInstructions(*this, chunk, true, model);
                chunk.SetCode(*this, *node, address);
                chunk.Owner = &chunks;
                ElementCompileNoteInstructions(*this, chunk, true, model);
                if ((before ^ chunk.Flags) & XkFunction::Chunk::c_DependantBits)
                    SetFlag(PropertyCheckPending, true);
            });
    }
}

void XkVariableDefinition::ElementDefinition::CompileIndividualChunks()
{
    XkVariableDefinition& definition = Whole();
    XkFunction::Chunks& chunks = definition.Chunks();
    if (definition.Value().IsNull())
        return;
    XkFunction::ExpressionDimensions dims(definition.Value()->Dimensions(), false, false, false);
    if (chunks.Main().Flags & XkFunction::Chunk::SharedSimpleArrayCode) {
        const QScopedValueRollback<bool> unsharing(s_UnsharingCode, true);
        ImplicitSinksBecomeDirty();
        chunks.Main().Clear(*this);
        CompileSimpleSubchunks(definition, dims);
        ImplicitSinksBecomeClean(64);
    } else if (TestFlag(c_SharedCompositeSubChunks)) {
        ElementBounds covered;
        ValueBounds(covered);
        ElementBoundsWithExpressionDimensions bounds(covered.Bounds());
        bounds.SetPredeterminedIndices();
        CompileCompositeSubchunks(definition, bounds, dims, true);
    }
}

void XkVariableDefinition::ElementDefinition::InvalidateChunks(
    XkVariableDefinition& definition, const XkConstPtr<XkType>& type)
{
    if (m_CompiledType && type && m_CompiledType->Compatible(*type)) {
        ClearCompositeCodeData(definition);
        return;
    }
    m_CompiledType = XkConstPtr<XkType>();
    InvalidateCompositeSubchunks(definition);
}

void XkVariableDefinition::ElementDefinition::RemoveVectorOp()
{
    XkVariableDefinition& definition = Whole();
    XkFunction::Chunks& chunks = definition.Chunks();
    if (!definition.Value().IsNull()) {
        const XkDimensions dimensions = definition.Value()->Dimensions();
        chunks.CreateSubChunks(dimensions.Count() > 0 ? dimensions->CompactElementCount() : 1);
        chunks.Main().Clear(*this);
        XkFunction::ExpressionDimensions dims(dimensions, false, false, false);
        const QScopedValueRollback<bool> unsharing(s_UnsharingCode, true);
        ImplicitSinksBecomeDirty();
        CompileSimpleSubchunks(definition, dims);
        ImplicitSinksBecomeClean(64);
    }
    m_VectorOp = 0;
}

// ---------------------------------------------------------------------------
// Data arrays
// ---------------------------------------------------------------------------
namespace {

enum class ElementCompileDataToken
{
    End,
    Omitted,
    Open,
    Empty,
    Indefinite,
    Integer,
    Real,
    Expression,
};

ElementCompileDataToken ElementCompileClassify(const XkToken* cursor)
{
    switch (cursor->Type()) {
    case XkToken::EndToken:
        return ElementCompileDataToken::End;
    case XkToken::IntegerToken:
        return ElementCompileDataToken::Integer;
    case XkToken::RealToken:
        return ElementCompileDataToken::Real;
    case XkToken::PlaceholderToken: {
        const XkToken& next = cursor[1];
        if (next.Type() == XkToken::EndToken || XkExpressionParser::IsWord(next, XkExpressionParser::ListSep))
            return ElementCompileDataToken::Open;
        return ElementCompileDataToken::Expression;
    }
    case XkToken::NameToken:
        if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::ListSep))
            return ElementCompileDataToken::Omitted;
        switch (XkExpressionParser::BuiltInFunctionId(*cursor)) {
        case ElementCompileEmptyFunction:
            return ElementCompileDataToken::Empty;
        case ElementCompileIndefiniteFunction:
            return ElementCompileDataToken::Indefinite;
        default:
            return ElementCompileDataToken::Expression;
        }
    default:
        return ElementCompileDataToken::Expression;
    }
}

// A number written in the type's unit, as stored; an empty number stays
// empty.
XkReal ElementCompileScaled(const XkType& type, double x)
{
    const XkUnit unit = type.Unit();
    if (unit.IsNull())
        return XkReal(x);
    const double scaled = x * unit->Scale() + unit->Offset();
    return XkReal(std::isnan(scaled) && XkReal::IsEmptyCoded(x) ? x : scaled);
}

bool ElementCompileIsSeparator(const XkToken& token)
{
    const int word = XkExpressionParser::WordOf(token);
    return word == XkExpressionParser::ListSep || word == ElementCompileRowSeparator;
}

// The element an expression gives: its constant, in the cast's kind.
void ElementCompileStoreExpression(
    XkDefinition& element, const XkType& type, XkValue& value, int i, const XkToken*& cursor)
{
    XkFunction::ExpressionDimensions dims(false, false);
    XkFunction::Parameter node = XkFunction::GetExpr(dims, element, cursor, 0);
    node->LoadIfVariable(dims, element, XkFunction::LoadWholeArray);
    node->VerifyScalarValue(true);
    node->HarmonizeAndVerifyCompatible(element, type, true, true, true);
    if (node->PropertyBits & ElementCompileNode::c_NonConstantBits)
        ElementCompileRaise("Data array elements must be constant.", node->Location);
    if (node->ConstValue.IsNull())
        value->WipeElement(unsigned(i));
    else
        value->AssignElement(unsigned(i), node->ConstValue);
}

} // namespace

void XkVariableDefinition::ElementDefinition::CompileDataArray(
    XkVariableDefinition& definition, const XkConstPtr<XkType>& typeCast)
{
    XkModel* model = ElementCompileModel(definition);
    m_ValueType = XkConstPtr<XkType>();
    m_CompiledType = XkConstPtr<XkType>();
    SetFlag(~c_CompileKeepMask, false);

    const bool typeCastText = definition.TypePart().HasTokens();
    const bool dimensionDefinitions = definition.DimensionPart().Count() > 0;
    if (TestFlag(Invalid)) {
        definition.ClearChunksAndValue();
        if (TestFlag(Invalid) != TestFlag(InvalidBeforeDirty))
            ElementCompileMarkShapeChanged(definition, *this);
        if (!typeCastText)
            definition.ClearValueType();
        if (!dimensionDefinitions)
            definition.ClearValueDimensions();
        return;
    }

    try {
        RemoveErrorInfo();
        const XkSourceLocation whole = ElementCompileWhole(*this);
        if (!dimensionDefinitions)
            ElementCompileRaise("%1 variable requires explicit dimensions.",
                ElementCompileCapitalisedWord(*this, ElementCompileData, "data"), whole);
        if (!typeCastText)
            ElementCompileRaise("%1 variable requires explicit type.",
                ElementCompileCapitalisedWord(*this, ElementCompileData, "data"), whole);
        if (!typeCast)
            ElementCompileRaise("Invalid explicit type cast.", whole);
        const XkType& type = *typeCast;
        m_ValueType = typeCast;
        const XkDimensions dimensions = definition.DimensionPart().ValueDimensions();
        const int n = dimensions.Count() > 0 ? dimensions->CompactElementCount() : 1;
        if (m_Tokens.Rep())
            m_Tokens->ClearTermRoles();

        const QList<XkToken>& list = GetTokens().List();
        if (list.isEmpty() || (list.size() == 1 && list.first().Type() == XkToken::EndToken)) {
            // The data live in the value alone: kept while they still fit.
            const XkValue& present = definition.Value();
            const bool fits = !present.IsNull() && present->Type().Compatible(type)
                && present->Dimensions().Count() == dimensions.Count()
                && (dimensions.Count() == 0 || present->Dimensions()->HasSameElements(*dimensions));
            if (fits)
                definition.SetValue(XkValue(present), true);
            else
                definition.SetValue(type.CreateValue(dimensions), true);
            m_CompiledType = typeCast;
            definition.Chunks().Clear();
            if (model)
                model->SetChangeFlag(XkModel::RestartEvaluation);
        } else {
            const XkToken* cursor = list.constData();
            XkValue value;
            if (XkExpressionParser::WordOf(*cursor) == ElementCompileEllipsis) {
                // Data kept elsewhere: nothing to read.
                cursor = nullptr;
            } else if (cursor->Type() == XkToken::LiteralVectorToken) {
                unsigned int count = 0;
                const unsigned int kind = cursor->Rep()->VectorType(count);
                if (kind == XkToken::RToken::c_NoVector)
                    ElementCompileRaise("Type not supported for data array.", XkSourceLocation(*cursor));
                if (int(count) != n && !XkSerializable::c_LoadingExternal)
                    ElementCompileRaise("Wrong number of elements.", XkSourceLocation(*cursor));
                if (kind != IntegerFamily && kind != RealFamily && kind != LogicalFamily)
                    ElementCompileRaise("Type not supported for data array.", XkSourceLocation(*cursor));
                value = type.CreateValue(dimensions);
                const unsigned int filled = qMin(count, unsigned(n));
                // Elements are converted to the cast's kind one by one.
                for (unsigned int i = 0; i < filled; ++i) {
                    if (kind == IntegerFamily)
                        value->AssignElement(i, cursor->Rep()->IntegerAt(i));
                    else if (kind == RealFamily)
                        value->AssignElement(i, ElementCompileScaled(type, cursor->Rep()->RealAt(i)));
                    else
                        value->AssignElement(i, cursor->Rep()->LogicalAt(i));
                }
                ++cursor;
            } else {
                value = type.CreateValue(dimensions);
                const XkTypeFamily family = type.Family();
                for (int i = 0; i < n; ++i) {
                    if (i > 0) {
                        if (cursor->Type() == XkToken::EndToken) {
                            for (int rest = i; rest < n; ++rest)
                                value->WipeElement(unsigned(rest));
                            break;
                        }
                        if (!ElementCompileIsSeparator(*cursor))
                            ElementCompileRaise("Separator expected.", XkSourceLocation(*cursor));
                        ++cursor;
                    }
                    const ElementCompileDataToken token = ElementCompileClassify(cursor);
                    const bool gap = token == ElementCompileDataToken::End || token == ElementCompileDataToken::Open
                        || ElementCompileIsSeparator(*cursor);
                    if (family == IntegerFamily) {
                        if (gap || token == ElementCompileDataToken::Empty)
                            value->AssignElement(unsigned(i), XkInteger::Empty);
                        else if (token == ElementCompileDataToken::Indefinite)
                            value->AssignElement(unsigned(i), XkInteger::Indefinite);
                        else if (token == ElementCompileDataToken::Integer)
                            value->AssignElement(unsigned(i), XkInteger(cursor->Rep()->IntegerValue()));
                        else if (token == ElementCompileDataToken::Real)
                            value->AssignElement(unsigned(i), XkInteger(XkReal(cursor->Rep()->RealValue())));
                        else {
                            ElementCompileStoreExpression(*this, type, value, i, cursor);
                            continue;
                        }
                    } else if (family == RealFamily) {
                        if (gap || token == ElementCompileDataToken::Empty)
                            value->AssignElement(unsigned(i), XkReal::Empty);
                        else if (token == ElementCompileDataToken::Indefinite)
                            value->AssignElement(unsigned(i), XkReal::Indefinite);
                        else if (token == ElementCompileDataToken::Integer || token == ElementCompileDataToken::Real) {
                            const double x = token == ElementCompileDataToken::Integer
                                ? double(XkReal(XkInteger(cursor->Rep()->IntegerValue())))
                                : cursor->Rep()->RealValue();
                            value->AssignElement(unsigned(i), ElementCompileScaled(type, x));
                        } else {
                            ElementCompileStoreExpression(*this, type, value, i, cursor);
                            continue;
                        }
                    } else if (XkExpressionParser::IsWord(*cursor, XkExpressionParser::ListSep)
                        || token == ElementCompileDataToken::Empty) {
                        value->AssignElement(unsigned(i), type.CreateEmptyValue());
                    } else if (token == ElementCompileDataToken::End || token == ElementCompileDataToken::Open
                        || token == ElementCompileDataToken::Indefinite) {
                        value->AssignElement(unsigned(i), type.CreateIndefiniteValue());
                    } else {
                        ElementCompileStoreExpression(*this, type, value, i, cursor);
                        continue;
                    }
                    // A literal, "empty", "indefinite" or a placeholder is
                    // one token; an omitted element and the end are none.
                    if (token != ElementCompileDataToken::End && !ElementCompileIsSeparator(*cursor))
                        ++cursor;
                }
            }
            if (cursor && cursor->Type() != XkToken::EndToken)
                ElementCompileRaise("End of definition expected.", XkSourceLocation(*cursor));
            m_CompiledType = typeCast;
            definition.SetValueType(typeCast);
            definition.SetValue(value, true);
            definition.Chunks().Clear();
            ClearTokensAndSources();
        }
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), error.Location(), error.IsWarning()));
    } catch (const XkRestartCompilationException&) {
        qDebug() << "Restart compilation";
    } catch (const XkSystemException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), ElementCompileWhole(*this), false));
    } catch (const std::bad_alloc&) {
        AddErrorInfo(XkDefinitionErrorInfo(this, XkNotEnoughMemoryText(), XkSourceLocation(), false));
    } catch (...) {
        AddErrorInfo(XkDefinitionErrorInfo(this,
            ElementCompileText("Unexpected error inside %1").arg(QStringLiteral("CompileDataArray")),
            XkSourceLocation(), false));
    }

    // A data variable keeps its data as one packed vector in its equation.
    const XkValue& value = definition.Value();
    if (GetTokens().IsEmpty() && definition.Variable().TestFlag(XkNamedObject::c_DataVariable) && !value.IsNull()) {
        const XkTypeFamily family = value->Type().Family();
        const unsigned int count = unsigned(value->Dimensions().Count() > 0 ? value->CompactElementCount() : 1);
        XkToken::RToken* vector = nullptr;
        if (family == IntegerFamily)
            vector = new XkToken::RToken(static_cast<const XkInteger*>(value->AddressCompact()), count);
        else if (family == RealFamily)
            vector
                = new XkToken::RToken(static_cast<const XkReal*>(value->AddressCompact()), count, value->Type().Unit());
        else if (family == LogicalFamily)
            vector = new XkToken::RToken(static_cast<const XkLogical*>(value->AddressCompact()), count);
        if (vector) {
            const QList<XkToken> tokens { XkToken(XkToken::WhiteSpaceAndAttrib(), vector),
                XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()) };
            m_Tokens = XkTokens(*this, tokens.cbegin(), tokens.cend(), false);
        }
    }
}
