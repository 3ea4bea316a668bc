// Undoable text edits of the parts of a variable's equation.

#include "kernel/variables/XkVariableTextCommands.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkDimension.h"

#include <QDebug>

namespace {
using VariableTextDimension = XkVariableDefinition::DimensionDefinition;

VariableTextDimension& VariableTextDimensionAt(XkNamedVariable& variable, int index)
{
    auto& dimensions = variable.VariableDefinition().DimensionPart();
    if (index < 0 || index >= dimensions.Count())
        throw XkSystemException(
            QStringLiteral("dimension definition %1 outside [0, %2)").arg(index).arg(dimensions.Count()));
    return *dimensions.Definitions()[size_t(index)];
}

// The part's tokens, deeply, as serialised text.
QString VariableTextSerialized(XkNamedVariable& variable, const XkDefinition& part)
{
    XkTokenlist list(variable, true, true);
    part.GetTokensDeep(list);
    return XkSerializedText::AsSerialized(list);
}

// Decodes serialised text with the context of the load in progress, or
// with the model's own.
void VariableTextDeserialize(XkDefinition& definition, const QString& text, XkUndoManager& manager)
{
    if (XkModel::c_pCurrentContext) {
        XkSerializedText::Deserialize(definition, text, *XkModel::c_pCurrentContext);
        return;
    }
    XkDeserializeContext context(manager);
    XkSerializedText::Deserialize(definition, text, context);
}

// Typed text with a language, serialised text without one; the part then
// refreshes.
void VariableTextSetPart(XkDefinition& part, const QString& text, const XkLocaleInfo* language, XkUndoManager& manager)
{
    if (language) {
        part.SetTextInput(text, *language);
        return;
    }
    VariableTextDeserialize(part, text, manager);
    part.BecomeDirty();
    part.BecomeClean(XkDefinition::TokensChanged);
}
} // namespace

// -- One dimension entry --------------------------------------------------------

XkNamedVariable::SetDimensionDefinitionTextCommand::SetDimensionDefinitionTextCommand(
    XkNamedVariable& variable, int index, const QString& text, const XkLocaleInfo* language)
    : m_Variable(variable)
    , m_Index(index)
    , m_Text(text)
    , m_Language(language)
{
    if (!language)
        return;
    // The user edits the type expression only: the entry's index and
    // operator stay in front of it.
    XkFormattingTokenlist list(variable, *language, XkNameFormat::InputDefinitionFormat());
    VariableTextDimensionAt(variable, index).GetIndexOpTokens(list);
    if (!list.IsEmpty())
        m_Text = list.AsText(variable.Parent(), nullptr).trimmed() + QLatin1Char(' ') + text;
}

void XkNamedVariable::SetDimensionDefinitionTextCommand::DoAfterChildren(XkUndoManager& manager)
{
    VariableTextSetPart(VariableTextDimensionAt(m_Variable, m_Index), m_Text, m_Language, manager);
}

XkParentUndoUnit* XkNamedVariable::SetDimensionDefinitionTextCommand::Create() const
{
    VariableTextDimension& dimension = VariableTextDimensionAt(m_Variable, m_Index);
    const QString old = VariableTextSerialized(m_Variable, dimension);
    dimension.SetSerializedText(old);
    return new SetDimensionDefinitionTextCommand(m_Variable, m_Index, old, nullptr);
}

// -- The horizon entry --------------------------------------------------------------

void XkNamedVariable::SetDimensionDefinitionHorizonTextCommand::DoAfterChildren(XkUndoManager& manager)
{
    VariableTextDimension& dimension = VariableTextDimensionAt(m_Variable, m_Index);
    VariableTextDeserialize(dimension, m_Text, manager);
    XkModel* model = m_Variable.Model();
    if (XkNamedObject* horizon = model ? model->SymbolTable().PredefinedType(XkNamedType::HorizonId) : nullptr)
        if (XkDefinition* definition = horizon->DefinitionPtr())
            dimension.AddSource(*definition);
}

XkParentUndoUnit* XkNamedVariable::SetDimensionDefinitionHorizonTextCommand::Create() const
{
    VariableTextDimension& dimension = VariableTextDimensionAt(m_Variable, m_Index);
    const QString old = VariableTextSerialized(m_Variable, dimension);
    dimension.SetSerializedText(old);
    return new SetDimensionDefinitionHorizonTextCommand(m_Variable, m_Index, old);
}

// -- One element definition -----------------------------------------------------------

void XkNamedVariable::SetElementDefinitionTextCommand::DoAfterChildren(XkUndoManager& manager)
{
    VariableTextSetPart(m_Variable.VariableDefinition().ElementPart().At(m_Index), m_Text, m_Language, manager);
    // The end of the outermost change tells the model's owner.
    if (XkModel* model = m_Variable.Model())
        model->SetChangeFlag(XkModel::TextChanged);
}

XkParentUndoUnit* XkNamedVariable::SetElementDefinitionTextCommand::Create() const
{
    XkVariableDefinition::ElementDefinition& element = m_Variable.VariableDefinition().ElementPart().At(m_Index);
    const QString old = VariableTextSerialized(m_Variable, element);
    element.ClearTokens();
    return new SetElementDefinitionTextCommand(m_Variable, m_Index, old, nullptr);
}

// -- The element list ----------------------------------------------------------------

void XkNamedVariable::SetElementDefinitionsTextCommand::DoAfterChildren(XkUndoManager& manager)
{
    XkVariableDefinition::ElementDefinitions& elements = m_Variable.VariableDefinition().ElementPart();
    const bool normal = manager.Mode() == XkUndoManager::Normal;
    const bool began = normal && m_Variable.FireOnBeginSetDefinition();
    try {
        if (m_Language)
            elements.SetTextInput(m_Text, *m_Language);
        else
            VariableTextDeserialize(elements, m_Text, manager);
    } catch (...) {
        if (began)
            m_Variable.FireOnEndSetDefinition(nullptr);
        throw;
    }
    if (normal) {
        m_Variable.SetModificator(manager);
        m_Variable.SetModificationTime(manager);
    }
    if (began)
        m_Variable.FireOnEndSetDefinition(nullptr);
}

XkParentUndoUnit* XkNamedVariable::SetElementDefinitionsTextCommand::Create() const
{
    return new SetElementDefinitionsTextCommand(
        m_Variable, VariableTextSerialized(m_Variable, m_Variable.VariableDefinition().ElementPart()), nullptr);
}

// -- Last valid cardinality -------------------------------------------------------------

void XkVariableDefinition::DimensionDefinition::SetLastValidCardinalityCommand::DoBeforeChildren(XkUndoManager&)
{
    qDebug(
        "SetLastValidCardinality \"%ls\" dimension %d = %d", qUtf16Printable(m_Variable.DebugName()), m_Index, m_New);
    VariableTextDimensionAt(m_Variable, m_Index).SetLastValidCardinality(m_New);
}

XkParentUndoUnit* XkVariableDefinition::DimensionDefinition::SetLastValidCardinalityCommand::Create() const
{
    return new SetLastValidCardinalityCommand(m_Variable, m_Index, m_New, m_Old);
}

// -- Type of a stored dimension ----------------------------------------------------------

void XkArchiveVariable::ChangeScenarioDimType(const XkType& type, int dimension, int, int)
{
    if (dimension < 0 || dimension >= m_StoredDimensions.Count())
        throw XkSystemException(QStringLiteral("ChangeScenarioDimType: dimension %1 outside [0, %2)")
                                    .arg(dimension)
                                    .arg(m_StoredDimensions.Count()));
    QVector<XkDimension> dimensions;
    for (int i = 0; i < m_StoredDimensions.Count(); ++i)
        dimensions.append(i == dimension ? XkDimension(type) : m_StoredDimensions->At(i));
    const XkDimensions changed(dimensions);
    if (!m_StoredValue.IsNull()) {
        if (changed->CompactElementCount() == m_StoredDimensions->CompactElementCount())
            m_StoredValue->ChangeDimensions(changed);
        else
            m_StoredValue = m_StoredValue->Type().CreateValue(changed);
    }
    m_StoredDimensions = changed;
}

namespace {
QString VariableTextStoredDimensionText(XkNamedVariable& variable, int index)
{
    XkArchiveVariable& archive = variable.AcquireArchiveVariable();
    const XkDimensions& dimensions = archive.StoredDimensions();
    if (index < 0 || index >= dimensions.Count())
        return QString();
    XkModel* model = variable.Model();
    const XkLocaleInfo* language = model ? model->Language() : nullptr;
    if (!language)
        return QString();
    return dimensions->At(index).Type().Text(
        *language, XkNameFormat::InputDefinitionFormat(), XkNumberTemplate::Parseable(), variable);
}
} // namespace

XkArchiveVariable::SetDimFromTextParentCommand::SetDimFromTextParentCommand(
    XkNamedVariable& variable, int index, int shift)
    : SetDimFromTextParentCommand(VariableTextStoredDimensionText(variable, index), variable, index, shift)
{ }

void XkArchiveVariable::SetDimFromTextParentCommand::DoAfterChildren(XkUndoManager&)
{
    XkModel* model = m_Variable.Model();
    if (!model || !model->Language())
        return;
    try {
        const XkConstPtr<XkType> type = m_Variable.CompileTypeExpression(m_TypeText, *model->Language());
        if (type)
            m_Variable.AcquireArchiveVariable().ChangeScenarioDimType(*type, m_Index, m_Shift, type->Cardinality());
    } catch (const XkException& exception) {
        // The values moved by the children must not stay behind a type that
        // was never set: the failure goes on to the transaction, which rolls
        // the whole change back.
        qWarning("DoAfterChildren *** EXCEPTION *** %ls", qUtf16Printable(exception.Message()));
        throw;
    }
}

XkParentUndoUnit* XkArchiveVariable::SetDimFromTextParentCommand::Create() const
{
    return new SetDimFromTextParentCommand(m_Variable, m_Index, -m_Shift);
}
