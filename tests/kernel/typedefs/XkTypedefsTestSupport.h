// A model with "model" and "globals" for tests of named types and elements:
// the built-in types and elements on demand, and user lists built directly
// (one named type per list or group, one element per leaf).
#pragma once

#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"

#include <QDate>
#include <QStringList>

// Reserved words refuse to be terms of definitions.
class XkTypedefsTestKeyword : public XkTestObject
{
public:
    using XkTestObject::XkTestObject;
    bool CanBeTerm() const override { return false; }
};

class XkTypedefsTestModel
{
public:
    // The brackets of list definitions are reserved words in "globals", in
    // English and in the neutral language of stored texts.
    XkTypedefsTestModel()
    {
        XkLocale::Init();
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "[", 4 }, { "]", 5 }, { ",", 6 } };
        for (const auto& word : words) {
            m.objects.push_back(std::make_unique<XkTypedefsTestKeyword>(
                m.model, XkNamedObject::ReservedWordObject, m.globals, XkNamedObject::c_PredefinedFlags, word.id));
            XkNamedObject* keyword = m.objects.back().get();
            keyword->SetName(m.english, QString::fromLatin1(word.name));
            keyword->SetName(m.neutral, QString::fromLatin1(word.name));
            m.table.PredefinedKeyword(word.id) = keyword;
        }
    }
    // Elements go first: they hold their lists, which the types' definitions
    // hold too.
    ~XkTypedefsTestModel()
    {
        for (int kind : { XkNamedObject::ElementObject, XkNamedObject::TypeObject }) {
            while (XkNamedObject* object = m.table.FirstOfKind(kind))
                Destroy(object);
        }
    }

    // The built-in types as of a day in 2026, then the built-in elements.
    void RegisterBuiltIns()
    {
        XkNamedType::Register(m.model, QDate(2026, 6, 15));
        XkNamedElement::Register(m.model);
    }
    void Destroy(XkNamedObject* object)
    {
        m.table.Remove(*object);
        delete object;
    }
    XkNamedType* BuiltInType(int id) const { return static_cast<XkNamedType*>(m.table.PredefinedType(id)); }
    XkNamedObject* BuiltInElement(int id) const { return m.table.PredefinedElement(id); }

    XkNamedType* Type(XkNamedObject& parent, const QString& name)
    {
        auto* type = new XkNamedType(parent, 0, XkNamedType::UserType);
        type->SetName(m.english, name);
        return type;
    }
    XkNamedElement* Element(XkNamedObject& parent, const QString& name)
    {
        auto* element = new XkNamedElement(parent, XkEnumeration::Empty, 0, -1);
        element->SetName(m.english, name);
        return element;
    }

    // A list type named name whose items are element names; an item "G=p,q"
    // makes a group G holding the elements p and q (one level of groups).
    // The list's hierarchy build gives the groups their ranges.
    XkNamedType* List(const QString& name, const QStringList& items)
    {
        XkNamedType* owner = Type(*m.root, name);
        XkPtr<XkElementListType> list(new XkElementListType(owner));
        for (const QString& item : items) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            XkNamedObject* parent = owner;
            QStringList leaves { item };
            if (equals > 0) {
                parent = Type(*owner, item.left(equals));
                leaves = item.mid(equals + 1).split(QLatin1Char(','));
            }
            for (const QString& leaf : leaves) {
                XkNamedElement* element = Element(*parent, leaf);
                element->SetLevelInList(parent == owner ? 0 : 1);
                list->EditElements().Append(*element);
                element->SetListType(*list);
            }
        }
        owner->TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));
        owner->TypeDefinition().SetDefinesElements(true);
        owner->TypeDefinition().BuildListHierarchy();
        return owner;
    }
    QString Name(const XkNamedObject* object) const { return object ? object->NameText(m.english, NameForm) : "-"; }

    XkTestNamedModel m;
};
