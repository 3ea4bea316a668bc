// XkKernelStartUp: the one place where the kernel's areas register what a
// model needs of them - the steps that make its predefined objects and the
// seams each new model gets - so that a model built by any program is
// complete.
#include "kernel/accessors/XkModelAccessors.h"
#include "kernel/archive/XkArchive.h"
#include "kernel/functions/registry/XkFunctionRegistry.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNamedDiagram.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/scripting/XkPluginFun.h"
#include "kernel/scripting/XkScriptEngine.h"
#include "kernel/scripting/XkScriptFun.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDecisions.h"

#include <QLoggingCategory>
#include <memory>
#include <mutex>

namespace {
// The variables answer the forecast roll's horizon questions and keep the
// interactive input and value drags of every new model; the value archive
// stores its results, and the accessors' record ends the changes of tables
// and charts.
void KernelStartUpInstallSeams(XkModel& model)
{
    model.Seams().Archive = std::make_unique<XkArchive>(model);
    model.Seams().Accessors = std::make_unique<XkModelAccessors>(model);
    XkNamedVariable::InstallHorizonSeam(model);
    model.Seams().Variables = std::make_unique<XkVariableInputSeam>(model);
}
} // namespace

void XkKernelStartUp()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // The kernel's traces stay silent unless a developer turns a
        // category on (QT_LOGGING_RULES takes precedence over these rules).
        QLoggingCategory::setFilterRules(QStringLiteral("zarn.*.debug=false"));
        XkLocale::Init();
        XkNamedSubmodel::InstallRegistration();
        XkFunctionRegistry::InstallRegistration();
        XkKeyword::InstallRegistration();
        XkNamedDiagram::InstallRegistration();
        XkNamedUnit::InstallRegistration();
        XkNamedVariable::InstallRegistration();
        XkNamedType::InstallRegistration();
        XkModelSeams::c_Install = &KernelStartUpInstallSeams;
        XkScriptFun::InstallRegistration();
        XkPluginFun::InstallRegistration();
        XkModelSeams::c_CreateScriptEngine = [](XkModel&) -> XkModelScriptEngine* { return new XkScriptEngine(); };
    });
}
