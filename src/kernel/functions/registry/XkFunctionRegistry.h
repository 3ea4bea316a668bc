// The built-in function registry: the catalogue of every function id (its
// class, the names the registry gives it, the order in which the objects
// are made) and the stand-in class of the functions whose compile steps are
// not built yet.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkFunctionRegistry {

// How a catalogue row names its object.
enum Naming : uint8_t
{
    Unnamed, // reached through another object's name, or by id
    NamesSet, // the four English texts: name, abbreviation, plural, abbreviated plural
    EnglishName, // one English name
    EnglishAbbrev, // one English abbreviation
    NeutralName, // one neutral symbol
    NeutralAbbrev, // a neutral abbreviation, then (when given) the neutral name of the second text
    NeutralDummy, // a neutral text in the dummy form
};

struct CatalogueRow
{
    int id;
    const char* className;
    Naming naming;
    // UTF-8; null where the row sets no text.
    const char* texts[4];
};

// The rows in id order; vacant ids have none.
const CatalogueRow* CatalogueBegin();
const CatalogueRow* CatalogueEnd();
const CatalogueRow* CatalogueRowOf(int id);
// The ids in the order the registry makes their objects.
const int* ConstructionOrderBegin();
const int* ConstructionOrderEnd();

// Makes every new model register its functions through the registry.
void InstallRegistration();

} // namespace XkFunctionRegistry

namespace XkModFun {

// A function whose own compile step is not built yet: it answers the parser
// (fixity, precedence, argument counts, help topic) and refuses to compile.
class PendingFun : public XkBuiltInFunction
{
public:
    PendingFun(XkModel& model, int id);

    int HelpID() const override;
    bool IsPrefix() const override;
    bool IsFunction() const override { return !IsPrefixOnly(); }
    unsigned MinParCount() const override { return IsPrefixOnly() ? 1 : 0; }
    unsigned MaxParCount() const override { return IsPrefixOnly() ? 1 : 255; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;

private:
    bool IsPrefixOnly() const;
};

} // namespace XkModFun
