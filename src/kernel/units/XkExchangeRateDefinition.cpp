// The definition text of a model's exchange-rate variable, written from the
// exchange-rate database: a series over the model's horizon or the rates of
// one date, each an array of rates keyed by currency code.
#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkExchangeRateDatabase.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

using ExchangeRateSpace = XkToken::WhiteSpaceAndAttrib;

QString ExchangeRateDefinitionTr(const char* message)
{
    return QCoreApplication::translate("XkExchangeRateDatabase", message, "exception");
}

const XkNamedType* ExchangeRateDefinitionHorizon(const XkModel& model)
{
    return dynamic_cast<const XkNamedType*>(model.SymbolTable().PredefinedType(XkNamedType::HorizonId));
}

// The type's name as the user types it, for the messages.
QString ExchangeRateDefinitionTypeName(const XkNamedObject* type)
{
    if (!type)
        return QStringLiteral("horizon");
    const XkModel* model = type->Model();
    const XkLocaleInfo* language = nullptr;
    if (model) {
        const auto& locales = model->SymbolTable().Locales();
        language = locales.Current() ? locales.Current() : locales.English();
    }
    if (!language)
        return type->Name();
    return model->SymbolTable().Name(*type, *language, XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
}

enum class ExchangeRateTimeKind
{
    Seconds,
    Months,
    Other
};

ExchangeRateTimeKind ExchangeRateDefinitionTimeKind(const XkType& type)
{
    const XkUnit unit = type.Unit();
    if (unit.IsNull())
        return ExchangeRateTimeKind::Other;
    if (unit->Compatible(XkUnit::c_SecondId, true))
        return ExchangeRateTimeKind::Seconds;
    if (unit->Compatible(XkUnit::c_MonthId, true))
        return ExchangeRateTimeKind::Months;
    return ExchangeRateTimeKind::Other;
}

// The day a calendar value falls on; a missing value counts as empty.
QDate ExchangeRateDefinitionDay(double value, ExchangeRateTimeKind kind)
{
    return kind == ExchangeRateTimeKind::Seconds ? XkTime(value).AsQtDate() : XkTime(XkMonth(value)).AsQtDate();
}

double ExchangeRateDefinitionReal(const XkValue& value)
{
    return value.IsNull() ? XkReal::NativeEmpty : double(value->Real());
}

// The n + 1 bounds of the type's n periods: the day of each element, then
// the day of the last element plus its step.
QVector<QDate> ExchangeRateDefinitionBounds(const XkType& type, ExchangeRateTimeKind kind)
{
    const int count = std::max(0, type.Cardinality());
    QVector<QDate> bounds;
    if (count == 0)
        return bounds;
    bounds.reserve(count + 1);
    for (int i = 0; i < count; ++i)
        bounds.append(ExchangeRateDefinitionDay(ExchangeRateDefinitionReal(type[unsigned(i)]), kind));
    double last = ExchangeRateDefinitionReal(type[unsigned(count - 1)]);
    double step = ExchangeRateDefinitionReal(type.StepAt(count - 1));
    if (XkReal::IsEmptyCoded(last))
        last = 0;
    if (XkReal::IsEmptyCoded(step))
        step = 0;
    bounds.append(ExchangeRateDefinitionDay(last + step, kind));
    return bounds;
}

void ExchangeRateDefinitionWord(XkTokenlist& list, const ExchangeRateSpace& space, const char* text)
{
    list.AddOther(XkToken(space, XkToken::Word, QString::fromUtf8(text)));
}

// "{r <= text": the opening that both forms share.
void ExchangeRateDefinitionOpening(XkTokenlist& list)
{
    list.AddLeftBrace(ExchangeRateSpace::NoSpace());
    ExchangeRateDefinitionWord(list, ExchangeRateSpace::NoSpace(), "r");
    ExchangeRateDefinitionWord(list, ExchangeRateSpace::OneSpace(), "<=");
    list.AddString(ExchangeRateSpace::OneSpace());
}

// "} as real" with the given space before "}".
void ExchangeRateDefinitionClosing(XkTokenlist& list, const ExchangeRateSpace& space)
{
    list.AddRightBrace(space);
    list.AddAs(ExchangeRateSpace::OneSpace());
    list.AddReal(ExchangeRateSpace::OneSpace());
}

} // namespace

QString XkExchangeRateDatabase::AggregationMethodName(int method)
{
    switch (method) {
    case StartValue:
        return QCoreApplication::translate("XkExchangeRateDatabase", "Start value", "interpolation");
    case MidValue:
        return QCoreApplication::translate("XkExchangeRateDatabase", "Mid value", "interpolation");
    case EndValue:
        return QCoreApplication::translate("XkExchangeRateDatabase", "End value", "interpolation");
    default:
        return QCoreApplication::translate("XkExchangeRateDatabase", "Average value", "interpolation");
    }
}

bool XkExchangeRateDatabase::CanCreateSeries(const XkModel& model, QString& reason) const
{
    reason.clear();
    const XkNamedType* horizon = ExchangeRateDefinitionHorizon(model);
    const QString name = ExchangeRateDefinitionTypeName(horizon);
    if (m_Currencies.isEmpty() || m_Dates.isEmpty()) {
        reason = ExchangeRateDefinitionTr("Exchange rate database is empty.");
        return false;
    }
    if (!horizon || !horizon->WelldefinedStructure() || !horizon->TypePtr()) {
        reason = ExchangeRateDefinitionTr("Type %1 not welldefined.").arg(name);
        return false;
    }
    if (ExchangeRateDefinitionTimeKind(*horizon->TypePtr()) == ExchangeRateTimeKind::Other) {
        reason = ExchangeRateDefinitionTr("Type %1 is not calendar time.").arg(name);
        return false;
    }
    return true;
}

void XkExchangeRateDatabase::ExchangeRatesDefinition(
    XkTokenlist& list, const QStringList& codes, const XkNamedType& type, AggregationMethod method) const
{
    const QString name = ExchangeRateDefinitionTypeName(&type);
    if (m_Currencies.isEmpty() || m_Dates.isEmpty())
        throw XkUserException(ExchangeRateDefinitionTr("Exchange rate database is empty."));
    if (!type.WelldefinedStructure() || !type.TypePtr())
        throw XkUserException(ExchangeRateDefinitionTr("Type %1 not welldefined.").arg(name));
    const XkType& periods = *type.TypePtr();
    const ExchangeRateTimeKind kind = ExchangeRateDefinitionTimeKind(periods);
    if (kind == ExchangeRateTimeKind::Other)
        throw XkUserException(ExchangeRateDefinitionTr("Type %1 is not calendar time.").arg(name));
    const QVector<QDate> bounds = ExchangeRateDefinitionBounds(periods, kind);
    const int periodCount = std::max(0, int(bounds.size()) - 1);

    ExchangeRateDefinitionOpening(list);
    list.AddListSep(ExchangeRateSpace::NoSpace());
    ExchangeRateDefinitionWord(list, ExchangeRateSpace::NoSpace(), "t");
    ExchangeRateDefinitionWord(list, ExchangeRateSpace::NoSpace(), "=");
    for (const XkToken& token : type.TypeDefinition().GetTokens().List()) {
        if (token.Type() != XkToken::EndToken)
            list.Add(token);
    }
    list.AddBar(ExchangeRateSpace::OneLine());
    for (int row = 0; row < codes.size(); ++row) {
        if (row > 0)
            list.AddBar(ExchangeRateSpace::OneLine());
        list.Add(ExchangeRateSpace::NoSpace(), codes[row]);
        list.AddKey(ExchangeRateSpace::NoSpace());
        for (int period = 0; period < periodCount; ++period) {
            if (period > 0)
                list.AddListSep(ExchangeRateSpace::NoSpace());
            // Rate answers empty for a code the database does not hold.
            list.Add(
                ExchangeRateSpace::NoSpace(), XkReal(Rate(codes[row], bounds[period], bounds[period + 1], method)));
        }
    }
    ExchangeRateDefinitionClosing(list, ExchangeRateSpace::OneLine());
}

void XkExchangeRateDatabase::ExchangeRatesDefinition(
    XkTokenlist& list, const QStringList& codes, const QDate& date) const
{
    if (m_Currencies.isEmpty() || m_Dates.isEmpty())
        throw XkUserException(ExchangeRateDefinitionTr("Exchange rate database is empty."));
    const int position = Index(date);

    ExchangeRateDefinitionOpening(list);
    list.AddBar(ExchangeRateSpace::NoSpace());
    // A code the database does not hold reads as a record without rates,
    // whose extension is 0.
    const CurrencyInfo unknown;
    for (int row = 0; row < codes.size(); ++row) {
        if (row > 0)
            list.AddBar(ExchangeRateSpace::NoSpace());
        list.Add(ExchangeRateSpace::NoSpace(), codes[row]);
        list.AddKey(ExchangeRateSpace::NoSpace());
        const auto found = m_Currencies.constFind(codes[row]);
        const CurrencyInfo& record = found == m_Currencies.constEnd() ? unknown : *found;
        list.Add(ExchangeRateSpace::NoSpace(), XkReal(record.At(position)));
    }
    ExchangeRateDefinitionClosing(list, ExchangeRateSpace::NoSpace());
}

void XkExchangeRateDatabase::ExchangeRatesDefinition(XkTokenlist& list, const QStringList& codes) const
{
    if (m_Currencies.isEmpty() || m_Dates.isEmpty())
        throw XkUserException(ExchangeRateDefinitionTr("Exchange rate database is empty."));
    ExchangeRatesDefinition(list, codes, m_Dates.back());
}

namespace {

// Runs a token form in a formatting list of the model's root submodel in the
// model's English entry and returns the text.
template <class Fill> QString ExchangeRateDefinitionText(const XkModel& model, Fill fill)
{
    const XkSymbolTable& table = model.SymbolTable();
    const XkNamedObject* root = table.PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel);
    const XkLocaleInfo* english = table.Locales().English();
    if (!root || !english)
        throw XkSystemException(QStringLiteral("Exchange rate definition without model root or English language"));
    XkFormattingTokenlist list(*root, *english, XkNameFormat::InputDefinitionFormat());
    fill(list);
    return list.AsText(root, root->Parent());
}

} // namespace

QString XkExchangeRateDatabase::ExchangeRatesDefinition(
    const XkModel& model, const QStringList& codes, AggregationMethod method) const
{
    const XkNamedType* horizon = ExchangeRateDefinitionHorizon(model);
    if (!horizon) {
        if (m_Currencies.isEmpty() || m_Dates.isEmpty())
            throw XkUserException(ExchangeRateDefinitionTr("Exchange rate database is empty."));
        throw XkUserException(
            ExchangeRateDefinitionTr("Type %1 not welldefined.").arg(ExchangeRateDefinitionTypeName(nullptr)));
    }
    return ExchangeRateDefinitionText(
        model, [&](XkTokenlist& list) { ExchangeRatesDefinition(list, codes, *horizon, method); });
}

QString XkExchangeRateDatabase::ExchangeRatesDefinition(
    const XkModel& model, const QStringList& codes, const QDate& date) const
{
    return ExchangeRateDefinitionText(model, [&](XkTokenlist& list) { ExchangeRatesDefinition(list, codes, date); });
}

QString XkExchangeRateDatabase::ExchangeRatesDefinition(const XkModel& model, const QStringList& codes) const
{
    return ExchangeRateDefinitionText(model, [&](XkTokenlist& list) { ExchangeRatesDefinition(list, codes); });
}
