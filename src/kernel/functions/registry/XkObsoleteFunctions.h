// The spreadsheet-style names of distribution functions that the language no
// longer accepts ("normdist", "chiinv", "critbinom" ...): their names still
// resolve, so that older definitions parse, but every call fails to compile
// with a message that names the functions to use instead.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

class ObsoleteFunBase : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 255; }
    // "Obsolete function. Use %1 instead.", "Obsolete function. Use %1 or
    // %2 instead." or "Obsolete function.", by the replacements the model
    // has.
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

    // The function id of replacement i (-1 for none).
    virtual int Instead(unsigned i) const;
    virtual unsigned InsteadCount() const { return 0; }

private:
    // The replacement's name as definitions of the definition's object
    // write it; empty when the model has no function of the id.
    QString IdToName(int id, const XkDefinition& definition) const;
};

// An obsolete name with its help topic and one or two replacements (the
// density first where there are two).
template <int Id, int Help, int First, int Second = -1> class ObsoleteFun : public ObsoleteFunBase
{
public:
    static constexpr int c_Id = Id;
    explicit ObsoleteFun(XkModel& model)
        : ObsoleteFunBase(model, Id)
    { }
    int HelpID() const override { return Help; }
    int Instead(unsigned i) const override
    {
        if (First < 0)
            return -1;
        return i == 0 || Second < 0 ? First : Second;
    }
    unsigned InsteadCount() const override { return First < 0 ? 0 : Second < 0 ? 1 : 2; }
};

using BetaDistFun = ObsoleteFun<226, 10320, 285>;
using BinomDistFun = ObsoleteFun<227, 10417, 334, 335>;
using ChiDistFun = ObsoleteFun<228, 10327, 288>;
using ExponDistFun = ObsoleteFun<229, 10331, 291, 292>;
using FDistFun = ObsoleteFun<230, 10334, 295>;
using GammaDistFun = ObsoleteFun<233, 10339, 298, 299>;
// Its replacement, id 343, is no function of any model: it names none.
using HypGeomDistFun = ObsoleteFun<235, -1, -1>;
using LogNormDistFun = ObsoleteFun<236, 10342, 303>;
using NegBinomDistFun = ObsoleteFun<237, 10418, 339>;
using NormDistFun = ObsoleteFun<238, 10324, 305, 306>;
using NormSDistFun = ObsoleteFun<239, 10324, 306>;
using TDistFun = ObsoleteFun<241, 10355, 313>;
using BetaInvFun = ObsoleteFun<243, 10323, 286>;
using ChiInvFun = ObsoleteFun<244, 10329, 289>;
using FInvFun = ObsoleteFun<245, 10336, 296>;
using GammaInvFun = ObsoleteFun<246, 10341, 300>;
using LogInvFun = ObsoleteFun<247, 10344, 304>;
using NormInvFun = ObsoleteFun<248, 10326, 307>;
using SNormInvFun = ObsoleteFun<249, 10326, 307>;
using TInvFun = ObsoleteFun<250, 10357, 314>;
using CritBinomFun = ObsoleteFun<253, 10421, 336>;

} // namespace XkModFun
