// Call compilation: argument checks, the choice between a vector operation
// over whole arrays and element-wise compilation, argument vectors and
// uncompiled call nodes.
#include "kernel/compiler/XkFunctionCall.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkTokens.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimensions.h"

#include <QCoreApplication>
#include <optional>

// The depth of function-call node compilations in progress.
thread_local int32_t XkFunction::c_Nesting = 0;
thread_local const XkFunction* XkFunction::m_pLastCompiledFunction = nullptr;

// ---------------------------------------------------------------------------
// Argument compilation
// ---------------------------------------------------------------------------
void XkFunction::Parameter::CompileNode(ExpressionDimensions& dims, XkDefinition& definition)
{
    RParameter& node = *m_Node;
    const uint8_t keepMixed = node.KeepMixed;
    const uint8_t explicitCast = node.ExplicitCast;
    Parameter compiled = node.Node->Compile(dims, definition, node.Location);
    if (keepMixed)
        compiled->KeepMixed = keepMixed;
    if (explicitCast)
        compiled->ExplicitCast = explicitCast;
    m_Node = compiled.m_Node;
}

void XkFunction::Parameter::CompileIfNode(ExpressionDimensions& dims, XkDefinition& definition)
{
    if (m_Node->Kind == RParameter::KindNode)
        CompileNode(dims, definition);
}

// CompileScalar, CompileArray and their relatives load variables: they live
// with the variable loads (XkVariableLoad.cpp).

// ---------------------------------------------------------------------------
// Argument vectors
// ---------------------------------------------------------------------------
XkFunction::Parameters XkFunction::Parameters::Clone() const
{
    Parameters copy(size());
    for (qsizetype i = size() - 1; i >= 0; --i)
        copy[i] = at(i).Clone();
    return copy;
}

void XkFunction::Parameters::LoadVariables(ExpressionDimensions& dims, XkDefinition& definition, LoadVariableHint hint)
{
    for (Parameter& parameter : *this)
        parameter->LoadIfVariable(dims, definition, hint);
}

bool XkFunction::Parameters::Constant() const
{
    return ConstantCount() == size();
}

int XkFunction::Parameters::ConstantCount() const
{
    int count = 0;
    for (const Parameter& parameter : *this)
        count += parameter->IsConstant() ? 1 : 0;
    return count;
}

void XkFunction::Parameters::ValueAt(int index, XkLogical& element) const
{
    const XkValue& value = at(index)->ConstValue;
    element = value.IsNull() ? XkLogical::Empty : value->Logical();
}

void XkFunction::Parameters::ValueAt(int index, QString& element) const
{
    const XkValue& value = at(index)->ConstValue;
    element = value.IsNull() ? QString() : value->String();
}

void XkFunction::Parameters::ValueAt(int index, XkInteger& element) const
{
    const XkValue& value = at(index)->ConstValue;
    element = value.IsNull() ? XkInteger::Empty : value->Integer();
}

void XkFunction::Parameters::ValueAt(int index, XkEnumeration& element) const
{
    const XkValue& value = at(index)->ConstValue;
    element = value.IsNull() ? XkEnumeration::Empty : value->Enumeration();
}

void XkFunction::Parameters::ValueAt(int index, XkReal& element) const
{
    const XkValue& value = at(index)->ConstValue;
    element = value.IsNull() ? XkReal(XkReal::NativeEmpty) : value->Real();
}

// ---------------------------------------------------------------------------
// Uncompiled call nodes
// ---------------------------------------------------------------------------
XkFunction::FunctionNode::FunctionNode(const XkFunction& function, Parameters parameters)
    : m_Function(&function)
    , m_Parameters(std::move(parameters))
{ }

XkFunction::Parameter XkFunction::FunctionNode::Compile(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location)
{
    struct Depth
    {
        Depth() { ++c_Nesting; }
        ~Depth() { --c_Nesting; }
    } depth;
    Parameter result = const_cast<XkFunction*>(m_Function)->CompileFromNode(dims, definition, location, m_Parameters);
    // The call compiled last is the outermost one, whether or not its own
    // compile step recorded itself.
    m_pLastCompiledFunction = m_Function;
    return result;
}

XkPtr<XkFunction::Parameter::ExpressionNode> XkFunction::FunctionNode::Clone() const
{
    return XkPtr<ExpressionNode>(new FunctionNode(*m_Function, m_Parameters.Clone()));
}

// ---------------------------------------------------------------------------
// The function base class
// ---------------------------------------------------------------------------
XkFunction::Parameter XkFunction::CompileToNode(const XkSourceLocation& location, Parameters& parameters) const
{
    return Parameter(location, XkPtr<Parameter::ExpressionNode>(new FunctionNode(*this, parameters)));
}

namespace {
constexpr unsigned int c_FunctionCallMaxVectorArguments = 32;
} // namespace

XkFunction::Parameter XkFunction::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    const unsigned int count = unsigned(parameters.size());
    if (count > MaxParCount())
        ThrowTooManyParameters(location);
    if (count < MinParCount())
        ThrowTooFewParameters(location);

    // A vector operation over whole arrays, when the function has one and
    // some argument is an array; the arguments are copied before the first
    // node is compiled so that a given-up attempt can start afresh.
    std::optional<Parameters> saved;
    if (HasVectorOp() && dims.VectorOperationAllowed && dims.MayAddDimensions
        && count <= c_FunctionCallMaxVectorArguments) {
        unsigned int arrayMask = 0;
        bool givenUp = false;
        for (unsigned int i = 0; i < count && !givenUp; ++i) {
            Parameter& argument = parameters[i];
            if (argument->Kind == Parameter::RParameter::KindNode) {
                if (!saved)
                    saved = parameters.Clone();
                argument.CompileNode(dims, definition);
                if (!dims.MayAddDimensions) {
                    givenUp = true;
                    break;
                }
            }
            const XkValue value = argument->ValueEx();
            if (value.IsNull()) {
                givenUp = true;
                break;
            }
            if (value->DimensionCount() > 0)
                arrayMask |= 1u << i;
        }
        if (!givenUp && arrayMask != 0) {
            if (!saved)
                saved = parameters.Clone();
            XkDimensions reference;
            bool haveReference = false;
            for (unsigned int i = 0; i < count && !givenUp; ++i) {
                Parameter& argument = parameters[i];
                if (arrayMask & (1u << i)) {
                    const XkDimensions dimensions = argument->ValueEx()->Dimensions();
                    if (!haveReference) {
                        reference = dimensions;
                        haveReference = true;
                    } else if (!reference->HasSameElements(*dimensions)) {
                        givenUp = true;
                        break;
                    }
                    argument.CompileArray(dims, definition, false);
                } else {
                    argument.CompileScalar(dims, definition, false);
                }
            }
            if (!givenUp) {
                dims.VectorOperationCompiled = true;
                return Compile(dims, definition, location, parameters, arrayMask);
            }
        }
        if (saved)
            parameters = *saved;
    }

    for (Parameter& argument : parameters) {
        if (PreloadVariables())
            argument.CompileScalar(dims, definition, true);
        else
            argument.CompileIfNode(dims, definition);
    }
    return Compile(dims, definition, location, parameters, 0);
}

// ---------------------------------------------------------------------------
// Token scanners
// ---------------------------------------------------------------------------
namespace {
bool FunctionCallIsOpening(int id)
{
    return id == XkKeyword::LeftPar || id == XkKeyword::LeftBrace || id == XkKeyword::LeftBracket;
}
} // namespace

void GetToMatchingPar(QList<XkToken>& list, const XkToken*& cursor, XkKeyword::KeywordId closing)
{
    const XkToken* opening = cursor;
    list.append(*cursor);
    for (;;) {
        ++cursor;
        if (cursor->Type() == XkToken::EndToken)
            ThrowUnmatchedParenthesis(XkSourceLocation(*opening));
        const int id = XkTokens::KeywordId(*cursor);
        if (id == closing)
            return;
        if (FunctionCallIsOpening(id)) {
            GetToMatchingPar(list, cursor, XkKeyword::KeywordId(id + 1));
            list.append(*cursor);
        } else {
            list.append(*cursor);
        }
    }
}

void GetListElement(QList<XkToken>& list, const XkToken*& cursor)
{
    for (; cursor->Type() != XkToken::EndToken; ++cursor) {
        const int id = XkTokens::KeywordId(*cursor);
        if (id == XkKeyword::ListSep || id == XkKeyword::Bar || id == XkKeyword::Row || id == XkKeyword::Key)
            break;
        if (FunctionCallIsOpening(id))
            GetToMatchingPar(list, cursor, XkKeyword::KeywordId(id + 1));
        list.append(*cursor);
    }
    list.append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib::NoSpace()));
}
