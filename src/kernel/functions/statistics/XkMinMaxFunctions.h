// "minimum", "maximum", "minz" and "maxz", and the compile step they share
// with "first" and "last": one value picked out of a list of scalar
// arguments, out of the stored elements of one array argument, or - as a
// constant - a limit of one type argument.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class Helper_MinMaxFun : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 255; }
    // One argument: an array (a scalar with SupportArrays false) or a type.
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // Texts, logicals and list elements refused.
    virtual bool SupportNumbersOnly() const = 0;
    // A single argument taken as an array.
    virtual bool SupportArrays() const = 0;
    virtual bool SupportTypes() const { return true; }

    // The compile-time value over count elements, with the rules of the
    // operation of the kind; the kind's empty value for none.
    virtual XkReal Compute(const XkReal* elements, int count) const = 0;
    virtual XkInteger Compute(const XkInteger* elements, int count) const = 0;
    virtual XkEnumeration Compute(const XkEnumeration* elements, int count) const;
    virtual QString Compute(const QString* elements, int count) const;
    virtual XkLogical Compute(const XkLogical* elements, int count) const;
    virtual XkValue Compute(const XkValue* elements, int count) const;
    // The type form's value; null, and the message, for a type without it.
    virtual XkValue MinMaxType(const XkType& type, QString& message) const = 0;
    // The operations over a list of scalars of a family (XkTypeFamily)
    // and over one array of it; null where the function has none.
    virtual Operation MinMaxListOp(int family) const = 0;
    virtual Operation MinMaxArrayOp(int family) const;

private:
    Parameter CompileType(XkDefinition& definition, const XkSourceLocation& location, const Parameter& argument) const;
    Parameter CompileArray(XkDefinition& definition, const XkSourceLocation& location, Parameter& argument) const;
    Parameter CompileList(XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters) const;
};

// min and max (Max false: min).
class MinMaxFun : public Helper_MinMaxFun
{
public:
    MinMaxFun(XkModel& model, int id)
        : Helper_MinMaxFun(model, id)
    { }
    int HelpID() const override;
    bool SupportNumbersOnly() const override { return false; }
    bool SupportArrays() const override { return true; }
    XkReal Compute(const XkReal* elements, int count) const override;
    XkInteger Compute(const XkInteger* elements, int count) const override;
    XkEnumeration Compute(const XkEnumeration* elements, int count) const override;
    QString Compute(const QString* elements, int count) const override;
    XkLogical Compute(const XkLogical* elements, int count) const override;
    XkValue Compute(const XkValue* elements, int count) const override;
    XkValue MinMaxType(const XkType& type, QString& message) const override;
    Operation MinMaxListOp(int family) const override;
    Operation MinMaxArrayOp(int family) const override;

private:
    bool IsMax() const { return FunctionIdentifier() == 196; }
};

class MinFun : public MinMaxFun
{
public:
    static constexpr int c_Id = 198;
    explicit MinFun(XkModel& model)
        : MinMaxFun(model, c_Id)
    { }
};

class MaxFun : public MinMaxFun
{
public:
    static constexpr int c_Id = 196;
    explicit MaxFun(XkModel& model)
        : MinMaxFun(model, c_Id)
    { }
};

// minz and maxz: numbers only, an empty value beside another counts as 0.
class MinMaxZFun : public Helper_MinMaxFun
{
public:
    MinMaxZFun(XkModel& model, int id)
        : Helper_MinMaxFun(model, id)
    { }
    int HelpID() const override;
    bool SupportNumbersOnly() const override { return true; }
    bool SupportArrays() const override { return true; }
    bool SupportTypes() const override { return false; }
    using Helper_MinMaxFun::Compute;
    XkReal Compute(const XkReal* elements, int count) const override;
    XkInteger Compute(const XkInteger* elements, int count) const override;
    XkValue MinMaxType(const XkType&, QString&) const override { return XkValue(); }
    Operation MinMaxListOp(int family) const override;
    Operation MinMaxArrayOp(int family) const override;

private:
    bool IsMax() const { return FunctionIdentifier() == 408; }
};

class MinZFun : public MinMaxZFun
{
public:
    static constexpr int c_Id = 407;
    explicit MinZFun(XkModel& model)
        : MinMaxZFun(model, c_Id)
    { }
};

class MaxZFun : public MinMaxZFun
{
public:
    static constexpr int c_Id = 408;
    explicit MaxZFun(XkModel& model)
        : MinMaxZFun(model, c_Id)
    { }
};

// The list operations of first (Last false) and last.
XkFunction::Operation XkFirstLastListOp(bool last, int family);

} // namespace XkModFun

// Registers the entry sizes of the extreme and first/last operations.
void XkMinMaxOpsRegisterEntries();
