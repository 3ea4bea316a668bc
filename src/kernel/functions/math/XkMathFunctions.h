// The classes of the mathematical functions and of the operators beyond
// XkArithmeticFunctions.h, one per function of the function table. They
// answer the parser and the compiler from their row; their compile steps
// come with their operations.
#pragma once

#include "kernel/functions/math/XkArithmeticFunctions.h"

namespace XkModFun {

// ---- Bases ---------------------------------------------------------------------------------
// Functions of one real argument.
class MathXFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
class SqrtFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
class RemModFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
class CeilFloorFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
// The common base of "round down" and "truncate"; never created itself.
class TruncAndRoundDownFun : public CeilFloorFunBase
{
public:
    using CeilFloorFunBase::CeilFloorFunBase;
};
class RomanBinOctHexFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
class GcdLcmFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
// The sums over two arrays x and y.
class SumXYBaseFun : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
class MMultFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};
class MDivFunBase : public TabledFun
{
public:
    using TabledFun::TabledFun;
};

// ---- Divisions derived from "/" -----------------------------------------------------------
// "per" divides as "/" does.
class PerFun : public Tabled<346, DivideFun>
{
public:
    using Tabled::Tabled;
};
// The protected divisions and the integer division: their compile steps are
// not built yet.
class Divz0Fun : public Tabled<33, DivideFun>
{
public:
    using Tabled::Tabled;
    bool UseEpsilon() const override { return true; }
    bool HasVectorOp() const override { return TabledFun::HasVectorOp(); }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};
class Divz1Fun : public Tabled<34, DivideFun>
{
public:
    using Tabled::Tabled;
    bool UseEpsilon() const override { return true; }
    bool HasVectorOp() const override { return TabledFun::HasVectorOp(); }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};
class DivzFun : public Tabled<35, DivideFun>
{
public:
    using Tabled::Tabled;
    bool HasVectorOp() const override { return TabledFun::HasVectorOp(); }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};
class IDivFun : public Tabled<32, DivideFun>
{
public:
    using Tabled::Tabled;
    bool HasVectorOp() const override { return TabledFun::HasVectorOp(); }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

// ---- Operators -------------------------------------------------------------------------------
class ModFun : public Tabled<39, RemModFunBase>
{
public:
    using Tabled::Tabled;
};
class RemFun : public Tabled<38, RemModFunBase>
{
public:
    using Tabled::Tabled;
};
class FactDoubleFun : public Tabled<59>
{
public:
    using Tabled::Tabled;
};
class MMultOpFun : public Tabled<91, MMultFunBase>
{
public:
    using Tabled::Tabled;
};
class MRDivOpFun : public Tabled<92, MDivFunBase>
{
public:
    using Tabled::Tabled;
};
class MLDivOpFun : public Tabled<93, MDivFunBase>
{
public:
    using Tabled::Tabled;
};
class MPowOpFun : public Tabled<94>
{
public:
    using Tabled::Tabled;
};

// ---- Functions also written as prefix operators ------------------------------------------
class SignFun : public Tabled<41>
{
public:
    using Tabled::Tabled;
};
class EvenFun : public Tabled<45>
{
public:
    using Tabled::Tabled;
};
class OddFun : public Tabled<46>
{
public:
    using Tabled::Tabled;
};
class IsEvenFun : public Tabled<47>
{
public:
    using Tabled::Tabled;
};
class IsOddFun : public Tabled<48>
{
public:
    using Tabled::Tabled;
};
class ExpFun : public Tabled<57, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class LnFun : public Tabled<62, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class Log10Fun : public Tabled<64, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class SqrtFun : public Tabled<67, SqrtFunBase>
{
public:
    using Tabled::Tabled;
};
class SqrtPiFun : public Tabled<74, SqrtFunBase>
{
public:
    using Tabled::Tabled;
};
class CosFun : public Tabled<79, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class SinFun : public Tabled<80, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class TanFun : public Tabled<81, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class SinHFun : public Tabled<82, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class TanHFun : public Tabled<83, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class CosHFun : public Tabled<84, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class ASinFun : public Tabled<85, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class ACosFun : public Tabled<86, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class ASinHFun : public Tabled<88, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class ACosHFun : public Tabled<89, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class ATanHFun : public Tabled<90, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class MDetermFun : public Tabled<95>
{
public:
    using Tabled::Tabled;
};
class MInverseFun : public Tabled<96>
{
public:
    using Tabled::Tabled;
};
class TransposeFun : public Tabled<98>
{
public:
    using Tabled::Tabled;
};
class ColumnsFun : public Tabled<100>
{
public:
    using Tabled::Tabled;
};
class RowsFun : public Tabled<101>
{
public:
    using Tabled::Tabled;
};
class LogGammaFun : public Tabled<234>
{
public:
    using Tabled::Tabled;
};
class ErfCFun : public Tabled<261>
{
public:
    using Tabled::Tabled;
};
class GammaFun : public Tabled<332>
{
public:
    using Tabled::Tabled;
};
class PredecessorFun : public Tabled<401>
{
public:
    using Tabled::Tabled;
};
class SuccessorFun : public Tabled<402>
{
public:
    using Tabled::Tabled;
};
class SpanFun : public Tabled<403>
{
public:
    using Tabled::Tabled;
};
class VolatileFun : public Tabled<415>
{
public:
    using Tabled::Tabled;
};

// ---- Functions written with an argument list ------------------------------------------------
class RomanFun : public Tabled<7, RomanBinOctHexFunBase>
{
public:
    using Tabled::Tabled;
};
class BinFun : public Tabled<8, RomanBinOctHexFunBase>
{
public:
    using Tabled::Tabled;
};
class OctFun : public Tabled<9, RomanBinOctHexFunBase>
{
public:
    using Tabled::Tabled;
};
class HexFun : public Tabled<10, RomanBinOctHexFunBase>
{
public:
    using Tabled::Tabled;
};
class ProductFun : public Tabled<42>
{
public:
    using Tabled::Tabled;
};
// The functions of the types "integer", "real", "mixed" and "text"; they
// have no names of their own.
class IntFun : public Tabled<43>
{
public:
    using Tabled::Tabled;
};
class RealFun : public Tabled<44>
{
public:
    using Tabled::Tabled;
};
class MixedFun : public Tabled<398>
{
public:
    using Tabled::Tabled;
};
class TextFun : public Tabled<363>
{
public:
    using Tabled::Tabled;
};
class CeilFun : public Tabled<49, CeilFloorFunBase>
{
public:
    using Tabled::Tabled;
};
class FloorFun : public Tabled<50, CeilFloorFunBase>
{
public:
    using Tabled::Tabled;
};
class RoundFun : public Tabled<51, CeilFloorFunBase>
{
public:
    using Tabled::Tabled;
};
class TruncFun : public Tabled<52, TruncAndRoundDownFun>
{
public:
    using Tabled::Tabled;
};
class RoundDownFun : public Tabled<53, TruncAndRoundDownFun>
{
public:
    using Tabled::Tabled;
};
class RoundUpFun : public Tabled<54, CeilFloorFunBase>
{
public:
    using Tabled::Tabled;
};
class FracFun : public Tabled<55>
{
public:
    using Tabled::Tabled;
};
class CombinFun : public Tabled<56>
{
public:
    using Tabled::Tabled;
};
class GcdFun : public Tabled<60, GcdLcmFunBase>
{
public:
    using Tabled::Tabled;
};
class LcmFun : public Tabled<61, GcdLcmFunBase>
{
public:
    using Tabled::Tabled;
};
class LogFun : public Tabled<63>
{
public:
    using Tabled::Tabled;
};
class MultinomialFun : public Tabled<65>
{
public:
    using Tabled::Tabled;
};
class SeriessumFun : public Tabled<66>
{
public:
    using Tabled::Tabled;
};
class SumFun : public Tabled<68>
{
public:
    using Tabled::Tabled;
};
class SumSqFun : public Tabled<69>
{
public:
    using Tabled::Tabled;
};
class SumProductFun : public Tabled<70>
{
public:
    using Tabled::Tabled;
};
class SumX2mY2Fun : public Tabled<71, SumXYBaseFun>
{
public:
    using Tabled::Tabled;
};
class SumX2pY2Fun : public Tabled<72, SumXYBaseFun>
{
public:
    using Tabled::Tabled;
};
class SumXmY2Fun : public Tabled<73, SumXYBaseFun>
{
public:
    using Tabled::Tabled;
};
// The functions of the units "degree", "radian" and "grad"; no prefix form.
class DegreesFun : public Tabled<75, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class RadiansFun : public Tabled<76, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class GradFun : public Tabled<77, MathXFunBase>
{
public:
    using Tabled::Tabled;
};
class ATanFun : public Tabled<87>
{
public:
    using Tabled::Tabled;
};
class MMultFun : public Tabled<97, MMultFunBase>
{
public:
    using Tabled::Tabled;
};
class PermutFun : public Tabled<254>
{
public:
    using Tabled::Tabled;
};
class BesselIFun : public Tabled<256>
{
public:
    using Tabled::Tabled;
};
class BesselJFun : public Tabled<257>
{
public:
    using Tabled::Tabled;
};
class BesselKFun : public Tabled<258>
{
public:
    using Tabled::Tabled;
};
class BesselYFun : public Tabled<259>
{
public:
    using Tabled::Tabled;
};
class ErfFun : public Tabled<260>
{
public:
    using Tabled::Tabled;
};
class SimplexFun : public Tabled<281>
{
public:
    using Tabled::Tabled;
};
class PriorityAllocFun : public Tabled<381>
{
public:
    using Tabled::Tabled;
};
class BestMixFun : public Tabled<391>
{
public:
    using Tabled::Tabled;
};
class ObjectIdFun : public Tabled<404>
{
public:
    using Tabled::Tabled;
};

} // namespace XkModFun
