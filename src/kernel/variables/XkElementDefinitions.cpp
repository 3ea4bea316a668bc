// The element part of a variable definition and its element definitions:
// how they are laid out over the dimensions, which compile form each one
// asks for, the type they agree on when the variable has no type cast, and
// the validation of every element definition against that common type.
#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkCompileFailureRecording.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValue.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <new>

namespace {
QString ElementDefinitionsText(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

QString ElementDefinitionsUnexpected()
{
    return ElementDefinitionsText("System error: Unexpected error while compiling element");
}

// The element definitions compiled here are those of the variable's own
// element part; the element parts of flows compile with the flows.
bool ElementDefinitionsOwnElement(
    const XkVariableDefinition::ElementDefinitions& part, const XkVariableDefinition::ElementDefinition& element)
{
    const int index = element.Index();
    return index >= 0 && index < part.Count() && part.Definitions()[size_t(index)].get() == &element;
}

class ElementDefinitionsWipe : public XkVariableDefinition::ElementBounds::Function
{
public:
    explicit ElementDefinitionsWipe(const XkValue& value)
        : m_Value(value)
    { }
    void operator()(int offset) override { m_Value->WipeElement(unsigned(offset)); }

private:
    const XkValue& m_Value;
};

bool ElementDefinitionsDecidesAtOnce(XkTypeFamily family)
{
    return family == MixedFamily || family == StringFamily || family == LogicalFamily || family == EnumerationFamily;
}
} // namespace

// ---------------------------------------------------------------------------
// One element definition
// ---------------------------------------------------------------------------
void XkVariableDefinition::ElementDefinition::SetPlaceholder()
{
    // Rows of five start on a tab so that a written list lines up.
    const XkToken::WhiteSpaceAndAttrib space(m_Index % 5 == 0 ? QStringLiteral("\t") : QStringLiteral(" "));
    XkTokens tokens(*this);
    tokens.Append(XkToken(space, XkDefinition::ExpressionText(), XkToken::PlaceholderToken));
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
    m_Tokens = tokens;
}

bool XkVariableDefinition::ElementDefinition::IsEmptyOrPlaceholder() const
{
    if (m_Tokens.IsEmpty())
        return true;
    const QList<XkToken>& list = m_Tokens.List();
    int i = 0;
    if (i < list.size() && list.at(i).Type() == XkToken::PlaceholderToken)
        ++i;
    if (i < list.size() && list.at(i).Type() == XkToken::EndToken)
        ++i;
    return i == list.size();
}

void XkVariableDefinition::ElementDefinition::WipeValueElements(XkVariableDefinition& definition)
{
    const XkValue& value = definition.Value();
    if (value.IsNull())
        return;
    if (definition.DimensionPart().Count() == 0) {
        // Without dimension definitions one element definition stands for
        // one element of the value.
        if (m_Index < value->CompactElementCount())
            value->WipeElement(unsigned(m_Index));
        return;
    }
    ElementBounds bounds;
    ValueBounds(bounds);
    if (bounds.Size() == 0)
        return;
    ElementDefinitionsWipe wipe(value);
    bounds.ForAll(wipe);
}

void XkVariableDefinition::ElementDefinition::Refresh()
{
    XkVariableDefinition& definition = Whole();
    ElementDefinitions& part = definition.ElementPart();
    if (!ElementDefinitionsOwnElement(part, *this))
        return;
    // Element definitions keyed by sparse keys compile once the key part
    // has matched them to the sparse dimensions (the keys go then); until
    // then the part keeps the request to validate them.
    if (part.Keys()) {
        part.SetFlag(c_ValidateElements, true);
        return;
    }
    // Recompile reasons: tokens or values changed, or a definition read.
    constexpr quint32 c_CompileReasons = TokensChanged | ValueChanged | 0xFC0 | 0x800000;
    if (!TestFlag(c_CompileReasons)) {
        if (!definition.TypePart().HasTokens() && !part.IsDirty() && !part.TestFlag(c_ValidateElements)
            && !definition.Value().IsNull() && part.TestFlag(c_ElementWise))
            SetCompositeCodeData(definition);
        return;
    }
    const TypeDefinition& typePart = definition.TypePart();
    const XkConstPtr<XkType> type = typePart.HasTokens() ? typePart.ValueType() : XkConstPtr<XkType>();
    if (!part.TestFlag(c_ElementWise)) {
        if (IsDirty())
            return;
        RemoveErrorInfo();
        XkRecordCompileFailures(*this, ElementDefinitionsUnexpected(), [&] {
            if (definition.TestFlag(c_Qualitative))
                CompileQualitative(definition);
            else
                CompileSimple(definition, type);
        });
        return;
    }
    if (IsDirty()) {
        part.SetFlag(c_ValidateElements, true);
        return;
    }
    if (!definition.HasValueDimensions()) {
        m_ValueType = XkConstPtr<XkType>();
        m_CompiledType = XkConstPtr<XkType>();
        return;
    }
    XkRecordCompileFailures(*this, ElementDefinitionsUnexpected(), [&] {
        if (definition.Variable().TestFlag(XkNamedObject::c_DataVariable)) {
            CompileDataArray(definition, type);
        } else {
            XkConstPtr<XkType> cast = type;
            CompileComposite(definition, cast);
        }
    });
    // The common type is settled when the element part validates.
    part.SetFlag(c_ValidateElements, true);
}

void XkVariableDefinition::ElementDefinition::SetSources(const XkTokens& tokens)
{
    const XkTokens::RTokens* rep = tokens.Rep();
    if (!rep) {
        PartDefinition::SetSources(tokens);
        return;
    }
    // Every name token inside the input of such a call is delayed; a name
    // read anywhere else stays an ordinary source.
    const QList<XkToken>& list = tokens.List();
    QSet<XkNamedObject*> ordinary;
    QSet<XkNamedObject*> delayed;
    const XkToken* const begin = list.constData();
    const XkToken* const end = begin + list.size();
    const XkToken* delayedEnd = begin;
    for (const XkToken* token = begin; token != end; ++token) {
        XkNamedObject* object = XkExpressionParser::ObjectOf(*token);
        if (!object)
            continue;
        (token < delayedEnd ? delayed : ordinary).insert(object);
        // Only a built-in function delays its first argument.
        const auto* function = dynamic_cast<const XkFunction*>(object);
        if (!function || !function->HasDelayedFirstPar() || token + 1 == end
            || !XkExpressionParser::IsWord(token[1], XkExpressionParser::LeftPar))
            continue;
        const XkToken* inputEnd = token + 2;
        XkTokens::SkipParameter(inputEnd);
        unsigned int count = 1;
        for (const XkToken* cursor = inputEnd;
             cursor != end && XkExpressionParser::IsWord(*cursor, XkExpressionParser::ListSep); ++count) {
            ++cursor;
            XkTokens::SkipParameter(cursor);
        }
        if (count == function->MaxParCount() && inputEnd > delayedEnd)
            delayedEnd = inputEnd;
    }
    QList<XkNamedObject*> objects;
    const bool predefinedOwner = Owner().PredefinedId() >= 0;
    for (qsizetype index = rep->Terms().size() - 1; index >= 0; --index) {
        XkNamedObject& object = rep->Terms()[index]->Object();
        if ((predefinedOwner && &object == &Owner()) || !object.PotentialDefinitionSource())
            continue;
        if (ordinary.contains(&object) || !delayed.contains(&object))
            objects.append(&object);
    }
    PartDefinition::SetSources(objects);
    if (delayedEnd == begin)
        return;
    XkVariableDefinition& whole = Whole();
    whole.Variable().SetFlag(XkNamedObject::c_SecondCompilePhase, true);
    for (XkNamedObject* object : std::as_const(delayed)) {
        if (ordinary.contains(object) || object == &whole.Variable()
            || object->ObjectType() != XkNamedObject::VariableObject)
            continue;
        if (auto* source = dynamic_cast<XkVariableDefinition*>(object->DefinitionPtr()))
            source->AddDelayedSink(whole);
    }
}

void XkVariableDefinition::ElementDefinition::CompileSecondPhase(
    XkVariableDefinition& definition, const XkConstPtr<XkType>& type)
{
    XkRecordCompileFailures(*this, ElementDefinitionsUnexpected(), [&] {
        if (definition.ElementPart().TestFlag(c_ElementWise)) {
            XkConstPtr<XkType> cast = type;
            CompileComposite(definition, cast);
        } else {
            CompileSimple(definition, type);
        }
    });
}

void XkVariableDefinition::ElementDefinition::Validate(
    XkVariableDefinition& definition, const XkConstPtr<XkType>& common)
{
    if (IsDirty()) {
        // A mixed value keeps each element's own type: what a dirty element
        // definition left behind must not be read.
        if (common && common->Family() == MixedFamily)
            WipeValueElements(definition);
        return;
    }
    if (!m_ValueType || !common)
        return;
    if (m_CompiledType && common->Compatible(*m_CompiledType)) {
        SetCompositeCodeData(definition);
        m_CompiledType = common;
        return;
    }
    const XkType& result = *m_ValueType;
    bool compile = definition.TestFlag(DefinitionChanged) || (m_RealAdaptable && common->IsNormalReal())
        || result.StaticConvertible(*common, false);
    if (!compile) {
        const XkUnit resultUnit = result.Unit();
        const XkUnit commonUnit = common->Unit();
        const bool pointTimes = !resultUnit.IsNull() && !commonUnit.IsNull() && resultUnit->IsPoint()
            && commonUnit->IsPoint() && resultUnit->GetFactors().CompatibleTime()
            && commonUnit->GetFactors().CompatibleTime();
        compile = pointTimes
            || (result.Family() == RealFamily && result.HasNormalFactorlessIdentityUnit()
                && common->Family() == IntegerFamily)
            || result.Family() == ErrorFamily || common->Family() == MixedFamily;
    }
    if (!compile) {
        const XkUnit resultUnit = result.Unit();
        const XkUnit commonUnit = common->Unit();
        const char* codeA = nullptr;
        const char* codeB = nullptr;
        int power = 0;
        compile = !resultUnit.IsNull() && !commonUnit.IsNull()
            && resultUnit->GetFactors().CanConvertCurrency(commonUnit->GetFactors(), codeA, codeB, power);
    }
    if (!compile) {
        m_CompiledType = XkConstPtr<XkType>();
        ClearCompositeCodeData(definition);
        AddErrorInfo(XkDefinitionErrorInfo(
            this, ElementDefinitionsText("Type mismatch."), XkSourceLocation(m_Tokens.List()), false));
        return;
    }
    RemoveErrorInfo();
    XkConstPtr<XkType> cast = common;
    XkRecordCompileFailures(*this, ElementDefinitionsUnexpected(), [&] {
        if (definition.Variable().TestFlag(XkNamedObject::c_DataVariable))
            CompileDataArray(definition, cast);
        else
            CompileComposite(definition, cast);
    });
    // The compile may have widened the type it stores into.
    m_CompiledType = (m_ValueType && !HasCompiletimeError()) ? (cast ? cast : common) : XkConstPtr<XkType>();
}

// ---------------------------------------------------------------------------
// The element part
// ---------------------------------------------------------------------------
XkVariableDefinition::ElementDefinition& XkVariableDefinition::ElementDefinitions::At(int index)
{
    if (index < 0 || index >= Count())
        throw XkSystemException(QStringLiteral("operator[]: subscript %1 outside [0, %2)").arg(index).arg(Count()));
    return *m_Definitions[size_t(index)];
}

const XkVariableDefinition::ElementDefinition& XkVariableDefinition::ElementDefinitions::At(int index) const
{
    return const_cast<ElementDefinitions*>(this)->At(index);
}

void XkVariableDefinition::ElementDefinitions::Remove(int first, int end)
{
    if (first < 0 || first > Count())
        throw XkSystemException(QStringLiteral("Remove: subscript %1 outside %2 elements").arg(first).arg(Count()));
    if (end > Count())
        throw XkSystemException(QStringLiteral("Remove: subscript %1 outside %2 elements").arg(end).arg(Count()));
    if (end <= first)
        return;
    m_Definitions.erase(m_Definitions.begin() + first, m_Definitions.begin() + end);
    Renumber();
}

void XkVariableDefinition::ElementDefinitions::Acquire(int count)
{
    count = std::max(count, 0);
    while (Count() > count) {
        ElementDefinition& last = *m_Definitions.back();
        // Fully clean before it goes: nothing waits for it any more.
        while (last.IsDirty())
            last.RemoveDirtyMark();
        last.SetFlag(RefreshReasons, false);
        m_Definitions.pop_back();
    }
    const XkVariableDefinition& whole = Whole();
    const bool startDirty = (whole.DimensionPart().IsDirty() && whole.DimensionPart().Count() != 0)
        || (whole.TypePart().IsDirty() && whole.TypePart().HasTokens());
    while (Count() < count) {
        m_Definitions.push_back(CreateElement(Count()));
        if (startDirty) {
            m_Definitions.back()->AddDirtyMark();
            AddDirtyMark();
        }
    }
}

void XkVariableDefinition::ElementDefinitions::SetTokens(const XkTokens& tokens)
{
    const QList<XkToken>& list = tokens.List();
    const bool grid = Whole().Variable().Grid();
    int element = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= list.size(); ++i) {
        const bool atEnd = i == list.size() || list.at(i).Type() == XkToken::EndToken;
        if (!atEnd && XkTokens::KeywordId(list.at(i)) != XkKeywordIds::ListSep)
            continue;
        if (element >= Count())
            throw XkCompilerException(
                ElementDefinitionsText("Too many elements."), XkSourceLocation(list.at(std::min(i, list.size() - 1))));
        ElementDefinition& target = *m_Definitions[size_t(element)];
        XkTokens own(target);
        for (qsizetype k = start; k < i; ++k)
            own.Append(list.at(k));
        own.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
        own->ResolveUnknownNames(grid);
        target.RemoveErrorInfo();
        target.SetTokens(own);
        target.SetFlag(TokensChanged | Parsed, true);
        target.SetSources(own);
        target.BecomeDirty();
        target.BecomeClean(TokensChanged);
        ++element;
        start = i + 1;
        if (atEnd)
            break;
    }
    if (element < Count())
        throw XkCompilerException(ElementDefinitionsText("Too few elements."), XkSourceLocation(list));
}

XkConstPtr<XkType> XkVariableDefinition::ElementDefinitions::AutoType() const
{
    XkConstPtr<XkType> unitless;
    XkConstPtr<XkType> integer;
    XkConstPtr<XkType> error;
    for (const std::unique_ptr<ElementDefinition>& element : m_Definitions) {
        if (element->IsDirty() || element->TypeNeutral() || !element->ValueType())
            continue;
        const XkConstPtr<XkType>& type = element->ValueType();
        const XkTypeFamily family = type->Family();
        if (ElementDefinitionsDecidesAtOnce(family))
            return type;
        switch (family) {
        case RealFamily:
            if (element->RealAdaptable() && type->HasNormalTermlessIdentityUnit()) {
                unitless = type;
                break;
            }
            if (const XkRealType* real = type->CastToReal())
                return real->WithTrimmedUnit();
            return type->WithTrimmedUnit();
        case IntegerFamily:
            integer = type;
            break;
        case ErrorFamily:
            error = type;
            break;
        default:
            break;
        }
    }
    if (unitless)
        return unitless;
    if (integer)
        return integer;
    return error;
}

XkDimensions XkVariableDefinition::ElementDefinitions::AutoDimensions() const
{
    if (!TestFlag(c_ElementWise) || m_Definitions.empty())
        return XkDimensions();
    QVector<XkDimension> one;
    one.append(XkDimension(*XkIntegerType::Create(1, 1, Count())));
    return XkDimensions(one);
}

void XkVariableDefinition::ElementDefinitions::ValidateElements(XkVariableDefinition& definition)
{
    SetFlag(c_ValidateElements, false);
    if (!TestFlag(c_ElementWise))
        return;
    RemoveErrorInfo();
    if (!definition.HasValueDimensions())
        return;
    TypeDefinition& typePart = definition.TypePart();
    const XkConstPtr<XkType> held = typePart.ValueType();
    XkConstPtr<XkType> common = typePart.HasTokens() ? held : AutoType();
    if (!common) {
        typePart.SetValueType(XkConstPtr<XkType>());
        // Readers of the type learn that it went: the variable definition
        // goes dirty here and clean when the part does. Only while the part
        // itself goes clean, whose end cleans it again.
        if (held && !m_Definitions.empty() && !TestFlag(c_LostType) && !TestFlag(TokensDeepDirty)
            && TestFlag(Refreshing)) {
            SetFlag(c_LostType, true);
            definition.BecomeDirty();
        }
        AddErrorInfo(
            XkDefinitionErrorInfo(this, ElementDefinitionsText("No valid array elements"), XkSourceLocation(), false));
        return;
    }
    // Setting the type may already create the value.
    const bool hadValue = !definition.Value().IsNull();
    if (!typePart.HasTokens() && (!held || !(*held == *common)))
        definition.SetValueType(common);
    if (definition.Value().IsNull()) {
        const XkDimensions& dims = definition.DimensionPart().ValueDimensions();
        if (common->Family() != RealFamily && definition.DimensionPart().Count() != 0 && dims.Count() != 0
            && dims->IsStaged()) {
            AddErrorInfo(XkDefinitionErrorInfo(
                this, ElementDefinitionsText("Staged dimensions require real elements"), XkSourceLocation(), false));
            return;
        }
        definition.CreateValue();
    }
    if (!hadValue) {
        // Constants compiled before the value existed were stored nowhere:
        // keeping that code would leave their elements empty.
        for (std::unique_ptr<ElementDefinition>& element : m_Definitions)
            element->SetCompiledType(XkConstPtr<XkType>());
    }
    // A later element definition may widen the common type: the earlier
    // ones are brought in line with the final one.
    int widened = -1;
    for (int i = 0; i < Count(); ++i) {
        ElementDefinition& element = *m_Definitions[size_t(i)];
        element.Validate(definition, common);
        const XkConstPtr<XkType>& validated = element.CompiledType();
        if (i > 0 && validated && !(*validated == *common)) {
            common = validated;
            widened = i;
        }
    }
    for (int i = 0; i < widened; ++i)
        m_Definitions[size_t(i)]->Validate(definition, common);
}

// ---------------------------------------------------------------------------
// Dirty and clean from an explicit type cast

void XkVariableDefinition::ElementDefinitions::ExplicitTypeSinksBecomeDirty()
{
    for (auto it = m_Definitions.rbegin(); it != m_Definitions.rend(); ++it)
        (*it)->BecomeDirty();
}

void XkVariableDefinition::ElementDefinitions::ExplicitTypeSinksBecomeClean(quint32 reasons)
{
    // An element definition's compile may reshape the vector: the count is
    // read again each step.
    for (int i = 0; i < Count(); ++i) {
        ElementDefinition& element = *m_Definitions[size_t(i)];
        if (element.IsDirty())
            element.BecomeClean(reasons & DefinitionChanged);
    }
}

// ---------------------------------------------------------------------------
// Dirty and clean of one element definition, and the automatic type

thread_local bool XkVariableDefinition::s_UnsharingCode = false;

namespace {
bool ElementDefinitionsSameType(const XkConstPtr<XkType>& a, const XkConstPtr<XkType>& b)
{
    if (!a || !b)
        return !a && !b;
    return a.Get() == b.Get() || *a == *b;
}

// Drives a definition's dirty count to zero without telling anyone.
void ElementDefinitionsDropDirtyState(XkDefinition& definition)
{
    while (definition.IsDirty())
        definition.RemoveDirtyMark();
    definition.SetFlag(XkDefinition::RefreshReasons, false);
}
} // namespace

void XkVariableDefinition::ElementDefinition::ImplicitSinksBecomeDirty()
{
    XkVariableDefinition& whole = Whole();
    ElementDefinitions& part = whole.ElementPart();
    if (!ElementDefinitionsOwnElement(part, *this))
        return;
    part.BecomeDirty();
    if (!part.TestFlag(c_ElementWise) && !s_UnsharingCode)
        whole.DimensionPart().BecomeDirty();
    part.ImplicitElementSinksBecomeDirty();
}

void XkVariableDefinition::ElementDefinition::ImplicitSinksBecomeClean(quint32 reasons)
{
    XkVariableDefinition& whole = Whole();
    ElementDefinitions& part = whole.ElementPart();
    if (!ElementDefinitionsOwnElement(part, *this))
        return;
    // Cleaning the part may reshape the vector and delete this definition:
    // what follows reads only the whole.
    const bool expression = !part.TestFlag(c_ElementWise);
    if (part.IsDirty())
        part.BecomeClean(reasons);
    part.ImplicitElementSinksBecomeClean();
    if (expression && !s_UnsharingCode && whole.DimensionPart().IsDirty())
        whole.DimensionPart().BecomeClean(reasons);
}

void XkVariableDefinition::ElementDefinition::VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition*)
{
    XkVariableDefinition& whole = Whole();
    const ElementDefinitions& part = whole.ElementPart();
    if (!part.TestFlag(c_ElementWise)) {
        if (whole.DimensionPart().Count() == 0)
            whole.DimensionPart().VisitSinksAndSelf(visitor, this);
    } else if (whole.DimensionPart().Count() == 0 && !whole.TypePart().HasTokens()) {
        whole.TypePart().VisitSinksAndSelf(visitor, this);
    }
}

void XkVariableDefinition::ElementDefinition::VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition*)
{
    XkVariableDefinition& whole = Whole();
    if (whole.DimensionPart().Count() != 0)
        whole.DimensionPart().VisitSourcesAndSelf(visitor, this);
    if (whole.TypePart().HasTokens())
        whole.TypePart().VisitSourcesAndSelf(visitor, this);
}

void XkVariableDefinition::ElementDefinitions::Refresh()
{
    if (TestFlag(c_RederivePending))
        return;
    Refresh(Whole());
}

void XkVariableDefinition::ElementDefinitions::ImplicitElementSinksBecomeDirty()
{
    TypeDefinition& typePart = Whole().TypePart();
    if (typePart.HasTokens() || TestFlag(TokensDeepDirty))
        return;
    // Only when every element definition has gone dirty can the automatic
    // type change.
    if (m_Definitions.empty() || DirtyCount() != Count() || TestFlag(c_ImplicitTypeDirty) || s_UnsharingCode)
        return;
    SetFlag(c_ImplicitTypeDirty, true);
    typePart.BecomeDirty();
}

void XkVariableDefinition::ElementDefinitions::ImplicitElementSinksBecomeClean()
{
    if (TestFlag(c_RederivePending))
        return;
    XkVariableDefinition& whole = Whole();
    TypeDefinition& typePart = whole.TypePart();
    if (TestFlag(TokensDeepDirty) || typePart.HasTokens() || s_UnsharingCode) {
        if (TestFlag(c_ImplicitTypeDirty)) {
            SetFlag(c_ImplicitTypeDirty, false);
            typePart.BecomeClean(DefinitionChanged);
        }
        return;
    }
    // Takes the automatic type the element definitions give now; true when
    // it differs from the type part's.
    const auto takeAutoType = [&] {
        const XkConstPtr<XkType> type = AutoType();
        if (ElementDefinitionsSameType(type, typePart.ValueType()))
            return false;
        const XkValue::RValue* before = whole.Value().Get();
        if (type)
            whole.SetValueType(type);
        else
            whole.ClearValueType();
        // Constants compiled into the value that went were stored nowhere:
        // validation compiles them again.
        if (whole.Value().Get() != before)
            for (std::unique_ptr<ElementDefinition>& element : m_Definitions)
                element->SetCompiledType(XkConstPtr<XkType>());
        SetFlag(c_ValidateElements, true);
        whole.SetFlag(c_RefreshParts, true);
        return true;
    };
    // The type part's readers recompile against the new type.
    const auto retypeReaders = [&] {
        const bool wasPropagating = TestFlag(Propagating);
        SetFlag(Propagating, true);
        typePart.BecomeDirty();
        typePart.BecomeClean(DefinitionChanged);
        SetFlag(Propagating, wasPropagating);
    };
    const bool changed = takeAutoType();
    if (TestFlag(c_ImplicitTypeDirty)) {
        SetFlag(c_ImplicitTypeDirty, false);
        if (typePart.IsDirty())
            typePart.BecomeClean(changed ? quint32(DefinitionChanged) : 0u);
        if (TestFlag(c_RederivePending)) {
            SetFlag(c_RederivePending, false);
            takeAutoType();
            SetFlag(c_ValidateElements, true);
            whole.SetFlag(c_RefreshParts, true);
            retypeReaders();
        }
    } else if (changed) {
        retypeReaders();
    }
}

void XkVariableDefinition::ElementDefinitions::ImplicitSinksBecomeClean(quint32)
{
    if (!TestFlag(c_LostType))
        return;
    SetFlag(c_LostType, false);
    XkVariableDefinition& whole = Whole();
    if (whole.IsDirty())
        whole.BecomeClean(DefinitionChanged);
}

void XkVariableDefinition::ElementDefinitions::BreakIfCircle()
{
    for (std::unique_ptr<ElementDefinition>& element : m_Definitions)
        element->BreakIfCircle();
    ElementDefinitionsDropDirtyState(*this);
}

void XkVariableDefinition::BreakIfCircle()
{
    if (m_Elements.IsDirty()) {
        if (m_Elements.TestFlag(c_ImplicitTypeDirty)) {
            m_Elements.SetFlag(c_ImplicitTypeDirty, false);
            ElementDefinitionsDropDirtyState(m_Type);
            m_Type.SetFlag(c_ValueTypeChanged, false);
            m_Type.SetValueType(XkConstPtr<XkType>());
        }
        if (!m_Elements.TestFlag(c_ElementWise)) {
            ElementDefinitionsDropDirtyState(m_Dimensions);
            m_Dimensions.SetValueDimensions(XkDimensions());
        }
    }
    XkDefinition::BreakIfCircle();
    m_Elements.BreakIfCircle();
    if (TestFlag(c_Qualitative)) {
        SetFlag(Invalid, false);
        return;
    }
    if (!TestFlag(Invalid))
        return;
    if (HasValueDimensions()) {
        if (const XkConstPtr<XkType> type = m_Type.ValueType())
            InvalidateChunks(type.Get());
        else
            ClearValue();
    } else {
        ClearChunksAndValue();
    }
    qDebug("BreakIfCircle: circular definition of %ls", qUtf16Printable(Variable().DebugName()));
}
