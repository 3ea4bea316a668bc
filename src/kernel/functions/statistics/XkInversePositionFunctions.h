// "invserse first", "invserse last", "invserse end" and "invserse peak"
// (short invfirst, invlast, invend, invpeak): where along a vector's
// dimension a quantity spread over it starts, ends or peaks, as a value of
// the type of that dimension (the position type). invfirst and invlast give
// the position of the first and of the last set element, invend the end of
// the last set element's interval on an interval type (elsewhere the same as
// invlast), invpeak the peak of the triangle over the set elements that has
// the elements' centre of mass. Nothing set gives the position type's empty
// value. A constant vector folds; otherwise one operation, which owns the
// position type, computes the answer at every evaluation.
//
// Set elements: a real neither empty nor zero (magnitudes below 2^-1023 count
// as zero; indefinite and the infinities are set); an integer neither 0 nor
// empty; a list element or logical not empty (false is set); a text of one
// character or more.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// What the four share: one argument, compiled as an array.
class InvPositionFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;

protected:
    // The call's node: the compile-time value, folded for a constant vector,
    // else computed by the operation, which owns the position type.
    static Parameter PositionResult(const XkSourceLocation& location, const XkValue& value, Operation operation,
        const XkType& positions, const Parameters& parameters);
};

// The shared compile step of invfirst, invlast and invend.
class Helper_InvFirstLastFun : public InvPositionFun_Helper
{
public:
    using InvPositionFun_Helper::InvPositionFun_Helper;

    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The 0-based position of the first set element among count elements
    // (invlast and invend: of the last), -1 for none.
    virtual int ComputePos(const XkReal* elements, int count) const;
    virtual int ComputePos(const XkInteger* elements, int count) const;
    virtual int ComputePos(const XkEnumeration* elements, int count) const;
    virtual int ComputePos(const QString* elements, int count) const;
    virtual int ComputePos(const XkLogical* elements, int count) const;
    // The operation over an array of the element family for a position type
    // of the index family (XkTypeFamily numbering); null for the error and
    // mixed families.
    virtual Operation FirstLastOp(int elementFamily, int indexFamily) const = 0;
    // The position type's value at the ordinal; its empty value for a
    // negative ordinal.
    virtual XkValue ValueAtOrdinal(const XkType& positions, int ordinal) const;

private:
    template <class T> int Scan(const T* elements, int count) const;
};

class InvFirstFun : public Helper_InvFirstLastFun
{
public:
    static constexpr int c_Id = 410;
    explicit InvFirstFun(XkModel& model)
        : Helper_InvFirstLastFun(model, c_Id)
    { }
    int HelpID() const override { return 10758; }
    Operation FirstLastOp(int elementFamily, int indexFamily) const override;
};

class InvLastFun : public Helper_InvFirstLastFun
{
public:
    static constexpr int c_Id = 413;
    explicit InvLastFun(XkModel& model)
        : Helper_InvFirstLastFun(model, c_Id)
    { }
    int HelpID() const override { return 10759; }
    Operation FirstLastOp(int elementFamily, int indexFamily) const override;

protected:
    InvLastFun(XkModel& model, int id)
        : Helper_InvFirstLastFun(model, id)
    { }
};

// invend: the position of invlast; on an interval type the end of the
// interval there.
class InvEndFun : public InvLastFun
{
public:
    static constexpr int c_Id = 411;
    explicit InvEndFun(XkModel& model)
        : InvLastFun(model, c_Id)
    { }
    int HelpID() const override { return 10762; }
    Operation FirstLastOp(int elementFamily, int indexFamily) const override;
    XkValue ValueAtOrdinal(const XkType& positions, int ordinal) const override;
};

// invpeak over a vector of reals or integers whose position type is an
// integer, real or list type.
class InvPeakFun : public InvPositionFun_Helper
{
public:
    static constexpr int c_Id = 412;
    explicit InvPeakFun(XkModel& model)
        : InvPositionFun_Helper(model, c_Id)
    { }
    int HelpID() const override { return 10760; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The peak over the position type's Cardinality() elements of kind T
    // (XkReal, XkInteger), with positions of kind U (XkInteger, XkReal,
    // XkEnumeration) read from the type: the triangle from the first set
    // position (an interval's start) to the last (an interval's end) whose
    // centre of mass is that of the set elements (at the intervals'
    // middles), clamped to its ends. The real empty value when nothing is
    // set; indefinite for an indefinite element or a single set point.
    template <class T, class U> static XkReal ComputePos(const T* elements, const XkType& positions);
};

} // namespace XkModFun

namespace XkInversePosition {
// Each: [8] owned position type; pops the array's storage and pushes the
// answer as U (U's empty value for a null storage or nothing set). 24 bytes.
// T the element kind (XkReal, XkInteger, QString, XkEnumeration, XkLogical),
// U the position kind (the same five).
template <class T, class U> int32_t InvFirstOp(XkFunction::RuntimeContext& context);
template <class T, class U> int32_t InvLastOp(XkFunction::RuntimeContext& context);
template <class T, class U> int32_t InvEndOp(XkFunction::RuntimeContext& context);
// T XkReal or XkInteger, U XkInteger, XkReal or XkEnumeration: the peak as a
// real, converted to an integer (truncated) or a list element.
template <class T, class U> int32_t InvPeakOp(XkFunction::RuntimeContext& context);
constexpr int32_t c_EntrySize = 24;
void RegisterEntries();
} // namespace XkInversePosition
