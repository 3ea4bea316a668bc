// XkKeyword: the reserved words of the modelling language and their ids.
#pragma once

class XkKeyword
{
public:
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
        To = 21,
        Step = 22,
        As = 25,
        Bar = 26,
        Row = 27,
        Key = 32,
        Question = 40,
        Subset = 52,
        Intervals = 63,
        Fixpoints = 64,
        Stages = 69,
        Locked = 70,
    };

    // The English name of a reserved word; the empty text for an id that has
    // none here.
    static const char* EnglishName(KeywordId id);
};

inline const char* XkKeyword::EnglishName(KeywordId id)
{
    switch (id) {
    case LeftPar:
        return "(";
    case RightPar:
        return ")";
    case LeftBrace:
        return "{";
    case RightBrace:
        return "}";
    case LeftBracket:
        return "[";
    case RightBracket:
        return "]";
    case ListSep:
        return ",";
    case To:
        return "to";
    case Step:
        return "step";
    case As:
        return "as";
    case Bar:
        return "|";
    case Row:
        return "||";
    case Key:
        return "=>";
    case Question:
        return "?";
    case Subset:
        return "subset";
    case Intervals:
        return "intervals";
    case Fixpoints:
        return "fixpoints";
    case Stages:
        return "stages";
    case Locked:
        return "locked";
    }
    return "";
}
