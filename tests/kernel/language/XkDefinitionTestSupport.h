// A small model for tests of token sequences and definitions: operators and
// reserved words in "globals", variables under "model", and objects whose
// main definition holds tokens.
#pragma once

#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/units/XkLocale.h"

#include <memory>
#include <vector>

// A definition that keeps its tokens and counts its refreshes; when
// ChangesDefinition is set its refresh reports a changed definition.
class XkTokenTestDefinition : public XkDefinition
{
public:
    using XkDefinition::XkDefinition;

    void SetTokens(const XkTokens& tokens) override
    {
        m_Tokens = tokens;
        ResolveTokens();
    }
    const XkTokens& GetTokens() const override { return m_Tokens; }
    bool HasTokens() const override { return true; }
    // Lets go of the objects the tokens name, before a fixture destroys them.
    void Forget()
    {
        m_Tokens = XkTokens();
        ClearSources();
    }
    void SetUnparsedText(const QString& text, const XkLocaleInfo& language) override
    {
        ResetToUnparsedText(m_Tokens, text, language);
    }
    void Refresh() override
    {
        ++Refreshed;
        if (ChangesDefinition)
            SetFlag(DefinitionChanged, true);
    }
    void OnHorizonChanged() override { ++HorizonChanges; }

    int Refreshed = 0;
    int HorizonChanges = 0;
    bool ChangesDefinition = false;

private:
    XkTokens m_Tokens { *this };
};

// An object of any kind with a token definition of its own.
class XkDefinedTestObject : public XkTestObject
{
public:
    XkDefinedTestObject(XkModel& model, int kind, XkNamedObject* parent)
        : XkTestObject(model, kind, parent)
        , Def(*this)
    { }
    XkDefinition* DefinitionPtr() override { return &Def; }
    const XkDefinition* DefinitionPtr() const override { return &Def; }
    XkDefinition& Definition() override { return Def; }
    const XkDefinition& Definition() const override { return Def; }
    bool PotentialDefinitionSource() const override { return true; }
    bool HasDefinitionText() const override { return true; }

    XkTokenTestDefinition Def;
};

// Reserved words, operators and functions refuse terms.
class XkTermlessTestObject : public XkTestObject
{
public:
    using XkTestObject::XkTestObject;
    bool CanBeTerm() const override { return false; }
};

class XkDefinitionTestModel
{
public:
    XkDefinitionTestModel()
    {
        XkLocale::Init();
        const struct
        {
            const char* name;
            int id;
        } words[] = { { "(", 0 }, { ")", 1 }, { ",", 6 }, { "in", 33 }, { ":", 42 }, { "out", 43 }, { "return", 44 },
            { "function", 48 }, { "mutable", 49 }, { "optional", 50 }, { "grid", 51 }, { "flow", 35 },
            { "parameter", 19 } };
        for (const auto& word : words) {
            XkNamedObject* keyword = Termless(XkNamedObject::ReservedWordObject, QString::fromUtf8(word.name), word.id);
            m.table.PredefinedKeyword(word.id) = keyword;
        }
        plus = Termless(XkNamedObject::FunctionObject, QStringLiteral("+"), 28);
        times = Termless(XkNamedObject::FunctionObject, QStringLiteral("*"), 30);
        ifFunction = Termless(XkNamedObject::FunctionObject, QStringLiteral("if"), 123);
    }
    ~XkDefinitionTestModel()
    {
        // Error records and tokens name their objects: they go before the
        // objects.
        m.model.ErrorInfo().Clear();
        for (const auto& object : objects) {
            if (auto* defined = dynamic_cast<XkDefinedTestObject*>(object.get()))
                defined->Def.Forget();
        }
        while (!objects.empty())
            objects.pop_back();
    }

    XkNamedObject* Termless(int kind, const QString& name, int id)
    {
        objects.push_back(std::make_unique<XkTermlessTestObject>(m.model, kind, m.globals, 0, id));
        objects.back()->SetName(m.english, name);
        return objects.back().get();
    }
    XkDefinedTestObject* Defined(const QString& name, int kind = XkNamedObject::VariableObject)
    {
        auto object = std::make_unique<XkDefinedTestObject>(m.model, kind, m.root);
        object->SetName(m.english, name);
        XkDefinedTestObject* result = object.get();
        objects.push_back(std::move(object));
        return result;
    }
    XkNamedObject* Keyword(int id) const { return m.table.PredefinedKeyword(id); }

    XkTestNamedModel m;
    XkNamedObject* plus = nullptr;
    XkNamedObject* times = nullptr;
    XkNamedObject* ifFunction = nullptr;
    std::vector<std::unique_ptr<XkTestObject>> objects;
};
