// XkLocaleModel: the services of a model (symbol table, named objects, list types) that its languages use.
#pragma once

#include <QString>

class XkLocaleInfo;
class XkNameFormat;
class XkNamedObject;

// A model language reads object names and writes its own words (month and
// weekday names, the list separator, the currency unit) only through this
// interface. The model's symbol table implements it; objects are handles the
// language never looks into.
class XkLocaleModel
{
public:
    // The arrays of predefined objects of the symbol table.
    enum PredefinedKind
    {
        Submodel,
        Unit,
        Keyword,
        Element,
        Variable,
        Type,
        Function
    };
    // Predefined ids used by the languages.
    static constexpr int c_GlobalsSubmodel = 1;
    static constexpr int c_ListSepKeyword = 6;
    static constexpr int c_FirstMonthElement = 0;
    static constexpr int c_FirstWeekdayElement = 12;
    static constexpr int c_FalseVariable = 9;
    static constexpr int c_TrueVariable = 10;
    static constexpr int c_MonthListType = 5;
    static constexpr int c_DayListType = 6;
    static constexpr int c_QuarterListType = 10;
    // Object kinds (XkNamedObject::ObjectType).
    static constexpr int c_UnitObject = 2;
    static constexpr int c_ElementObject = 3;

    virtual ~XkLocaleModel() = default;

    // The language collection's neutral and English entries (null while the
    // collection is being built).
    virtual const XkLocaleInfo* NeutralLocale() const = 0;
    virtual const XkLocaleInfo* EnglishLocale() const = 0;

    // The predefined object of a kind by id; null when the slot is empty.
    virtual XkNamedObject* Predefined(PredefinedKind kind, int id) const = 0;
    virtual int ObjectType(const XkNamedObject& object) const = 0;
    virtual int PredefinedId(const XkNamedObject& object) const = 0;
    virtual const XkNamedObject* Parent(const XkNamedObject& object) const = 0;

    // The object's name in the language and name format, quoted and qualified
    // as seen from up to two context objects (either may be null).
    virtual QString Name(const XkNamedObject& object, const XkLocaleInfo& language, const XkNameFormat& format,
        const XkNamedObject* context1, const XkNamedObject* context2) const = 0;

    // The name (form 0 long, 1 short) that best fits the language of the
    // element at the index of a predefined list type.
    virtual QString ListElementName(int typeId, int index, const XkLocaleInfo& language, int nameForm) const = 0;
    // The child of a predefined list type that carries the name in the
    // language (any case, neutral fall-back); null when none.
    virtual const XkNamedObject* FindListChild(int typeId, const QString& name, const XkLocaleInfo& language) const = 0;

    // The child of the predefined submodel "globals" that carries the code as
    // its short name in the neutral language; null when none.
    virtual XkNamedObject* FindGlobalByNeutralShortName(const QString& code) const = 0;
    // A new ordinary unit in "globals" with the code as its neutral short name.
    virtual XkNamedObject* CreateGlobalUnit(const QString& code) = 0;

    // Undoable renaming; a name already used in the scope is accepted. Throw
    // the model's exceptions on failure.
    virtual void SetName(XkNamedObject& object, const XkLocaleInfo& language, int nameForm, const QString& name) = 0;
    virtual void SetNames(
        XkNamedObject& object, const XkLocaleInfo& language, const QString& name, const QString& shortName)
        = 0;
    // Sets the text of the object's definition without undo, read at once in
    // the language.
    virtual void SetDefinitionText(XkNamedObject& object, const QString& text, const XkLocaleInfo& language) = 0;
};
