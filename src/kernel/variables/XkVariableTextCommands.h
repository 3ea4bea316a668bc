// Undoable commands that set the text of one part of a variable's equation:
// one dimension entry, the horizon entry, one element definition or the
// element list as a whole, and the command that records a dimension's last
// valid cardinality.
//
// The text commands are parent units: Create() snapshots the current part
// as serialised text into the inverse, so everything the text change causes
// is recorded as the inverse's children and is undone before the old text
// comes back. Inverses carry serialised text and no language, so undo and
// redo restore exact text even when the user's language changed meanwhile.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QString>

class XkLocaleInfo;

// Sets dimension entry number index. With a language the text is what the
// user typed for the type expression: the entry's index and operator are
// kept in front of it.
class XkNamedVariable::SetDimensionDefinitionTextCommand : public XkParentUndoUnit
{
public:
    SetDimensionDefinitionTextCommand(
        XkNamedVariable& variable, int index, const QString& text, const XkLocaleInfo* language);
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;
    const QString& Text() const { return m_Text; }

private:
    XkNamedVariable& m_Variable;
    int m_Index;
    QString m_Text;
    const XkLocaleInfo* m_Language;
};

// Sets dimension entry number index from serialised text and makes the
// model's horizon type a source of it.
class XkNamedVariable::SetDimensionDefinitionHorizonTextCommand : public XkParentUndoUnit
{
public:
    SetDimensionDefinitionHorizonTextCommand(XkNamedVariable& variable, int index, QString text)
        : m_Variable(variable)
        , m_Index(index)
        , m_Text(std::move(text))
    { }
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;

private:
    XkNamedVariable& m_Variable;
    int m_Index;
    QString m_Text;
};

// Sets element definition number index; an index outside the element
// definitions raises their subscript exception.
class XkNamedVariable::SetElementDefinitionTextCommand : public XkParentUndoUnit
{
public:
    SetElementDefinitionTextCommand(XkNamedVariable& variable, int index, QString text, const XkLocaleInfo* language)
        : m_Variable(variable)
        , m_Index(index)
        , m_Text(std::move(text))
        , m_Language(language)
    { }
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;
    const QString& Text() const { return m_Text; }

private:
    XkNamedVariable& m_Variable;
    int m_Index;
    QString m_Text;
    const XkLocaleInfo* m_Language;
};

// Sets the element list as a whole and stamps the variable as modified.
class XkNamedVariable::SetElementDefinitionsTextCommand : public XkParentUndoUnit
{
public:
    SetElementDefinitionsTextCommand(XkNamedVariable& variable, QString text, const XkLocaleInfo* language)
        : m_Variable(variable)
        , m_Text(std::move(text))
        , m_Language(language)
    { }
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;
    const QString& Text() const { return m_Text; }

private:
    XkNamedVariable& m_Variable;
    QString m_Text;
    const XkLocaleInfo* m_Language;
};

// Records the last valid cardinality of dimension entry number index; its
// inverse puts the old one back.
class XkVariableDefinition::DimensionDefinition::SetLastValidCardinalityCommand : public XkParentUndoUnit
{
public:
    SetLastValidCardinalityCommand(XkNamedVariable& variable, int index, int oldCardinality, int newCardinality)
        : m_Variable(variable)
        , m_Index(index)
        , m_Old(oldCardinality)
        , m_New(newCardinality)
    { }
    void DoBeforeChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;
    // The cardinality the children reached; a parent opened before the
    // children run learns it when they are done.
    void SetAfter(int cardinality) { m_New = cardinality; }
    int Before() const { return m_Old; }
    int After() const { return m_New; }

private:
    XkNamedVariable& m_Variable;
    int m_Index;
    int m_Old;
    int m_New;
};

// Changes the type of stored dimension number index to the type its text
// names, moving the stored elements by the shift. Built from the current
// type of that dimension, so its inverse restores the old type.
class XkArchiveVariable::SetDimFromTextParentCommand : public XkParentUndoUnit
{
public:
    SetDimFromTextParentCommand(XkNamedVariable& variable, int index, int shift);
    // From the fields: the type text in the model's language.
    SetDimFromTextParentCommand(QString typeText, XkNamedVariable& variable, int index, int shift)
        : m_TypeText(std::move(typeText))
        , m_Variable(variable)
        , m_Index(index)
        , m_Shift(shift)
    { }
    // A text that does not compile raises the compiler's exception: the
    // edit fails and the transaction rolls back what the children moved.
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;
    const QString& TypeText() const { return m_TypeText; }

private:
    QString m_TypeText;
    XkNamedVariable& m_Variable;
    int m_Index;
    int m_Shift;
};
