// The two creation passes of the built-in variables and constants. Both run
// when a model is constructed and again after a model part was read; the
// second time they create only what the part lacks and bring older stored
// built-ins up to date.
#include "kernel/variables/XkBuiltInVariables.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QDebug>
#include <QLocale>

namespace {
// Slots of the built-in types the second pass hangs its constants under.
constexpr int BuiltInVariablesLogicalType = 4;
constexpr int BuiltInVariablesErrorType = 11;
// What every variable created through the registering routine carries:
// the automatic definition lock and locked children.
constexpr quint32 BuiltInVariablesLockFlags = XkNamedObject::c_AutomaticLock | XkNamedObject::c_ChildrenLocked;

// One built-in: its English and neutral names (name, short name), the
// definition text and the flags. Texts are UTF-8.
struct BuiltInVariablesEntry
{
    int id;
    const char* englishName;
    const char* englishShort;
    const char* neutralName;
    const char* neutralShort;
    const char* text;
    quint32 flags;
};

using BV = XkBuiltInVariables;

// The clock, pi, the seed and the exchange rate in the order the first
// pass creates them. The exchange rate's text is built at run time.
const BuiltInVariablesEntry BuiltInVariablesGlobals[] = {
    { BV::PiId, "", "", "pi", "\u03C0", "pi", 0x304 },
    { BV::StartTimeId, "start time", "", "", "", "first('horizon')", 0x300 },
    { BV::StopTimeId, "stop time", "", "", "", "last('horizon')", 0x300 },
    { BV::StartFutureId, "start future", "", "", "", "'start time'", 0x300 },
    { BV::TimeStepId, "time step", "dt", "", "", "'time step'(horizon)", 0x004 },
    { BV::ReportStepId, "report step", "", "", "", "step(horizon)", 0x300 },
    { BV::TimeId, "time", "t", "", "", "time(horizon)", 0x304 },
    { BV::SeedId, "seed", "", "", "", "seed", 0x304 },
    { BV::ExchangeRateId, "exchange rate", "exchrate", "", "", nullptr, 0x300 },
};

// Ids 20 to 37, created through the registering routine: the physical
// constants, then the calendar lengths. The neutral names of the electric
// and magnetic constants are set again after registering, also on stored
// ones.
const BuiltInVariablesEntry BuiltInVariablesConstants[] = {
    { BV::SpeedOfLightId, "speed of light", "", "", "c", "299792458 #__m/#__s", 0 },
    { BV::PlanckConstantId, "Planck constant", "", "", "h", "6.6260755e-34 #__J #__s", 0 },
    { BV::BoltzmannConstantId, "Boltzmann constant", "", "", "k", "1.380658e-23 #__J/#__K", 0 },
    { BV::ElectricConstantId, "electric constant", "", "eps0", "\u03B50", "8.854187817e-12 #__F/#__m", 0 },
    { BV::MagneticConstantId, "magnetic constant", "", "mu0", "\u03BC0", "4 pi 10^-7 #__N/#__A^2", 0 },
    { BV::ElementaryChargeId, "elementary charge", "", "", "e", "1.60217733e-19 #__Co", 0 },
    { BV::ElectronMassId, "electron mass", "", "", "me", "9.1093897e-28 #__g", 0 },
    { BV::ProtonMassId, "proton mass", "", "", "mp", "1.6726231e-24 #__g", 0 },
    { BV::GravitationalConstantId, "gravitational constant", "", "", "G", "6.67384E-11 #__m^3/#__kg/#__s^2", 0 },
    { BV::GravitationalAccelerationId, "gravitational acceleration", "", "", "gn", "9.80665 #__m/#__s^2", 0 },
    { BV::StandardAtmosphereId, "standard atmosphere", "", "", "atm", "101325 #__Pa", 0 },
    { BV::LightYearId, "light year", "ly", "", "", "..__c 'mean Julian year'", 0 },
    { BV::TropicalYearId, "tropical year", "", "", "", "365.24219 #days", 0 },
    { BV::MeanJulianYearId, "mean Julian year", "", "", "", "365.25 #days", 0 },
    { BV::MeanGregorianYearId, "mean Gregorian year", "", "", "", "365.2425 #days", 0 },
    { BV::SynodalMonthId, "synodal month", "", "", "", "29.53059 #days", 0 },
    { BV::MeanJulianMonthId, "mean Julian month", "", "", "", "'mean Julian year'/12", 0 },
    { BV::MeanGregorianMonthId, "mean Gregorian month", "", "", "", "'mean Gregorian year'/12", 0 },
};

// The error constants: English name and short name, the neutral name that
// is also the definition text's quoted name.
const BuiltInVariablesEntry BuiltInVariablesErrors[] = {
    { BV::IntersectErrorId, "intersect error", "inters err", "#NULL!", "", "'#NULL!'", 0x304 },
    { BV::DivisorErrorId, "divisor error", "div err", "#DIV/0!", "", "'#DIV/0!'", 0x304 },
    { BV::TypeErrorId, "type error", "type err", "#VALUE!", "", "'#VALUE!'", 0x304 },
    { BV::ReferenceErrorId, "reference error", "ref err", "#REF!", "", "'#REF!'", 0x304 },
    { BV::NameErrorId, "name error", "name err", "#NAME?", "", "'#NAME?'", 0x304 },
    { BV::ValueErrorId, "value error", "val err", "#NUM!", "", "'#NUM!'", 0x304 },
    { BV::SubscriptErrorId, "subscript error", "na", "#N/A", "", "'#N/A'", 0x304 },
    { BV::UnitErrorId, "unit error", "unit err", "#UNIT!", "", "'#UNIT!'", 0x304 },
    { BV::DimensionErrorId, "dimension error", "dim err", "#DIM!", "", "'#DIM!'", 0x304 },
};

QString BuiltInVariablesText(const char* text)
{
    return QString::fromUtf8(text);
}

XkObjectNames BuiltInVariablesNames(const XkLocaleInfo& language, const char* name, const char* shortName)
{
    return XkObjectNames(language, BuiltInVariablesText(name), BuiltInVariablesText(shortName), QString(), QString());
}

bool BuiltInVariablesHasNames(const char* name, const char* shortName)
{
    return *name || *shortName;
}

// Creates the variable and leaves its text unparsed for the end of the
// model's change.
XkNamedVariable& BuiltInVariablesCreate(
    XkModel& model, XkNamedObject* parent, int id, quint32 flags, const QString& text, const XkLocaleInfo& textLanguage)
{
    auto* variable = new XkNamedVariable(model, parent, flags, id);
    model.RegisterForParsing(*variable);
    variable->VariableDefinition().SetUnparsedText(text, textLanguage);
    return *variable;
}
} // namespace

QString XkBuiltInVariables::ExchangeRateText()
{
    const QString entry = QStringLiteral("\"%1\"=>%2")
                              .arg(QStringLiteral("EUR"), QString::number(1.0, 'g', QLocale::FloatingPointShortest));
    return QStringLiteral("{r <= text|") + entry + QStringLiteral("}");
}

void XkNamedVariable::InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Variables] = [](XkModel& model) { Register(model); };
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::VariablesAfterTypes] = &XkNamedVariable::RegisterAfterTypes;
    // A stock's flows take their unit from the horizon's time step, which
    // they do not list among their sources: a new horizon gives every
    // stock's flows their new types and compiles the stock again (in the
    // next round of the compile pass).
    XkRTypeDefinition::c_OnHorizonChanged = [](XkModel& model) {
        for (XkNamedObject* object = model.SymbolTable().FirstOfKind(XkNamedObject::VariableObject); object;
             object = object->NextOfKind()) {
            auto* variable = dynamic_cast<XkNamedVariable*>(object);
            XkVariableDefinition::FlowDefinitions::RFlowDefinitions* flows
                = variable ? variable->VariableDefinition().Flows() : nullptr;
            if (!flows)
                continue;
            flows->CreateValue();
            model.RegisterForCompilation(*object);
        }
    };
}

bool XkNamedVariable::Register(XkModel& model, int submodelIndex, int predefinedId, const XkObjectNames& names,
    const QString& neutralShortName, const QString& text, quint32 flags)
{
    XkSymbolTable& table = model.SymbolTable();
    if (predefinedId < 0 || predefinedId >= XkSymbolTable::c_PredefinedVariables
        || table.PredefinedVariable(predefinedId))
        return false;
    const XkLocaleInfo* english = table.Locales().English();
    const XkLocaleInfo* neutral = table.Locales().Neutral();
    XkNamedObject* parent = submodelIndex >= 0 && submodelIndex < XkNamedSubmodel::c_PredefinedCount
        ? table.PredefinedSubmodel(submodelIndex)
        : nullptr;
    auto* variable = new XkNamedVariable(model, parent, flags | BuiltInVariablesLockFlags, predefinedId);
    if (!names.PickText().isEmpty())
        variable->SetNames(names);
    if (!neutralShortName.isEmpty() && neutral)
        variable->SetName(XkObjectNameAndForm(*neutral, neutralShortName, ShortNameForm), SkipConflict);
    if (!english)
        return true;
    if ((flags & c_BuiltInValue) != 0) {
        try {
            variable->Definition().SetText(text, *english, ParseStored);
            return true;
        } catch (const XkException& error) {
            // A text the lexer cannot read must not stop the model from being
            // made: it waits unparsed and records its error when parsed with
            // the rest.
            qDebug("%s: %ls (%ls)", "XkNamedVariable::Register", qUtf16Printable(error.Message()),
                qUtf16Printable(variable->DebugName()));
        }
    }
    model.RegisterForParsing(*variable);
    variable->VariableDefinition().SetUnparsedText(text, *english);
    return true;
}

void XkNamedVariable::Register(XkModel& model)
{
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo* english = table.Locales().English();
    const XkLocaleInfo* neutral = table.Locales().Neutral();
    XkNamedObject* globals = table.PredefinedSubmodel(XkNamedSubmodel::GlobalsId);
    if (!english || !neutral || !globals)
        return;
    const int loadVersion = XkSerializable::c_LoadVersion;

    for (const BuiltInVariablesEntry& entry : BuiltInVariablesGlobals) {
        XkNamedObject* existing = table.PredefinedVariable(entry.id);
        if (!existing) {
            const QString text = entry.text ? BuiltInVariablesText(entry.text) : XkBuiltInVariables::ExchangeRateText();
            XkNamedVariable& variable = BuiltInVariablesCreate(model, globals, entry.id, entry.flags, text, *english);
            if (BuiltInVariablesHasNames(entry.englishName, entry.englishShort))
                variable.SetNames(BuiltInVariablesNames(*english, entry.englishName, entry.englishShort));
            if (BuiltInVariablesHasNames(entry.neutralName, entry.neutralShort))
                variable.SetNames(BuiltInVariablesNames(*neutral, entry.neutralName, entry.neutralShort));
        } else if (entry.id == XkBuiltInVariables::PiId
            && loadVersion <= XkBuiltInVariables::c_LastVersionWithEnglishPi) {
            existing->SetNames(BuiltInVariablesNames(*neutral, entry.neutralName, entry.neutralShort));
            existing->SetNames(XkObjectNames(*english, QString(), QString(), QString(), QString()));
        }
        // The clock's ends stay locked: stored with another role, they lose
        // it again.
        if (entry.id == XkBuiltInVariables::StartTimeId || entry.id == XkBuiltInVariables::StopTimeId)
            table.PredefinedVariable(entry.id)->SetRoleInScenario(NoRoleInScenario);
    }

    for (const BuiltInVariablesEntry& entry : BuiltInVariablesConstants) {
        const QString text = BuiltInVariablesText(entry.text);
        XkNamedObject* existing = table.PredefinedVariable(entry.id);
        if (existing && entry.id == XkBuiltInVariables::GravitationalConstantId
            && loadVersion <= XkBuiltInVariables::c_LastVersionWithOldGravitation) {
            if (XkDefinition* definition = existing->DefinitionPtr()) {
                model.RegisterForParsing(*existing);
                definition->SetUnparsedText(text, *english);
            }
        }
        // The calendar lengths stand under "globals", not beside the physical
        // constants.
        const int parent = entry.id >= XkBuiltInVariables::TropicalYearId ? int(XkNamedSubmodel::GlobalsId)
                                                                          : int(XkNamedSubmodel::NaturalConstantsId);
        Register(model, parent, entry.id, BuiltInVariablesNames(*english, entry.englishName, entry.englishShort),
            BuiltInVariablesText(entry.neutralShort), text, entry.flags);
        if (*entry.neutralName) {
            if (XkNamedObject* constant = table.PredefinedVariable(entry.id))
                constant->SetNames(BuiltInVariablesNames(*neutral, entry.neutralName, entry.neutralShort));
        }
    }
}

void XkNamedVariable::RegisterAfterTypes(XkModel& model)
{
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo* english = table.Locales().English();
    const XkLocaleInfo* neutral = table.Locales().Neutral();
    if (!english || !neutral)
        return;

    if (XkNamedObject* errorType = table.PredefinedType(BuiltInVariablesErrorType)) {
        for (const BuiltInVariablesEntry& entry : BuiltInVariablesErrors) {
            XkNamedObject* constant = table.PredefinedVariable(entry.id);
            if (!constant)
                constant = &BuiltInVariablesCreate(
                    model, errorType, entry.id, entry.flags, BuiltInVariablesText(entry.text), *neutral);
            constant->SetNames(BuiltInVariablesNames(*neutral, entry.neutralName, ""));
            constant->SetNames(BuiltInVariablesNames(*english, entry.englishName, entry.englishShort));
            constant->SyncSetParent(errorType);
        }
    }
    if (XkNamedObject* logicalType = table.PredefinedType(BuiltInVariablesLogicalType)) {
        for (const int id : { XkBuiltInVariables::FalseId, XkBuiltInVariables::TrueId }) {
            const QString name = id == XkBuiltInVariables::FalseId ? QStringLiteral("false") : QStringLiteral("true");
            XkNamedObject* constant = table.PredefinedVariable(id);
            if (!constant) {
                auto* variable = new XkNamedVariable(model, logicalType, 0x304, id);
                variable->SetNames(XkObjectNames(*english, name, QString(), QString(), QString()));
                model.RegisterForParsing(*variable);
                variable->VariableDefinition().SetUnparsedText(name, *english);
                constant = variable;
            }
            constant->SyncSetParent(logicalType);
        }
    }
    Register(model, XkSymbolTable::c_GlobalsSubmodel, XkBuiltInVariables::RoleId,
        XkObjectNames(*english, QStringLiteral("role"), QString(), QString(), QString()), QString(),
        QStringLiteral("_en_role(_en_'role list')"), c_BuiltInValue);
    Register(model, XkSymbolTable::c_GlobalsSubmodel, XkBuiltInVariables::DecisionStepId,
        XkObjectNames(*english, QStringLiteral("decision step"), QString(), QString(), QString()), QString(),
        QStringLiteral("_en_'time step'"), 0);
}
