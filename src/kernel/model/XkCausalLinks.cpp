// The model side of causal links: the marks of a diagram's link search and
// the filter of the links found, the candidates and the proposed definition
// of a link drawn by hand, the splitting of a typed equation, and the
// queries about who uses an object.
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkUnitColorCollection.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <typeinfo>

thread_local QList<const XkNamedObject*> XkNamedObject::TermVisitor::c_Chain;

namespace {
constexpr int CausalLinksPlusFunction = 28;
constexpr int CausalLinksInWord = 33;
constexpr int CausalLinksColonWord = 42;
constexpr QChar CausalLinksNotGiven(0x0001);

// Resets the visit states of a term visit on every way out.
class CausalLinksVisitGuard
{
public:
    CausalLinksVisitGuard() = default;
    ~CausalLinksVisitGuard() { XkNamedObject::UnwindVisits(); }
    CausalLinksVisitGuard(const CausalLinksVisitGuard&) = delete;
    CausalLinksVisitGuard& operator=(const CausalLinksVisitGuard&) = delete;
};
} // namespace

// Counts the listeners that are definition terms (not a kind derived from
// one).
class XkNamedObject::CountTermsVisitor : public XkNamedObjectSink::SinkVisitor
{
public:
    bool operator()(XkNamedObjectSink& sink) override
    {
        if (typeid(sink) == typeid(XkTokens::RTokens::Term))
            ++Count;
        return false;
    }
    int Count = 0;
};

// Looks for a listener through which a user's definition, directly or
// through a chain of definitions, or a unit-colour key uses the object.
class XkNamedObject::HasReadWriteTermVisitor : public XkNamedObjectSink::SinkVisitor
{
public:
    bool operator()(XkNamedObjectSink& sink) override
    {
        if (auto* term = dynamic_cast<XkTokens::RTokens::Term*>(&sink)) {
            if (XkNamedObject* owner = term->Owner()) {
                owner->ColorIfUserdefinitionSource();
                Found = owner->TestFlag(c_UsedByUserDefinition);
            }
        } else if (dynamic_cast<XkUnitColorKey::UnitSink*>(&sink)) {
            Found = true;
        }
        return Found;
    }
    bool Found = false;
};

// --- The link search ------------------------------------------------------------

void XkNamedObject::SetVisibleInDiagram(bool cluster) const
{
    auto& self = const_cast<XkNamedObject&>(*this);
    const bool chained = (m_LinkSearchMark & c_LinkVisited) != 0;
    self.m_LinkSearchMark = c_LinkVisited | c_LinkPlaced | (cluster ? c_LinkCluster : 0);
    // An object marked twice stays on the chain once.
    if (!chained) {
        self.m_pNextLinkSearched = c_pFirstLinkvisited;
        c_pFirstLinkvisited = &self;
    }
}

void XkNamedObject::SetNearestVisibleAncestor() const
{
    auto& self = const_cast<XkNamedObject&>(*this);
    if (!(m_LinkSearchMark & c_LinkVisited)) {
        self.m_LinkSearchMark = c_LinkVisited;
        self.m_pNextLinkSearched = c_pFirstLinkvisited;
        c_pFirstLinkvisited = &self;
    }
    self.m_pNearestVisibleAncestor = nullptr;
    for (XkNamedObject* ancestor = Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (ancestor->m_LinkSearchMark & c_LinkPlaced) {
            self.m_pNearestVisibleAncestor = ancestor;
            break;
        }
    }
}

void XkNamedObject::EndLinkSearch()
{
    while (XkNamedObject* object = c_pFirstLinkvisited) {
        c_pFirstLinkvisited = object->m_pNextLinkSearched;
        object->m_pNextLinkSearched = nullptr;
        object->m_LinkSearchMark = 0;
        object->m_pNearestVisibleAncestor = nullptr;
    }
}

void XkNamedObject::MaintainLinksTo(TermVisitor& visitor) const
{
    CausalLinksVisitGuard guard;
    visitor.m_Pass = 0;
    DerivedMaintainLinksTo(visitor);
    visitor.m_OwnLinksDone = true;
    const bool savedMode = visitor.m_HiddenChildrenMode;
    visitor.m_HiddenChildrenMode = true;
    // The second pass finds what the first one's visit states kept hidden.
    for (int pass = 1; pass <= 2; ++pass) {
        visitor.m_Pass = pass;
        MaintainLinksToHiddenChildren(visitor);
    }
    visitor.m_HiddenChildrenMode = savedMode;
}

void XkNamedObject::MaintainLinksToHiddenChildren(TermVisitor& visitor) const
{
    if (!m_pModel)
        return;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it) {
        const XkNamedObject* child = *it;
        if (child->m_LinkSearchMark & c_LinkPlaced)
            continue;
        switch (child->Kind()) {
        case ComponentObject:
        case SubmodelObject:
            child->MaintainLinksToHiddenChildren(visitor);
            break;
        case VariableObject:
            child->DerivedMaintainLinksTo(visitor);
            // A shared source reached again from the next hidden variable
            // must be visited afresh.
            if (child->VisitState() == 2)
                UnwindVisits(child);
            child->MaintainLinksToHiddenChildren(visitor);
            break;
        default:
            break;
        }
    }
}

void XkNamedObject::DerivedMaintainLinksTo(TermVisitor&) const
{ }

void XkNamedObject::BeginVisit() const
{
    auto& self = const_cast<XkNamedObject&>(*this);
    self.m_Flags = (m_Flags & ~c_VisitMask) | 1;
}

void XkNamedObject::EndVisit() const
{
    if (VisitState() == 2)
        return;
    auto& self = const_cast<XkNamedObject&>(*this);
    self.m_Flags = (m_Flags & ~c_VisitMask) | 2;
    self.m_pNextVisited = c_pFirstVisited;
    c_pFirstVisited = &self;
}

void XkNamedObject::UnwindVisits(const XkNamedObject* last)
{
    while (XkNamedObject* object = c_pFirstVisited) {
        c_pFirstVisited = object->m_pNextVisited;
        object->m_pNextVisited = nullptr;
        object->m_Flags &= ~c_VisitMask;
        if (object == last)
            break;
    }
}

bool XkNamedObject::TermVisitor::AddLink(
    const XkNamedObject& source, const XkNamedObject& target, int kind, bool a, bool b, bool c) const
{
    if (!(target.m_LinkSearchMark & c_LinkPlaced))
        return false;
    if (&target == m_Object && (m_OwnLinksDone || target.IsAncestorOf(source)))
        return false;
    if (HiddenByCluster(target))
        return false;
    AddLink(source, target, *m_Object, kind == 0, a, b, c);
    return true;
}

bool XkNamedObject::TermVisitor::HiddenByCluster(const XkNamedObject& target) const
{
    if ((m_Object->m_LinkSearchMark & c_LinkCluster) && target.Parent() == m_Object
        && m_Object->Kind() != VariableObject)
        return true;
    if (!m_ClusterOption)
        return false;
    const XkNamedObject* parent = m_Object->Parent();
    const XkNamedObject* cluster = parent && (parent->m_LinkSearchMark & c_LinkCluster) ? parent : nullptr;
    return !(cluster && cluster->IsAncestorOf(target));
}

// --- Links drawn by hand ----------------------------------------------------------

void XkNamedObject::GetLinkPossibilities(
    const XkNamedObject& from, XkNamedObject& to, QVector<QPair<const XkNamedObject*, XkNamedObject*>>& out)
{
    out.clear();
    if (from.Kind() == ComponentObject)
        from.AddOutputAlternatives(out);
    else if (from.Kind() == VariableObject)
        out.append({ &from, nullptr });
    if (to.Kind() == ComponentObject)
        to.AddInputAlternatives(out);
    else if (to.Kind() == VariableObject && to.CanSetDefinition(nullptr, false, AskOwnerMode))
        out.append({ nullptr, &to });
}

void XkNamedObject::AddInputAlternatives(QVector<QPair<const XkNamedObject*, XkNamedObject*>>& out) const
{
    if (!m_pModel)
        return;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it) {
        XkNamedObject* child = *it;
        if (child->Kind() == SubmodelObject) {
            child->AddInputAlternatives(out);
        } else if (child->Kind() == VariableObject && child->ComponentParType() == InputComponentParameter) {
            out.append({ nullptr, child });
            child->AddInputAlternatives(out);
        }
    }
}

void XkNamedObject::AddOutputAlternatives(QVector<QPair<const XkNamedObject*, XkNamedObject*>>& out) const
{
    if (!m_pModel)
        return;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it) {
        XkNamedObject* child = *it;
        if (child->Kind() == SubmodelObject) {
            child->AddOutputAlternatives(out);
        } else if (child->Kind() == VariableObject && child->ComponentParType() == OutputComponentParameter) {
            out.append({ child, nullptr });
            child->AddOutputAlternatives(out);
        }
    }
}

QString XkNamedObject::SuggestDefinition(const XkNamedObject& source, QPair<int, int>& selection) const
{
    const XkSymbolTable& table = m_pModel->SymbolTable();
    const XkLocaleInfo* current = table.Locales().Current();
    const XkLocaleInfo& language = current ? *current : *table.Locales().English();
    const XkNameFormat& format = XkNameFormat::InputDefinitionFormat();
    QString text = Text(language, format, language.NumberTemplate(), true);
    QString name = table.Name(source, language, format, this, Parent());

    const qsizetype open = text.indexOf(QChar(0x00AB));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(0x00BB), open + 1);
    if (close >= 0) {
        text.replace(open, close - open + 1, name);
        selection = { int(open), int(open + name.size()) };
        return text;
    }

    const bool input = ComponentParType() == InputComponentParameter;
    if (text.isEmpty() || input) {
        text.clear();
    } else {
        const XkNamedObject* plus = table.PredefinedFunction(CausalLinksPlusFunction);
        const QString plusText = plus ? language.Format(*plus, format, *this) : QStringLiteral("+");
        name = QStringLiteral(" %1 %2").arg(plusText, name);
    }
    if (input) {
        text = language.FormatKeyword(CausalLinksInWord, format, *this);
        if (ParameterNumber() != 0)
            text += QStringLiteral("%1%2").arg(
                language.FormatKeyword(CausalLinksColonWord, format, *this), QString::number(ParameterNumber()));
        text += QLatin1Char(' ');
    }
    selection.first = int(text.size());
    text += name;
    selection.second = int(text.size());
    return text;
}

void XkNamedObject::SplitEquation(const QString& equation, QString* parts)
{
    for (int i = 0; i < 5; ++i)
        parts[i] = QString(CausalLinksNotGiven);
    QString name;
    int index = 0;
    bool quoting = false;
    bool definitionGiven = false;
    for (qsizetype i = 0; i < equation.size(); ++i) {
        const QChar c = equation.at(i);
        if (c == QLatin1Char('\'')) {
            if (!quoting) {
                quoting = true;
            } else if (i + 1 < equation.size() && equation.at(i + 1) == QLatin1Char('\'')) {
                name += c;
                ++i;
            } else {
                quoting = false;
            }
        } else if (c == QLatin1Char('&')) {
            for (int part = index + 1; part <= 3; ++part)
                parts[part].clear();
            if (index < 4)
                parts[index] = name;
            ++index;
            name.clear();
        } else if (c == QLatin1Char('=')) {
            if (index < 4)
                parts[index] = name;
            parts[4] = equation.mid(i + 1);
            definitionGiven = true;
            break;
        } else {
            name += c;
        }
    }
    if (!definitionGiven && index < 4)
        parts[index] = name;
    for (int i = 0; i < 5; ++i)
        parts[i] = parts[i].trimmed();
}

// --- Usage queries ------------------------------------------------------------------

void XkNamedObject::GetVariableSinks(QSet<XkNamedObject*>& sinks) const
{
    sinks.clear();
    if (const auto* variable = dynamic_cast<const XkNamedVariable*>(this))
        variable->VariableDefinition().GetVariableSinks(sinks);
}

void XkNamedObject::GetVariableSources(QSet<XkNamedObject*>& sources) const
{
    sources.clear();
    if (const auto* variable = dynamic_cast<const XkNamedVariable*>(this))
        variable->VariableDefinition().GetVariableSources(sources);
}

void XkNamedObject::GetVariableSources(QSet<XkNamedObject*>& sources, QSet<XkNamedObject*>& flowSources) const
{
    sources.clear();
    flowSources.clear();
    if (const auto* variable = dynamic_cast<const XkNamedVariable*>(this))
        variable->VariableDefinition().GetVariableSources(sources, flowSources);
}

bool XkNamedObject::HasVariableSources() const
{
    QSet<XkNamedObject*> sources;
    GetVariableSources(sources);
    return !sources.isEmpty();
}

bool XkNamedObject::HasVariableSinks() const
{
    QSet<XkNamedObject*> sinks;
    GetVariableSinks(sinks);
    return !sinks.isEmpty();
}

bool XkNamedObject::UsedByDefinition() const
{
    CountTermsVisitor visitor;
    const_cast<XkNamedObject&>(*this).m_Sinks.VisitSinksAndSelf(visitor);
    return visitor.Count > 0;
}

void XkNamedObject::ColorIfUserdefinitionSource() const
{
    if (VisitState() != 0 || TestFlag(c_UsedByUserDefinition))
        return;
    BeginVisit();
    auto& self = const_cast<XkNamedObject&>(*this);
    if (RawCanSetDefinitionText()) {
        self.SetFlag(c_UsedByUserDefinition, true);
    } else {
        HasReadWriteTermVisitor visitor;
        self.m_Sinks.VisitSinksAndSelf(visitor);
        if (visitor.Found)
            self.SetFlag(c_UsedByUserDefinition, true);
    }
    EndVisit();
}

bool XkNamedObject::PotentialValueSource() const
{
    switch (Kind()) {
    case UnitObject:
    case ElementObject:
        return true;
    case TypeObject:
        if (const auto* type = dynamic_cast<const XkNamedType*>(this))
            return type->TypeDefinition().IsDescendantOfBaseList();
        return false;
    default:
        return false;
    }
}
