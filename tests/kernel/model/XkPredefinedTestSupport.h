// A document model made the way the application makes one, with every
// predefined object; it stays inside the change its constructor opened
// until Complete ends the creation.
#pragma once

#include "XkNamedObjectTestSupport.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"

class XkPredefinedTestModel
{
public:
    XkPredefinedTestModel()
        : model(std::make_unique<XkModel>(owner, directory, true))
    { }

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
