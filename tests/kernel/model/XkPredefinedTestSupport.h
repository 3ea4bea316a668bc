// A document model made the way the application makes one: the real
// predefined submodels and reserved words, then the end of creation. Other
// kinds of predefined objects are added by the tests that need them; the
// symbol table deletes them all when the fixture ends.
#pragma once

#include "XkNamedObjectTestSupport.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"

class XkPredefinedTestModel
{
public:
    XkPredefinedTestModel()
    {
        XkLocale::Init();
        XkPredefinedRegistry::c_Steps = {};
        XkNamedSubmodel::InstallRegistration();
        XkKeyword::InstallRegistration();
        model = std::make_unique<XkModel>(owner, directory, true);
        XkPredefinedRegistry::c_Steps = {};
    }
    ~XkPredefinedTestModel()
    {
        model->PrepareToDie();
        model->SymbolTable().WhenDestroyed();
        model.reset();
    }

    // Ends the creation as the document does (token cache, time types).
    void Complete() { model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")))); }

    XkSymbolTable& Table() { return model->SymbolTable(); }
    const XkLocaleInfo& English() { return *Table().Locales().English(); }
    XkNamedObject* Submodel(int id) { return Table().PredefinedSubmodel(id); }
    XkNamedObject* Keyword(int id) { return Table().PredefinedKeyword(id); }
    XkNamedObject* Globals() { return Table().Globals(); }
    // The child of parent with the English name, or null.
    XkNamedObject* Child(const XkNamedObject* parent, const QString& name)
    {
        return Table().FindChild(parent, XkObjectName(English(), name), false);
    }
    int CountOfKind(int kind)
    {
        int count = 0;
        for (XkNamedObject* object = Table().FirstOfKind(kind); object; object = object->NextOfKind())
            ++count;
        return count;
    }

    XkTestModelOwner owner;
    XkElementDirectory directory;
    std::unique_ptr<XkModel> model;
};
