// Call compilation: the argument vector of a call (XkFunction::Parameters),
// the uncompiled function-call node (XkFunction::FunctionNode) and the
// dimension context flags that decide between element-wise compilation and a
// vector operation over whole arrays.
#pragma once

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkToken.h"
#include "kernel/model/XkKeyword.h"

#include <QList>
#include <QVector>

// The arguments of one call in written order; copies share the nodes.
class XkFunction::Parameters : public QVector<XkFunction::Parameter>
{
public:
    using QVector<XkFunction::Parameter>::QVector;

    // A deep copy: every node copied (last to first), codes of their own.
    Parameters Clone() const;
    // Every argument that names a variable (or stands for no value of its
    // own) becomes a value node reading it, as LoadIfVariable does.
    void LoadVariables(ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint);
    // True when no argument has a non-constant bit.
    bool Constant() const;
    int ConstantCount() const;
    // The compile-time value of argument index as an element of one kind,
    // or the kind's empty element when it has no value.
    void ValueAt(int index, XkLogical& element) const;
    void ValueAt(int index, QString& element) const;
    void ValueAt(int index, XkInteger& element) const;
    void ValueAt(int index, XkEnumeration& element) const;
    void ValueAt(int index, XkReal& element) const;
};

// A call whose compilation waits for its dimension context.
class XkFunction::FunctionNode : public XkFunction::Parameter::ExpressionNode
{
public:
    FunctionNode(const XkFunction& function, Parameters parameters);

    // Compiles the call (CompileFromNode) with c_Nesting counting the depth.
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location) override;
    XkPtr<ExpressionNode> Clone() const override;

    const XkFunction& Function() const { return *m_Function; }
    const Parameters& Arguments() const { return m_Parameters; }

private:
    const XkFunction* m_Function;
    Parameters m_Parameters;
};

// Token scanners for splitting element lists. GetToMatchingPar appends the
// opening bracket at the cursor and everything up to the closing keyword
// sought, nested brackets whole; it leaves the cursor on the closing keyword,
// which is not appended, and raises "Unmatched parenthesis." at the opening
// bracket when the tokens end first.
void GetToMatchingPar(QList<XkToken>& list, const XkToken*& cursor, XkKeyword::KeywordId closing);
// Appends the tokens from the cursor up to the end of the tokens or, outside
// brackets, the next ",", "|", "||" or "=>" (not appended), then an end token.
void GetListElement(QList<XkToken>& list, const XkToken*& cursor);
