// Integers as Roman numerals and as binary, octal and hexadecimal texts in
// both directions, the greatest common divisor and least common multiple
// of any number of integers, and the multinomial coefficient.
#pragma once

#include "kernel/functions/math/XkMathFunctionTable.h"
#include "kernel/functions/math/XkScalarOps.h"

namespace XkModFun {

// A text argument alone is read as a number; otherwise an integer and an
// optional count of places (0 when missing) are written as a text.
class RomanBinOctHexFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual XkInteger Eval(const QString& text) const = 0;
    virtual QString Eval(XkInteger value, XkInteger places) const = 0;
    virtual Operation TextOp() const = 0;
    virtual Operation IntOp() const = 0;
};

// The places play no part in a Roman numeral.
class RomanFun : public RomanBinOctHexFunBase
{
public:
    explicit RomanFun(XkModel& model)
        : RomanBinOctHexFunBase(model, 7)
    { }
    XkInteger Eval(const QString& text) const override { return XkInteger::Roman(text); }
    QString Eval(XkInteger value, XkInteger) const override { return value.Roman(); }
    Operation TextOp() const override { return FromRomanOp; }
    Operation IntOp() const override { return RomanOp; }
};

// Two's complement with BitsPerDigit bits a digit, at most MaxPlaces places.
template <int Id, int BitsPerDigit, int MaxPlaces> class DigitsFun : public RomanBinOctHexFunBase
{
public:
    explicit DigitsFun(XkModel& model)
        : RomanBinOctHexFunBase(model, Id)
    { }
    XkInteger Eval(const QString& text) const override { return XkScalarRules::FromDigits(text, BitsPerDigit); }
    QString Eval(XkInteger value, XkInteger places) const override
    {
        return XkScalarRules::ToDigits(value, places, BitsPerDigit, MaxPlaces);
    }
    Operation TextOp() const override
    {
        return BitsPerDigit == 1 ? FromBinOp : BitsPerDigit == 3 ? FromOctOp : FromHexOp;
    }
    Operation IntOp() const override { return BitsPerDigit == 1 ? BinOp : BitsPerDigit == 3 ? OctOp : HexOp; }
};

using BinFun = DigitsFun<8, 1, 32>;
using OctFun = DigitsFun<9, 3, 11>;
using HexFun = DigitsFun<10, 4, 11>;

// One to 255 integers combined from left to right by a pairwise rule.
class GcdLcmFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    virtual Operation Op() const = 0;
    // The arguments' constants (empty where a value is missing) combined.
    virtual XkInteger Eval(const Parameters& parameters) const;
    virtual XkInteger Pairwise(XkInteger a, XkInteger b) const = 0;
};

class GcdFun : public GcdLcmFunBase
{
public:
    explicit GcdFun(XkModel& model)
        : GcdLcmFunBase(model, 60)
    { }
    Operation Op() const override { return GcdOp; }
    XkInteger Pairwise(XkInteger a, XkInteger b) const override { return XkScalarRules::Gcd(a, b); }
};

class LcmFun : public GcdLcmFunBase
{
public:
    explicit LcmFun(XkModel& model)
        : GcdLcmFunBase(model, 61)
    { }
    Operation Op() const override { return LcmOp; }
    XkInteger Pairwise(XkInteger a, XkInteger b) const override { return XkScalarRules::Lcm(a, b); }
};

// (a1 + ... + an)! / (a1! ... an!) of 1 to 255 integers, as a real.
class MultinomialFun : public TabledFun
{
public:
    explicit MultinomialFun(XkModel& model)
        : TabledFun(model, 65)
    { }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun
