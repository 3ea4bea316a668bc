// XkUnitCatalogue: the predefined units every model holds, one row each in
// the order they are made (XkNamedUnit::Register(XkModel&) runs it).
#pragma once

#include <cstddef>

class XkUnitCatalogue
{
public:
    // How a row makes its unit: directly by the catalogue (names set one by
    // one, the definition possibly read at once) or through
    // XkNamedUnit::Register (the definition always waits for the parsing
    // pass).
    enum Entry : int
    {
        Direct,
        Registered,
    };
    // When a directly made unit's definition text is read.
    enum Reading : int
    {
        ReadNow,
        ReadLater,
    };

    // One predefined unit. Texts are UTF-8; an empty text is no name. The
    // English names are the four name forms in the model's English entry;
    // the neutral names are the language-independent full name and symbol.
    struct Row
    {
        int predefinedId;
        int container; // index among the predefined submodels
        const char* singular;
        const char* shortSingular;
        const char* plural;
        const char* shortPlural;
        const char* neutralSingular;
        const char* neutralShort;
        const char* text; // the definition, in the English entry's language
        Entry entry;
        Reading reading;
        bool metric;
        int basicUnitId; // the fixed unit id of a basic unit, 0 for the others
    };

    static const Row* Rows();
    static std::size_t RowCount();
    // The row of a predefined id; null for an id the catalogue has no row for.
    static const Row* RowOf(int predefinedId);
};
