// A document model with its predefined units, made the way the application
// makes one: submodels, the operator objects, reserved words, the unit
// catalogue, types and the built-in variables (whose pi and constants unit
// texts name, and which name units in turn). It stays inside
// the change its constructor opened - texts still unparsed - until Complete
// ends the creation and the passes read and compile them.
#pragma once

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/functions/registry/XkBuiltInFunction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>
#include <memory>

class XkUnitModelTest : public ::testing::Test
{
protected:
    XkUnitModelTest()
    {
        XkLocale::Init();
        Build(true);
    }
    ~XkUnitModelTest() override
    {
        Destroy();
        XkPredefinedRegistry::c_Steps = {};
        XkSerializable::c_LoadVersion = 99;
        XkNamedUnit::c_LoadingBuild = 99999;
    }

    // A new model; without units, one as read from a document that brought
    // none of its own.
    void Build(bool withUnits)
    {
        XkPredefinedRegistry::c_Steps = {};
        XkNamedSubmodel::InstallRegistration();
        XkKeyword::InstallRegistration();
        XkNamedType::InstallRegistration();
        XkNamedVariable::InstallRegistration();
        // The operator objects exist before the units read their texts.
        XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Functions]
            = [this](XkModel& made) { operators = std::make_unique<XkOperatorSet>(made); };
        if (withUnits)
            XkNamedUnit::InstallRegistration();
        model = std::make_unique<XkModel>(owner, directory, true);
        XkNamedUnit::InstallRegistration();
    }
    void Rebuild(bool withUnits)
    {
        Destroy();
        Build(withUnits);
    }
    void Destroy()
    {
        if (!model)
            return;
        // Error records, the shared tokens and the definitions name the
        // operators, which go first.
        model->ErrorInfo().Clear();
        model->SymbolTable().DestroyTokenCache();
        for (int kind : { XkNamedObject::UnitObject, XkNamedObject::VariableObject, XkNamedObject::TypeObject }) {
            for (XkNamedObject* object = Table().FirstOfKind(kind); object; object = object->NextOfKind()) {
                if (kind == XkNamedObject::UnitObject)
                    object->CastToUnit().UnitDefinition().GetTokens().Clear();
                else if (kind == XkNamedObject::VariableObject)
                    object->CastToVariable().VariableDefinition().ClearTokens();
                if (XkDefinition* definition = object->DefinitionPtr())
                    definition->ClearSources();
            }
        }
        // With the model closing, the terms of definitions still naming an
        // operator (the horizon's "date") turn into names of a destroyed
        // object.
        model->PrepareToDie();
        operators.reset();
        model->SymbolTable().WhenDestroyed();
        model.reset();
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
    std::unique_ptr<XkOperatorSet> operators;
    std::unique_ptr<XkModel> model;
};
