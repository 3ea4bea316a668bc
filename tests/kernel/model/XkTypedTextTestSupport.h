// A model for typed lines and typed values: the expression model with the
// reserved words that name kinds of objects, and the objects a test creates
// from text, which go before the model.
#pragma once

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkTemporaryObject.h"

#include <memory>
#include <vector>

class XkTypedTextTestModel
{
public:
    XkTypedTextTestModel()
    {
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "variable", 12 }, { "label", 13 }, { "type", 14 }, { "unit", 15 }, { "currency", 16 },
            { "submodel", 17 }, { "component", 18 }, { "parameter", 19 }, { "original", 45 }, { "clone", 46 },
            { "template", 47 }, { "mutable", 49 }, { "subset", 52 }, { "redefine", 60 }, { "script", 62 } };
        for (const auto& word : words) {
            x.objects.push_back(std::make_unique<XkTermlessTestObject>(
                x.m.model, XkNamedObject::ReservedWordObject, x.m.globals, 0, word.id));
            x.objects.back()->SetName(x.m.english, QString::fromUtf8(word.name));
            x.m.table.PredefinedKeyword(word.id) = x.objects.back().get();
        }
        x.m.model.SetLanguage(&x.m.english);
        // New objects go under the root.
        x.m.root->SetFlag(XkNamedObject::c_ChildrenLocked, false);
    }
    ~XkTypedTextTestModel()
    {
        // Definitions let go of the objects their tokens name before any of
        // those objects goes.
        x.m.model.ErrorInfo().Clear();
        for (const auto& object : made) {
            if (XkDefinition* definition = object->DefinitionPtr())
                definition->SetUnparsedText(QString(), English());
        }
        temporary.reset();
        while (!made.empty())
            made.pop_back();
    }

    XkModel& Model() { return x.m.model; }
    const XkLocaleInfo& English() const { return x.m.english; }
    XkNamedObject& Root() { return *x.m.root; }

    // The temporary object under the root, made on first use.
    XkTemporaryObject& Temporary()
    {
        if (!temporary)
            temporary = std::make_unique<XkTemporaryObject>(Root());
        return *temporary;
    }

    // The object a typed line creates under the context; kept until the
    // fixture ends.
    XkNamedObject* Create(const QString& line, XkNamedObject* context = nullptr, bool deferParsing = false)
    {
        XkNamedObject* created = nullptr;
        (context ? *context : static_cast<XkNamedObject&>(Temporary()))
            .CreateNamedObject(line, English(), created, deferParsing);
        if (created && !Owns(created))
            made.emplace_back(created);
        return created;
    }
    bool Owns(const XkNamedObject* object) const
    {
        for (const auto& owned : made) {
            if (owned.get() == object)
                return true;
        }
        for (const auto& variable : x.variables) {
            if (variable.get() == object)
                return true;
        }
        return false;
    }
    QString DefinitionText(const XkNamedObject& object)
    {
        return XkDefinitionCommands::InputText(object.Definition(), English());
    }

    XkExpressionTestModel x;
    std::unique_ptr<XkTemporaryObject> temporary;
    std::vector<std::unique_ptr<XkNamedObject>> made;
};
