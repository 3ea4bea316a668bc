// The catalogue of the built-in functions and the registration that makes a
// model's function objects from it.
#include "kernel/functions/registry/XkFunctionRegistry.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/functions/arrays/XkConcatFunction.h"
#include "kernel/functions/arrays/XkLookupFunctions.h"
#include "kernel/functions/arrays/XkMatchFunctions.h"
#include "kernel/functions/arrays/XkSortFunction.h"
#include "kernel/functions/arrays/XkSupervisorsFunction.h"
#include "kernel/functions/arrays/XkVectorFunctions.h"
#include "kernel/functions/arrays/XkTableLookupOps.h"
#include "kernel/functions/dynamic/XkMemoryFunctions.h"
#include "kernel/functions/dynamic/XkInitialFunctions.h"
#include "kernel/functions/dynamic/XkTimePatternFunctions.h"
#include "kernel/functions/dynamic/XkTimePatternOps.h"
#include "kernel/functions/logic/XkDateFunctions.h"
#include "kernel/functions/logic/XkFinancialFunctions.h"
#include "kernel/functions/logic/XkListIntrospectionFunctions.h"
#include "kernel/functions/logic/XkLogicFunctions.h"
#include "kernel/functions/logic/XkPredicateFunctions.h"
#include "kernel/functions/logic/XkTextFunctions.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/functions/math/XkMathFunctions.h"
#include "kernel/functions/math/XkInverseSvd.h"
#include "kernel/functions/math/XkMatrixOps.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/functions/math/XkUnitFunctions.h"
#include "kernel/functions/profile/XkProfileFunctions.h"
#include "kernel/functions/registry/XkEvalFunction.h"
#include "kernel/functions/registry/XkIntrospectionFunctions.h"
#include "kernel/functions/registry/XkNameFunctions.h"
#include "kernel/functions/registry/XkObsoleteFunctions.h"
#include "kernel/functions/registry/XkTypeEndFunctions.h"
#include "kernel/functions/profile/XkProfileOps.h"
#include "kernel/functions/statistics/XkMomentFunctions.h"
#include "kernel/functions/statistics/XkMinMaxFunctions.h"
#include "kernel/functions/statistics/XkPairedFunctions.h"
#include "kernel/functions/statistics/XkOrderFunctions.h"
#include "kernel/functions/statistics/XkFrequencyFunctions.h"
#include "kernel/functions/statistics/XkInversePositionFunctions.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSymbolTable.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace XkFunctionRegistry {

namespace {

// In id order. Texts are passed letter for letter, misspellings included:
// stored names files and definitions refer to them.
constexpr CatalogueRow c_Catalogue[] = {
    { 0, "FirstFun", EnglishName, { "first", nullptr, nullptr, nullptr } },
    { 1, "LastFun", EnglishName, { "last", nullptr, nullptr, nullptr } },
    { 2, "AtFun", NeutralName, { "@", nullptr, nullptr, nullptr } },
    { 7, "RomanFun", EnglishName, { "roman", nullptr, nullptr, nullptr } },
    { 8, "BinFun", NamesSet, { "binary", "bin", nullptr, nullptr } },
    { 9, "OctFun", EnglishName, { "octal", nullptr, nullptr, nullptr } },
    { 10, "HexFun", NamesSet, { "hexadecimal", "hex", nullptr, nullptr } },
    { 16, "PulseFun", NamesSet, { "pulse", nullptr, nullptr, nullptr } },
    { 18, "RampFun", EnglishName, { "ramp", nullptr, nullptr, nullptr } },
    { 19, "StepFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 28, "AddFun", NeutralName, { "+", nullptr, nullptr, nullptr } },
    { 29, "SubtractFun", NeutralName, { "-", nullptr, nullptr, nullptr } },
    { 30, "MultiplyFun", NeutralName, { "*", nullptr, nullptr, nullptr } },
    { 31, "DivideFun", NeutralName, { "/", nullptr, nullptr, nullptr } },
    { 32, "IDivFun", NamesSet, { "divide", "div", nullptr, nullptr } },
    { 33, "Divz0Fun", NamesSet, { nullptr, "divz0", nullptr, nullptr } },
    { 34, "Divz1Fun", NamesSet, { nullptr, "divz1", nullptr, nullptr } },
    { 35, "DivzFun", NamesSet, { nullptr, "divz", nullptr, nullptr } },
    { 37, "PowerFun", NeutralName, { "^", nullptr, nullptr, nullptr } },
    { 38, "RemFun", NamesSet, { "remainder", "rem", nullptr, nullptr } },
    { 39, "ModFun", NamesSet, { "modulus", "mod", nullptr, nullptr } },
    { 40, "AbsFun", NamesSet, { "absolute", "abs", nullptr, nullptr } },
    { 41, "SignFun", EnglishName, { "sign", nullptr, nullptr, nullptr } },
    { 42, "ProductFun", EnglishName, { "product", nullptr, nullptr, nullptr } },
    { 43, "IntFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 44, "RealFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 45, "EvenFun", EnglishName, { "even", nullptr, nullptr, nullptr } },
    { 46, "OddFun", EnglishName, { "odd", nullptr, nullptr, nullptr } },
    { 47, "IsEvenFun", NamesSet, { "is even", nullptr, nullptr, nullptr } },
    { 48, "IsOddFun", NamesSet, { "is odd", nullptr, nullptr, nullptr } },
    { 49, "CeilFun", NamesSet, { "ceiling", "ceil", nullptr, nullptr } },
    { 50, "FloorFun", EnglishName, { "floor", nullptr, nullptr, nullptr } },
    { 51, "RoundFun", EnglishName, { "round", nullptr, nullptr, nullptr } },
    { 52, "TruncFun", NamesSet, { "truncate", "trunc", nullptr, nullptr } },
    { 53, "RoundDownFun", EnglishName, { "round down", nullptr, nullptr, nullptr } },
    { 54, "RoundUpFun", EnglishName, { "round up", nullptr, nullptr, nullptr } },
    { 55, "FracFun", NamesSet, { "fraction", "frac", nullptr, nullptr } },
    { 56, "CombinFun", NamesSet, { nullptr, nullptr, "combinations", "combin" } },
    { 57, "ExpFun", EnglishAbbrev, { "exp", nullptr, nullptr, nullptr } },
    { 58, "FactFun", NeutralName, { "!", nullptr, nullptr, nullptr } },
    { 59, "FactDoubleFun", NeutralAbbrev, { "‼", "!!", nullptr, nullptr } },
    { 60, "GcdFun", NamesSet, { "greatest common divisor", "gcd", nullptr, nullptr } },
    { 61, "LcmFun", NamesSet, { "least common multiple", "lcm", nullptr, nullptr } },
    { 62, "LnFun", EnglishAbbrev, { "ln", nullptr, nullptr, nullptr } },
    { 63, "LogFun", EnglishAbbrev, { "log", nullptr, nullptr, nullptr } },
    { 64, "Log10Fun", EnglishAbbrev, { "log10", nullptr, nullptr, nullptr } },
    { 65, "MultinomialFun", EnglishName, { "multinomial", nullptr, nullptr, nullptr } },
    { 66, "SeriessumFun", EnglishName, { "series sum", nullptr, nullptr, nullptr } },
    { 67, "SqrtFun", NamesSet, { "square root", "sqrt", nullptr, nullptr } },
    { 68, "SumFun", EnglishName, { "sum", nullptr, nullptr, nullptr } },
    { 69, "SumSqFun", NamesSet, { "sum squared", "sumsq", nullptr, nullptr } },
    { 70, "SumProductFun", NamesSet, { "sum product", "sumprod", nullptr, nullptr } },
    { 71, "SumX2mY2Fun", NamesSet, { "sum y2 minus y2", "sumx2my2", nullptr, nullptr } },
    { 72, "SumX2pY2Fun", NamesSet, { "sum y2 plus y2", "sumx2py2", nullptr, nullptr } },
    { 73, "SumXmY2Fun", NamesSet, { "sum x minus y squared", "sumxmy2", nullptr, nullptr } },
    { 74, "SqrtPiFun", NamesSet, { nullptr, "sqrtpi", nullptr, nullptr } },
    { 75, "DegreesFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 76, "RadiansFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 77, "GradFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 79, "CosFun", NamesSet, { "cosinus", "cos", nullptr, nullptr } },
    { 80, "SinFun", NamesSet, { "sinus", "sin", nullptr, nullptr } },
    { 81, "TanFun", NamesSet, { "tangens", "tan", nullptr, nullptr } },
    { 82, "SinHFun", EnglishAbbrev, { "sinh", nullptr, nullptr, nullptr } },
    { 83, "TanHFun", EnglishAbbrev, { "tanh", nullptr, nullptr, nullptr } },
    { 84, "CosHFun", EnglishAbbrev, { "cosh", nullptr, nullptr, nullptr } },
    { 85, "ASinFun", NamesSet, { "arc sinus", "asin", nullptr, nullptr } },
    { 86, "ACosFun", NamesSet, { "arc cosinus", "acos", nullptr, nullptr } },
    { 87, "ATanFun", NamesSet, { "arc tangens", "atan", nullptr, nullptr } },
    { 88, "ASinHFun", EnglishAbbrev, { "asinh", nullptr, nullptr, nullptr } },
    { 89, "ACosHFun", EnglishAbbrev, { "acosh", nullptr, nullptr, nullptr } },
    { 90, "ATanHFun", EnglishAbbrev, { "atanh", nullptr, nullptr, nullptr } },
    { 91, "MMultOpFun", NeutralName, { "**", nullptr, nullptr, nullptr } },
    { 92, "MRDivOpFun", NeutralName, { "//", nullptr, nullptr, nullptr } },
    { 93, "MLDivOpFun", NeutralName, { "\\\\", nullptr, nullptr, nullptr } },
    { 94, "MPowOpFun", NeutralName, { "^^", nullptr, nullptr, nullptr } },
    { 95, "MDetermFun", NamesSet, { "matrix determinant", "mdeterm", nullptr, nullptr } },
    { 96, "MInverseFun", NamesSet, { "matrix inverse", "minverse", nullptr, nullptr } },
    { 97, "MMultFun", NamesSet, { "matrix multiply", "mmult", nullptr, nullptr } },
    { 98, "TransposeFun", EnglishName, { "transpose", nullptr, nullptr, nullptr } },
    { 100, "ColumnsFun", EnglishName, { "columns", nullptr, nullptr, nullptr } },
    { 101, "RowsFun", EnglishName, { "rows", nullptr, nullptr, nullptr } },
    { 102, "CountEmptyFun", NamesSet, { "count empty", nullptr, nullptr, nullptr } },
    { 114, "EqualFun", NeutralName, { "=", nullptr, nullptr, nullptr } },
    { 115, "UnequalFun", NeutralAbbrev, { "≠", "<>", nullptr, nullptr } },
    { 116, "LessFun", NeutralName, { "<", nullptr, nullptr, nullptr } },
    { 117, "LessOrEqualFun", NeutralAbbrev, { "≤", "<=", nullptr, nullptr } },
    { 118, "GreaterFun", NeutralName, { ">", nullptr, nullptr, nullptr } },
    { 119, "GreaterOrEqualFun", NeutralAbbrev, { "≥", ">=", nullptr, nullptr } },
    { 121, "GEStepFun", NeutralAbbrev, { "gestep", nullptr, nullptr, nullptr } },
    { 122, "DeltaFun", NamesSet, { "Kronecker delta", "delta", nullptr, nullptr } },
    { 123, "IfFun", EnglishName, { "if", nullptr, nullptr, nullptr } },
    { 124, "AndFun", EnglishName, { "and", nullptr, nullptr, nullptr } },
    { 125, "NotFun", EnglishName, { "not", nullptr, nullptr, nullptr } },
    { 126, "OrFun", EnglishName, { "or", nullptr, nullptr, nullptr } },
    { 127, "XOrFun", NamesSet, { "exclusive or", "xor", nullptr, nullptr } },
    { 128, "MatchFun", NamesSet, { "match", nullptr, nullptr, nullptr } },
    { 139, "LookupBackwardFun", NamesSet, { "lookup backward", "lookup", nullptr, nullptr } },
    { 140, "LookupForwardFun", NamesSet, { "lookup forward", nullptr, nullptr, nullptr } },
    { 141, "LookupLinearFun", NamesSet, { "lookup linear", nullptr, nullptr, nullptr } },
    { 142, "LookupDiscreteFun", NamesSet, { "lookup discrete", nullptr, nullptr, nullptr } },
    { 149, "IsEmptyFun", NamesSet, { "is empty", nullptr, nullptr, nullptr } },
    { 150, "IsFiniteFun", NamesSet, { "is finite", nullptr, nullptr, nullptr } },
    { 151, "IsNormalFun", NamesSet, { "is normal", nullptr, nullptr, nullptr } },
    { 152, "IsInfinityFun", NamesSet, { "is infinity", nullptr, nullptr, nullptr } },
    { 153, "IsIndefiniteFun", NamesSet, { "is indefinite", nullptr, nullptr, nullptr } },
    { 154, "EmptyFun", EnglishName, { "empty", nullptr, nullptr, nullptr } },
    { 155, "InfinityFun", EnglishName, { "infinity", nullptr, nullptr, nullptr } },
    { 156, "IndefiniteFun", EnglishName, { "indefinite", nullptr, nullptr, nullptr } },
    { 157, "YearFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 158, "MonthFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 159, "DayFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 160, "HourFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 161, "MinuteFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 162, "SecondFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 163, "DateFun", EnglishName, { "date", nullptr, nullptr, nullptr } },
    { 164, "TimeFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 166, "TodayFun", EnglishName, { "today", nullptr, nullptr, nullptr } },
    { 167, "NowFun", EnglishName, { "now", nullptr, nullptr, nullptr } },
    { 168, "Days360Fun", EnglishName, { "days360", nullptr, nullptr, nullptr } },
    { 169, "EDateFun", EnglishAbbrev, { "edate", nullptr, nullptr, nullptr } },
    { 170, "EOMonthFun", NamesSet, { "end of month", "eomonth", nullptr, nullptr } },
    { 171, "NetWorkdaysFun", NamesSet, { "net workdays", nullptr, nullptr, nullptr } },
    { 172, "WeekdayFun", EnglishName, { "weekday", nullptr, nullptr, nullptr } },
    { 173, "WeeknumFun", NamesSet, { "week number", "weeknum", nullptr, nullptr } },
    { 174, "WorkdayFun", EnglishName, { "workday", nullptr, nullptr, nullptr } },
    { 175, "YearfracFun", NamesSet, { "year fraction", "yearfrac", nullptr, nullptr } },
    { 176, "NPVFun", NamesSet, { "net present value", "npv", nullptr, nullptr } },
    { 177, "IRRFun", NamesSet, { "internal rate of return", "irr", nullptr, nullptr } },
    { 178, "CumIPmtFun", NamesSet, { "cumulative periodic interest payment", "cumipmt", nullptr, nullptr } },
    { 179, "CumPrincFun", NamesSet, { "cumulative periodic principal payment", "cumprinc", nullptr, nullptr } },
    { 180, "FVFun", NamesSet, { "future value", "fv", nullptr, nullptr } },
    { 181, "IPmtFun", NamesSet, { "periodic interest payment", "ipmt", nullptr, nullptr } },
    { 182, "NPerFun", NamesSet, { "number of periods", "nper", nullptr, nullptr } },
    { 183, "PmtFun", NamesSet, { "periodic payment", "pmt", nullptr, nullptr } },
    { 184, "PPmtFun", NamesSet, { "periodic principal payment", "ppmt", nullptr, nullptr } },
    { 185, "PVFun", NamesSet, { "present value", "pv", nullptr, nullptr } },
    { 186, "RateFun", EnglishName, { "rate", nullptr, nullptr, nullptr } },
    { 187, "AveDevFun", NamesSet, { "average deviation", "ave dev", nullptr, nullptr } },
    { 188, "AverageFun", NamesSet, { "average", nullptr, nullptr, nullptr } },
    { 189, "CountFun", EnglishName, { "count", nullptr, nullptr, nullptr } },
    { 190, "DevSqFun", NamesSet, { "deviation squared", "dev sq", nullptr, nullptr } },
    { 191, "FrequencyFun", NamesSet, { "frequency", nullptr, nullptr, nullptr } },
    { 192, "GeoMeanFun", NamesSet, { "geometric mean", "geo mean", nullptr, nullptr } },
    { 193, "HarMeanFun", NamesSet, { "harmonic mean", "harmean", nullptr, nullptr } },
    { 194, "KurtFun", NamesSet, { "kurtosis", "kurt", nullptr, nullptr } },
    { 195, "LargeFun", NamesSet, { "large", nullptr, nullptr, nullptr } },
    { 196, "MaxFun", NamesSet, { "maximum", "max", nullptr, nullptr } },
    { 197, "MedianFun", NamesSet, { "median", nullptr, nullptr, nullptr } },
    { 198, "MinFun", NamesSet, { "minimum", "min", nullptr, nullptr } },
    { 199, "ModeFun", NamesSet, { "mode", nullptr, nullptr, nullptr } },
    { 200, "PercentileFun", EnglishName, { "percentile", nullptr, nullptr, nullptr } },
    { 201, "PercentRankFun", NamesSet, { "percent rank", nullptr, nullptr, nullptr } },
    { 202, "QuartileFun", EnglishName, { "quartile", nullptr, nullptr, nullptr } },
    { 203, "RankFun", NamesSet, { "rank", nullptr, nullptr, nullptr } },
    { 204, "SkewFun", NamesSet, { "skewness", "skew", nullptr, nullptr } },
    { 205, "SmallFun", NamesSet, { "small", nullptr, nullptr, nullptr } },
    { 206, "StDevFun", NamesSet, { "standard deviation", "st dev", nullptr, nullptr } },
    { 207, "StDevPFun", NamesSet, { "standard deviation population", "st dev p", nullptr, nullptr } },
    { 208, "TrimMeanFun", NamesSet, { "trim mean", nullptr, nullptr, nullptr } },
    { 209, "VarFun", NamesSet, { "variance", "var", nullptr, nullptr } },
    { 210, "ZTestFun", NamesSet, { "z test", nullptr, nullptr, nullptr } },
    { 211, "CorrelFun", NamesSet, { "correlation", "correl", nullptr, nullptr } },
    { 212, "CoVarFun", NamesSet, { "covariance", "covar", nullptr, nullptr } },
    { 213, "FTestFun", NamesSet, { "f test", nullptr, nullptr, nullptr } },
    { 214, "PearsonFun", NamesSet, { "pearson", nullptr, nullptr, nullptr } },
    { 215, "TTestFun", NamesSet, { "t test", nullptr, nullptr, nullptr } },
    { 216, "ForecastFun", NamesSet, { "forecast", nullptr, nullptr, nullptr } },
    { 219, "InterceptFun", NamesSet, { "intercept", nullptr, nullptr, nullptr } },
    { 223, "RSqFun", NamesSet, { "pearson squared", "rsq", nullptr, nullptr } },
    { 224, "SlopeFun", NamesSet, { "slope", nullptr, nullptr, nullptr } },
    { 225, "SteYXFun", NamesSet, { "linear regression standard error", "steyx", nullptr, nullptr } },
    { 226, "BetaDistFun", NamesSet, { "betadist", nullptr, nullptr, nullptr } },
    { 227, "BinomDistFun", NamesSet, { "binomdist", nullptr, nullptr, nullptr } },
    { 228, "ChiDistFun", NamesSet, { "chidist", nullptr, nullptr, nullptr } },
    { 229, "ExponDistFun", NamesSet, { "expondist", nullptr, nullptr, nullptr } },
    { 230, "FDistFun", NamesSet, { "fdist", nullptr, nullptr, nullptr } },
    { 231, "FisherFun", NamesSet, { "fisher", nullptr, nullptr, nullptr } },
    { 232, "InvFisherFun", NamesSet, { "inverse fisher", "invfisher", nullptr, nullptr } },
    { 233, "GammaDistFun", NamesSet, { "gammadist", nullptr, nullptr, nullptr } },
    { 234, "LogGammaFun", NamesSet, { "log gamma", nullptr, nullptr, nullptr } },
    { 235, "HypGeomDistFun", NamesSet, { "hypgeomdist", nullptr, nullptr, nullptr } },
    { 236, "LogNormDistFun", NamesSet, { "lognormdist", nullptr, nullptr, nullptr } },
    { 237, "NegBinomDistFun", NamesSet, { "negbinomdist", nullptr, nullptr, nullptr } },
    { 238, "NormDistFun", NamesSet, { "normdist", nullptr, nullptr, nullptr } },
    { 239, "NormSDistFun", NamesSet, { "normsdist", nullptr, nullptr, nullptr } },
    { 241, "TDistFun", NamesSet, { "tdist", nullptr, nullptr, nullptr } },
    { 243, "BetaInvFun", NamesSet, { "bitainv", nullptr, nullptr, nullptr } },
    { 244, "ChiInvFun", NamesSet, { "chiinv", nullptr, nullptr, nullptr } },
    { 245, "FInvFun", NamesSet, { "finv", nullptr, nullptr, nullptr } },
    { 246, "GammaInvFun", NamesSet, { "gammainv", nullptr, nullptr, nullptr } },
    { 247, "LogInvFun", NamesSet, { "loginv", nullptr, nullptr, nullptr } },
    { 248, "NormInvFun", NamesSet, { "norminv", nullptr, nullptr, nullptr } },
    { 249, "SNormInvFun", NamesSet, { "snorminv", nullptr, nullptr, nullptr } },
    { 250, "TInvFun", NamesSet, { "tinv", nullptr, nullptr, nullptr } },
    { 251, "ChiTestFun", NamesSet, { "chisq test", "chitest", nullptr, nullptr } },
    { 252, "ConfidenceFun", NamesSet, { "confidence interval", "confidence", nullptr, nullptr } },
    { 253, "CritBinomFun", NamesSet, { "critbinom", nullptr, nullptr, nullptr } },
    { 254, "PermutFun", NamesSet, { nullptr, nullptr, "permutations", "permut" } },
    { 255, "StandardizeFun", NamesSet, { "standardise", nullptr, nullptr, nullptr } },
    { 256, "BesselIFun", NamesSet, { "modified bessel first kind", "bessel i", nullptr, nullptr } },
    { 257, "BesselJFun", NamesSet, { "bessel first kind", "bessel j", nullptr, nullptr } },
    { 258, "BesselKFun", NamesSet, { "modified bessel second kind", "bessel k", nullptr, nullptr } },
    { 259, "BesselYFun", NamesSet, { "bessel second kind", "bessel y", nullptr, nullptr } },
    { 260, "ErfFun", NamesSet, { "error function", "erf", nullptr, nullptr } },
    { 261, "ErfCFun", NamesSet, { "complementary error function", "erfc", nullptr, nullptr } },
    { 262, "LowerFun", EnglishName, { "lower", nullptr, nullptr, nullptr } },
    { 263, "UpperFun", EnglishName, { "upper", nullptr, nullptr, nullptr } },
    { 264, "ProperFun", EnglishName, { "proper", nullptr, nullptr, nullptr } },
    { 265, "CleanFun", EnglishName, { "clean", nullptr, nullptr, nullptr } },
    { 266, "TrimFun", EnglishName, { "trim", nullptr, nullptr, nullptr } },
    { 267, "LeftFun", EnglishName, { "left", nullptr, nullptr, nullptr } },
    { 268, "RightFun", EnglishName, { "right", nullptr, nullptr, nullptr } },
    { 269, "MidFun", EnglishName, { "mid", nullptr, nullptr, nullptr } },
    { 270, "FindFun", EnglishName, { "find", nullptr, nullptr, nullptr } },
    { 271, "SearchFun", EnglishName, { "search", nullptr, nullptr, nullptr } },
    { 272, "ReplaceFun", EnglishName, { "replace", nullptr, nullptr, nullptr } },
    { 273, "SubstituteFun", EnglishName, { "substitute", nullptr, nullptr, nullptr } },
    { 274, "CharFun", EnglishName, { "char", nullptr, nullptr, nullptr } },
    { 275, "CodeFun", EnglishName, { "code", nullptr, nullptr, nullptr } },
    { 276, "LenFun", NamesSet, { "length", "len", nullptr, nullptr } },
    { 277, "ReptFun", NamesSet, { "repeat", "rept", nullptr, nullptr } },
    { 279, "RandomNormalFun", NamesSet, { "random normal", "randnormal", nullptr, nullptr } },
    { 280, "RandomFun", NamesSet, { "random", "rand", nullptr, nullptr } },
    { 281, "SimplexFun", EnglishName, { "simplex", nullptr, nullptr, nullptr } },
    { 282, "DimensionFun", NamesSet, { "dimension", "dim", nullptr, nullptr } },
    { 283, "RandomBetaFun", NamesSet, { "random beta", "randbeta", nullptr, nullptr } },
    { 284, "DensityBetaFun", NamesSet, { "density beta", "densbeta", nullptr, nullptr } },
    { 285, "CumulativeBetaFun", NamesSet, { "cumulative beta", "cumbeta", nullptr, nullptr } },
    { 286, "InverseBetaFun", NamesSet, { "inverse beta", "invbeta", nullptr, nullptr } },
    { 287, "DensityChisqFun", NamesSet, { "density chisq", "chisq", nullptr, nullptr } },
    { 288, "CumulativeChisqFun", NamesSet, { "cumulative chisq", "cumchisq", nullptr, nullptr } },
    { 289, "InverseChisqFun", NamesSet, { "inverse chisq", "invchisq", nullptr, nullptr } },
    { 290, "RandomExponentialFun", NamesSet, { "random exponential", "randexp", nullptr, nullptr } },
    { 291, "DensityExponentialFun", NamesSet, { "density exponential", "densexp", nullptr, nullptr } },
    { 292, "CumulativeExponentialFun", NamesSet, { "cumulative exponential", "cumexp", nullptr, nullptr } },
    { 293, "InverseExponentialFun", NamesSet, { "inverse exponential", "invexp", nullptr, nullptr } },
    { 294, "DensityFFun", NamesSet, { "density f", "densf", nullptr, nullptr } },
    { 295, "CumulativeFFun", NamesSet, { "cumulative f", "cumf", nullptr, nullptr } },
    { 296, "InverseFFun", NamesSet, { "inverse f", "invf", nullptr, nullptr } },
    { 297, "RandomGammaFun", NamesSet, { "random gamma", "randgamma", nullptr, nullptr } },
    { 298, "DensityGammaFun", NamesSet, { "density gamma", "densgamma", nullptr, nullptr } },
    { 299, "CumulativeGammaFun", NamesSet, { "cumulative gamma", "cumgamma", nullptr, nullptr } },
    { 300, "InverseGammaFun", NamesSet, { "inverse gamma", "invgamma", nullptr, nullptr } },
    { 302, "DensityLognormalFun", NamesSet, { "density lognormal", "lognormal", nullptr, nullptr } },
    { 303, "CumulativeLognormalFun", NamesSet, { "cumulative lognormal", "cumlognormal", nullptr, nullptr } },
    { 304, "InverseLognormalFun", NamesSet, { "inverse lognormal", "invlognormal", nullptr, nullptr } },
    { 305, "DensityNormalFun", NamesSet, { "density normal", "normal", nullptr, nullptr } },
    { 306, "CumulativeNormalFun", NamesSet, { "cumulative normal", "cumnormal", nullptr, nullptr } },
    { 307, "InverseNormalFun", NamesSet, { "inverse normal", "invnormal", nullptr, nullptr } },
    { 308, "RandomPoissonFun", NamesSet, { "random poisson", "randpoisson", nullptr, nullptr } },
    { 309, "DensityPoissonFun", NamesSet, { "poisson", nullptr, nullptr, nullptr } },
    { 310, "CumulativePoissonFun", NamesSet, { "cumulative poisson", "cumpoisson", nullptr, nullptr } },
    { 311, "InversePoissonFun", NamesSet, { "inverse poisson", "invpoisson", nullptr, nullptr } },
    { 312, "DensityTFun", NamesSet, { "density t", "denst", nullptr, nullptr } },
    { 313, "CumulativeTFun", NamesSet, { "cumulative t", "cumt", nullptr, nullptr } },
    { 314, "InverseTFun", NamesSet, { "inverse t", "invt", nullptr, nullptr } },
    { 315, "RandomWeibullFun", NamesSet, { "random weibull", "randweibull", nullptr, nullptr } },
    { 316, "DensityWeibullFun", NamesSet, { "weibull", nullptr, nullptr, nullptr } },
    { 317, "CumulativeWeibullFun", NamesSet, { "cumulative weibull", "cumweibull", nullptr, nullptr } },
    { 318, "InverseWeibullFun", NamesSet, { "inverse weibull", "invweibull", nullptr, nullptr } },
    { 319, "IsLogicalFun", NamesSet, { "is logical", nullptr, nullptr, nullptr } },
    { 320, "IsNumberFun", NamesSet, { "is number", nullptr, nullptr, nullptr } },
    { 321, "IsTextFun", NamesSet, { "is text", nullptr, nullptr, nullptr } },
    { 322, "IsNonTextFun", NamesSet, { "is nontext", nullptr, nullptr, nullptr } },
    { 324, "IsErrorFun", NamesSet, { "is error", nullptr, nullptr, nullptr } },
    { 326, "IsNaFun", NamesSet, { "is na", nullptr, nullptr, nullptr } },
    { 327, "ErrorTypeFun", NamesSet, { "error type", nullptr, nullptr, nullptr } },
    { 328, "VarPFun", NamesSet, { "variance population", "var p", nullptr, nullptr } },
    { 329, "IsIntegerFun", NamesSet, { "is integer", nullptr, nullptr, nullptr } },
    { 330, "IsRealFun", NamesSet, { "is real", nullptr, nullptr, nullptr } },
    { 331, "IsListFun", NamesSet, { "is list", nullptr, nullptr, nullptr } },
    { 332, "GammaFun", NamesSet, { "gamma", nullptr, nullptr, nullptr } },
    { 334, "DensityBinomialFun", NamesSet, { "density binomial", "binomial", nullptr, nullptr } },
    { 335, "CumulativeBinomialFun", NamesSet, { "cumulative binomial", "cumbinomial", nullptr, nullptr } },
    { 336, "InverseBinomialFun", NamesSet, { "inverse binomial", "invbinomial", nullptr, nullptr } },
    { 338, "DensityNegBinomialFun", NamesSet, { "density negative binomial", "negbinomial", nullptr, nullptr } },
    { 339, "CumulativeNegBinomialFun", NamesSet, { "cumulative negative binomial", "cumnegbinomial", nullptr, nullptr } },
    { 340, "InverseNegBinomialFun", NamesSet, { "inverse negative binomial", "invnegbinomial", nullptr, nullptr } },
    { 345, "SpaceMulFun", NeutralDummy, { " ", nullptr, nullptr, nullptr } },
    { 346, "PerFun", NamesSet, { "per", nullptr, nullptr, nullptr } },
    { 347, "BetaProcFun", NamesSet, { "beta process", "betaproc", nullptr, nullptr } },
    { 349, "ExponentialProcessFun", NamesSet, { "exponential process", "expproc", nullptr, nullptr } },
    { 351, "GammaProcessFun", NamesSet, { "gamma process", "gammaproc", nullptr, nullptr } },
    { 353, "NormalProcessFun", NamesSet, { "normal process", "normalproc", nullptr, nullptr } },
    { 354, "PoissonProcessFun", NamesSet, { "poisson process", "poissonproc", nullptr, nullptr } },
    { 356, "UniformProcFun", NamesSet, { "uniform process", "uniformproc", nullptr, nullptr } },
    { 357, "WeibullProcessFun", NamesSet, { "weibull process", "weibullproc", nullptr, nullptr } },
    { 358, "UniformNoiseFun", NamesSet, { "uniform noise", "noise", nullptr, nullptr } },
    { 359, "NormalNoiseFun", NamesSet, { "normal noise", "normnoise", nullptr, nullptr } },
    { 360, "UnitFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 361, "TypeFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 362, "NameFun", EnglishName, { "name", nullptr, nullptr, nullptr } },
    { 363, "TextFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 365, "EvalFun", NamesSet, { "evaluate", "eval", nullptr, nullptr } },
    { 366, "ConcatFun", NamesSet, { "concatenate", "concat", nullptr, nullptr } },
    { 367, "ProfileAllocFun", NamesSet, { "profile alloc", nullptr, nullptr, nullptr } },
    { 368, "TriangularProfileFun", NamesSet, { "triangular profile", nullptr, nullptr, nullptr } },
    { 369, "UniformProfileFun", NamesSet, { "uniform profile", nullptr, nullptr, nullptr } },
    { 370, "PolygonalProfileFun", NamesSet, { "polygonal profile", nullptr, nullptr, nullptr } },
    { 371, "NormalProfileFun", NamesSet, { "normal profile", nullptr, nullptr, nullptr } },
    { 372, "EndFun", EnglishName, { "end", nullptr, nullptr, nullptr } },
    { 373, "DelayFun", EnglishName, { "delay", nullptr, nullptr, nullptr } },
    { 374, "DelayMaterialFun", EnglishName, { "delay material", nullptr, nullptr, nullptr } },
    { 375, "DelayItemFun", EnglishName, { "delay item", nullptr, nullptr, nullptr } },
    { 376, "SmoothFun", EnglishName, { "smooth", nullptr, nullptr, nullptr } },
    { 377, "DelayMessageFun", EnglishName, { "delay message", nullptr, nullptr, nullptr } },
    { 378, "DelayInformationFun", EnglishName, { "delay information", nullptr, nullptr, nullptr } },
    { 379, "OutputFun", EnglishName, { "output", nullptr, nullptr, nullptr } },
    { 380, "LeakageFun", EnglishName, { "leakage", nullptr, nullptr, nullptr } },
    { 381, "PriorityAllocFun", EnglishName, { "priority alloc", nullptr, nullptr, nullptr } },
    { 382, "QuantityFun", EnglishName, { "quantity", nullptr, nullptr, nullptr } },
    { 383, "QueueFun", EnglishName, { "queue", nullptr, nullptr, nullptr } },
    { 384, "MaxWaitingTimeFun", EnglishName, { "max waiting time", nullptr, nullptr, nullptr } },
    { 385, "AverageWaitingTimeFun", EnglishName, { "average waiting time", nullptr, nullptr, nullptr } },
    { 386, "InitialFun", NamesSet, { "initial", "init", nullptr, nullptr } },
    { 387, "SampleIfFun", NamesSet, { "sample if", nullptr, nullptr, nullptr } },
    { 388, "SumEventsFun", NamesSet, { "sum events", nullptr, nullptr, nullptr } },
    { 389, "CountEventsFun", NamesSet, { "count events", nullptr, nullptr, nullptr } },
    { 390, "SelectDecisionFun", NamesSet, { "select decision", nullptr, nullptr, nullptr } },
    { 391, "BestMixFun", EnglishName, { "best mix", nullptr, nullptr, nullptr } },
    { 392, "TrendDynamicFun", EnglishName, { "trend dynamic", nullptr, nullptr, nullptr } },
    { 393, "SlopeDynamicFun", EnglishName, { "slope dynamic", nullptr, nullptr, nullptr } },
    { 394, "LinearForecastFun", EnglishName, { "linear forecast", nullptr, nullptr, nullptr } },
    { 395, "ExponentialForecastFun", EnglishName, { "exponential forecast", nullptr, nullptr, nullptr } },
    { 396, "ToplevelFun", NamesSet, { "toplevel", nullptr, nullptr, nullptr } },
    { 397, "LevelFun", NamesSet, { "level", nullptr, nullptr, nullptr } },
    { 398, "MixedFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 399, "VectorFun", NamesSet, { "vector", nullptr, nullptr, nullptr } },
    { 400, "CellFun", NamesSet, { "cell", nullptr, nullptr, nullptr } },
    { 401, "PredecessorFun", NamesSet, { "predecessor", "pred", nullptr, nullptr } },
    { 402, "SuccessorFun", NamesSet, { "successor", "succ", nullptr, nullptr } },
    { 403, "SpanFun", NamesSet, { "span", nullptr, nullptr, nullptr } },
    { 404, "ObjectIdFun", NamesSet, { "object id", nullptr, nullptr, nullptr } },
    { 405, "SortFun", NamesSet, { "sort", nullptr, nullptr, nullptr } },
    { 406, "ArrayFun", NamesSet, { "array", nullptr, nullptr, nullptr } },
    { 407, "MinZFun", NamesSet, { "minimum treating empty as zero", "minz", nullptr, nullptr } },
    { 408, "MaxZFun", NamesSet, { "maximum treating empty as zero", "maxz", nullptr, nullptr } },
    { 409, "SelectEraFun", EnglishName, { "select era", nullptr, nullptr, nullptr } },
    { 410, "InvFirstFun", NamesSet, { "invserse first", "invfirst", nullptr, nullptr } },
    { 411, "InvEndFun", NamesSet, { "invserse end", "invend", nullptr, nullptr } },
    { 412, "InvPeakFun", NamesSet, { "invserse peak", "invpeak", nullptr, nullptr } },
    { 413, "InvLastFun", NamesSet, { "invserse last", "invlast", nullptr, nullptr } },
    { 414, "IsNullFun", NamesSet, { "is null", nullptr, nullptr, nullptr } },
    { 415, "VolatileFun", EnglishName, { "volatile", nullptr, nullptr, nullptr } },
    { 416, "DefaultFun", Unnamed, { nullptr, nullptr, nullptr, nullptr } },
    { 417, "ReferenceFun", NamesSet, { "reference", nullptr, nullptr, nullptr } },
    { 418, "ValueFun", NamesSet, { "value", nullptr, nullptr, nullptr } },
    { 419, "SupervisorsFun", NamesSet, { "supervisors", nullptr, nullptr, nullptr } },
    { 420, "MInverseSvdFun", NamesSet, { "matrix inverse svd", "minversesvd", nullptr, nullptr } },
};

constexpr int c_ConstructionOrder[] = {
    164, 43, 44, 398, 363, 157, 158, 159, 160, 161, 162, 76, 75, 77, 19, 360, 361, 28, 29, 30, 345, 31, 346, 33, 34, 35, 32, 39, 38, 42, 41, 415, 40, 45, 46, 47, 48, 95, 96, 97, 91, 92, 93, 94, 98, 100, 101, 281, 381, 391, 49, 50, 51, 54, 53, 52, 55, 37, 58, 59, 332, 234, 257, 259, 256, 258, 65, 56, 254, 57, 62, 63, 64, 67, 7, 8, 9, 10, 60, 61, 66, 68, 69, 70, 71, 72, 73, 80, 79, 81, 74, 85, 86, 87, 82, 84, 83, 88, 89, 90, 114, 115, 116, 117, 119, 118, 122, 121, 123, 409, 124, 126, 127, 125, 198, 196, 407, 408, 167, 166, 163, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 185, 180, 186, 182, 183, 181, 184, 178, 179, 280, 356, 283, 347, 290, 349, 297, 351, 279, 353, 308, 315, 357, 358, 359, 354, 0, 1, 372, 189, 410, 413, 411, 412, 2, 154, 156, 155, 149, 414, 153, 152, 151, 150, 319, 320, 329, 330, 331, 321, 322, 324, 326, 327, 187, 188, 102, 190, 191, 388, 389, 192, 193, 194, 195, 197, 199, 200, 201, 202, 203, 204, 205, 206, 207, 209, 328, 219, 224, 225, 208, 216, 211, 212, 231, 232, 214, 223, 255, 252, 263, 262, 264, 267, 268, 269, 274, 275, 276, 277, 266, 265, 270, 271, 272, 273, 18, 282, 366, 399, 406, 367, 368, 369, 370, 371, 128, 139, 140, 141, 142, 400, 416, 417, 260, 261, 284, 334, 287, 291, 294, 298, 302, 338, 305, 309, 312, 316, 285, 335, 288, 292, 295, 299, 339, 303, 306, 310, 313, 317, 286, 336, 289, 293, 296, 300, 304, 340, 307, 311, 314, 318, 227, 226, 230, 418, 229, 233, 235, 236, 237, 238, 239, 243, 244, 245, 246, 247, 248, 249, 228, 253, 250, 241, 251, 215, 213, 210, 362, 365, 373, 375, 374, 376, 377, 378, 383, 379, 380, 382, 384, 385, 393, 392, 394, 395, 386, 387, 16, 390, 396, 397, 401, 402, 403, 404, 405, 419, 420
};

static_assert(std::size(c_Catalogue) == 349);
static_assert(std::size(c_ConstructionOrder) == std::size(c_Catalogue));

XkBuiltInFunction* MakeFunction(XkModel& model, int id)
{
    using namespace XkModFun;
    switch (id) {
    case 0:
        return new FirstFun(model);
    case 1:
        return new LastFun(model);
    case 2:
        return new AtFun(model);
    case 189:
        return new CountFun(model);
    case 362:
        return new NameFun(model);
    case 365:
        return new EvalFun(model);
    case 372:
        return new EndFun(model);
    case 400:
        return new CellFun(model);
    case 416:
        return new DefaultFun(model);
    case 417:
        return new ReferenceFun(model);
    case 7:
        return new RomanFun(model);
    case 8:
        return new BinFun(model);
    case 9:
        return new OctFun(model);
    case 10:
        return new HexFun(model);
    case 16:
        return new PulseFun(model);
    case 18:
        return new RampFun(model);
    case 19:
        return new StepFun(model);
    case 28:
        return new AddFun(model);
    case 29:
        return new SubtractFun(model);
    case 30:
        return new MultiplyFun(model);
    case 31:
        return new DivideFun(model);
    case 32:
        return new IDivFun(model);
    case 33:
        return new Divz0Fun(model);
    case 34:
        return new Divz1Fun(model);
    case 35:
        return new DivzFun(model);
    case 37:
        return new PowerFun(model);
    case 38:
        return new RemFun(model);
    case 39:
        return new ModFun(model);
    case 40:
        return new AbsFun(model);
    case 41:
        return new SignFun(model);
    case 42:
        return new ProductFun(model);
    case 43:
        return new IntFun(model);
    case 44:
        return new RealFun(model);
    case 45:
        return new EvenFun(model);
    case 46:
        return new OddFun(model);
    case 47:
        return new IsEvenFun(model);
    case 48:
        return new IsOddFun(model);
    case 49:
        return new CeilFun(model);
    case 50:
        return new FloorFun(model);
    case 51:
        return new RoundFun(model);
    case 52:
        return new TruncFun(model);
    case 53:
        return new RoundDownFun(model);
    case 54:
        return new RoundUpFun(model);
    case 55:
        return new FracFun(model);
    case 56:
        return new CombinFun(model);
    case 57:
        return new ExpFun(model);
    case 58:
        return new FactFun(model);
    case 59:
        return new FactDoubleFun(model);
    case 60:
        return new GcdFun(model);
    case 61:
        return new LcmFun(model);
    case 62:
        return new LnFun(model);
    case 63:
        return new LogFun(model);
    case 64:
        return new Log10Fun(model);
    case 65:
        return new MultinomialFun(model);
    case 66:
        return new SeriessumFun(model);
    case 67:
        return new SqrtFun(model);
    case 68:
        return new SumFun(model);
    case 69:
        return new SumSqFun(model);
    case 70:
        return new SumProductFun(model);
    case 71:
        return new SumX2mY2Fun(model);
    case 72:
        return new SumX2pY2Fun(model);
    case 73:
        return new SumXmY2Fun(model);
    case 74:
        return new SqrtPiFun(model);
    case 75:
        return new DegreesFun(model);
    case 76:
        return new RadiansFun(model);
    case 77:
        return new GradFun(model);
    case 79:
        return new CosFun(model);
    case 80:
        return new SinFun(model);
    case 81:
        return new TanFun(model);
    case 82:
        return new SinHFun(model);
    case 83:
        return new TanHFun(model);
    case 84:
        return new CosHFun(model);
    case 85:
        return new ASinFun(model);
    case 86:
        return new ACosFun(model);
    case 87:
        return new ATanFun(model);
    case 88:
        return new ASinHFun(model);
    case 89:
        return new ACosHFun(model);
    case 90:
        return new ATanHFun(model);
    case 91:
        return new MMultOpFun(model);
    case 92:
        return new MRDivOpFun(model);
    case 93:
        return new MLDivOpFun(model);
    case 94:
        return new MPowOpFun(model);
    case 95:
        return new MDetermFun(model);
    case 96:
        return new MInverseFun(model);
    case 97:
        return new MMultFun(model);
    case 98:
        return new TransposeFun(model);
    case 100:
        return new ColumnsFun(model);
    case 101:
        return new RowsFun(model);
    case 114:
        return new EqualFun(model);
    case 115:
        return new UnequalFun(model);
    case 116:
        return new LessFun(model);
    case 117:
        return new LessOrEqualFun(model);
    case 118:
        return new GreaterFun(model);
    case 119:
        return new GreaterOrEqualFun(model);
    case 121:
        return new GEStepFun(model);
    case 122:
        return new DeltaFun(model);
    case 123:
        return new IfFun(model);
    case 124:
        return new AndFun(model);
    case 125:
        return new NotFun(model);
    case 126:
        return new OrFun(model);
    case 127:
        return new XOrFun(model);
    case 128:
        return new MatchFun(model);
    case 139:
        return new LookupBackwardFun(model);
    case 140:
        return new LookupForwardFun(model);
    case 141:
        return new LookupLinearFun(model);
    case 142:
        return new LookupDiscreteFun(model);
    case 163:
        return new DateFun(model);
    case 234:
        return new LogGammaFun(model);
    case 254:
        return new PermutFun(model);
    case 256:
        return new BesselIFun(model);
    case 257:
        return new BesselJFun(model);
    case 258:
        return new BesselKFun(model);
    case 259:
        return new BesselYFun(model);
    case 260:
        return new ErfFun(model);
    case 261:
        return new ErfCFun(model);
    case 281:
        return new SimplexFun(model);
    case 282:
        return new DimensionFun(model);
    case 332:
        return new GammaFun(model);
    case 187:
        return new AveDevFun(model);
    case 188:
        return new AverageFun(model);
    case 190:
        return new DevSqFun(model);
    case 192:
        return new GeoMeanFun(model);
    case 193:
        return new HarMeanFun(model);
    case 194:
        return new KurtFun(model);
    case 204:
        return new SkewFun(model);
    case 206:
        return new StDevFun(model);
    case 207:
        return new StDevPFun(model);
    case 209:
        return new VarFun(model);
    case 328:
        return new VarPFun(model);
    case 211:
        return new CorrelFun(model);
    case 212:
        return new CoVarFun(model);
    case 214:
        return new PearsonFun(model);
    case 223:
        return new RSqFun(model);
    case 231:
        return new FisherFun(model);
    case 232:
        return new InvFisherFun(model);
    case 252:
        return new ConfidenceFun(model);
    case 255:
        return new StandardizeFun(model);
    case 196:
        return new MaxFun(model);
    case 198:
        return new MinFun(model);
    case 407:
        return new MinZFun(model);
    case 408:
        return new MaxZFun(model);
    case 345:
        return new SpaceMulFun(model);
    case 346:
        return new PerFun(model);
    case 363:
        return new XkModFun::TextFun(model);
    case 367:
        return new ProfileAllocFun(model);
    case 368:
        return new TriangularProfileFun(model);
    case 369:
        return new UniformProfileFun(model);
    case 370:
        return new PolygonalProfileFun(model);
    case 371:
        return new NormalProfileFun(model);
    case 381:
        return new PriorityAllocFun(model);
    case 391:
        return new BestMixFun(model);
    case 386:
        return new InitialFun(model);
    case 387:
        return new SampleIfFun(model);
    case 398:
        return new MixedFun(model);
    case 401:
        return new PredecessorFun(model);
    case 402:
        return new SuccessorFun(model);
    case 403:
        return new SpanFun(model);
    case 404:
        return new ObjectIdFun(model);
    case 399:
        return new VectorFun(model);
    case 405:
        return new SortFun(model);
    case 406:
        return new ArrayFun(model);
    case 409:
        return new SelectEraFun(model);
    case 410:
        return new InvFirstFun(model);
    case 411:
        return new InvEndFun(model);
    case 412:
        return new InvPeakFun(model);
    case 413:
        return new InvLastFun(model);
    case 226:
        return new BetaDistFun(model);
    case 227:
        return new BinomDistFun(model);
    case 228:
        return new ChiDistFun(model);
    case 229:
        return new ExponDistFun(model);
    case 230:
        return new FDistFun(model);
    case 233:
        return new GammaDistFun(model);
    case 235:
        return new HypGeomDistFun(model);
    case 236:
        return new LogNormDistFun(model);
    case 237:
        return new NegBinomDistFun(model);
    case 238:
        return new NormDistFun(model);
    case 239:
        return new NormSDistFun(model);
    case 241:
        return new TDistFun(model);
    case 243:
        return new BetaInvFun(model);
    case 244:
        return new ChiInvFun(model);
    case 245:
        return new FInvFun(model);
    case 246:
        return new GammaInvFun(model);
    case 247:
        return new LogInvFun(model);
    case 248:
        return new NormInvFun(model);
    case 249:
        return new SNormInvFun(model);
    case 250:
        return new TInvFun(model);
    case 253:
        return new CritBinomFun(model);
    case 415:
        return new VolatileFun(model);
    case 419:
        return new SupervisorsFun(model);
    case 149:
        return new IsEmptyFun(model);
    case 150:
        return new IsFiniteFun(model);
    case 151:
        return new IsNormalFun(model);
    case 152:
        return new IsInfinityFun(model);
    case 153:
        return new IsIndefiniteFun(model);
    case 154:
        return new EmptyFun(model);
    case 155:
        return new InfinityFun(model);
    case 156:
        return new IndefiniteFun(model);
    case 319:
        return new IsLogicalFun(model);
    case 320:
        return new IsNumberFun(model);
    case 321:
        return new IsTextFun(model);
    case 322:
        return new IsNonTextFun(model);
    case 324:
        return new IsErrorFun(model);
    case 326:
        return new IsNaFun(model);
    case 327:
        return new ErrorTypeFun(model);
    case 329:
        return new IsIntegerFun(model);
    case 330:
        return new IsRealFun(model);
    case 331:
        return new IsListFun(model);
    case 414:
        return new IsNullFun(model);
    case 262:
        return new LowerFun(model);
    case 263:
        return new UpperFun(model);
    case 264:
        return new ProperFun(model);
    case 265:
        return new CleanFun(model);
    case 266:
        return new TrimFun(model);
    case 267:
        return new LeftFun(model);
    case 268:
        return new RightFun(model);
    case 269:
        return new MidFun(model);
    case 270:
        return new FindFun(model);
    case 271:
        return new SearchFun(model);
    case 272:
        return new ReplaceFun(model);
    case 273:
        return new SubstituteFun(model);
    case 274:
        return new CharFun(model);
    case 275:
        return new CodeFun(model);
    case 276:
        return new LenFun(model);
    case 277:
        return new ReptFun(model);
    case 176:
        return new NPVFun(model);
    case 177:
        return new IRRFun(model);
    case 178:
        return new CumIPmtFun(model);
    case 179:
        return new CumPrincFun(model);
    case 180:
        return new FVFun(model);
    case 181:
        return new IPmtFun(model);
    case 182:
        return new NPerFun(model);
    case 183:
        return new PmtFun(model);
    case 184:
        return new PPmtFun(model);
    case 185:
        return new PVFun(model);
    case 186:
        return new RateFun(model);
    case 420:
        return new MInverseSvdFun(model);
    case 157:
        return new YearFun(model);
    case 158:
        return new MonthFun(model);
    case 159:
        return new DayFun(model);
    case 160:
        return new HourFun(model);
    case 161:
        return new MinuteFun(model);
    case 162:
        return new SecondFun(model);
    case 164:
        return new TimeFun(model);
    case 166:
        return new TodayFun(model);
    case 167:
        return new NowFun(model);
    case 168:
        return new Days360Fun(model);
    case 169:
        return new EDateFun(model);
    case 170:
        return new EOMonthFun(model);
    case 171:
        return new NetWorkdaysFun(model);
    case 172:
        return new WeekdayFun(model);
    case 173:
        return new WeeknumFun(model);
    case 174:
        return new WorkdayFun(model);
    case 175:
        return new YearfracFun(model);
    case 360:
        return new UnitFun(model);
    case 361:
        return new TypeFun(model);
    case 396:
        return new ToplevelFun(model);
    case 397:
        return new LevelFun(model);
    case 418:
        return new ValueFun(model);
    case 366:
        return new ConcatFun(model);
    case 102:
        return new CountEmptyFun(model);
    case 195:
        return new LargeFun(model);
    case 197:
        return new MedianFun(model);
    case 199:
        return new ModeFun(model);
    case 200:
        return new PercentileFun(model);
    case 201:
        return new PercentRankFun(model);
    case 202:
        return new QuartileFun(model);
    case 203:
        return new RankFun(model);
    case 205:
        return new SmallFun(model);
    case 208:
        return new TrimMeanFun(model);
    case 191:
        return new FrequencyFun(model);
    case 388:
        return new SumEventsFun(model);
    case 389:
        return new CountEventsFun(model);
    default:
        if (XkBuiltInFunction* memory = MakeMemoryFunction(model, id))
            return memory;
        return new PendingFun(model, id);
    }
}

void SetRowNames(XkNamedObject& function, const CatalogueRow& row, const XkLocaleInfo& english,
    const XkLocaleInfo& neutral)
{
    const auto set = [&function](const XkLocaleInfo& language, const char* text, XkNameForm form) {
        function.SetName(XkObjectNameAndForm(language, QString::fromUtf8(text), form), SkipNameConflict);
    };
    const auto text = [](const char* t) { return t ? QString::fromUtf8(t) : QString(); };
    switch (row.naming) {
    case Unnamed:
        break;
    case NamesSet:
        function.SetNames(
            XkObjectNames(english, text(row.texts[0]), text(row.texts[1]), text(row.texts[2]), text(row.texts[3])));
        break;
    case EnglishName:
        set(english, row.texts[0], NameForm);
        break;
    case EnglishAbbrev:
        set(english, row.texts[0], ShortNameForm);
        break;
    case NeutralName:
        set(neutral, row.texts[0], NameForm);
        break;
    case NeutralAbbrev:
        set(neutral, row.texts[0], ShortNameForm);
        if (row.texts[1])
            set(neutral, row.texts[1], NameForm);
        break;
    case NeutralDummy:
        // The juxtaposition's blank trims to nothing: it stays without a
        // name and is reached by id only.
        if (!QString::fromUtf8(row.texts[0]).trimmed().isEmpty())
            set(neutral, row.texts[0], DummyNameForm);
        break;
    }
}

} // namespace

const CatalogueRow* CatalogueBegin()
{
    return std::begin(c_Catalogue);
}

const CatalogueRow* CatalogueEnd()
{
    return std::end(c_Catalogue);
}

const CatalogueRow* CatalogueRowOf(int id)
{
    const CatalogueRow* row = std::lower_bound(CatalogueBegin(), CatalogueEnd(), id,
        [](const CatalogueRow& candidate, int key) { return candidate.id < key; });
    return row != CatalogueEnd() && row->id == id ? row : nullptr;
}

const int* ConstructionOrderBegin()
{
    return std::begin(c_ConstructionOrder);
}

const int* ConstructionOrderEnd()
{
    return std::end(c_ConstructionOrder);
}

void InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Functions] = &XkFunction::Register;
}

} // namespace XkFunctionRegistry

void XkFunction::Register(XkModel& model)
{
    // The entry sizes and fused runs of compiled code, before any model
    // compiles.
    static std::once_flag entries;
    std::call_once(entries, [] {
        XkBasicOpsRegisterEntries();
        XkArithmeticOpsRegisterEntries();
        XkScalarOpsRegisterEntries();
        XkSumProductOpsRegisterEntries();
        XkProfile::RegisterEntries();
        XkMomentOpsRegisterEntries();
        XkIntrospectionOpsRegisterEntries();
        XkEvalOpsRegisterEntries();
        XkNameOpsRegisterEntries();
        XkTimePattern::RegisterEntries();
        XkPairedOpsRegisterEntries();
        XkTableLookup::RegisterEntries();
        XkBesselOpsRegisterEntries();
        XkNeighbourOpsRegisterEntries();
        XkMatrixOpsRegisterEntries();
        XkInverseSvdOpsRegisterEntries();
        XkSort::RegisterEntries();
        XkMatch::RegisterEntries();
        XkIntrospective::RegisterEntries();
        XkModFun::RegisterMemoryEntries();
        XkVectorOps::RegisterEntries();
        XkFunction::OpCodes::RegisterEntrySize(&XkSupervisors::SupervisorsOp, XkSupervisors::c_EntrySize);
        XkSumArrayOpsRegisterEntries();
        XkAllocationOpsRegisterEntries();
        XkMinMaxOpsRegisterEntries();
        XkConcat::RegisterEntries();
        XkOrderOpsRegisterEntries();
        XkFrequencyOpsRegisterEntries();
        XkInversePosition::RegisterEntries();
    });
    using namespace XkFunctionRegistry;
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo& english = *table.Locales().English();
    const XkLocaleInfo& neutral = *table.Locales().Neutral();
    table.SetPredefinedFunctions(QVector<XkNamedObject*>(XkSymbolTable::c_PredefinedFunctions, nullptr));
    // Each object enters the table's function list and its slot as it is
    // made; the table deletes it with the model.
    for (const int* id = ConstructionOrderBegin(); id != ConstructionOrderEnd(); ++id)
        SetRowNames(*MakeFunction(model, *id), *CatalogueRowOf(*id), english, neutral);
    XkFunction::CreateSpecification(model);
}

namespace XkModFun {

namespace {
struct PendingHelp
{
    int id;
    int topic;
};
// The help topics known for the functions that wait for their compile step.
constexpr PendingHelp c_PendingHelp[] = { { 0, 10047 }, { 1, 10048 }, { 163, 10034 }, { 164, 10035 },
    { 189, 10049 }, { 362, 10474 }, { 365, 10710 }, { 372, 10522 }, { 400, 10701 }, { 416, 10764 },
    { 417, 10765 } };
} // namespace

PendingFun::PendingFun(XkModel& model, int id)
    : XkBuiltInFunction(model, id)
{ }

int PendingFun::HelpID() const
{
    for (const PendingHelp& help : c_PendingHelp) {
        if (help.id == FunctionIdentifier())
            return help.topic;
    }
    return -1;
}

bool PendingFun::IsPrefixOnly() const
{
    // "is empty", "is null" and "init" stand only before their operand.
    const int id = FunctionIdentifier();
    return id == 149 || id == 414 || id == 386;
}

bool PendingFun::IsPrefix() const
{
    return IsPrefixOnly();
}

XkFunction::Parameter PendingFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters&, unsigned) const
{
    ThrowCompilerMessage(location, "%s(function) not implemented yet");
}

} // namespace XkModFun
