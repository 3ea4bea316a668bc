// XkProbe and its definition: text and tokens, compiling the expression
// into a value or a type, and handing its chunk to the integrator.
#include "kernel/simulation/XkProbe.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkExpressionParser.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/values/XkDimensions.h"

#include <QCoreApplication>
#include <new>

namespace {

using ProbeNode = XkFunction::Parameter::RParameter;

// The reserved word "default" and the built-in function it stands for
// inside a probe.
constexpr int c_ProbeDefaultWord = 20;
constexpr int c_ProbeDefaultFunction = 416;

QString ProbeTr(const char* text)
{
    return QCoreApplication::translate("XkProbe", text);
}

bool ProbeSameDimensions(const XkDimensions& a, const XkDimensions& b)
{
    if (a.Count() != b.Count())
        return false;
    return a.Count() == 0 || (a.Get() && b.Get() && *a == *b);
}

// Binds "default" to its function while a probe compiles, and undoes the
// binding however the compile ends.
class ProbeDefaultBinding
{
public:
    explicit ProbeDefaultBinding(XkModel* model)
    {
        if (!model)
            return;
        const XkSymbolTable& table = model->SymbolTable();
        m_Word = table.PredefinedKeyword(c_ProbeDefaultWord);
        m_Function = table.PredefinedFunction(c_ProbeDefaultFunction);
        if (!m_Word || !m_Function) {
            m_Word = nullptr;
            return;
        }
        m_Previous = m_Word->FunctionObjectPtr();
        m_Word->SetFunctionObject(*m_Function);
    }
    ~ProbeDefaultBinding()
    {
        if (!m_Word)
            return;
        if (m_Previous)
            m_Word->SetFunctionObject(*m_Previous);
        else
            m_Word->ClearFunctionObject(*m_Function);
    }
    ProbeDefaultBinding(const ProbeDefaultBinding&) = delete;
    ProbeDefaultBinding& operator=(const ProbeDefaultBinding&) = delete;

private:
    XkNamedObject* m_Word = nullptr;
    XkNamedObject* m_Function = nullptr;
    XkNamedObject* m_Previous = nullptr;
};

} // namespace

// --- XkProbeDefinition -----------------------------------------------------------

XkProbeDefinition::XkProbeDefinition(XkProbe& owner)
    : XkDefinition(owner)
    , m_Tokens(*this)
    , m_Chunks(*this)
{ }

XkProbeDefinition::~XkProbeDefinition() = default;

XkProbe& XkProbeDefinition::Probe() const
{
    return static_cast<XkProbe&>(Owner());
}

void XkProbeDefinition::SetUnparsedText(const QString& text, const XkLocaleInfo& language)
{
    ResetToUnparsedText(m_Tokens, text, language);
}

void XkProbeDefinition::SetSerializedText(const QString& text)
{
    ResetToSerializedText(m_Tokens, text);
}

XkParserHints XkProbeDefinition::ParserHint() const
{
    if (Probe().RejectParsingUnknown())
        return XkParserHints(SignIsOperator) | RejectUnknown;
    return XkParserHints(SignIsOperator);
}

void XkProbeDefinition::SetTokens(const XkTokens& tokens)
{
    RemoveErrorInfo();
    ClearSources();
    SetFlag(Invalid, false);
    m_Tokens = tokens;
    SetFlag(Parsed, true);
    SetFlag(TokensChanged, true);
    SetSources(m_Tokens);
}

void XkProbeDefinition::GetTokensDeep(XkTokenlist& list) const
{
    list += m_Tokens;
}

bool XkProbeDefinition::HasSerializedTokens() const
{
    return !m_Tokens.IsEmpty() && m_Tokens.At(0).Type() == XkToken::SerializedToken;
}

void XkProbeDefinition::ClearTokens()
{
    RemoveErrorInfo();
    m_Tokens = XkTokens(*this);
    ClearSources();
}

void XkProbeDefinition::GetVariableSources(QSet<XkNamedObject*>& direct, QSet<XkNamedObject*>&) const
{
    for (const XkToken& token : m_Tokens.List()) {
        XkNamedObject* object = XkExpressionParser::ObjectOf(token);
        if (object && object->ObjectType() == XkNamedObject::VariableObject)
            direct.insert(object);
    }
}

void XkProbeDefinition::OnDestruction()
{
    XkDefinition::OnDestruction();
    const XkModel* model = Model();
    if (model && model->IsClosing()) {
        m_Tokens = XkTokens(*this);
        ClearSources();
        return;
    }
    if (Owner().TestFlag(XkNamedObject::c_ScenarioObject) && !HasTokens())
        return;
    XkTokenlist list(Owner(), true, false);
    GetTokensDeep(list);
    const QString text = XkSerializedText::AsSerialized(list);
    m_Tokens = XkTokens(*this);
    SetFlag(Parsed, false);
    ClearSources();
    m_Tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), text, XkToken::SerializedToken));
}

void XkProbeDefinition::Compile()
{
    XkProbe& probe = Probe();
    if (probe.BeingDestroyed())
        return;
    const bool hadResult = !m_Value.IsNull() || !m_Type.IsNull();
    SetFlag(c_StructureChanged, false);
    RemoveErrorInfo();
    const auto wholeText = [this] {
        return m_Tokens.IsEmpty() ? XkSourceLocation() : XkSourceLocation(m_Tokens.List());
    };
    const auto record = [&](const QString& message, const XkSourceLocation& location) {
        AddErrorInfo(XkDefinitionErrorInfo(this, message, location, false));
    };
    bool failed = true;
    try {
        ProbeDefaultBinding binding(Model());
        CompileTokens();
        failed = false;
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(
            this, error.Message(), error.Location(), error.IsWarning(), error.IsCircle() ? -1 : 0));
    } catch (const XkSystemException& error) {
        record(ProbeTr("System error: %1 while compiling probe").arg(error.Message()), wholeText());
    } catch (const XkException& error) {
        record(ProbeTr("Error: %1 while compiling probe").arg(error.Message()), wholeText());
    } catch (const std::bad_alloc&) {
        record(XkNotEnoughMemoryText(), wholeText());
    } catch (...) {
        record(ProbeTr("System error: Unexpected error while compiling probe"), wholeText());
    }
    if (!failed)
        return;
    m_Type = XkConstPtr<XkType>();
    m_Value = XkValue();
    m_Chunks.Clear();
    if (hadResult)
        SetFlag(c_StructureChanged, true);
}

void XkProbeDefinition::CompileTokens()
{
    XkProbe& probe = Probe();
    XkModel* model = Model();
    const QList<XkToken>& list = m_Tokens.List();
    if (list.isEmpty() || HasUnreadText())
        ThrowValueExpected(XkSourceLocation());
    XkFunction::ExpressionDimensions dims(true, false);
    const XkToken* cursor = list.constData();
    XkFunction::Parameter node = XkFunction::GetExpr(dims, *this, cursor, 0);
    if (cursor->Type() != XkToken::EndToken)
        ThrowCompilerMessage(XkSourceLocation(*cursor), "End of definition expected.");

    // A type.
    if (node->Kind == ProbeNode::KindNamedType || node->Kind == ProbeNode::KindType) {
        if (!probe.AllowType())
            ThrowValueExpected(node->Location);
        if (node->Kind == ProbeNode::KindNamedType)
            node->LoadType();
        const XkConstPtr<XkType> type = node->ReferentType;
        if (!type)
            ThrowCompilerMessage(node->Location, "Type expected.");
        if (m_Chunks.Main().HasCode() && model)
            model->SetChangeFlag(XkModel::ProbesChanged);
        m_Value = XkValue();
        m_Chunks.Clear();
        if (!m_Type || !m_Type->Compatible(*type) || !m_Type->HasSameElements(*type))
            SetFlag(c_StructureChanged, true);
        m_Type = type;
        return;
    }

    node->LoadIfVariable(dims, *this, XkFunction::LoadElement);
    if (node->ConstValue.IsNull() || !probe.AllowValue()) {
        if (probe.AllowValue())
            ThrowValueOrTypeExpected(node->Location);
        ThrowCompilerMessage(node->Location, "Type expected.");
    }

    // A value.
    m_Type = XkConstPtr<XkType>();
    node->AddReturn();
    if (dims.DimensionCount() > 0 && node->HasCodeBytes())
        node->Code().AddForeach(dims.LoopShapeOf(node->Location));
    XkValue value = node->ConstValue;
    QVector<XkDimension> all;
    for (int d = 0; d < dims.DimensionCount(); ++d)
        all.append(dims.Dimensions->At(d));
    for (int d = 0; d < value->Dimensions().Count(); ++d)
        all.append(value->Dimensions()->At(d));
    const XkDimensions result(all);
    const bool same = !m_Value.IsNull() && m_Value->Type().Compatible(value->Type())
        && ProbeSameDimensions(m_Value->Dimensions(), result);
    if (!same) {
        SetFlag(c_StructureChanged, true);
        if (!ProbeSameDimensions(value->Dimensions(), result))
            value = value->Type().CreateValue(result);
    }
    if (!probe.AllowArray() && result.Count() > 0)
        ThrowScalarExpected(XkSourceLocation(list));
    void* address = nullptr;
    if (node->PropertyBits & ProbeNode::FreshValue) {
        value.MakeUnshared();
        address = value->AddressCompact();
    }
    m_Value = value;
    m_Chunks.SetCode(*this, *node, address);
    if (model)
        model->SetChangeFlag(XkModel::ProbesChanged);
}

void XkProbeDefinition::Refresh()
{
    Compile();
    XkModel* model = Model();
    XkProbe& probe = Probe();
    if (TestFlag(c_StructureChanged)) {
        if (model)
            model->SetChangeFlag(XkModel::ProbesChanged);
        probe.OnStructureChanged();
    }
    if (probe.TreatAsStatic() && !(model && model->ChangeFlag(XkModel::ImplicitDimensionsChanged)))
        probe.OnEvaluated();
}

void XkProbeDefinition::CollectChunks(XkIntegrator& integrator)
{
    if (m_Value.IsNull() || !(m_Chunks.PropertyBits() & XkFunction::Chunk::c_NonConstantBits) || m_Chunks.NOOP())
        return;
    m_Chunks.CollectProbeChunks(integrator);
}

bool XkProbeDefinition::PartOfModelOrView() const
{
    return Probe().PartOfModelOrView();
}

bool XkProbeDefinition::TreatAsStatic() const
{
    return Probe().TreatAsStatic();
}

void XkProbeDefinition::OnEvaluated()
{
    Probe().OnEvaluated();
}

bool XkProbeDefinition::Dynamic() const
{
    return (m_Chunks.PropertyBits() & 0x600) != 0;
}

bool XkProbeDefinition::Stochastic() const
{
    return (m_Chunks.PropertyBits() & 0x800) != 0;
}

bool XkProbeDefinition::Constant() const
{
    return (m_Chunks.PropertyBits() & XkFunction::Chunk::c_NonConstantBits) == 0;
}

bool XkProbeDefinition::Static() const
{
    return (m_Chunks.PropertyBits() & XkFunction::Chunk::c_NonStaticBits) == 0;
}

XkNamedObject* XkProbeDefinition::SourceObjectPtr() const
{
    const QList<XkToken>& list = m_Tokens.List();
    if (list.size() != 2 || list.at(1).Type() != XkToken::EndToken)
        return nullptr;
    return XkExpressionParser::ObjectOf(list.at(0));
}

// --- XkProbe ---------------------------------------------------------------------

XkProbe::XkProbe(XkModel& model, XkNamedObject* owner)
    : XkNamedObject(model, 0, -1, 0)
    , m_Definition(*this)
    , m_pOwner(owner)
{
    model.SymbolTable().ObjectListInsert(*this);
}

XkProbe::~XkProbe()
{
    XkModel* model = Model();
    if (model && !model->IsClosing()) {
        if (m_Definition.Chunks().Main().HasCode())
            model->SetChangeFlag(XkModel::ProbesChanged);
        model->ErrorInfo().Remove(this, true);
        if (ObjectListIdx() != -1)
            model->UnregisterFromObjectLists(*this);
        m_BeingDestroyed = true;
        m_Definition.ClearTokens();
    }
    GetSinks().FireOnSourceDestroyed();
}

QString XkProbe::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "probe", "XkNamedVariable::TypeNameProbe");
}

QString XkProbe::EquationTypeName() const
{
    static const QString name = QStringLiteral("probe");
    return name;
}

QString XkProbe::Text(
    const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate, bool) const
{
    return m_Definition.XkDefinition::Text(language, format, numberTemplate, false);
}

bool XkProbe::WelldefinedStructure() const
{
    return !m_Definition.Value().IsNull() || !m_Definition.Type().IsNull();
}
