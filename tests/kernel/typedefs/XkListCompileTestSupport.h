// A model for compiling list definitions from text: the brackets, "to",
// "object list" and "=" the lexer reads, named types whose texts are set and
// compiled, and a variable that records what type clients are told.
#pragma once

#include "XkListTypeTestSupport.h"
#include "XkTypedefsTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/typedefs/XkTypeClientNotification.h"

#include <QStringList>
#include <memory>

// What one notification told.
struct XkListCompileTestHeard
{
    QVector<int> newToOld;
    QVector<int> oldToNew;
    const XkType* oldType = nullptr;
    const XkType* newType = nullptr;
    int newFamily = -1;
    int newCount = -1;
    int subranges = 0;
};

// A variable that records every type change the model tells it of; it can
// refuse one with a user error.
class XkListCompileTestClient : public XkTestObject
{
public:
    XkListCompileTestClient(XkModel& model, XkNamedObject* parent)
        : XkTestObject(model, XkNamedObject::VariableObject, parent)
    { }
    void OnTypeChanging(XkTypeClientNotification& notification) override
    {
        XkListCompileTestHeard entry;
        entry.newToOld = notification.NewToOld();
        entry.oldToNew = notification.OldToNew();
        entry.oldType = &notification.OldType();
        entry.newType = notification.NewType();
        entry.newFamily = entry.newType ? entry.newType->Family() : -1;
        entry.newCount = entry.newType ? entry.newType->Cardinality() : -1;
        entry.subranges = int(notification.Subranges().size());
        heard.append(entry);
        if (refuse)
            throw XkUserException(QStringLiteral("refused"));
    }

    QList<XkListCompileTestHeard> heard;
    bool refuse = false;
};

class XkListCompileTestModel
{
public:
    XkListCompileTestModel()
    {
        // The function objects come from the step the kernel start-up
        // installed, as in every model.
        XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Functions](t.m.model);
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "to", 21 }, { "object list", 83 } };
        for (const auto& word : words) {
            t.m.objects.push_back(std::make_unique<XkTypedefsTestKeyword>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, XkNamedObject::c_PredefinedFlags, word.id));
            XkNamedObject* keyword = t.m.objects.back().get();
            keyword->SetName(t.m.english, QString::fromLatin1(word.name));
            keyword->SetName(t.m.neutral, QString::fromLatin1(word.name));
            t.m.table.PredefinedKeyword(word.id) = keyword;
        }
        client = std::make_unique<XkListCompileTestClient>(t.m.model, t.m.root);
        client->SetName(t.m.english, QStringLiteral("v"));
    }
    // Records and tokens name the operators and elements: they go first.
    ~XkListCompileTestModel()
    {
        t.m.model.ErrorInfo().Clear();
        for (XkNamedObject* type = t.m.table.FirstOfKind(XkNamedObject::TypeObject); type; type = type->NextOfKind())
            static_cast<XkNamedType*>(type)->TypeDefinition().SetTokens(XkTokens());
    }

    XkNamedType& NewType(const QString& name) { return *t.Type(*t.m.root, name); }
    // Sets the text as a user types it; the first message recorded on the
    // type, empty when none.
    QString Set(XkNamedType& type, const QString& text)
    {
        type.TypeDefinition().XkDefinition::SetText(text, t.m.english, ParseInput);
        return t.m.model.ErrorInfo().FirstErrorMessage(&type, {}, true);
    }
    static const XkListType* List(const XkNamedType& type)
    {
        return type.TypePtr() ? type.TypePtr()->CastToList() : nullptr;
    }
    static XkNamedObject* At(const XkNamedType& type, int position)
    {
        const XkListType* list = List(type);
        return list ? const_cast<XkNamedObject*>(list->ElementPtrAt(position)) : nullptr;
    }
    // The names of the list's elements in order; "-" for an empty slot.
    QStringList Names(const XkNamedType& type) const
    {
        QStringList names;
        if (const XkListType* list = List(type)) {
            for (int i = 0; i < list->Cardinality(); ++i)
                names.append(t.Name(list->ElementPtrAt(i)));
        }
        return names;
    }
    XkNamedObject* Child(const XkNamedObject& parent, const QString& name) const
    {
        for (auto child = t.m.table.ChildIndex().Begin(&parent); !child.AtEnd(); ++child) {
            if ((*child)->Name() == name && !(*child)->InDeleteSet())
                return *child;
        }
        return nullptr;
    }
    int CountOfKind(int kind) const
    {
        int count = 0;
        for (XkNamedObject* object = t.m.table.FirstOfKind(kind); object; object = object->NextOfKind())
            ++count;
        return count;
    }

    XkTypedefsTestModel t;
    std::unique_ptr<XkListCompileTestClient> client;
};
