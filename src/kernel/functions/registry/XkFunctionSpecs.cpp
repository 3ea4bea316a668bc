// The signatures of the built-in functions: one constant table of records,
// read into every model's function objects.
#include "kernel/functions/registry/XkFunctionSpecs.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"

#include <iterator>

namespace XkFunctionSpecRows {

using Record = XkFunctionSpecs::Record;

// Value kinds (ValueSpec::kind).
enum Kind : uint32_t
{
    Any = 0,
    Pt = 1, // a point value
    Nm = 2, // a normal value
    Sq = 3, // in the square of the unit
    InvU = 4, // in the inverse of the unit
    Prob = 5,
    PDens = 6,
    PMass = 7,
    Pct = 8,
    PRate = 9, // percentage per period
    Unit = 10,
    UM = 11, // in the unit of m
    UV = 12, // in the unit of v
    UYV = 13, // in the unit of yv
    UX = 14, // in the unit of x
    UPow = 15, // in the unit of a to the power b
    NormUnit = 16,
    PtUnit = 17,
    AtTime = 18,
    Span = 19,
    PerTime = 20,
    Cur = 21,
    AtSec = 22,
    AtMon = 23,
    Sec = 24,
    Amount = 25,
    Type = 26,
    Var = 27,
    Rad = 28,
    Deg = 29,
    Gon = 30,
    Real = 31,
    Int = 32,
    Num = 33,
    List = 34,
    Text = 35,
    Log = 36,
    Mix = 37,
    Err = 38,
    DimX = 39,
    Obj = 40,
};

// Value shapes (ValueSpec::shape).
enum Shape : uint32_t
{
    Sc = 0,
    Vec = 1,
    VecM = 2,
    VecN = 3,
    VecM1 = 4,
    Mat = 5,
    MatMM = 6,
    MatMN = 7,
    MatNM = 8,
    MatNN = 9,
    MatNP = 10,
    MatMP = 11,
    ColM = 12,
    Arr = 13,
    Ref = 14,
};

// Default codes.
enum Default : uint32_t
{
    Req = 0,
    Opt = 1,
    D0 = 2,
    D1 = 3,
    D3 = 4,
    D10 = 5,
    DPlusInf = 6,
    DMinusInf = 7,
    DUnitX = 8,
    DJanuary = 9,
    DEn = 10,
    DNoText = 11,
    DFirstList = 12,
    DFirstX = 13,
    DLastX = 14,
    DUnitMean = 15,
    D10Pct = 16,
    DCountN = 17,
    DCountNLeq = 18,
    DStdevSamples = 19,
    DMonday = 20,
    DStopTime = 21,
    DEmpty = 22,
    DError = 23,
    DUS360 = 24,
    DFalse = 25,
    DTrue = 26,
};

// Argument names; a trailing underscore keeps a name off a keyword, _n
// stands for the "#" of a repeated argument's number.
enum Name : uint32_t
{
    x = 27,
    y = 28,
    a = 29,
    b = 30,
    expression = 31,
    t = 32,
    u = 33,
    m = 34,
    v = 35,
    min = 36,
    max = 37,
    left = 38,
    right = 39,
    fv = 40,
    pv = 41,
    priority = 42,
    profile = 43,
    pmt = 44,
    rate = 45,
    nper = 46,
    frac = 47,
    scale = 48,
    offset = 49,
    stdev = 50,
    span = 51,
    e_n = 52,
    first = 53,
    from = 54,
    to = 55,
    top = 56,
    ascending = 57,
    basis = 58,
    samples = 59,
    actual = 60,
    a_n = 61,
    angle = 62,
    atstart = 63,
    base = 64,
    bins = 65,
    c = 66,
    capacity = 67,
    coeff = 68,
    cond = 69,
    count = 70,
    cost = 71,
    day = 72,
    days = 73,
    decimals = 74,
    decision = 75,
    desired_output = 76,
    df = 77,
    df1 = 78,
    df2 = 79,
    digits = 80,
    discrete = 81,
    duration = 82,
    endper = 83,
    except = 84,
    expected = 85,
    failures = 86,
    fmt = 87,
    geq = 88,
    granularity = 89,
    guess = 90,
    height = 91,
    holidays = 92,
    hour = 93,
    i = 94,
    infinity = 95,
    instance = 96,
    init = 97,
    input = 98,
    interval = 99,
    k = 100,
    kind = 101,
    lang = 102,
    len = 103,
    leak = 104,
    leq = 105,
    linas = 106,
    lowerbound = 107,
    mean = 108,
    minute = 109,
    month = 110,
    months = 111,
    n = 112,
    new_ = 113,
    old = 114,
    ordering = 115,
    order = 116,
    p = 117,
    pattern = 118,
    per = 119,
    plural = 120,
    quote = 121,
    path = 122,
    scope = 123,
    pmts = 124,
    policy = 125,
    pos = 126,
    q = 127,
    quantity = 128,
    queue = 129,
    replacement = 130,
    request = 131,
    second = 132,
    shape = 133,
    short_ = 134,
    slope = 135,
    start = 136,
    startper = 137,
    stock = 138,
    stop = 139,
    substr = 140,
    successes = 141,
    successprob = 142,
    sum = 143,
    time = 144,
    time_into_future = 145,
    time_to_adjust_referece = 146,
    time_to_perceive_input = 147,
    time_to_perceive_output = 148,
    tails = 149,
    trials = 150,
    whenerror = 151,
    whenfalse = 152,
    whentrue = 153,
    historical_value = 154,
    future_value = 155,
    xv = 156,
    yv = 157,
    year = 158,
    dim_n = 159,
    span_of_control = 160,
    workers = 161,
    threshold = 162,
};

// A signature record: (0, shape, kind, id | repeat field << 16 | position
// << 20); the repeat field is the repeat index plus one, 0 for none.
constexpr Record Sig(uint32_t id, uint32_t kind = Any, uint32_t shape = Sc, uint32_t repeatField = 0, uint32_t position = 0)
{
    return { 0, shape, kind, id | repeatField << 16 | position << 20 };
}
// Function form with repeating arguments from the one at repeatField - 1.
constexpr Record Rep(uint32_t id, uint32_t kind, uint32_t repeatField, uint32_t shape = Sc)
{
    return Sig(id, kind, shape, repeatField, 0);
}
constexpr Record Prefix(uint32_t id, uint32_t kind)
{
    return Sig(id, kind, Sc, 0, 1);
}
constexpr Record Infix(uint32_t id, uint32_t kind, uint32_t shape = Sc)
{
    return Sig(id, kind, shape, 0, 2);
}
constexpr Record Postfix(uint32_t id, uint32_t kind)
{
    return Sig(id, kind, Sc, 0, 3);
}
// An argument record: (name, shape, kind, default code).
constexpr Record A(Name name, uint32_t kind, uint32_t defaultCode = Req)
{
    return { name, Sc, kind, defaultCode };
}
constexpr Record AS(Name name, uint32_t shape, uint32_t kind, uint32_t defaultCode = Req)
{
    return { name, shape, kind, defaultCode };
}

// clang-format off
constexpr Record c_Specs[] = {
    Sig(40, Nm), A(x, Nm), // abs
    Sig(86, Rad), A(x, Real), // acos
    Sig(89, Real), A(x, Real), // acosh
    Infix(124, Log), A(a, Log), A(b, Log), // and
    Rep(124, Log, 1), A(e_n, Log),
    Sig(124, Log), AS(a, Arr, Log),
    Sig(85, Rad), A(x, Real), // asin
    Sig(88, Real), A(x, Real), // asinh
    Infix(2, Pt), A(x, Num), A(u, NormUnit), // "@"
    Infix(2, Pt), A(x, Num), A(u, PtUnit),
    Sig(87, Rad), A(x, Real), // atan
    Sig(90, Real), A(x, Real), // atanh
    Sig(187, Nm), AS(x, Arr, Nm), // ave dev
    Rep(187, Nm, 1), A(e_n, Nm),
    Sig(187, Pt), AS(x, Arr, Pt),
    Rep(187, Pt, 1), A(e_n, Pt),
    Sig(188, UX), AS(x, Arr, Any), // average
    Rep(188, Any, 1), A(e_n, Any),
    Sig(256, Real), A(x, Real), A(n, Int), // bessel i
    Sig(257, Real), A(x, Real), A(n, Int), // bessel j
    Sig(258, Real), A(x, Real), A(n, Int), // bessel k
    Sig(259, Real), A(x, Real), A(n, Int), // bessel y
    Sig(226), // betadist
    Sig(226, Prob), A(x, Real), A(a, Real), A(b, Real), A(min, Real, D0), A(max, Real, D1),
    Sig(243), // bitainv
    Sig(243, Real), A(p, Prob), A(a, Real), A(b, Real), A(min, Real, D0), A(max, Real, D1),
    Sig(347, Real), A(a, Real), A(b, Real), A(interval, Span), // betaproc
    Sig(347, Real), A(a, Real), A(b, Real), A(min, Real), A(max, Real), A(interval, Span),
    Sig(8, Text), A(x, Int), A(digits, Int, Opt), // bin
    Sig(8, Int), A(x, Text),
    Sig(49, Pt), A(x, Pt), A(scale, Nm, D1), A(offset, Pt, D0), // ceil
    Sig(49, Nm), A(x, Nm), A(scale, Nm, D1), A(offset, Nm, D0),
    Sig(274, Text), A(n, Int), // char
    Sig(251, Prob), AS(actual, Arr, Num), AS(expected, Arr, Num), // chitest
    Sig(265, Text), A(x, Text), // clean
    Sig(275, Int), A(x, Text), // code
    Sig(100, Int), AS(x, Mat, Any), // columns
    Sig(56, Int), A(n, Int), A(k, Int), // combin
    Rep(366, Text, 1), A(e_n, Text), // concat
    Sig(366, Text), AS(x, Arr, Text),
    Sig(367, Nm, Arr), A(capacity, Nm), AS(request, Mat, Nm), A(granularity, Nm, Opt), // profile alloc
    Sig(381, Nm, Arr), AS(request, Arr, Nm), AS(priority, Arr, Real), A(capacity, Nm), // priority alloc
    Sig(391, Nm, Arr), AS(request, Arr, Nm), AS(coeff, Arr, Real), A(capacity, Nm), // best mix
    Sig(368, Nm, Arr), A(x, Type), A(top, Any), A(sum, Nm, D1), A(granularity, Nm, Opt), A(left, Any, DFirstX), A(right, Any, DLastX), // triangular profile
    Sig(368, Int, Arr), A(x, Type), A(top, Any), A(sum, Int), A(granularity, Int, Opt), A(left, Any, DFirstX), A(right, Any, DLastX),
    Sig(369, Nm, Arr), A(x, Type), A(sum, Nm, D1), A(granularity, Nm, Opt), A(left, Any, DFirstX), A(right, Any, DLastX), // uniform profile
    Sig(369, Int, Arr), A(x, Type), A(sum, Int), A(granularity, Int, Opt), A(left, Any, DFirstX), A(right, Any, DLastX),
    Sig(370, Nm, Arr), A(x, Type), AS(profile, Arr, Real), A(sum, Nm, D1), A(granularity, Nm, Opt), A(left, Any, DFirstX), A(right, Any, DLastX), // polygonal profile
    Sig(370, Int, Arr), A(x, Type), AS(profile, Arr, Real), A(sum, Int), A(granularity, Int, Opt), A(left, Any, DFirstX), A(right, Any, DLastX),
    Sig(371, Nm, Arr), A(x, Type), A(mean, Any), A(stdev, Nm), A(sum, Nm, D1), A(granularity, Nm, Opt), A(left, Any, DFirstX), A(right, Any, DLastX), // normal profile
    Sig(371, Int, Arr), A(x, Type), A(mean, Any), A(stdev, Nm), A(sum, Int), A(granularity, Int, Opt), A(left, Any, DFirstX), A(right, Any, DLastX),
    Sig(252, Nm), A(a, Prob), A(stdev, Nm), A(n, Int), // confidence
    Sig(211, Real), AS(x, Arr, Num), AS(y, Arr, Num), // correl
    Sig(212, Any), AS(x, Arr, Num), AS(y, Arr, Num), // covar
    Sig(79, Real), A(angle, Rad), // cos
    Sig(84, Real), A(x, Real), // cosh
    Sig(189, Int), AS(x, Arr, Any), // count
    Sig(189, Int), A(t, Type),
    Sig(102, Int), AS(a, Arr, Any), // count empty
    Sig(253), // critbinom
    Sig(178, Amount), A(rate, PRate), A(nper, Int), A(pv, Amount), A(startper, Int), A(endper, Int), A(kind, Int, D0), // cumipmt
    Sig(179, Amount), A(rate, PRate), A(nper, Int), A(pv, Amount), A(startper, Int), A(endper, Int), A(kind, Int, D0), // cumprinc
    Sig(285, Prob), A(x, Real), A(a, Real), A(b, Real), // cumbeta
    Sig(285, Prob), A(x, Real), A(a, Real), A(b, Real), A(min, Real), A(max, Real),
    Sig(335, Prob), A(k, Int), A(n, Int), A(p, Prob), // cumbinomial
    Sig(288, Prob), A(x, Real), A(df, Int), // cumchisq
    Sig(292, Prob), A(x, Nm), A(mean, UX), // cumexp
    Sig(292, Prob), A(x, Pt), A(mean, Nm), A(start, Pt),
    Sig(295, Prob), A(x, Real), A(df1, Int), A(df2, Int), // cumf
    Sig(299, Prob), A(x, Real), A(a, Real), A(b, Real, D1), // cumgamma
    Sig(299, Prob), A(x, Nm), A(a, Real), A(b, UX),
    Sig(303, Prob), A(x, Real), A(mean, Real), A(stdev, Real), // cumlognormal
    Sig(339, Prob), A(failures, Int), A(successes, Int), A(successprob, Prob), // cumnegbinomial
    Sig(306, Prob), A(x, Real), // cumnormal
    Sig(306, Prob), A(x, Any), A(mean, UX), A(stdev, Nm),
    Sig(310, Prob), A(k, Int), A(mean, Real), // cumpoisson
    Sig(313, Prob), A(x, Real), A(df, Int), A(tails, Int, D1), // cumt
    Sig(317, Prob), A(x, Real), A(shape, Real), A(scale, Real, D1), // cumweibull
    Sig(317, Prob), A(x, Nm), A(shape, Real), A(scale, UX),
    Sig(163, AtSec), A(year, Int), A(month, Int, D1), A(day, Int, D1), // date
    Sig(163, AtSec), A(year, Int), A(month, Int), A(day, Int), A(hour, Int), A(minute, Int, D0), A(second, Real, D0),
    Sig(163, AtMon), A(year, Int), A(month, Int),
    Sig(163, AtSec), A(t, AtTime),
    Sig(159, Int), A(t, AtTime), // day
    Sig(168, Int), A(from, AtTime), A(to, AtTime), A(basis, Log, DFalse), // days360
    Sig(75, Deg), A(angle, Rad), // degree
    Sig(77, Gon), A(angle, Rad), // grad
    Sig(122, Int), A(a, Any), A(b, Any, D0), // delta
    Sig(122, Int), A(a, Pt), A(b, Pt),
    Sig(122, Int), A(a, Text), A(b, Text),
    Sig(122, Int), A(a, List), A(b, List),
    Sig(284, PDens), A(x, Real), A(a, Real), A(b, Real), // densbeta
    Sig(284, PDens), A(x, Real), A(a, Real), A(b, Real), A(min, Real), A(max, Real),
    Sig(334, PMass), A(k, Int), A(n, Int), A(p, Prob), // binomial
    Sig(287, PDens), A(x, Real), A(df, Int), // chisq
    Sig(291, PDens), A(x, Nm), A(mean, UX), // densexp
    Sig(291, PDens), A(x, Pt), A(mean, Nm), A(start, Pt),
    Sig(294, PDens), A(x, Real), A(df1, Int), A(df2, Int), // densf
    Sig(298, PDens), A(x, Real), A(a, Real), A(b, Real, D1), // densgamma
    Sig(298, PDens), A(x, Nm), A(a, Real), A(b, UX),
    Sig(302, PDens), A(x, Real), A(mean, Real), A(stdev, Real), // lognormal
    Sig(338, PMass), A(failures, Int), A(successes, Int), A(successprob, Prob), // negbinomial
    Sig(305, PDens), A(x, Real), // normal
    Sig(305, PDens), A(x, Any), A(mean, UX), A(stdev, Nm),
    Sig(309, PMass), A(k, Int), A(mean, Real), // poisson
    Sig(312, PDens), A(x, Real), A(df, Int), // denst
    Sig(316, PDens), A(x, Real), A(shape, Real), A(scale, Real, D1), // weibull
    Sig(316, PDens), A(x, Nm), A(shape, Real), A(scale, UX),
    Sig(190, Sq), AS(x, Arr, Nm), // dev sq
    Rep(190, Sq, 1), A(e_n, Nm),
    Sig(190, Sq), AS(x, Arr, Pt),
    Rep(190, Sq, 1), A(e_n, Pt),
    Sig(282, Int), AS(x, Arr, Any), A(n, Int, D1), // dim
    Infix(31, Nm), A(a, Nm), A(b, Nm), // "/"
    Infix(31, Nm, Arr), AS(a, Arr, Nm), A(b, Nm),
    Sig(33, Nm), A(a, Nm), A(b, Nm), // divz0
    Sig(34, Nm), A(a, Nm), A(b, Nm), // divz1
    Sig(35, Nm), A(a, Nm), A(b, Nm), A(c, Any), // divz
    Sig(169, AtTime), A(t, AtTime), A(months, Int), // edate
    Sig(154, Any), // empty
    Sig(154, Any), A(t, Type),
    Sig(170, AtTime), A(t, AtTime), A(months, Int), // eomonth
    Infix(114, Log), A(a, Any), A(b, Any), // "="
    Sig(260, Real), A(x, Real), // erf
    Sig(260, Real), A(lowerbound, Real), A(x, Real),
    Sig(261, Real), A(x, Real), // erfc
    Sig(327, Int), A(x, Any), // error type
    Sig(45, Int), A(x, Num), // even
    Sig(57, Real), A(x, Real), // exp
    Sig(229), // expondist
    Sig(229, Prob), A(x, Real), A(mean, Real), A(kind, Log),
    Sig(349, Nm), A(mean, Nm), A(interval, Span), // expproc
    Sig(349, Nm), A(mean, Nm), A(min, Nm), A(max, Nm), A(interval, Span),
    Postfix(58, Real), A(n, Int), // "!"
    Postfix(59, Real), A(n, Int), // "!!"
    Sig(230), // fdist
    Sig(270, Int), A(substr, Text), A(x, Text), A(start, Int, D1), // find
    Sig(245), // finv
    Rep(0, Any, 1), A(e_n, Any), // first
    Sig(0, Any), A(t, Type),
    Sig(410, Any), AS(x, Vec, Any), // invfirst
    Sig(413, Any), AS(x, Vec, Any), // invlast
    Sig(411, Any), AS(x, Vec, Any), // invend
    Sig(412, Any), AS(x, Vec, Any), // invpeak
    Sig(231, Real), A(x, Real), // fisher
    Sig(232, Real), A(y, Real), // invfisher
    Sig(50, Pt), A(x, Pt), A(scale, Nm, D1), A(offset, Pt, D0), // floor
    Sig(50, Nm), A(x, Nm), A(scale, Nm, D1), A(offset, Nm, D0),
    Sig(216, UYV), A(x, Num), AS(yv, Vec, Num), AS(xv, Vec, Num), // forecast
    Sig(216, UYV), A(x, Pt), AS(yv, Vec, Num), AS(xv, Vec, Pt),
    Sig(55, Nm), A(x, Nm), A(scale, Nm, D1), A(offset, Nm, D0), // frac
    Sig(55, Nm), A(x, Pt), A(scale, Nm, D1), A(offset, Pt, D0),
    Sig(191, Int, VecN), AS(x, Vec, Num), AS(bins, VecN, Num), // frequency
    Sig(191, Int, VecN), AS(x, Vec, Pt), AS(bins, VecN, Pt),
    Sig(213, Prob), AS(x, Arr, Num), AS(y, Arr, Num), // f test
    Sig(180, Amount), A(rate, PRate), A(nper, Int), A(pmt, Amount), A(pv, Amount, D0), A(kind, Int, D0), // fv
    Sig(332, Real), A(x, Real), // gamma
    Sig(233), // gammadist
    Sig(246), // gammainv
    Sig(351, Nm), A(a, Real), A(b, Nm), A(interval, Span), // gammaproc
    Sig(351, Nm), A(a, Real), A(b, Nm), A(min, Nm), A(max, Nm), A(interval, Span),
    Rep(60, Int, 1), A(e_n, Int), // gcd
    Sig(192, Nm), AS(x, Arr, Nm), // geo mean
    Rep(192, Nm, 1), A(e_n, Nm),
    Sig(121, Int), A(a, Any), A(b, Any, D0), // gestep
    Sig(121, Int), A(a, Pt), A(b, Pt),
    Sig(121, Int), A(a, Text), A(b, Text),
    Sig(121, Int), A(a, List), A(b, List),
    Sig(77, Gon), A(angle, Deg), // grad
    Infix(118, Log), A(a, Any), A(b, Any), // ">"
    Infix(119, Log), A(a, Any), A(b, Any), // ">="
    Sig(193, Nm), AS(x, Arr, Nm), // harmean
    Rep(193, Nm, 1), A(e_n, Nm),
    Sig(10, Text), A(x, Int), A(digits, Int, Opt), // hex
    Sig(10, Int), A(x, Text),
    Sig(160, Int), A(t, AtTime), // hour
    Sig(235), // hypgeomdist
    Sig(32, Int), A(a, Num), A(b, Num), // div
    Sig(32, Int), A(a, Nm), A(b, UX),
    Sig(123, Any), A(cond, Log), A(whentrue, Any), A(whenfalse, Any, Opt), A(whenerror, Any, Opt), // if
    Sig(409, Any), A(historical_value, Any), A(future_value, Any), // select era
    Sig(156, Any), // indefinite
    Sig(156, Any), A(t, Type),
    Sig(155, Any), // infinity
    Sig(155, Any), A(t, Type),
    Sig(43, Int), A(x, Any), // integer
    Sig(219, UYV), AS(yv, Vec, Num), AS(xv, Vec, Num), // intercept
    Sig(219, UYV), AS(yv, Vec, Num), AS(xv, Vec, Pt),
    Sig(286, Real), A(p, Prob), A(a, Real), A(b, Real), // invbeta
    Sig(286, Real), A(p, Prob), A(a, Real), A(b, Real), A(min, Real), A(max, Real),
    Sig(336, Int), A(n, Int), A(p, Prob), A(a, Prob), // invbinomial
    Sig(289, Real), A(p, Prob), A(df, Int), // invchisq
    Sig(293, Nm), A(p, Prob), A(mean, Nm), // invexp
    Sig(293, Pt), A(p, Prob), A(mean, Nm), A(start, Pt),
    Sig(296, Real), A(p, Prob), A(df1, Int), A(df2, Int), // invf
    Sig(300, Real), A(p, Prob), A(a, Real), A(b, Real, D1), // invgamma
    Sig(300, Nm), A(p, Prob), A(a, Real), A(b, Nm),
    Sig(304, Real), A(p, Prob), A(mean, Real), A(stdev, Real), // invlognormal
    Sig(340, Int), A(p, Prob), A(successes, Int), A(successprob, Prob), // invnegbinomial
    Sig(307, Real), A(p, Prob), // invnormal
    Sig(307, UM), A(p, Prob), A(m, Any), A(stdev, Nm),
    Sig(311, Int), A(p, Prob), A(mean, Real), // invpoisson
    Sig(314, Real), A(p, Prob), A(df, Int), // invt
    Sig(318, Real), A(p, Prob), A(shape, Real), A(scale, Real, D1), // invweibull
    Sig(318, Nm), A(p, Prob), A(shape, Real), A(scale, Nm),
    Sig(181, Amount), A(rate, PRate), A(per, Int), A(nper, Int), A(pv, Amount), A(fv, Amount, D0), A(kind, Int, D0), // ipmt
    Sig(177, PRate), AS(pmts, Vec, Amount), A(guess, PRate, D10Pct), // irr
    Prefix(149, Log), A(x, Any), // is empty
    Sig(324, Log), A(x, Any), // is error
    Sig(47, Log), A(x, Num), // is even
    Sig(150, Log), A(x, Any), // is finite
    Sig(153, Log), A(x, Any), // is indefinite
    Sig(152, Log), A(x, Any), // is infinity
    Sig(329, Log), A(x, Any), // is integer
    Sig(331, Log), A(x, Any), // is list
    Sig(319, Log), A(x, Any), // is logical
    Sig(326, Log), A(x, Any), // is na
    Sig(322, Log), A(x, Any), // is nontext
    Sig(151, Log), A(x, Any), // is normal
    Sig(320, Log), A(x, Any), // is number
    Sig(48, Log), A(x, Num), // is odd
    Sig(330, Log), A(x, Any), // is real
    Sig(321, Log), A(x, Any), // is text
    Sig(194, Real), AS(x, Arr, Num), // kurt
    Rep(194, Real, 1), A(e_n, Num),
    Sig(195, UX), AS(x, Arr, Any), A(k, Int), // large
    Rep(1, Any, 1), A(e_n, Any), // last
    Sig(1, Any), A(t, Type),
    Rep(61, Int, 1), A(e_n, Int), // lcm
    Sig(267, Text), A(x, Text), A(n, Int, D1), // left
    Sig(276, Int), A(x, Text), // len
    Infix(116, Log), A(a, Any), A(b, Any), // "<"
    Infix(117, Log), A(a, Any), A(b, Any), // "<="
    Sig(62, Real), A(x, Num), // ln
    Sig(63, Real), A(x, Num), A(base, Real, D10), // log
    Sig(64, Real), A(x, Num), // log10
    Sig(234, Real), A(x, Real), // log gamma
    Sig(247), // loginv
    Sig(236), // lognormdist
    Sig(139, UYV), A(x, Any), AS(xv, Vec, Any), AS(yv, Vec, Any), // lookup
    Sig(139, UYV), A(x, Any), AS(yv, Arr, Any),
    Sig(142, UYV), A(x, Any), AS(xv, Vec, Any), AS(yv, Vec, Any), // lookup discrete
    Sig(142, UYV), A(x, Any), AS(yv, Arr, Any),
    Sig(140, UYV), A(x, Any), AS(xv, Vec, Any), AS(yv, Vec, Any), // lookup forward
    Sig(140, UYV), A(x, Any), AS(yv, Arr, Any),
    Sig(141, UYV), A(x, Any), AS(xv, Vec, Any), AS(yv, Vec, Any), A(linas, Log, DFalse), // lookup linear
    Sig(141, UYV), A(x, Any), AS(yv, Arr, Any), A(linas, Log, DFalse),
    Sig(262, Text), A(x, Text), // lower
    Sig(128, Any), A(x, Any), AS(v, Vec, Any), A(order, Int, D1), // match
    Sig(128, Any), A(x, Any), AS(v, Arr, Any),
    Sig(196, UX), AS(x, Arr, Any), // max
    Rep(196, Any, 1), A(e_n, Any),
    Sig(196, Any), A(t, Type),
    Sig(408, UX), AS(x, Arr, Any), // maxz
    Rep(408, Any, 1), A(e_n, Any),
    Sig(95, Real), AS(x, MatNN, Real), // mdeterm
    Sig(197, UX), AS(x, Arr, Any), // median
    Rep(197, Any, 1), A(e_n, Any),
    Sig(269, Text), A(x, Text), A(start, Int), A(len, Int), // mid
    Sig(198, UX), AS(x, Arr, Any), // min
    Rep(198, Any, 1), A(e_n, Any),
    Sig(198, Any), A(t, Type),
    Sig(407, UX), AS(x, Arr, Any), // minz
    Rep(407, Any, 1), A(e_n, Any),
    Prefix(29, Nm), A(x, Nm), // "-"
    Infix(29, Nm), A(a, Pt), A(b, Pt),
    Infix(29, Pt), A(a, Pt), A(b, Any),
    Infix(29, Cur), A(a, Cur), A(b, Cur),
    Infix(29, List), A(a, List), A(b, Int),
    Infix(29, Int), A(a, List), A(b, List),
    Sig(161, Int), A(t, AtTime), // minute
    Sig(96, Real, MatNN), AS(x, MatNN, Real), // minverse
    Sig(420, Real, MatNM), AS(x, MatMN, Real), // minversesvd
    Infix(93, Real, MatNP), AS(a, MatMN, Real), AS(b, MatMP, Real), // "\\"
    Sig(97, Real, MatMP), AS(a, MatMN, Real), AS(b, MatNP, Real), // mmult
    Infix(91, Real, MatMP), AS(a, MatMN, Real), AS(b, MatNP, Real), // "**"
    Infix(91, Real, VecM), AS(a, MatMN, Real), AS(b, VecN, Real),
    Sig(39, Nm), A(a, Nm), A(b, Nm), // mod
    Sig(39, Int), A(a, Int), A(b, Int),
    Sig(199, UX), AS(x, Arr, Any), // mode
    Sig(158, Int), A(t, AtTime), // month
    Sig(158, Int), A(t, AtMon),
    Infix(94, Real, MatNN), AS(a, MatNN, Real), A(n, Int), // "^^"
    Infix(92, Real, MatMN), AS(a, MatMP, Real), AS(b, MatNP, Real), // "//"
    Rep(65, Real, 1), A(e_n, Int), // multinomial
    Infix(30, Any), A(a, Any), A(b, Any), // "*"
    Sig(237), // negbinomdist
    Sig(171, Int), A(start, AtTime), A(stop, AtTime), AS(holidays, Vec, AtTime, Opt), // net workdays
    Sig(359, Nm), A(mean, Nm), A(stdev, Nm), A(interval, Span), // normnoise
    Sig(359, Nm), A(mean, Nm), A(stdev, Nm), A(min, Nm), A(max, Nm), A(interval, Span),
    Sig(353, Nm), A(mean, Nm), A(stdev, Nm), A(interval, Span), // normalproc
    Sig(353, Nm), A(mean, Nm), A(stdev, Nm), A(min, Nm), A(max, Nm), A(interval, Span),
    Sig(238), // normdist
    Sig(238, Prob), A(x, Real), A(mean, Real), A(stdev, Real), A(kind, Log),
    Sig(248), // norminv
    Sig(248, Real), A(p, Prob), A(mean, Real), A(stdev, Real),
    Sig(239), // normsdist
    Sig(249), // snorminv
    Prefix(125, Log), A(x, Log), // not
    Sig(167), // now
    Sig(182, Real), A(rate, PRate), A(pmt, Amount), A(pv, Amount), A(fv, Amount, D0), A(kind, Int, D0), // nper
    Rep(176, Amount, 2), A(rate, PRate), A(e_n, Amount), // npv
    Sig(9, Text), A(x, Int), A(digits, Int, Opt), // octal
    Sig(9, Int), A(x, Text),
    Sig(46, Int), A(x, Num), // odd
    Infix(126, Log), A(a, Log), A(b, Log), // or
    Rep(126, Log, 1), A(e_n, Log),
    Sig(126, Log), AS(a, Arr, Log),
    Sig(214, Real), AS(x, Arr, Num), AS(y, Arr, Num), // pearson
    Infix(346, Nm), A(a, Nm), A(b, Nm), // per
    Sig(200, UX), AS(v, Arr, Any), A(p, Prob), // percentile
    Sig(201, Prob), AS(x, Arr, Any), A(k, Any), A(digits, Int, D3), // percent rank
    Sig(254, Int), A(n, Int), A(k, Int), // permut
    Prefix(28, Nm), A(x, Nm), // "+"
    Infix(28, Nm), A(a, Nm), A(b, Nm),
    Infix(28, Pt), A(a, Pt), A(b, Nm),
    Infix(28, Pt), A(a, Nm), A(b, Pt),
    Infix(28, Cur), A(a, Cur), A(b, Cur),
    Infix(28, List), A(a, List), A(b, Int),
    Sig(183, Amount), A(rate, PRate), A(nper, Int), A(pv, Amount), A(fv, Amount, D0), A(kind, Int, D0), // pmt
    Sig(354, Int), A(mean, Real), A(interval, Span), // poissonproc
    Infix(37, UPow), A(a, Nm), A(b, Int), // "^"
    Infix(37, Real), A(a, Real), A(b, Real),
    Infix(37, Int), A(a, Int), A(b, Int),
    Infix(37, UPow), A(a, Nm), A(b, Real),
    Sig(184, Amount), A(rate, PRate), A(per, Int), A(nper, Int), A(pv, Amount), A(fv, Amount, D0), A(kind, Int, D0), // ppmt
    Sig(42, Any), AS(x, Arr, Num), // product
    Rep(42, Any, 1), A(e_n, Num),
    Sig(264, Text), A(x, Text), // proper
    Sig(16, Nm), A(height, Nm), A(start, AtTime), A(interval, Span, Opt), // pulse
    Sig(16, Nm), A(height, Nm), A(start, AtTime), A(duration, Span), A(interval, Span),
    Sig(185, Amount), A(rate, PRate), A(nper, Int), A(pmt, Amount), A(fv, Amount, D0), A(kind, Int, D0), // pv
    Sig(202, UX), AS(x, Arr, Any), A(q, Int), // quartile
    Sig(76, Rad), A(angle, Deg), // radian
    Sig(18, Nm), A(slope, PerTime), A(start, AtTime), A(stop, AtTime, DStopTime), // ramp
    Sig(280, Real), A(min, Nm, D0), A(max, Nm, D1), // rand
    Sig(283, Real), A(a, Real), A(b, Real), // randbeta
    Sig(283, Real), A(a, Real), A(b, Real), A(min, Real), A(max, Real),
    Sig(290, Nm), A(mean, Nm), // randexp
    Sig(290, Pt), A(mean, Nm), A(start, Pt),
    Sig(297, Real), A(a, Real), A(b, Real, D1), // randgamma
    Sig(297, Nm), A(a, Real), A(b, Nm),
    Sig(279, Real), // randnormal
    Sig(279, UM), A(m, Any), A(stdev, Nm),
    Sig(308, Int), A(mean, Real), // randpoisson
    Sig(315, Real), A(shape, Real), A(scale, Real, D1), // randweibull
    Sig(315, Nm), A(shape, Real), A(scale, Nm),
    Sig(203, Int), A(x, Any), AS(v, Vec, Any), A(ascending, Log, DFalse), // rank
    Sig(186, PRate), A(nper, Int), A(pmt, Amount), A(pv, Amount), A(fv, Amount, D0), A(kind, Int, D0), A(guess, PRate, D10Pct), // rate
    Sig(44, Real), A(x, Any), // real
    Sig(38, Nm), A(a, Nm), A(b, Nm), // rem
    Sig(38, Int), A(a, Int), A(b, Int),
    Sig(272, Text), A(old, Text), A(start, Int), A(len, Int), A(new_, Text), // replace
    Sig(277, Text), A(x, Text), A(n, Int), // rept
    Sig(268, Text), A(x, Text), A(n, Int, D1), // right
    Sig(7, Text), A(x, Int), A(kind, Int, D0), // roman
    Sig(7, Int), A(x, Text),
    Sig(51, Pt), A(x, Pt), A(scale, Nm, D1), A(offset, Pt, D0), // round
    Sig(51, Nm), A(x, Nm), A(scale, Nm, D1), A(offset, Nm, D0),
    Sig(53, Pt), A(x, Pt), A(scale, Nm, D1), A(offset, Pt, D0), // round down
    Sig(53, Nm), A(x, Nm), A(scale, Nm, D1), A(offset, Nm, D0),
    Sig(54, Pt), A(x, Pt), A(scale, Nm, D1), A(offset, Pt, D0), // round up
    Sig(54, Nm), A(x, Nm), A(scale, Nm, D1), A(offset, Nm, D0),
    Sig(101, Int), AS(x, Mat, Any), // rows
    Sig(101, Int), AS(x, Vec, Any),
    Sig(223, Real), AS(yv, Arr, Num), AS(xv, Arr, Num), // rsq
    Sig(271, Int), A(substr, Text), A(x, Text), A(start, Int, D1), // search
    Sig(162, Real), A(t, AtTime), // second
    Rep(66, Nm, 4), A(x, Num), A(n, Int), A(m, Int), A(e_n, Nm), // series sum
    Sig(41, Int), A(x, Nm), // sign
    Sig(41, Int), A(x, Pt),
    Sig(415, UX), A(x, Any), // volatile
    Sig(281, Real, Vec), AS(c, Vec, Real), AS(a, Mat, Real), AS(b, Vec, Real), // simplex
    Sig(80, Real), A(angle, Rad), // sin
    Sig(82, Real), A(x, Real), // sinh
    Sig(204, Real), AS(x, Arr, Num), // skew
    Rep(204, Real, 1), A(e_n, Num),
    Sig(224, Any), AS(yv, Vec, Num), AS(xv, Vec, Num), // slope
    Sig(224, Any), AS(yv, Vec, Num), AS(xv, Vec, Pt),
    Sig(205, UX), AS(x, Arr, Any), A(k, Int), // small
    Infix(345, Any), A(a, Any), A(b, Any), // juxtaposition
    Sig(67, Real), A(x, Real), // sqrt
    Sig(67, Nm), A(x, Sq),
    Sig(74, Real), A(x, Real), // sqrtpi
    Sig(74, Nm), A(x, Sq),
    Sig(255, Real), A(x, Nm), A(mean, UX), A(stdev, UX), // standardise
    Sig(255, Real), A(x, Pt), A(mean, UX), A(stdev, Nm),
    Sig(206, UX), AS(x, Arr, Nm), // st dev
    Rep(206, Nm, 1), A(e_n, Nm),
    Sig(206, Nm), AS(x, Arr, Pt),
    Rep(206, Nm, 1), A(e_n, Pt),
    Sig(206, Nm, Arr), AS(x, Arr, Any), A(dim_n, Type),
    Rep(206, Nm, 2, Arr), AS(x, Arr, Any), A(dim_n, Type),
    Sig(207, UX), AS(x, Arr, Nm), // st dev p
    Rep(207, Nm, 1), A(e_n, Nm),
    Sig(207, Nm), AS(x, Arr, Pt),
    Rep(207, Nm, 1), A(e_n, Pt),
    Sig(207, Nm, Arr), AS(x, Arr, Any), A(dim_n, Type),
    Rep(207, Nm, 2, Arr), AS(x, Arr, Any), A(dim_n, Type),
    Sig(19, Nm), A(height, Nm), A(start, AtTime), // step
    Sig(19, Nm), A(height, Nm), A(start, AtTime), A(stop, AtTime),
    Sig(225, UYV), AS(yv, Vec, Num), AS(xv, Vec, Num), // steyx
    Sig(225, UYV), AS(yv, Vec, Num), AS(xv, Vec, Pt),
    Sig(225, UYV), AS(yv, Arr, Num), AS(xv, Arr, Num),
    Sig(225, UYV), AS(yv, Arr, Num), AS(xv, Arr, Pt),
    Sig(273, Text), A(x, Text), A(old, Text), A(new_, Text), A(instance, Int, Opt), // substitute
    Sig(68, UX), AS(x, Arr, Any), // sum
    Rep(68, Any, 1), A(e_n, Any),
    Rep(70, Any, 1), AS(a_n, Arr, Num), // sumprod
    Sig(69, Sq), AS(x, Arr, Nm), // sumsq
    Rep(69, Sq, 1), A(e_n, Nm),
    Sig(71, Sq), AS(x, Arr, Nm), AS(y, Arr, Nm), // sumx2my2
    Sig(72, Sq), AS(x, Arr, Nm), AS(y, Arr, Nm), // sumx2py2
    Sig(73, Sq), AS(x, Arr, Nm), AS(y, Arr, Nm), // sumxmy2
    Sig(81, Real), A(angle, Rad), // tan
    Sig(83, Real), A(x, Real), // tanh
    Sig(241), // tdist
    Sig(164, Span), A(hour, Int), A(minute, Int, D0), A(second, Real, D0), // time
    Sig(164, Span), A(t, AtTime),
    Sig(164, Span), A(x, Nm),
    Sig(250), // tinv
    Sig(166), // today
    Sig(98, Any, MatNM), AS(x, MatMN, Any), // transpose
    Sig(98, Any, ColM), AS(x, VecM, Any),
    Sig(266, Text), A(x, Text), // trim
    Sig(208, UX), AS(x, Arr, Any), A(p, Prob), // trim mean
    Sig(52, Nm), A(x, Nm), A(scale, Nm, D1), A(offset, Nm, D0), // trunc
    Sig(215, Prob), AS(x, Arr, Num), AS(y, Arr, Num), A(tails, Int), A(kind, Int), // t test
    Sig(361, Type), A(x, Any), // type
    Infix(115, Log), A(a, Any), A(b, Any), // "<>"
    Sig(358, Nm), A(min, Nm, D0), A(max, Nm, D1), A(interval, Span, Opt), // noise
    Sig(358, Nm), A(min, Nm), A(max, Nm), A(interval, Span), A(granularity, Nm),
    Sig(356, Nm), A(min, Nm), A(max, Nm), A(interval, Span), // uniformproc
    Sig(360, Unit), A(x, Any), // unit
    Sig(263, Text), A(x, Text), // upper
    Sig(209, Sq), AS(x, Arr, Nm), // var
    Rep(209, Sq, 1), A(e_n, Nm),
    Sig(209, Sq), AS(x, Arr, Pt),
    Rep(209, Sq, 1), A(e_n, Pt),
    Sig(328, Sq), AS(x, Arr, Nm), // var p
    Rep(328, Sq, 1), A(e_n, Nm),
    Sig(328, Sq), AS(x, Arr, Pt),
    Rep(328, Sq, 1), A(e_n, Pt),
    Sig(172, Int), A(t, AtTime), A(kind, Int, D1), // weekday
    Sig(173, Int), A(t, AtTime), A(kind, Int, D1), // weeknum
    Sig(357, Nm), A(shape, Real), A(scale, Nm), A(interval, Span), // weibullproc
    Sig(357, Nm), A(shape, Real), A(scale, Nm), A(min, Nm), A(max, Nm), A(interval, Span),
    Sig(174, AtTime), A(start, AtTime), A(days, Int), AS(holidays, Vec, AtTime, Opt), // workday
    Infix(127, Log), A(a, Log), A(b, Log), // xor
    Rep(127, Log, 1), A(e_n, Log),
    Sig(127, Log), AS(a, Arr, Log),
    Sig(157, Int), A(t, AtTime), // year
    Sig(175, Real), A(start, AtTime), A(stop, AtTime), A(basis, Int, DUS360), // yearfrac
    Sig(210, Prob), AS(x, Arr, Num), A(m, Num), // z test
    Sig(210, Prob), AS(x, Arr, Num), A(m, Num), A(stdev, Nm),
    Sig(362, Text), AS(x, Ref, Any), A(lang, Text, Opt), A(short_, Log, Opt), A(plural, Log, Opt), A(quote, Log, Opt), A(path, Log, Opt), A(scope, Obj, Opt), // name
    Sig(363, Text), A(x, Any), A(lang, Text, Opt), A(short_, Log, Opt), A(plural, Log, Opt), A(quote, Log, Opt), A(path, Log, Opt), A(scope, Obj, Opt), // text
    Sig(365, Any), A(expression, Text), A(lang, Text, DEn), A(fmt, Text, DNoText), // eval
    Sig(373, UX), A(x, Any), A(duration, Span), A(init, UX, DFirstX), // delay
    Sig(375, UX), A(x, Any), A(duration, Span), A(init, UX, D0), // delay item
    Sig(374, UX), A(x, Any), A(duration, Span), A(init, UX, D0), A(order, Int, D3), // delay material
    Sig(377, UX), A(x, Any), A(duration, Span), A(init, UX, D0), // delay message
    Sig(378, UX), A(x, Any), A(duration, Span), A(init, UX, DFirstX), A(order, Int, D3), // delay information
    Sig(376, UX), A(x, Any), A(duration, Span), A(init, UX, DFirstX), // smooth
    Sig(394, UX), A(input, Any), A(time_to_perceive_input, Span), A(time_into_future, Span), // linear forecast
    Sig(393, PerTime), A(input, Any), A(time_to_perceive_input, Span), A(time_to_adjust_referece, Span), // slope dynamic
    Sig(392, Pct), A(input, Any), A(time_to_perceive_input, Span), A(time_to_adjust_referece, Span), // trend dynamic
    Sig(395, UX), A(input, Any), A(time_to_perceive_input, Span), A(time_into_future, Span), // exponential forecast
    Sig(383, Nm), A(input, Nm), A(capacity, Nm), A(policy, Int, D0), // queue
    Sig(385, Span), A(queue, Var), // average waiting time
    Sig(384, Span), A(queue, Var), // max waiting time
    Sig(382, Nm), A(stock, Var), // quantity
    Sig(382, Nm), A(stock, Var), A(from, Span), A(to, Span),
    Sig(379, PerTime), A(stock, Var), // output
    Sig(380, PerTime), A(stock, Var), A(leak, Pct), // leakage
    Prefix(386, UX), A(x, Any), // init
    Sig(387, UX), A(cond, Log), A(x, Any), A(init, UX, DEmpty), // sample if
    Sig(388, UX), A(x, Any), A(cond, Log, DTrue), // sum events
    Sig(389, Int), A(cond, Log), // count events
    Sig(390, Any), AS(decision, Arr, Any), AS(cost, Arr, Nm), // select decision
    Sig(390, Any), AS(decision, Arr, Any), AS(cost, Arr, Nm), A(threshold, Nm),
    Rep(399, Any, 2, Arr), A(t, Type), A(e_n, Any), // vector
    Sig(406, Any, Arr), A(t, Type), AS(x, Arr, Any), // array
    Sig(400), // cell
    Sig(396, List), A(x, List), // toplevel
    Sig(396, Type), A(t, Type),
    Sig(397, List), A(x, List), A(n, Int), // level
    Sig(397, Type), A(t, Type), A(n, Int),
    Sig(398, Mix), A(x, Any), // mixed
    Sig(401, List), A(x, List), A(n, Int, D1), // pred
    Sig(402, List), A(x, List), A(n, Int, D1), // succ
    Sig(403, Span), A(x, List), // span
    Sig(404, Int), AS(x, Ref, Obj), // object id
    Sig(404, Int), A(x, List),
    Sig(404, Int), A(t, Type), AS(except, Ref, Obj, Opt),
    Sig(405, Any, Arr), AS(x, Arr, Any), A(ascending, Log, DTrue), // sort
    Sig(419, Obj, Arr), AS(x, Ref, Obj), A(span_of_control, Int), A(workers, Int), // supervisors
};
// clang-format on

} // namespace XkFunctionSpecRows

namespace XkFunctionSpecs {

const Record* Begin()
{
    return std::begin(XkFunctionSpecRows::c_Specs);
}

const Record* End()
{
    return std::end(XkFunctionSpecRows::c_Specs);
}

void Read(XkModel& model, const Record* begin, const Record* end)
{
    using namespace XkFunctionSignatures;
    XkSymbolTable& table = model.SymbolTable();
    Signature* receiving = nullptr;
    for (const Record* record = begin; record != end; ++record) {
        if (record->w0 == 0) {
            receiving = nullptr;
            XkNamedObject* object = table.PredefinedFunction(int(record->w3 & 0xFFFF));
            if (!object)
                continue;
            Signature signature;
            signature.result.kind = int32_t(record->w2);
            signature.result.shape = int32_t(record->w1);
            signature.position = PositionType((record->w3 >> 20) & 3);
            signature.repeatIndex = int32_t((record->w3 >> 16) & 15) - 1;
            Signatures& signatures = object->CastToFunction().Signatures();
            signatures.append(std::move(signature));
            receiving = &signatures.last();
        } else if (receiving) {
            Argument argument;
            argument.nameCode = NameSpec(record->w0);
            argument.spec.kind = int32_t(record->w2);
            argument.spec.shape = int32_t(record->w1);
            argument.defaultCode = NameSpec(record->w3);
            receiving->arguments.append(std::move(argument));
        }
    }
}

} // namespace XkFunctionSpecs

void XkFunction::CreateSpecification(XkModel& model)
{
    XkFunctionSpecs::Read(model, XkFunctionSpecs::Begin(), XkFunctionSpecs::End());
}
