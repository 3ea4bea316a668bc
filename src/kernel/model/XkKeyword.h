// XkKeyword: a reserved word of the modelling language - punctuation,
// operator symbols and key words that are not functions - as a named object
// of every model, a child of "globals". Its predefined id is its keyword id.
#pragma once

#include "kernel/model/XkKeywordId.h"
#include "kernel/model/XkNamedObject.h"

class XkKeyword : public XkNamedObject, public XkKeywordIds
{
public:
    // Enters the word in the symbol table's list and array of reserved words
    // and announces it; the caller names it.
    XkKeyword(XkModel& model, KeywordId id);
    ~XkKeyword() override;

    // Creates the 84 reserved words of a new model and names them; a word
    // whose slot is filled already is left as it is.
    static void Register(XkModel& model);
    // Makes every new model create its reserved words (application start-up
    // and tests that want the real words).
    static void InstallRegistration();

    KeywordId Id() const { return KeywordId(PredefinedId()); }

    bool Explicit() const override { return false; }
    int ObjectType() const override { return ReservedWordObject; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    // Always "globals".
    XkNamedObject* Parent() const override;
    void DerivedSetParent(XkNamedObject*) override { }
    bool CanBecomeParent() const override { return false; }
    bool HasDefinitionText() const override { return false; }
    bool RawCanSetDefinitionText() const override { return false; }
    bool RawCanDelete() const override { return false; }
    bool CanBeTerm() const override { return false; }
    // A reserved word has no text and no definition: asking is an internal
    // fault.
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool forEditing) const override;
    bool WelldefinedStructure() const override { return true; }
    XkDefinition& Definition() override;
    const XkDefinition& Definition() const override;
    XkKeyword& CastToKeyword() override { return *this; }
    bool DerivedCanSetParent(QString&) const override { return false; }
};
