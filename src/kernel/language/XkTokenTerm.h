// XkTokenTerm: the undo command that re-points a definition's term, and its
// tokens, from one object to another.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkErrorStatus.h"

class XkNamedObject;

// Found again by owner, definition part and term index, since the term and
// even the token representation may have been replaced by the time the
// command runs. With both flags the term's listener registration moves too;
// without them the caller (a listener set handing its listeners on) moves
// it, and only the tokens change here.
class XkTokens::RTokens::Term::SetTermSourceCommand : public XkUndoUnit
{
public:
    SetTermSourceCommand(XkNamedObject& newObject, XkNamedObject& owner, const XkDefinitionLocation& location,
        int termIndex, bool unregisterOld, bool registerNew);

    // Moves the term and records the command that moves it back.
    void Do(XkUndoManager& manager) override;

    XkNamedObject& NewObject() const { return *m_NewObject; }
    int TermIndex() const { return m_TermIndex; }

private:
    XkNamedObject* m_NewObject;
    XkNamedObject* m_Owner;
    XkDefinitionLocation m_Location;
    int m_TermIndex;
    bool m_UnregisterOld;
    bool m_RegisterNew;
};
