// "frequency", "sum events" and "count events": functions whose result is
// an array of counts or totals over dimensions that their arguments give.
// The compiled code owns the result array and rewrites every element of it
// at every run before pushing its storage.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

#include <QVector>

namespace XkModFun {

class EventsFun_Helper : public XkBuiltInFunction
{
public:
    using XkBuiltInFunction::XkBuiltInFunction;

    bool IsFunction() const override { return true; }
    XkFunctionSignatures::PrecedenceType Precedence(XkFunctionSignatures::PositionType) const override { return 11; }
    unsigned MinParCount() const override;
    unsigned MaxParCount() const override;
    int HelpID() const override;
    Parameter CompileFromNode(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters) override;
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    Parameter CompileFrequency(XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters) const;
    Parameter CompileEvents(XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters) const;
};

template <int Id> class EventsFun : public EventsFun_Helper
{
public:
    static constexpr int c_Id = Id;
    explicit EventsFun(XkModel& model)
        : EventsFun_Helper(model, Id)
    { }
};

// frequency(data, bins): counts per class, the classes given by an array
// of bins or by a type.
using FrequencyFun = EventsFun<191>;
// sum events(values, keys 1 to 20): the values added up per tuple of keys.
using SumEventsFun = EventsFun<388>;
// count events(keys 1 to 20): the events per tuple of keys.
using CountEventsFun = EventsFun<389>;

} // namespace XkModFun

// Fills result (an array over one dimension per coordinate vector, of the
// values' kind T: XkReal or XkInteger) with the sum of the values of the
// events at each tuple of coordinates; cells no event reaches stay empty.
template <class T> void SumEvents(XkValue& result, const XkValue& values, const QVector<XkValue>& coordinates);

// Registers the entry sizes of the frequency and event operations.
void XkFrequencyOpsRegisterEntries();
