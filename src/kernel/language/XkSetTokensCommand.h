// XkSetTokensCommand: the undo command that puts back a definition part's
// tokens from their serialised text.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/model/XkErrorStatus.h"

#include <QString>

class XkDefinition;
class XkNamedObject;

// Changes made to a definition on behalf of another object (references
// following moved or deleted cells) are undone by restoring the whole part.
class XkSetTokensCommand : public XkUndoUnit
{
public:
    XkSetTokensCommand(XkNamedObject& owner, const XkDefinitionLocation& location, QString serializedTokens);

    // Records the part's present tokens as the inverse, then restores the
    // stored ones.
    void Do(XkUndoManager& manager) override;

    const QString& SerializedTokens() const { return m_SerializedTokens; }
    // The serialised text of the whole part, prolog included.
    static QString SerializedDefinition(const XkDefinition& part);

private:
    XkNamedObject* m_Owner;
    XkDefinitionLocation m_Location;
    QString m_SerializedTokens;
};
