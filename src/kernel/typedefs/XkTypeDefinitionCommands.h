// The undo units with which a list type's definition gives up, or keeps, the
// named elements it defines.
#pragma once

#include "foundation/XkUndo.h"

#include <QString>

class XkNamedType;

// Undoes the change that made a list from text-less elements into a
// definition of its own: the type goes (its clients hear of it at the next
// refresh) and the definition takes the list's text back, serialised.
class XkDetachElementsCommand : public XkCommand
{
public:
    XkDetachElementsCommand(XkNamedType& type, QString serializedText);

    void Do(XkUndoManager& manager) override;

    const QString& SerializedText() const { return m_SerializedText; }

private:
    XkNamedType* m_Type;
    QString m_SerializedText;
};

// Keeps a definition's mark that it owns the elements of its list in step
// with the history. Only the value false acts (it clears the mark); a list
// compile sets the mark itself when it builds the list again.
class XkTypeDefinesListCommand : public XkCommand
{
public:
    XkTypeDefinesListCommand(XkNamedType& type, bool definesList);

    void Do(XkUndoManager& manager) override;

    bool DefinesList() const { return m_DefinesList; }

private:
    XkNamedType* m_Type;
    bool m_DefinesList;
};
