// A document model with its predefined objects, made the way the
// application makes one. It stays inside the change its constructor opened -
// texts still unparsed - until Complete ends the creation and the passes
// read and compile them.
#pragma once

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>
#include <memory>

class XkUnitModelTest : public ::testing::Test
{
protected:
    XkUnitModelTest() { Build(true); }
    ~XkUnitModelTest() override
    {
        model.reset();
        XkSerializable::c_LoadVersion = 99;
        XkNamedUnit::c_LoadingBuild = 99999;
    }

    // A new model; without units, one built for reading a document that
    // brought none of its own (no units, variables, types or diagrams yet).
    void Build(bool withUnits) { model = std::make_unique<XkModel>(owner, directory, withUnits); }
    void Rebuild(bool withUnits)
    {
        model.reset();
        Build(withUnits);
    }

    void Complete() { model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")))); }
    // Runs the catalogue again as after reading a legacy document of that
    // store version and build.
    void AfterLoading(int storeVersion, int build = 99999)
    {
        XkNamedUnit::c_LoadingBuild = build;
        try {
            model->CreatePredefinedObjectsAfterLoading(storeVersion);
        } catch (const XkException& error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
        XkNamedUnit::c_LoadingBuild = 99999;
    }

    XkSymbolTable& Table() { return model->SymbolTable(); }
    const XkLocaleInfo& English() { return *Table().Locales().English(); }
    const XkLocaleInfo& Neutral() { return *Table().Locales().Neutral(); }
    XkNamedUnit* Unit(int id)
    {
        XkNamedObject* unit = Table().PredefinedUnit(id);
        return unit ? &unit->CastToUnit() : nullptr;
    }
    QString Text(const XkNamedObject& object)
    {
        return XkDefinitionCommands::InputText(object.Definition(), English());
    }
    QString EnglishName(int id, XkNameForm form = NameForm) { return Unit(id)->NameText(English(), form); }
    QString NeutralName(int id, XkNameForm form = NameForm) { return Unit(id)->NameText(Neutral(), form); }
    int UnitCount()
    {
        int count = 0;
        for (XkNamedObject* object = Table().FirstOfKind(XkNamedObject::UnitObject); object;
             object = object->NextOfKind())
            ++count;
        return count;
    }
    // The first error message recorded on the object's definition.
    QString Error(const XkNamedObject& object) { return model->ErrorInfo().FirstErrorMessage(&object, {}, true); }

    XkTestModelOwner owner;
    XkElementDirectory directory;
    std::unique_ptr<XkModel> model;
};
