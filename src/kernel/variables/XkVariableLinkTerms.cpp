// The causal links of a variable's definition: the variables its element
// and flow parts refer to, reported through a diagram's term visitor. A
// referenced variable the diagram does not show is linked through its
// nearest placed ancestor or, failing that, looked through: its own
// definition is visited one level deeper.
#include "kernel/language/XkTokens.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <vector>

namespace {
using VariableLinkTermsList = std::vector<const XkTokens::RTokens::Term*>;

void VariableLinkTermsCollect(const XkTokens& tokens, VariableLinkTermsList& terms)
{
    if (tokens.IsNull())
        return;
    for (const XkTokens::RTokens::Term* term : tokens->Terms())
        terms.push_back(term);
}

// Every term of the element parts, then of the flows, in written order.
VariableLinkTermsList VariableLinkTermsOf(const XkVariableDefinition& definition)
{
    VariableLinkTermsList terms;
    for (const auto& element : definition.ElementPart().Definitions())
        VariableLinkTermsCollect(element->GetTokens(), terms);
    if (const auto* flows = definition.Flows()) {
        for (int i = 0; i < flows->Count(); ++i) {
            const XkVariableDefinition::FlowDefinition& flow = flows->At(i);
            VariableLinkTermsCollect(flow.GetTokens(), terms);
            for (const auto& element : flow.Elements().Definitions())
                VariableLinkTermsCollect(element->GetTokens(), terms);
        }
    }
    return terms;
}

// True when a link was passed on at this depth or deeper.
bool VariableLinkTermsVisit(const XkNamedVariable& variable, XkNamedObject::TermVisitor& visitor, int depth)
{
    const XkNamedObject::TermVisitor::LocalGrowPath path(variable);
    const XkNamedObject* ownComponent = visitor.Object().EnclosingComponentPtr();
    bool linked = false;
    const VariableLinkTermsList terms = VariableLinkTermsOf(variable.VariableDefinition());
    for (auto it = terms.rbegin(); it != terms.rend(); ++it) {
        const auto* referenced = dynamic_cast<const XkNamedVariable*>(&(*it)->Object());
        if (!referenced || referenced == &variable)
            continue;
        switch (referenced->VisitState()) {
        case 1: // on the path being visited
            break;
        case 2:
            linked |= visitor.AddLink(variable, *referenced, depth, false, false, false);
            break;
        default: {
            referenced->BeginVisit();
            bool passed = visitor.AddLink(variable, *referenced, depth, false, false, false);
            // A variable the diagram does not show is drawn as the nearest
            // ancestor it shows.
            if (!(referenced->LinkSearchMark() & XkNamedObject::c_LinkVisited))
                referenced->SetNearestVisibleAncestor();
            const XkNamedObject* ancestor = referenced->NearestVisibleAncestor();
            if (!passed && ancestor && ancestor != ownComponent)
                passed = visitor.AddLink(variable, *ancestor, depth, false, false, false);
            if (!passed)
                passed = VariableLinkTermsVisit(*referenced, visitor, depth + 1);
            referenced->EndVisit();
            linked |= passed;
            break;
        }
        }
    }
    return linked;
}
} // namespace

void XkNamedVariable::DerivedMaintainLinksTo(TermVisitor& visitor) const
{
    VariableLinkTermsVisit(*this, visitor, 0);
}
