// Variable loads: turning nodes that name variables, types and objects into
// value nodes whose code reads the value - by reference where the variable's
// storage can be read in place, through offsets computed from the positions
// of the expression's dimensions otherwise - and the argument compile
// operations that load what they compile.
#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/variables/XkNamedIndex.h"
#include "kernel/variables/XkNamedVariable.h"

#include <bit>
#include <cstring>

namespace {
using VariableLoadNode = XkFunction::Parameter::RParameter;

// The predefined variable time.
constexpr int c_VariableLoadTimeId = 15;
// A definition refreshed for its explicit history reads the first value
// object of such variables.
constexpr quint32 c_VariableLoadHistoryRefresh = 0x800;
// A scenario copy (object flag bit 14) reads its dimensions without the
// objects they stand for.
constexpr quint32 c_VariableLoadScenarioCopy = XkNamedObject::c_ScenarioObject;

// The variable's name as typed in a definition of the definition's owner.
QString VariableLoadName(const XkNamedObject& variable, const XkDefinition& definition)
{
    const XkNamedObject& owner = definition.Owner();
    XkModel* model = owner.Model() ? owner.Model() : variable.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return variable.Name();
    return model->SymbolTable().Name(
        variable, *language, XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent());
}

// Clears a flag for the duration of a scope, restoring it also when an
// exception passes.
class VariableLoadFlagOff
{
public:
    explicit VariableLoadFlagOff(bool& flag)
        : m_Flag(flag)
        , m_Saved(flag)
    {
        flag = false;
    }
    VariableLoadFlagOff(const VariableLoadFlagOff&) = delete;
    VariableLoadFlagOff& operator=(const VariableLoadFlagOff&) = delete;
    ~VariableLoadFlagOff() { m_Flag = m_Saved; }

private:
    bool& m_Flag;
    bool m_Saved;
};

// The most recently owned object of a node's code outlives the rebuilt code:
// taken before the code is dropped, appended behind the new code.
class VariableLoadKeptObject
{
public:
    explicit VariableLoadKeptObject(VariableLoadNode& node)
    {
        if (node.CompiledCode.Get() && node.CompiledCode->LastOwned() >= 0) {
            std::memcpy(&m_Object, node.CompiledCode->Data() + node.CompiledCode->LastOwned(), sizeof(m_Object));
            m_Object->AddRef();
        }
        if (node.CompiledCode.Get())
            node.CompiledCode = new XkFunction::OpCodes;
    }
    VariableLoadKeptObject(const VariableLoadKeptObject&) = delete;
    VariableLoadKeptObject& operator=(const VariableLoadKeptObject&) = delete;
    ~VariableLoadKeptObject()
    {
        if (m_Object)
            m_Object->Release();
    }
    void AppendTo(VariableLoadNode& node)
    {
        if (!m_Object)
            return;
        node.Code() += OwnedObjOp;
        node.Code() += m_Object;
    }

private:
    XkFunction::OpCodes::OwnedObject* m_Object = nullptr;
};

bool VariableLoadHasDimensions(const XkValue& value)
{
    return !value.IsNull() && value->DimensionCount() > 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Constructors of variable and loop-position nodes
// ---------------------------------------------------------------------------
XkFunction::Parameter::RParameter::RParameter(const XkSourceLocation& location, XkNamedVariable& variable)
    : Kind(KindVariable)
    , ConstValue(variable.CurrentValue())
    , Referent(&variable)
    , Location(location)
{ }

namespace {
// The ordinal in the value's dimension of the element a mapped fixed
// subscript code names in the expression's dimension i; -1 when the value's
// dimension does not hold it.
int VariableLoadMappedOrdinal(
    const XkFunction::ExpressionDimensions& dims, int i, int32_t code, const XkDimension& dimension)
{
    const XkType& own = dims.Dimensions->At(i).Type();
    const unsigned position = uint32_t(code) & XkFunction::ExpressionDimensions::c_MappedPositionMask;
    const int ordinal = int(position) < own.Cardinality() ? dimension.Type().Ordinal(own[position]) : -1;
    return ordinal < dimension.Type().Cardinality() ? ordinal : -1;
}

// The operation that pushes the loop position of an index register as an
// element of the family.
XkFunction::Operation VariableLoadIndexOp(int family, const char* place)
{
    switch (family) {
    case ErrorFamily:
        return ErrorIndexOp;
    case IntegerFamily:
        return IntegerIndexOp;
    case RealFamily:
        return RealIndexOp;
    case StringFamily:
        return StringIndexOp;
    case LogicalFamily:
        return LogicalIndexOp;
    case EnumerationFamily:
        return EnumerationIndexOp;
    default:
        XK_INVALID_CALL(QString::fromLatin1(place));
    }
}
} // namespace

XkFunction::Parameter::RParameter::RParameter(
    const XkSourceLocation& location, int32_t indexRegister, const XkDimension& dimension, uint16_t subscriptMode)
    : Kind(KindValue)
    , PropertyBits(FreshValue | ReadsModelData)
    , SubscriptMode(subscriptMode)
    , ConstValue(dimension.Type().CreateValue())
    , Location(location)
{
    if (indexRegister < 0 || indexRegister >= c_IndexRegisterCount)
        ThrowTooManyImplicitDimensions(location);
    OpCodes& code = Code();
    code += VariableLoadIndexOp(dimension.Type().Family(), "RParameter");
    code += indexRegister;
    code.AddPointer(&dimension.Type());
}

namespace {
// The dimensions of the variable whose definition declares an index; "Index
// into invalid dimension." when it has none at the index's position.
const XkDimension& VariableLoadIndexDimension(const XkNamedIndex& index, const XkSourceLocation& location)
{
    const XkNamedObject* definer = index.Definer();
    if (!definer || definer->ObjectType() != XkNamedObject::VariableObject)
        ThrowCompilerMessage(location, "Index into invalid dimension.");
    const XkValue& value = const_cast<XkNamedObject*>(definer)->CastToVariable().CurrentValue();
    if (value.IsNull() || value->DimensionCount() <= index.Position())
        ThrowCompilerMessage(location, "Index into invalid dimension.");
    return *value->Dimension(index.Position());
}
} // namespace

XkFunction::Parameter::RParameter::RParameter(
    const XkSourceLocation& location, XkNamedIndex& index, XkDefinition& definition, ExpressionDimensions& dims)
    : Kind(KindIndex)
    , Referent(&index)
    , Location(location)
{
    (void)definition;
    const XkDimension& own = VariableLoadIndexDimension(index, location);
    const int position = index.Position();
    if (dims.DimensionCount() < position + 1)
        dims.AcquireDimension(unsigned(position), dims.SubscriptDimension ? *dims.SubscriptDimension : own, location);
    const XkType& type = index.TypePtr() ? *index.TypePtr() : own.Type();
    const int32_t code = dims.SubscriptCodes.at(position);
    if (code >= 0) {
        ConstValue = type[unsigned(code)];
    } else if (!dims.KeyValueAt(position).IsNull()) {
        ConstValue = dims.KeyValueAt(position);
    } else {
        PropertyBits |= ReadsModelData | LoopDependent;
        ConstValue = type.CreateValue();
    }
}

void XkFunction::Parameter::RParameter::LoadIndex(XkDefinition& definition)
{
    if (Kind != KindIndex || !Referent)
        ThrowValueExpected(Location);
    const XkNamedIndex& index = Referent->CastToIndex();
    const int32_t position = index.Position();
    if (IsConstant()) {
        SetLiteral(ConstValue);
    } else if (index.IsKeyIndex()) {
        AddKeyOp(position, ConstValue->Type().Family());
    } else {
        if (position >= c_IndexRegisterCount)
            ThrowTooManyImplicitDimensions(Location);
        const XkType& type = ConstValue->Type();
        OpCodes& code = Code();
        code += VariableLoadIndexOp(type.Family(), "LoadIndex");
        code += position;
        code.AddPointer(&type);
        // An index of another object's definition: its type lives with the
        // code.
        if (index.Parent() != &definition.Owner()) {
            code += OwnedOp;
            code += new OpCodes::OwnedTypeObject(type);
        }
    }
    Kind = KindValue;
    Referent = nullptr;
}

void XkFunction::Parameter::RParameter::LoadSuperIndex(ExpressionDimensions& dims, XkDefinition& definition,
    const XkNamedIndex& index, const XkType& indexType, int32_t level, const XkType& superType)
{
    if (indexType.Family() != EnumerationFamily)
        XK_INVALID_CALL(QStringLiteral("LoadSuperIndex"));
    const int32_t position = index.Position();
    if (!IsConstant()) {
        if (position >= c_IndexRegisterCount)
            ThrowTooManyImplicitDimensions(Location);
        ConstValue = superType.CreateValue();
        CompiledCode = new OpCodes;
        OpCodes& code = Code();
        if (index.IsKeyIndex()) {
            code += SuperKeyOp;
            code += position;
        } else {
            code += SuperIndexOp;
            code += position;
            code.AddPointer(&indexType);
        }
        code += level;
    } else {
        // The element is known: its ancestor's ordinal is a constant, and
        // the ancestor's definition a source of this one.
        const XkNamedObject* element = nullptr;
        const int32_t fixed = position < dims.SubscriptCodes.size() ? dims.SubscriptCodes.at(position) : -1;
        if (fixed >= 0 && fixed < indexType.Cardinality())
            element = indexType.ElementPtrAt(fixed);
        const int own = element ? element->LevelInList() : -1;
        // The code reads the ordinal as the run-time operation does.
        int32_t ordinal = XkElementCode::Empty;
        XkValue value;
        if (own >= level) {
            const XkNamedObject* ancestor = element;
            for (int up = own; up > level && ancestor; --up)
                ancestor = ancestor->Parent();
            if (ancestor) {
                if (XkDefinition* source = const_cast<XkNamedObject*>(ancestor)->DefinitionPtr())
                    definition.AddSourceRestartIfDirty(*source);
                ordinal = XkSuperOrdinal(ancestor, level);
                value = ancestor->OrdinalInList();
            }
        }
        if (value.IsNull()) {
            value = superType.CreateValue();
            if (ordinal != XkElementCode::Empty) {
                value.MakeUnshared();
                *value = XkEnumeration(ordinal);
            }
        }
        ConstValue = value;
        CompiledCode = new OpCodes;
        Code() += LiteralValOp<XkEnumeration>;
        Code() += ordinal;
    }
    Kind = KindValue;
    Referent = nullptr;
}

bool XkFunction::Parameter::RParameter::IsVariable(int predefinedId) const
{
    return Kind == KindVariable && Referent && Referent->PredefinedId() == predefinedId;
}

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::LoadIfVariable(
    ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint)
{
    switch (Kind) {
    case KindValue:
        if (hint == LoadElement) {
            if (VariableLoadHasDimensions(ConstValue))
                LoadArrayElement(dims);
        } else if (dims.DimensionCount() > 0 && !ConstValue.IsNull() && !VariableLoadHasDimensions(ConstValue)) {
            LoadArray(dims);
        }
        return;
    case KindVariable:
        LoadVariable(dims, definition, hint);
        return;
    case KindIndex:
        LoadIndex(definition);
        return;
    case KindUnit:
        return;
    case KindNamedType:
    case KindNamedObject:
        if (!TryLoadObjectAsOrdinal())
            ThrowValueExpected(Location);
        return;
    case KindType:
        if (!TryLoadTypeAsOrdinal())
            ThrowValueExpected(Location);
        return;
    default:
        ThrowValueExpected(Location);
    }
}

void XkFunction::Parameter::RParameter::LoadIfVariableExceptTime(
    ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint)
{
    if (IsVariable(c_VariableLoadTimeId))
        return;
    LoadIfVariable(dims, definition, hint);
}

void XkFunction::Parameter::RParameter::SimpleLoadIfVariable(XkDefinition& definition)
{
    switch (Kind) {
    case KindValue:
    case KindUnit:
        return;
    case KindVariable:
        SimpleLoadVariable(definition);
        return;
    case KindNamedType:
    case KindNamedObject:
        if (!TryLoadObjectAsOrdinal())
            ThrowValueExpected(Location);
        return;
    case KindType:
        if (!TryLoadTypeAsOrdinal())
            ThrowValueExpected(Location);
        return;
    default:
        ThrowValueExpected(Location);
    }
}

// ---------------------------------------------------------------------------
// Variables
// ---------------------------------------------------------------------------
namespace {
// What every read of a variable depends on.
uint32_t VariableLoadBits(const XkNamedVariable& variable)
{
    uint32_t bits = 0;
    if (unsigned(variable.PredefinedId()) > 11u)
        bits |= VariableLoadNode::ReadsModelData;
    bits |= variable.PropertyBits() & VariableLoadNode::c_InheritedBits;
    if (variable.Definition().TestFlag(XkDefinition::EndSetDefinitionPending))
        bits |= VariableLoadNode::PendingDefinition;
    if (variable.FloatingType())
        bits |= VariableLoadNode::FloatingType;
    return bits;
}

XkNamedVariable& VariableLoadVariableOf(const VariableLoadNode& node)
{
    if (node.Kind != VariableLoadNode::KindVariable || !node.Referent)
        ThrowValueExpected(node.Location);
    return node.Referent->CastToVariable();
}
} // namespace

void XkFunction::Parameter::RParameter::SimpleLoadVariable(XkDefinition& definition)
{
    (void)definition;
    XkNamedVariable& variable = VariableLoadVariableOf(*this);
    PropertyBits |= VariableLoadBits(variable);
    VariableLoadKeptObject kept(*this);
    const XkValue value = variable.CurrentValue();
    if (value.IsNull()) {
        SetValueAndCodeToEmptyMixed();
    } else {
        ConstValue = value;
        void* address = value->AddressCompact();
        if (VariableLoadHasDimensions(value))
            AddArrayByRefOp(address);
        else
            AddScalarByRefOp(address);
        variable.VariableDefinition().RegisterValueSources(*this);
    }
    Kind = KindValue;
    kept.AppendTo(*this);
}

void XkFunction::Parameter::RParameter::LoadVariable(
    ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint)
{
    XkNamedVariable& variable = VariableLoadVariableOf(*this);
    PropertyBits |= VariableLoadBits(variable);

    if (dims.HistoryTimeSubscript && variable.PredefinedId() == c_VariableLoadTimeId) {
        // Inside the time subscript of a history read, time is the time of
        // the step being read, known only at run time.
        Kind = KindValue;
        ConstValue = variable.CurrentValue();
        PropertyBits
            = (PropertyBits & ~uint32_t(ReadsLevel | ReadsContinuousLevel | FreshValue)) | ReadsLevel | FreshValue;
        CompiledCode = new OpCodes;
        switch (ConstValue.IsNull() ? -1 : ConstValue->Type().Family()) {
        case IntegerFamily:
            Code() += IntrospectionTimeOp<XkInteger>;
            return;
        case EnumerationFamily:
            Code() += IntrospectionTimeOp<XkEnumeration>;
            return;
        case RealFamily:
            Code() += IntrospectionTimeOp<XkReal>;
            return;
        default:
            XK_INVALID_CASE(QStringLiteral("LoadVariable"));
        }
    }

    const bool historyRefresh
        = variable.Definition().HasExplicitHistory() && definition.TestFlag(c_VariableLoadHistoryRefresh);
    const XkValue value = historyRefresh ? variable.FirstValue() : variable.CurrentValue();
    VariableLoadKeptObject kept(*this);
    const XkVariableDefinition& source = variable.VariableDefinition();

    auto finish = [&] {
        Kind = KindValue;
        kept.AppendTo(*this);
        if (historyRefresh)
            PropertyBits &= ~uint32_t(ReadsLevel | ReadsContinuousLevel);
    };

    if (value.IsNull()) {
        SetValueAndCodeToEmptyMixed();
        finish();
        return;
    }
    ConstValue = value;
    if (!VariableLoadHasDimensions(value)) {
        AddScalarByRefOp(value->AddressCompact());
        source.RegisterValueSources(*this);
        PropertyBits &= ~uint32_t(FreshValue);
        finish();
        return;
    }
    if (hint == LoadWholeArray) {
        AddArrayByRefOp(value->AddressCompact());
        source.RegisterValueSources(*this);
        PropertyBits &= ~uint32_t(FreshValue);
        finish();
        return;
    }
    if (hint != LoadElement) {
        finish();
        return;
    }

    // One element at the current position of the context's dimensions.
    PropertyBits |= FreshValue;
    const XkDimensions valueDimensions = value->Dimensions();
    const int count = valueDimensions.Count();
    const bool scenarioCopy = variable.TestFlag(c_VariableLoadScenarioCopy);
    int64_t offset = 0;
    int fixed = 0;
    int sparse = 0;
    bool missing = false;
    for (int i = 0; i < count; ++i) {
        const XkDimension& dimension = valueDimensions->At(i);
        if (scenarioCopy && dimension.NamedObject()) {
            XkDimension anonymous = dimension;
            anonymous.ClearIndex();
            dims.AcquireDimension(unsigned(i), anonymous, Location);
        } else {
            dims.AcquireDimension(unsigned(i), dimension, Location);
        }
        if (dimension.IsSparse()) {
            ++sparse;
            continue;
        }
        const int32_t code = dims.SubscriptCodes.at(i);
        if (code >= 0) {
            if (code >= dimension.Type().Cardinality())
                ThrowSubscriptOutOfRange(Location);
            offset += int64_t(code) * dimension.Stride();
            ++fixed;
        } else if (code == ExpressionDimensions::c_LoopCode) {
            AddIndexToOffsetOp(dims.IndexRegister(i, Location), dimension.Stride());
        } else if (ExpressionDimensions::IsMappedFixedCode(code)) {
            const int ordinal = VariableLoadMappedOrdinal(dims, i, code, dimension);
            if (ordinal < 0) {
                missing = true;
                continue;
            }
            offset += int64_t(ordinal) * dimension.Stride();
            ++fixed;
        } else {
            Code() += VarSubsetIndexOp;
            Code() += dims.IndexRegister(i, Location);
            Code() += new OpCodes::OwnedTypeObject(dims.Dimensions->At(i).Type());
            Code().AddPointer(&dimension);
        }
    }
    dims.MayAddDimensions = false;
    if (count < dims.DimensionCount())
        ThrowVariableHasTooFewDimensions(Location, VariableLoadName(variable, definition));

    bool keyOperations = false;
    if (sparse > 0) {
        if (!dims.Dimensions->IsSparse())
            ThrowCompilerMessage(Location, "Cannot combine sparse and non-sparse dimensions (yet)");
        dims.AddSparseKeys(valueDimensions);
        const QVector<int>& positions = dims.Dimensions->SparsePositions();
        XkValueElements keys;
        bool known = true;
        for (int j = 0; j < positions.size() && known; ++j) {
            const XkValue key = dims.KeyValueAt(dims.FirstIndexRegister + positions.at(j));
            if (key.IsNull())
                known = false;
            else
                keys.Append(key);
        }
        if (known) {
            const int keyOffset = valueDimensions->ValueOffsetSparseKeys(keys);
            if (keyOffset < 0) {
                missing = true;
            } else {
                offset += keyOffset;
                fixed += sparse;
                sparse = 0;
            }
        } else {
            keyOperations = true;
            for (int j = 0; j < positions.size(); ++j)
                AddKeyOp(dims.IndexRegister(positions.at(j), Location),
                    dims.Dimensions->At(positions.at(j)).Type().Family());
        }
    }

    const XkType& type = value->Type();
    void* address = missing || offset > INT32_MAX ? nullptr : value->AddressCompactEx(unsigned(offset));
    auto loadEmpty = [&] {
        CompiledCode = new OpCodes;
        Code().AddEmpty(type.Family());
        ConstValue = type.CreateValue();
    };
    if (!address) {
        loadEmpty();
    } else if (fixed == count) {
        ConstValue = value->ValueAt(address, 0);
        AddScalarByRefOp(address);
        source.RegisterValueSources(*this, int(offset));
    } else {
        if (type.Family() == MixedFamily)
            PropertyBits |= FloatingType;
        ConstValue = type.CreateValue();
        if (keyOperations)
            AddLookupScalarByKeyOp(address, count - sparse - fixed, valueDimensions);
        else
            AddLookupScalarByRefOp(address, count - fixed, -1);
        source.RegisterValueSources(*this, dims);
    }
    finish();
}

// ---------------------------------------------------------------------------
// Computed arrays
// ---------------------------------------------------------------------------
void XkFunction::Parameter::RParameter::LoadArrayElement(ExpressionDimensions& dims)
{
    PropertyBits |= FreshValue;
    const XkValue array = ConstValue;
    const XkDimensions valueDimensions = array->Dimensions();
    const int count = valueDimensions.Count();
    int64_t offset = 0;
    int fixed = 0;
    for (int i = 0; i < count; ++i) {
        const XkDimension& dimension = valueDimensions->At(i);
        dims.AcquireDimension(unsigned(i), dimension, Location);
        if (dimension.IsSparse())
            ThrowCompilerMessage(Location, "%s(sparse dimension) not implemented yet");
        const int32_t code = dims.SubscriptCodes.at(i);
        if (code >= 0) {
            if (code >= dimension.Type().Cardinality())
                ThrowSubscriptOutOfRange(Location);
            offset += int64_t(code) * dimension.Stride();
            ++fixed;
        } else if (code == ExpressionDimensions::c_LoopCode) {
            AddIndexToOffsetOp(dims.IndexRegister(i, Location), dimension.Stride());
        } else if (ExpressionDimensions::IsMappedFixedCode(code)) {
            // A fixed position has no loop register to map at run time: the
            // element is mapped now (an absent one reads as empty).
            const int ordinal = VariableLoadMappedOrdinal(dims, i, code, dimension);
            if (ordinal < 0) {
                Code() += LiteralValOp<XkInteger>;
                Code() += int32_t(-1);
            } else {
                Code() += LiteralValOp<XkInteger>;
                Code() += int32_t(ordinal * dimension.Stride());
            }
        } else {
            OpCodes& code = Code();
            code += ValSubsetIndexOp;
            code += dims.IndexRegister(i, Location);
            code += new OpCodes::OwnedTypeObject(dims.Dimensions->At(i).Type());
            code += new OpCodes::OwnedTypeObject(dimension.Type());
            code += int32_t(dimension.Stride());
        }
    }
    dims.MayAddDimensions = false;
    if (count < dims.DimensionCount())
        ThrowTooFewDimensions(Location);
    if (fixed == count) {
        const void* elements = array->AddressCompact();
        ConstValue = elements ? array->ValueAt(elements, unsigned(offset)) : array->Type().CreateValue();
        AddScalarByValOp(int32_t(offset));
        return;
    }
    PropertyBits |= ReadsModelData;
    ConstValue = array->Type().CreateValue();
    AddLookupScalarByValOp(int32_t(offset), count - fixed);
}

void XkFunction::Parameter::RParameter::LoadArray(ExpressionDimensions& dims)
{
    PropertyBits |= FreshValue;
    const XkType& type = ConstValue->Type();
    const int family = type.Family();
    Operation store = nullptr;
    switch (family) {
    case ErrorFamily:
        store = RetScalarOp<XkError>;
        break;
    case MixedFamily:
        store = RetScalarOp<XkValue>;
        break;
    case IntegerFamily:
        store = RetScalarOp<XkInteger>;
        break;
    case RealFamily:
        store = RetScalarOp<XkReal>;
        break;
    case StringFamily:
        store = RetScalarOp<QString>;
        break;
    case LogicalFamily:
        store = RetScalarOp<XkLogical>;
        break;
    case EnumerationFamily:
        store = RetScalarOp<XkEnumeration>;
        break;
    default:
        XK_INVALID_CALL(QStringLiteral("LoadArray"));
    }
    if (dims.FirstIndexRegister + dims.DimensionCount() > c_IndexRegisterCount)
        ThrowTooManyImplicitDimensions(Location);
    const XkValue array = type.CreateValue(dims.Dimensions);
    const XkPtr<OpCodes> element = CompiledCode.Get() ? CompiledCode : XkPtr<OpCodes>(new OpCodes);
    CompiledCode = new OpCodes;
    OpCodes& code = *CompiledCode;
    code += LiteralArrOp;
    code += new OpCodes::OwnedValueObject(array);
    ConstValue = array;
    // An array without elements is filled by no loop: its element code,
    // which loads at position 0, must never run.
    for (int i = 0; i < dims.DimensionCount(); ++i) {
        if (dims.Dimensions->At(i).Type().Cardinality() <= 0)
            return;
    }
    code += LoadArrayOp;
    code += dims.FirstIndexRegister;
    code += int32_t(dims.DimensionCount());
    for (int i = 0; i < dims.DimensionCount(); ++i)
        code += int32_t(dims.Dimensions->At(i).Type().Cardinality());
    code += *element;
    code += store;
    code.End();
}

// ---------------------------------------------------------------------------
// Types and objects as ordinals
// ---------------------------------------------------------------------------
namespace {
bool VariableLoadOrdinal(VariableLoadNode& node, const XkValue& ordinal)
{
    if (ordinal.IsNull() || (node.PropertyBits & VariableLoadNode::c_NonStaticBits))
        return false;
    node.Kind = VariableLoadNode::KindValue;
    node.ConstValue = ordinal;
    node.CompiledCode = new XkFunction::OpCodes;
    node.Code() += LiteralValOp<XkEnumeration>;
    node.Code() += int32_t(std::bit_cast<int32_t>(ordinal->Enumeration()));
    return true;
}
} // namespace

bool XkFunction::Parameter::RParameter::TryLoadObjectAsOrdinal()
{
    if (!Referent)
        ThrowTypeExpected(Location);
    return VariableLoadOrdinal(*this, Referent->OrdinalInList());
}

bool XkFunction::Parameter::RParameter::TryLoadTypeAsOrdinal()
{
    if (ReferentType.IsNull())
        ThrowTypeExpected(Location);
    return VariableLoadOrdinal(*this, ReferentType->OrdinalInList());
}

// ---------------------------------------------------------------------------
// Argument compilation
// ---------------------------------------------------------------------------
void XkFunction::Parameter::CompileScalar(ExpressionDimensions& dims, XkDefinition& definition, bool demote)
{
    {
        VariableLoadFlagOff vectorOff(dims.VectorOperationAllowed);
        CompileIfNode(dims, definition);
        m_Node->LoadIfVariable(dims, definition, LoadElement);
    }
    m_Node->VerifyScalarValue(demote);
}

void XkFunction::Parameter::CompileScalarExceptTime(ExpressionDimensions& dims, XkDefinition& definition)
{
    VariableLoadFlagOff vectorOff(dims.VectorOperationAllowed);
    CompileIfNode(dims, definition);
    m_Node->LoadIfVariableExceptTime(dims, definition, LoadElement);
}

void XkFunction::Parameter::CompileArray(ExpressionDimensions& dims, XkDefinition& definition, bool demote)
{
    ExpressionDimensions nested(dims, true);
    CompileIfNode(nested, definition);
    m_Node->LoadIfVariable(nested, definition, LoadWholeArray);
    m_Node->VerifyArrayValue(demote);
}

void XkFunction::Parameter::CompileScalarOrArray(ExpressionDimensions& dims, XkDefinition& definition, bool demote)
{
    ExpressionDimensions nested(dims, true);
    CompileIfNode(nested, definition);
    m_Node->LoadIfVariable(nested, definition, LoadWholeArray);
    RParameter& node = *m_Node;
    if (node.ConstValue.IsNull())
        ThrowValueExpected(node.Location);
    if (demote && VariableLoadHasDimensions(node.ConstValue) && !(node.PropertyBits & RParameter::FloatingType)
        && node.ConstValue->Type().Family() == MixedFamily)
        node.DemoteFromMixedArray();
}
