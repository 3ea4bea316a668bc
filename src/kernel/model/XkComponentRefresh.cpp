// XkNamedComponent::ComponentDefinition: the refresh that resolves the
// component source and checks the parameters, setting and clearing the
// source, and the prolog of a component's text.
#include "foundation/XkSerializable.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkCloneCommands.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace {
// The number a return parameter carries.
constexpr quint8 c_ComponentRefreshReturnNumber = 255;

QString ComponentRefreshTr(const char* text)
{
    return QCoreApplication::translate("QObject", text, "exception");
}

// Restores the sync-diagrams-only switch on every way out.
class ComponentRefreshDiagramsOnlyGuard
{
public:
    ComponentRefreshDiagramsOnlyGuard()
        : m_Saved(XkNamedObject::s_SyncDiagramsOnly)
    { }
    ~ComponentRefreshDiagramsOnlyGuard() { XkNamedObject::s_SyncDiagramsOnly = m_Saved; }
    ComponentRefreshDiagramsOnlyGuard(const ComponentRefreshDiagramsOnlyGuard&) = delete;
    ComponentRefreshDiagramsOnlyGuard& operator=(const ComponentRefreshDiagramsOnlyGuard&) = delete;

private:
    bool m_Saved;
};

// Raises the model's internal depth for the length of a scope.
class ComponentRefreshInternalGuard
{
public:
    explicit ComponentRefreshInternalGuard(XkModel& model)
        : m_Model(model)
    {
        m_Model.RaiseInternalOperation();
    }
    ~ComponentRefreshInternalGuard() { m_Model.LowerInternalOperation(); }
    ComponentRefreshInternalGuard(const ComponentRefreshInternalGuard&) = delete;
    ComponentRefreshInternalGuard& operator=(const ComponentRefreshInternalGuard&) = delete;

private:
    XkModel& m_Model;
};
} // namespace

// -- Refresh ---------------------------------------------------------------------------------

void XkNamedComponent::ComponentDefinition::Refresh()
{
    RemoveErrorInfo();
    // A source error is the definition's finding; the parameters wait until
    // the text is right.
    if (ResolveSource()) {
        SetFlag(c_NoSynchronization, false);
        CheckParameters();
    }
    SetFlag(MutableDropped, false);
    if (TestFlag(c_StructureChanged)) {
        if (XkModel* model = Model())
            model->SetChangeFlag(XkModel::DefinitionsRefreshed);
        Owner().GetSinks().FireOnDefinitionChanged();
    } else if (!TestFlag(c_Announced)) {
        Owner().GetSinks().FireOnDefinitionChanged();
        SetFlag(c_Announced, true);
    }
}

bool XkNamedComponent::ComponentDefinition::ResolveSource()
{
    const QList<XkToken>& tokens = m_Tokens.List();
    if (tokens.isEmpty() || tokens.constFirst().Type() == XkToken::EndToken) {
        ClearComponentSource();
        return true;
    }
    try {
        const XkToken& first = tokens.constFirst();
        const XkNamedObject* named = first.Type() == XkToken::NameToken ? first.ObjectPtr() : nullptr;
        const auto* source = dynamic_cast<const XkNamedComponent*>(named);
        if (!source)
            ThrowExpected(XkSourceLocation(first), TypeNameComponent());
        const XkNamedObject& self = Owner();
        if (named == &self)
            ThrowCompilerMessage(XkSourceLocation(first), "Component cannot be its own source.");
        if (named->IsAncestorOf(self))
            ThrowCompilerMessage(XkSourceLocation(first), "Component source cannot be ancestor.");
        if (self.IsAncestorOf(*named))
            ThrowCompilerMessage(XkSourceLocation(first), "Component source cannot be descendant.");
        SetComponentSource(*source);
        if (tokens.size() > 1 && tokens.at(1).Type() != XkToken::EndToken)
            ThrowTextPastEnd(XkSourceLocation(tokens.at(1)));
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(
            this, error.Message(), error.Location(), error.IsWarning(), error.IsCircle() ? -1 : 0));
        ClearComponentSource();
        return false;
    }
    return true;
}

QString XkNamedComponent::ComponentDefinition::ParameterName(const XkNamedObject& parameter) const
{
    const XkModel* model = Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return parameter.Name();
    return model->SymbolTable().Name(
        parameter, *language, XkNameFormat::InputDefinitionFormat(), &Owner(), Owner().Parent());
}

void XkNamedComponent::ComponentDefinition::CheckParameters()
{
    QVector<XkNamedObject*> inputs;
    QVector<XkNamedObject*> returns;
    Owner().GetComponentFunctionSignature(inputs, returns);

    QString message;
    const auto nameList = [this](const QVector<XkNamedObject*>& objects) {
        QString separator = QStringLiteral(",");
        const XkModel* model = Model();
        const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
        const XkNamedObject* comma = model ? model->SymbolTable().PredefinedKeyword(XkKeyword::ListSep) : nullptr;
        if (comma && language) {
            const QString word = comma->NameText(*language, NameForm);
            if (!word.isEmpty())
                separator = word;
        }
        QStringList names;
        for (const XkNamedObject* object : objects)
            names.append(ParameterName(*object));
        return names.join(separator + QLatin1Char(' '));
    };

    if (returns.size() > 1) {
        message = ComponentRefreshTr("Multiple return parameters: %1.").arg(nameList(returns));
    } else {
        // Stable: duplicates are named in the order the walk met them.
        std::stable_sort(inputs.begin(), inputs.end(),
            [](const XkNamedObject* a, const XkNamedObject* b) { return a->ParameterNumber() < b->ParameterNumber(); });
        for (int i = 0; i < inputs.size() && message.isEmpty(); ++i) {
            const int number = inputs.at(i)->ParameterNumber();
            if (number <= i) {
                QVector<XkNamedObject*> duplicates;
                for (XkNamedObject* input : std::as_const(inputs)) {
                    if (input->ParameterNumber() == number)
                        duplicates.append(input);
                }
                message = ComponentRefreshTr("Duplicate input parameters: %1.").arg(nameList(duplicates));
            } else if (number > i + 1) {
                message = ComponentRefreshTr("Input parameter %1 is missing.").arg(i + 1);
            }
        }
        if (message.isEmpty()) {
            const XkNamedObject* optional = nullptr;
            for (const XkNamedObject* input : std::as_const(inputs)) {
                if (input->Optional()) {
                    optional = input;
                } else if (optional) {
                    message = ComponentRefreshTr("Optional input parameter %1 followed required parameter %2.")
                                  .arg(ParameterName(*optional), ParameterName(*input));
                    break;
                }
            }
        }
    }
    if (!message.isEmpty())
        AddErrorInfo(XkDefinitionErrorInfo(this, message, XkSourceLocation(m_Tokens.List()), false, 0));
}

// -- The source ----------------------------------------------------------------------------

void XkNamedComponent::ComponentDefinition::SetComponentSource(const XkNamedComponent& source)
{
    XkNamedComponent* const old = m_pSource;
    auto* const newSource = const_cast<XkNamedComponent*>(&source);
    if (newSource == old && !TestFlag(MutableDropped))
        return;
    m_pSource = newSource;
    if (TestFlag(c_NoSynchronization))
        return;
    SetFlag(c_StructureChanged, true);
    XkModel* model = Model();
    if (!model || model->UndoManager().Mode() != XkUndoManager::Normal)
        return;

    ComponentRefreshDiagramsOnlyGuard diagramsOnly;
    XkNamedComponent& component = Component();
    const bool internal = model->InternalOperationDepth() != 0 || component.TestFlag(XkNamedObject::c_LibraryImport)
        || component.TestFlag(XkNamedObject::c_LoadingMark);
    if (internal) {
        const bool loadingNewerModel = XkModel::c_pCurrentContext && XkSerializable::c_LoadVersion > 5;
        if (loadingNewerModel || XkSerializable::c_CopyOperation || XkSerializable::c_NondiscardingDelete)
            return;
        XkNamedObject::s_SyncDiagramsOnly = true;
    } else if (source.BeingCompiled()) {
        return;
    }

    component.SetRoleSelection(source.RoleSelectionPtr());
    {
        ComponentRefreshInternalGuard depth(*model);
        XkNamedObject::LocalBlueprintRoot blueprint(newSource);
        component.SynchronizeChildren(source, component.TestFlag(XkNamedObject::c_Mutable));
    }
    component.GetSinks().FireOnComponentResync();
    if (newSource != old)
        component.NotifyComponentSourceChanged(old, newSource);
}

void XkNamedComponent::ComponentDefinition::ClearComponentSource()
{
    XkNamedComponent* const old = m_pSource;
    if (!old)
        return;
    SetFlag(c_StructureChanged, true);
    m_pSource = nullptr;
    XkNamedComponent& component = Component();
    const XkModel* model = Model();
    if (model && model->UndoManager().Mode() == XkUndoManager::Normal)
        component.MarkChildrenMutatedAndExtra(false, false);
    component.NotifyComponentSourceChanged(old, nullptr);
}

void XkNamedObject::NotifyComponentSourceChanged(XkNamedComponent* oldSource, XkNamedComponent* newSource)
{
    struct DiagramVisitor : XkNamedObject::Visitor
    {
        XkNamedComponent* OldSource;
        XkNamedComponent* NewSource;
        void operator()(XkNamedObject& object) override
        {
            if (object.Kind() == DiagramObject)
                object.GetSinks().FireOnComponentSourceChanged(OldSource, NewSource);
        }
    } visitor;
    visitor.OldSource = oldSource;
    visitor.NewSource = newSource;
    VisitDescendantsAndSelf(visitor);
}

// -- Prolog --------------------------------------------------------------------------------

void XkNamedComponent::ComponentDefinition::CompileProlog()
{
    if (m_Tokens.IsNull())
        m_Tokens = XkTokens(*this);
    if (m_Tokens.IsEmpty())
        m_Tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));

    // "original" may be written any number of times, "clone" once after it.
    const QList<XkToken>& tokens = m_Tokens.List();
    int prologEnd = 0;
    bool marked = false;
    while (prologEnd < tokens.size() && XkTokens::KeywordId(tokens.at(prologEnd)) == XkKeywordIds::Original) {
        ++prologEnd;
        marked = true;
    }
    if (prologEnd < tokens.size() && XkTokens::KeywordId(tokens.at(prologEnd)) == XkKeywordIds::Clone) {
        ++prologEnd;
        marked = true;
    }
    SetFlag(c_OriginalOrClone, marked);

    if (TestFlag(c_StructureChanged)) {
        XkNamedComponent& component = Component();
        const bool ofTemplate = component.IsTemplate() || component.TestFlag(XkNamedObject::c_TemplateChild);
        XkNamedObject::SetChildOfTemplateFun place(ofTemplate, true);
        component.ModifyDecendants(place);
    }

    if (prologEnd > 0)
        m_Tokens->RemoveProlog(prologEnd);
    SetFlag(TokensChanged, true);
    SetSources(m_Tokens);
}
