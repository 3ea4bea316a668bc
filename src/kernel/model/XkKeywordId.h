// XkKeywordIds: the ids of the reserved words of the modelling language and
// their English names. Kept apart from the reserved-word objects (XkKeyword)
// so that tokens can test ids without the named-object classes.
#pragma once

struct XkKeywordIds
{
    // The ids are stored in models and token caches; never renumber them.
    enum KeywordId
    {
        LeftPar = 0,
        RightPar = 1,
        LeftBrace = 2,
        RightBrace = 3,
        LeftBracket = 4,
        RightBracket = 5,
        ListSep = 6,
        Ampersand = 7,
        Then = 8,
        Else = 9,
        Except = 10,
        Endif = 11,
        VariableWord = 12,
        LabelWord = 13,
        TypeWord = 14,
        UnitWord = 15,
        CurrencyWord = 16,
        SubmodelWord = 17,
        ComponentWord = 18,
        Parameter = 19,
        Default = 20,
        To = 21,
        Step = 22,
        Minimise = 23,
        Maximise = 24,
        As = 25,
        Bar = 26,
        Row = 27,
        Identical = 28,
        AssignLeft = 29,
        AssignRight = 30,
        OldIn = 31,
        Key = 32,
        In = 33,
        Linear = 34,
        Flow = 35,
        Additive = 36,
        Inflow = 37,
        Outflow = 38,
        Stock = 39,
        Question = 40,
        ImplicitTime = 41,
        Colon = 42,
        Out = 43,
        Return = 44,
        Original = 45,
        Clone = 46,
        Template = 47,
        FunctionWord = 48,
        Mutable = 49,
        Optional = 50,
        Grid = 51,
        Subset = 52,
        Uses = 53,
        Past = 54,
        BackHistory = 55,
        ForwardHistory = 56,
        DiscreteHistory = 57,
        Mutated = 58,
        Extra = 59,
        Redefine = 60,
        Redim = 61,
        Script = 62,
        Intervals = 63,
        Fixpoints = 64,
        Index = 65,
        Conserve = 66,
        Cumulate = 67,
        Decumulate = 68,
        Stages = 69,
        Locked = 70,
        TildeSlash = 71,
        TildeBar = 72,
        SlashTilde = 73,
        SlashTildeSlash = 74,
        SlashTildeBar = 75,
        BarTilde = 76,
        BarTildeSlash = 77,
        BarTildeBar = 78,
        BarLess = 79,
        GreaterBar = 80,
        Data = 81,
        Ellipsis = 82,
        ObjectList = 83,
    };
    static constexpr int c_Count = 84;

    // The English name of a reserved word (UTF-8); the empty text for an id
    // outside 0 to 83. For "intervals", "fixpoints" and "stages" it is their
    // plural, the only form they have.
    static const char* EnglishName(int id);
};

using XkKeywordId = XkKeywordIds::KeywordId;

inline const char* XkKeywordIds::EnglishName(int id)
{
    static const char* const names[c_Count] = { "(", ")", "{", "}", "[", "]", ",", "&", "then", "else", "except",
        "endif", "variable", "label", "type", "unit", "currency", "submodel", "component", "parameter", "default", "to",
        "step", "minimise", "maximise", "as", "|", "||", "==", ":=", "=:", "old in", "=>", "in", "linear", "flow",
        "additive", "inflow", "outflow", "stock", "?", "~", ":", "out", "return", "original", "clone", "template",
        "function", "mutable", "optional", "grid", "subset", "uses", "past", "~<", "~>", "~=", "mutated", "extra",
        "redefine", "redim", "script", "intervals", "fixpoints", "index", "conserve", "cumulate", "decumulate",
        "stages", "locked", "~/", "~|", "/~", "/~/", "/~|", "|~", "|~/", "|~|", "|<", ">|", "data", "\u2026",
        "object list" };
    return id >= 0 && id < c_Count ? names[id] : "";
}
