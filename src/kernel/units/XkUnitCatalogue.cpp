// The predefined units in the order they are made, and the catalogue that
// makes them: for a new model every unit; after a legacy document was read
// the missing ones, with the names, ids and definitions that older store
// versions need set again.
#include "kernel/units/XkUnitCatalogue.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkNamedUnit.h"

#include <QDebug>
#include <iterator>

namespace {
namespace UnitCatalogueTable {
constexpr int G = XkNamedSubmodel::GlobalsId;
constexpr int GB = XkNamedSubmodel::BritishVolumesId;
constexpr int US = XkNamedSubmodel::UsVolumesId;
constexpr int TR = XkNamedSubmodel::TroyWeightsId;
constexpr int SU = XkNamedSubmodel::UsSurveyLengthsId;
constexpr XkUnitCatalogue::Entry D = XkUnitCatalogue::Direct;
constexpr XkUnitCatalogue::Entry R = XkUnitCatalogue::Registered;
constexpr XkUnitCatalogue::Reading Now = XkUnitCatalogue::ReadNow;
constexpr XkUnitCatalogue::Reading Later = XkUnitCatalogue::ReadLater;

// Id, container, English singular, short, plural, short plural, neutral
// singular and symbol, definition text, entry, reading, metric, fixed unit
// id of a basic unit. A text read now may name only units made before it;
// a text read later may name any.
const XkUnitCatalogue::Row c_Rows[] = {
    { 0, G, "metre", "", "metres", "", "", "m", "metre", D, Now, true, -8 },
    { 147, G, "micrometre", "", "micrometres", "", "", "\u03BCm", "1.0E-6 #__m", R, Later, true, 0 },
    { 148, G, "nanometre", "", "nanometres", "", "", "nm", "1.0E-9 #__m", R, Later, true, 0 },
    { 149, G, "picometre", "", "picometres", "", "", "pm", "1.0E-12 #__m", R, Later, true, 0 },
    { 1, G, "second", "", "seconds", "", "", "s", "#__s", D, Now, true, -7 },
    { 150, G, "millisecond", "", "milliseconds", "", "", "ms", "1.0E-3 #__s", R, Later, true, 0 },
    { 151, G, "microsecond", "", "microseconds", "", "", "\u03BCs", "1.0E-6 #__s", R, Later, true, 0 },
    { 152, G, "nanosecond", "", "nanoseconds", "", "", "ns", "1.0E-9 #__s", R, Later, true, 0 },
    { 17, G, "gram", "", "grams", "", "", "g", "#gram", D, Now, true, -6 },
    { 2, G, "kilogram", "", "kilograms", "", "", "kg", "1000#__g", D, Now, true, 0 },
    { 36, G, "coulomb", "", "coulombs", "", "", "Co", "coulomb", D, Now, true, -5 },
    { 3, G, "ampere", "", "amperes", "", "", "A", "#coulomb/#__s", D, Now, true, 0 },
    { 153, G, "milliampere", "", "milliamperes", "", "", "mA", "1.0E-3 #__A", R, Later, true, 0 },
    { 4, G, "kelvin", "", "kelvins", "", "", "K", "#__K", D, Now, true, -4 },
    { 5, G, "candela", "", "candelas", "", "", "cd", "#candela", D, Now, true, -3 },
    { 20, G, "month", "mth", "months", "mths", "", "", "#month", D, Now, true, -2 },
    { 9, G, "millimetre", "", "millimetres", "", "", "mm", "0.001 #__m", D, Now, true, 0 },
    { 10, G, "centimetre", "", "centimetres", "", "", "cm", "0.01 #__m", D, Now, true, 0 },
    { 11, G, "decimetre", "", "decimetres", "", "", "dm", "0.1 #__m", D, Now, true, 0 },
    { 12, G, "kilometre", "", "kilometres", "", "kilmetre", "km", "1000 #__m", D, Now, true, 0 },
    { 13, G, "minute", "", "minutes", "", "", "", "60 #__s", D, Now, true, 0 },
    { 14, G, "hour", "hr", "hours", "hrs", "", "", "60 #minutes", D, Now, true, 0 },
    { 15, G, "day", "dy", "days", "dys", "", "", "24 #hours", D, Now, true, 0 },
    { 16, G, "week", "wk", "weeks", "wks", "", "", "7 #days", D, Now, true, 0 },
    { 18, G, "celsius", "", "", "", "", "C", "@(1#__K, 273.15@#__K)", D, Now, true, 0 },
    { 19, G, "fahrenheit", "", "fahrenheits", "", "", "F", "@(5/9*#__C, (-5/9*32)@#__C)", D, Now, false, 0 },
    { 6, G, "year", "yr", "years", "yrs", "", "", "@(12 months, -24000@month)", D, Now, true, 0 },
    { 21, G, "US Dollar", "$", "US Dollars", "", "", "USD", "currency \"USD\"", D, Now, false, 0 },
    { 22, G, "Euro", "\u20AC", "Euros", "", "", "EUR", "currency \"EUR\"", D, Now, false, 0 },
    { 156, G, "", "", "", "", "\u00A4", "", "Euro", D, Now, false, 0 },
    { 7, G, "", "", "", "", "", "%", "0.01", D, Now, true, 0 },
    { 8, G, "", "", "", "", "", "\u2030", "0.001", D, Now, true, 0 },
    { 23, G, "date serial 1900", "ds1900", "", "", "", "", "@(1#day, #date(1899,#'month list'.December,30))", D, Later,
        false, 0 },
    { 24, G, "date serial 1904", "ds1904", "", "", "", "", "@(1#day, #date(1904,#'month list'.January,1))", D, Later,
        false, 0 },
    { 37, G, "mole", "", "", "", "", "mol", "6.0221367e+23", D, Later, true, 0 },
    { 40, G, "herz", "", "", "", "", "Hz", "#__s^-1", D, Later, true, 0 },
    { 41, G, "newton", "", "", "", "", "N", "#__kg #__m/#__s^2", D, Later, true, 0 },
    { 42, G, "pascal", "", "", "", "", "Pa", "#__N/#__m^2", D, Later, true, 0 },
    { 43, G, "joule", "", "", "", "", "J", "#__N #__m", D, Later, true, 0 },
    { 142, G, "terajoule", "", "terajoules", "", "", "TJ", "1.0E+12 #__J", R, Later, true, 0 },
    { 143, G, "gigajoule", "", "gigajoules", "", "", "GJ", "1.0E+9 #__J", R, Later, true, 0 },
    { 144, G, "megajoule", "", "megajoules", "", "", "MJ", "1.0E+6 #__J", R, Later, true, 0 },
    { 145, G, "kilojoule", "", "kilojoules", "", "", "kJ", "1.0E+3 #__J", R, Later, true, 0 },
    { 146, G, "millijoule", "", "millijoules", "", "", "mJ", "1.0E-3 #__J", R, Later, true, 0 },
    { 44, G, "watt", "", "", "", "", "W", "#__J/#__s", D, Later, true, 0 },
    { 137, G, "terawatt", "", "terawatts", "", "", "TW", "1.0E+12 #__W", R, Later, true, 0 },
    { 138, G, "gigawatt", "", "gigawatts", "", "", "GW", "1.0E+9 #__W", R, Later, true, 0 },
    { 139, G, "megawatt", "", "megawatts", "", "", "MW", "1.0E+6 #__W", R, Later, true, 0 },
    { 140, G, "kilowatt", "", "kilowatts", "", "", "kW", "1.0E+3 #__W", R, Later, true, 0 },
    { 141, G, "milliwatt", "", "milliwatts", "", "", "mW", "1.0E-3 #__W", R, Later, true, 0 },
    { 38, G, "radian", "", "radians", "", "", "rad", "#__m/#__m", R, Later, true, 0 },
    { 25, G, "degree", "deg", "degrees", "", "", "", "#__pi*#radian/180", R, Later, true, 0 },
    { 26, G, "grad", "", "grads", "", "", "gon", "0.9 #degrees", R, Later, true, 0 },
    { 39, G, "steradian", "", "", "", "", "sr", "#radian^2", R, Later, true, 0 },
    { 27, G, "hectogram", "", "hectograms", "", "", "hg", "100 #__g", R, Later, true, 0 },
    { 29, G, "decigram", "", "decigrams", "", "", "dg", "0.1 #__g", R, Later, true, 0 },
    { 28, G, "centigram", "", "centigrams", "", "", "cg", "0.01 #__g", R, Later, true, 0 },
    { 30, G, "milligram", "", "milligrams", "", "", "mg", "0.001 #__g", R, Later, true, 0 },
    { 31, G, "calorie", "", "calories", "", "", "cal", "4.184 #__J", R, Later, false, 0 },
    { 32, G, "horsepower", "hp", "horespowers", "", "", "", "735.49875 #__W", R, Later, false, 0 },
    { 33, G, "pica", "pca", "picas", "", "", "", "12 points", R, Later, false, 0 },
    { 34, G, "point", "pnt", "points", "", "", "", "line/6", R, Later, false, 0 },
    { 35, G, "line", "lne", "lines", "", "", "", "inch/12", R, Later, false, 0 },
    { 45, G, "volt", "", "volts", "", "", "V", "#__J/#__Co", R, Later, true, 0 },
    { 154, G, "millivolt", "", "millivolts", "", "", "mV", "1.0E-3 #__V", R, Later, true, 0 },
    { 155, G, "kilovolt", "", "kilovolts", "", "", "kV", "1.0E+3 #__V", R, Later, true, 0 },
    { 46, G, "farad", "", "farads", "", "", "Fa", "#__Co/#__V", R, Later, true, 0 },
    { 47, G, "", "", "", "", "ohm", "\u03A9", "#__V/#__A", R, Later, true, 0 },
    { 48, G, "siemens", "", "", "", "", "S", "#__ohm^-1", R, Later, true, 0 },
    { 49, G, "weber", "", "", "", "", "Wb", "#__V #__s", R, Later, true, 0 },
    { 50, G, "tesla", "", "", "", "", "T", "#__Wb/#__m^2", R, Later, true, 0 },
    { 51, G, "henry", "", "", "", "", "H", "#__Wb/#__A", R, Later, true, 0 },
    { 52, G, "lumen", "", "", "", "", "lm", "#__cd*#__sr", R, Later, true, 0 },
    { 53, G, "lux", "", "", "", "", "lx", "#__lm/#__m^2", R, Later, true, 0 },
    { 54, G, "becquerel", "", "becquerels", "", "", "Bq", "#__s^-1", R, Later, true, 0 },
    { 55, G, "gray", "", "", "", "", "Gy", "#__J/#__kg", R, Later, true, 0 },
    { 56, G, "sievert", "", "", "", "", "Sv", "#__J/#__kg", R, Later, true, 0 },
    { 57, G, "litre", "", "litres", "", "", "L", "#__dm^3", R, Later, true, 0 },
    { 58, G, "hectolitre", "", "hectorlitres", "", "", "hL", "100 #__L", R, Later, true, 0 },
    { 59, G, "decilitre", "", "decilitres", "", "", "dL", "0.1 #__L", R, Later, true, 0 },
    { 60, G, "centilitre", "", "centilitres", "", "", "cL", "0.01 #__L", R, Later, true, 0 },
    { 61, G, "millilitre", "", "millilitres", "", "", "mL", "0.001 #__L", R, Later, true, 0 },
    { 62, G, "cubic centimetre", "", "cubic centimetres", "", "", "cc", "#__cm^3", R, Later, true, 0 },
    { 63, G, "are", "", "", "", "", "", "100 #__m^2", R, Later, true, 0 },
    { 64, G, "tonne", "", "tonnes", "", "", "", "1000 #__kg", R, Later, true, 0 },
    { 65, G, "bar", "", "", "", "", "", "1e+5 #__Pa", R, Later, true, 0 },
    { 66, G, "unified atomic mass unit", "", "", "", "", "u", "1.6605402e-24 #__g", R, Later, true, 0 },
    { 67, G, "electronvolt", "", "", "", "", "eV", "nc.e*#__V", R, Later, true, 0 },
    { 68, G, "astronomic unit", "", "", "", "", "AU", "149597.870e+6 #__m", R, Later, true, 0 },
    { 69, G, "parsec", "pc", "", "", "", "pc", "3.085678e+16 #__m", R, Later, true, 0 },
    { 70, G, "inch", "", "inches", "", "", "", "2.54 #__cm", R, Later, false, 0 },
    { 71, G, "foot", "ft", "feet", "", "", "", "12 #_en_inch", R, Later, false, 0 },
    { 72, G, "yard", "yd", "yards", "", "", "", "3 #_en_feet", R, Later, false, 0 },
    { 73, G, "mile", "mi", "miles", "", "", "", "5280 #_en_feet", R, Later, false, 0 },
    { 74, G, "fathom", "fth", "fathoms", "", "", "", "6 #_en_feet", R, Later, false, 0 },
    { 81, G, "knot", "kn", "knots", "", "", "", "#_en_nmi/#_en_hour", R, Later, false, 0 },
    { 75, G, "nautic mile", "nmi", "nautic miles", "", "", "", "1852 #__m", R, Later, false, 0 },
    { 79, G, "board foot", "bf", "board feet", "", "", "", "#_en_foot^3", R, Later, false, 0 },
    { 80, G, "cord", "cr", "", "", "", "", "128 #_en_feet^3", R, Later, false, 0 },
    { 76, G, "mil", "", "mils", "", "", "", "1e-3 #_en_inches", R, Later, false, 0 },
    { 78, G, "circular mile", "cml", "circular miles", "", "", "", "#__pi/4*mil^2", R, Later, false, 0 },
    { 77, G, "hand", "hd", "hands", "", "", "", "4 #_en_inches", R, Later, false, 0 },
    { 82, SU, "foot", "ft", "feet", "", "", "", "1200/3937 * #__m", R, Later, false, 0 },
    { 83, SU, "yard", "yd", "yards", "", "", "", "3 #_en_feet", R, Later, false, 0 },
    { 84, SU, "inch", "", "inches", "", "", "", "#_en_foot/12", R, Later, false, 0 },
    { 85, SU, "rod", "rd", "rods", "", "", "", "16.5 #_en_feet", R, Later, false, 0 },
    { 86, SU, "Gunter's chain", "ch", "Gunter's chains", "", "", "", "4 rods", R, Later, false, 0 },
    { 87, SU, "Gunter's link", "lk", "Gunter's links", "", "", "", "ch/100", R, Later, false, 0 },
    { 88, SU, "Ramden's chain", "rch", "Ramden's chains", "", "", "", "100 feet", R, Later, false, 0 },
    { 89, SU, "Ramden's link", "rlk", "Ramden's links", "", "", "", "rch/100", R, Later, false, 0 },
    { 90, SU, "fathom", "fth", "fathoms", "", "", "", "6 #_en_feet", R, Later, false, 0 },
    { 91, SU, "furlong", "fur", "furlongs", "", "", "", "40 rods", R, Later, false, 0 },
    { 92, SU, "mile", "mi", "miles", "", "", "", "8 furlongs", R, Later, false, 0 },
    { 94, SU, "acre", "acr", "acres", "", "", "", "160 rod^2", R, Later, false, 0 },
    { 95, SU, "section", "sct", "sections", "", "", "", "mi^2", R, Later, false, 0 },
    { 96, SU, "township", "twp", "townships", "", "", "", "36 sections", R, Later, false, 0 },
    { 93, SU, "mil", "", "mils", "", "", "", "1e-3 inches", R, Later, false, 0 },
    { 97, US, "gallon", "gal", "gallons", "", "", "", "231 #inches^3", R, Later, false, 0 },
    { 98, US, "barrel", "bbl", "barrels", "", "", "", "42 gallons", R, Later, false, 0 },
    { 99, US, "quart", "qt", "quarts", "", "", "", "gallon/4", R, Later, false, 0 },
    { 100, US, "pint", "", "pints", "", "", "", "quart/2", R, Later, false, 0 },
    { 101, US, "gill", "gil", "gills", "", "", "", "pint/4", R, Later, false, 0 },
    { 102, US, "fluid ounce", "foz", "fluid ounces", "", "", "", "gill/4", R, Later, false, 0 },
    { 103, US, "fluid dram", "fdr", "fluid drams", "", "", "", "foz/8", R, Later, false, 0 },
    { 104, US, "minium", "", "minims", "", "", "", "fdr/60", R, Later, false, 0 },
    { 105, US, "cord", "crd", "cords", "", "", "", "128 #foot^3", R, Later, false, 0 },
    { 106, US, "bushel", "bu", "bushels", "", "", "", "2150.42 #inch^3", R, Later, false, 0 },
    { 107, US, "dry gallon", "dgal", "dry gallons", "", "", "", "bushel/8", R, Later, false, 0 },
    { 108, US, "peck", "pk", "pecks", "", "", "", "bushel/4", R, Later, false, 0 },
    { 109, US, "dry quart", "dqt", "dry quarts", "", "", "", "peck/8", R, Later, false, 0 },
    { 110, US, "dry pint", "dpt", "dry pints", "", "", "", "dqt/2", R, Later, false, 0 },
    { 111, US, "tablespoon", "tbs", "tablespoons", "", "", "", "foz/2", R, Later, false, 0 },
    { 112, US, "teaspoon", "tsp", "teaspoons", "", "", "", "tbs/3", R, Later, false, 0 },
    { 113, US, "cup", "", "cups", "", "", "", "16 tbs", R, Later, false, 0 },
    { 114, GB, "gallon", "gal", "gallons", "", "", "", "4.54609 #__L", R, Later, false, 0 },
    { 115, GB, "peck", "pk", "pecks", "", "", "", "2 gallon", R, Later, false, 0 },
    { 116, GB, "bushel", "bu", "bushels", "", "", "", "4 peck", R, Later, false, 0 },
    { 117, GB, "quart", "qt", "quarts", "", "", "", "gallon/4", R, Later, false, 0 },
    { 118, GB, "pint", "pt", "pints", "", "", "", "quart/2", R, Later, false, 0 },
    { 119, GB, "gill", "gil", "gills", "", "", "", "pint/4", R, Later, false, 0 },
    { 120, GB, "fluid ounce", "foz", "fluid ounces", "", "", "", "gill/5", R, Later, false, 0 },
    { 121, GB, "fluid dram", "fdr", "fluid drams", "", "", "", "foz/8", R, Later, false, 0 },
    { 122, GB, "minim", "", "minims", "", "", "", "1 fdr/60", R, Later, false, 0 },
    { 123, G, "grain", "gr", "grains", "", "", "", "64.79891 #__mg", R, Later, false, 0 },
    { 124, G, "pound", "lb", "pounds", "", "", "", "7000 grains", R, Later, false, 0 },
    { 125, G, "ounce", "oz", "ounces", "", "", "", "pound/16", R, Later, false, 0 },
    { 126, G, "dram", "dr", "drams", "", "", "", "ounce/16", R, Later, false, 0 },
    { 127, G, "short hundredweight", "scwt", "short hundredweights", "", "", "", "100 pounds", R, Later, false, 0 },
    { 128, G, "long hundredweight", "lcwt", "long hundredweights", "", "", "", "112 pounds", R, Later, false, 0 },
    { 129, G, "short ton", "ston", "short tons", "", "", "", "20 scwt", R, Later, false, 0 },
    { 130, G, "long ton", "lton", "long tons", "", "", "", "20 lcwt", R, Later, false, 0 },
    { 131, G, "stone", "", "stones", "", "", "", "14 pounds", R, Later, false, 0 },
    { 132, TR, "pennyweight", "pwt", "pennyweights", "", "", "", "24 #grains", R, Later, false, 0 },
    { 133, TR, "scruple", "sc", "scruples", "", "", "", "20 #grains", R, Later, false, 0 },
    { 134, TR, "dram", "dr", "drams", "", "", "", "3 sc", R, Later, false, 0 },
    { 135, TR, "ounce", "oz", "ounces", "", "", "", "20 pwt", R, Later, false, 0 },
    { 136, TR, "pound", "lb", "pounds", "", "", "", "12 oz", R, Later, false, 0 },
};
static_assert(std::size(c_Rows) == XkNamedUnit::c_PredefinedUnitCount);
} // namespace UnitCatalogueTable
} // namespace

const XkUnitCatalogue::Row* XkUnitCatalogue::Rows()
{
    return UnitCatalogueTable::c_Rows;
}

std::size_t XkUnitCatalogue::RowCount()
{
    return std::size(UnitCatalogueTable::c_Rows);
}

const XkUnitCatalogue::Row* XkUnitCatalogue::RowOf(int predefinedId)
{
    for (const Row& row : UnitCatalogueTable::c_Rows) {
        if (row.predefinedId == predefinedId)
            return &row;
    }
    return nullptr;
}

// --- The catalogue -----------------------------------------------------------

namespace {
using XkUnitCatalogueRow = XkUnitCatalogue::Row;

// The store versions and the build up to which a legacy document's
// predefined units are brought up to date.
constexpr int UnitCatalogueLastVersionWithOldBasics = 10;
constexpr int UnitCatalogueLastVersionWithOldDegree = 12;
constexpr int UnitCatalogueLastVersionWithOldNames = 13;
constexpr int UnitCatalogueLastVersionWithOldYear = 36;
constexpr int UnitCatalogueLastBuildWithOldFahrenheit = 4566;

constexpr quint32 UnitCatalogueMetricFlags = XkNamedObject::c_MetricUnit | XkNamedUnit::c_PredefinedUnitFlags;
constexpr quint32 UnitCatalogueBasicFlags = UnitCatalogueMetricFlags | XkNamedUnit::c_NoSourcesFlag;

QString UnitCatalogueText(const char* text)
{
    return QString::fromUtf8(text);
}

bool UnitCatalogueHasEnglishNames(const XkUnitCatalogueRow& row)
{
    return *row.singular || *row.shortSingular || *row.plural || *row.shortPlural;
}

XkObjectNames UnitCatalogueEnglishNames(const XkLocaleInfo& english, const XkUnitCatalogueRow& row)
{
    return XkObjectNames(english, UnitCatalogueText(row.singular), UnitCatalogueText(row.shortSingular),
        UnitCatalogueText(row.plural), UnitCatalogueText(row.shortPlural));
}

XkObjectNames UnitCatalogueNeutralNames(const XkLocaleInfo& neutral, const XkUnitCatalogueRow& row)
{
    return XkObjectNames(
        neutral, UnitCatalogueText(row.neutralSingular), UnitCatalogueText(row.neutralShort), QString(), QString());
}

// The currencies, percent and per mille get their symbol as one name, so
// that an equal name already in place is accepted.
bool UnitCatalogueSymbolAlone(int predefinedId)
{
    return predefinedId == XkNamedUnit::UsDollarId || predefinedId == XkNamedUnit::EuroId
        || predefinedId == XkNamedUnit::PercentId || predefinedId == XkNamedUnit::PerMilleId;
}

void UnitCatalogueSetNames(
    XkNamedObject& unit, const XkUnitCatalogueRow& row, const XkLocaleInfo& english, const XkLocaleInfo& neutral)
{
    if (UnitCatalogueHasEnglishNames(row))
        unit.SetNames(UnitCatalogueEnglishNames(english, row));
    if (UnitCatalogueSymbolAlone(row.predefinedId))
        unit.SetName(XkObjectNameAndForm(neutral, UnitCatalogueText(row.neutralShort), ShortNameForm), SkipConflict);
    else if (*row.neutralSingular || *row.neutralShort)
        unit.SetNames(UnitCatalogueNeutralNames(neutral, row));
}

// The text waits for the model's parsing pass.
void UnitCatalogueReadLater(XkModel& model, XkNamedObject& unit, const QString& text, const XkLocaleInfo& english)
{
    model.RegisterForParsing(unit);
    unit.Definition().SetUnparsedText(text, english);
}

// The text is read at once. One the reader refuses must not stop the model
// from being made: it waits for the parsing pass instead, which records its
// error on the definition.
void UnitCatalogueReadNow(XkModel& model, XkNamedObject& unit, const QString& text, const XkLocaleInfo& english)
{
    try {
        unit.Definition().SetText(text, english, ParseStored);
        return;
    } catch (const XkException& error) {
        qDebug("%s: %ls (%ls)", "XkNamedUnit::Register", qUtf16Printable(error.Message()),
            qUtf16Printable(unit.DebugName()));
    }
    UnitCatalogueReadLater(model, unit, text, english);
}

void UnitCatalogueCreate(XkModel& model, XkNamedObject& globals, const XkUnitCatalogueRow& row,
    const XkLocaleInfo& english, const XkLocaleInfo& neutral)
{
    const bool basic = row.basicUnitId != 0;
    const quint32 flags = basic ? UnitCatalogueBasicFlags
        : row.metric            ? UnitCatalogueMetricFlags
                                : XkNamedUnit::c_PredefinedUnitFlags;
    const int unitId = basic ? row.basicUnitId : model.AcquireUnitID(0);
    auto* unit = new XkNamedUnit(globals, unitId, flags, row.predefinedId);
    UnitCatalogueSetNames(*unit, row, english, neutral);
    if (row.reading == XkUnitCatalogue::ReadNow)
        UnitCatalogueReadNow(model, *unit, UnitCatalogueText(row.text), english);
    else
        UnitCatalogueReadLater(model, *unit, UnitCatalogueText(row.text), english);
}

// Units whose English and neutral names older documents may hold in other
// forms.
bool UnitCatalogueRenamedAfter13(int predefinedId)
{
    using U = XkNamedUnit;
    switch (predefinedId) {
    case U::MetreId:
    case U::SecondId:
    case U::GramId:
    case U::KilogramId:
    case U::CoulombId:
    case U::AmpereId:
    case U::KelvinId:
    case U::CandelaId:
    case U::MillimetreId:
    case U::CentimetreId:
    case U::DecimetreId:
    case U::KilometreId:
    case U::CelsiusId:
    case U::FahrenheitId:
    case U::MoleId:
    case U::HerzId:
    case U::NewtonId:
    case U::PascalId:
    case U::JouleId:
    case U::WattId:
        return true;
    default:
        return false;
    }
}

// A directly made unit that a legacy document brought along: what its store
// version and build need set again. Everything else about it stays.
void UnitCatalogueBringUpToDate(XkModel& model, XkNamedUnit& unit, const XkUnitCatalogueRow& row, int version,
    int build, const XkLocaleInfo& english, const XkLocaleInfo& neutral)
{
    using U = XkNamedUnit;
    const int id = row.predefinedId;
    // Gram and coulomb became basic units, kilogram and ampere derived ones.
    if (version <= UnitCatalogueLastVersionWithOldBasics) {
        if (id == U::GramId || id == U::CoulombId) {
            unit.SetUnitId(row.basicUnitId);
            UnitCatalogueReadLater(model, unit, UnitCatalogueText(row.text), english);
        } else if (id == U::KilogramId || id == U::AmpereId) {
            unit.SetUnitId(model.AcquireUnitID(0));
            UnitCatalogueReadLater(model, unit, UnitCatalogueText(row.text), english);
        }
    }
    if (version <= UnitCatalogueLastVersionWithOldNames && UnitCatalogueRenamedAfter13(id))
        UnitCatalogueSetNames(unit, row, english, neutral);
    if (id == U::FahrenheitId && build <= UnitCatalogueLastBuildWithOldFahrenheit)
        UnitCatalogueReadNow(model, unit, UnitCatalogueText(row.text), english);
    if (id == U::YearId && version <= UnitCatalogueLastVersionWithOldYear)
        UnitCatalogueReadLater(model, unit, QStringLiteral("@(12 #months, -24000@#month)"), english);
    // Every stored copy of the 1900 date serial is read again.
    if (id == U::DateSerial1900Id)
        UnitCatalogueReadLater(model, unit, UnitCatalogueText(row.text), english);
}

// Documents of store version 12 or older know the degree by its neutral
// short name and define it over the radian by the plain name of pi.
void UnitCatalogueOldDegree(
    XkModel& model, XkNamedObject& globals, const XkLocaleInfo& english, const XkLocaleInfo& neutral)
{
    XkNamedObject* degree = model.SymbolTable().PredefinedUnit(XkNamedUnit::DegreeId);
    if (!degree) {
        auto* unit = new XkNamedUnit(globals, model.AcquireUnitID(0), UnitCatalogueMetricFlags, XkNamedUnit::DegreeId);
        unit->SetNames(
            XkObjectNames(english, QStringLiteral("degree"), QString(), QStringLiteral("degrees"), QString()));
        unit->SetName(XkObjectNameAndForm(neutral, QStringLiteral("deg"), ShortNameForm), SkipConflict);
        degree = unit;
    }
    UnitCatalogueReadLater(model, *degree, QStringLiteral("pi*radian/180"), english);
}
} // namespace

void XkNamedUnit::Register(XkModel& model)
{
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo* english = table.Locales().English();
    const XkLocaleInfo* neutral = table.Locales().Neutral();
    XkNamedObject* globals = table.PredefinedSubmodel(XkNamedSubmodel::GlobalsId);
    if (!english || !neutral || !globals)
        return;
    const int version = XkSerializable::c_LoadVersion;
    const int build = c_LoadingBuild;

    for (std::size_t index = 0; index < XkUnitCatalogue::RowCount(); ++index) {
        const XkUnitCatalogue::Row& row = XkUnitCatalogue::Rows()[index];
        if (row.predefinedId == DegreeId && version <= UnitCatalogueLastVersionWithOldDegree) {
            UnitCatalogueOldDegree(model, *globals, *english, *neutral);
            continue;
        }
        if (row.entry == XkUnitCatalogue::Registered) {
            // The ohm has no English names, only a neutral name beside its
            // symbol.
            const XkObjectNames names = UnitCatalogueHasEnglishNames(row)
                ? UnitCatalogueEnglishNames(*english, row)
                : XkObjectNames(*neutral, UnitCatalogueText(row.neutralSingular), QString(), QString(), QString());
            Register(model, row.container, row.predefinedId, names, UnitCatalogueText(row.neutralShort),
                UnitCatalogueText(row.text), row.metric ? c_MetricUnit : 0);
            // Also on an ohm an old document brought along.
            if (row.predefinedId == OhmId) {
                if (XkNamedObject* ohm = table.PredefinedUnit(OhmId))
                    ohm->SetName(XkObjectNameAndForm(*neutral, UnitCatalogueText(row.neutralShort), ShortNameForm),
                        SkipConflict);
            }
            continue;
        }
        if (XkNamedObject* existing = table.PredefinedUnit(row.predefinedId))
            UnitCatalogueBringUpToDate(model, existing->CastToUnit(), row, version, build, *english, *neutral);
        else
            UnitCatalogueCreate(model, *globals, row, *english, *neutral);
    }
}
