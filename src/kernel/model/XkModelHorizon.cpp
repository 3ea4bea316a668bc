// XkModel: rolling forecasts, the new-document horizon and the history
// ranges of objects.
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"

#include <QCoreApplication>
#include <QDate>
#include <functional>
#include <limits>
#include <memory>

namespace {
// Restores the roll flags on every way out.
class RollFlags
{
public:
    RollFlags(bool updateScenarios)
        : m_Rolling(XkModel::c_RollingForecast)
        , m_UpdateScenarios(XkModel::c_UpdateScenarios)
    {
        XkModel::c_RollingForecast = true;
        XkModel::c_UpdateScenarios = updateScenarios;
    }
    ~RollFlags()
    {
        XkModel::c_RollingForecast = m_Rolling;
        XkModel::c_UpdateScenarios = m_UpdateScenarios;
    }
    RollFlags(const RollFlags&) = delete;
    RollFlags& operator=(const RollFlags&) = delete;

private:
    bool m_Rolling;
    bool m_UpdateScenarios;
};

// A roll that failed: Execute marks its transaction failed on any exception
// that is no user error, and passes it on.
struct ModelHorizonRollFailed
{
};

// The roll as one step of a transaction. A user error - a text that the
// analysis of a dimension throws, a range that does not compile - is kept
// for the user and turned into the failure above, so that the transaction
// rolls back instead of keeping half a roll.
class ModelHorizonRollStep : public XkUndoUnit
{
public:
    ModelHorizonRollStep(std::function<void()> body, QString& failure)
        : m_Body(std::move(body))
        , m_Failure(failure)
    { }
    void Do(XkUndoManager&) override
    {
        try {
            m_Body();
        } catch (const XkUserException& error) {
            m_Failure = error.Message();
            throw ModelHorizonRollFailed();
        }
    }

private:
    std::function<void()> m_Body;
    QString& m_Failure;
};

bool IsEmptyValue(const XkValue& value)
{
    return value.IsNull() || value->IsEmpty();
}

QString ShortMonthName(const XkLocaleInfo* language, int month)
{
    if (language)
        return language->ShortMonthName(month);
    return QString::fromLatin1(XkLocale::c_EnglishShortMonthNames[month]);
}
} // namespace

// --- Rolling forecasts ---------------------------------------------------------------

bool XkModel::CanRollForecast(int& first, int& current, int& last) const
{
    const XkModelHorizonSeam& horizon = *m_Seams.Horizon;
    if (!horizon.NumericalSubrange())
        return false;
    first = 0;
    current = 0;
    last = horizon.Cardinality() - 1;
    const XkValue startFuture = horizon.StartFuture();
    if (!IsEmptyValue(startFuture))
        current = qBound(first, horizon.Ordinal(startFuture), last);
    return true;
}

QString XkModel::HorizonDefinitionText(const QString& start, const QString& end, int family, bool stepIsOne,
    const QString& stepText, const QString& unitText)
{
    QString text = start + QLatin1String(" to ") + end;
    if (family == IntegerFamily && !stepIsOne)
        text += QLatin1String(" step ") + stepText;
    else if (family == RealFamily)
        text += QLatin1String(" step ") + unitText;
    return text;
}

void XkModel::RollForecast(int first, int current, int last, bool clearBefore, bool clearAfter, bool copyLastElement)
{
    RollFlags flags(m_RollScenarios);
    XkModelHorizonSeam& horizon = *m_Seams.Horizon;
    int oldFirst = 0;
    int oldCurrent = 0;
    int oldLast = 0;
    if (!CanRollForecast(oldFirst, oldCurrent, oldLast))
        return;
    if (!clearBefore && !clearAfter && first == oldFirst && current == oldCurrent && last == oldLast)
        return;
    const XkValue start = horizon.Element(first);
    const XkValue boundary = horizon.Element(current);
    const XkValue end = horizon.Element(last);
    const auto roll = [&] {
        horizon.RollVariables(start, boundary, end, clearBefore, clearAfter, copyLastElement);
        if (current != oldCurrent)
            horizon.SetStartFutureText(horizon.DefinitionText(boundary));
        if (first != oldFirst || last != oldLast) {
            horizon.SetHorizonText(HorizonDefinitionText(horizon.DefinitionText(start), horizon.DefinitionText(end),
                                       horizon.Family(), horizon.StepIsOne(), horizon.StepText(), horizon.UnitText()),
                false);
        }
        if (m_RollScenarios)
            horizon.RollScenarios();
    };

    // The roll is one edit: inside the caller's transaction, or in one of
    // its own. When a dimension cannot be rolled, the transaction fails and
    // rolls back whatever the roll did, and the user reads why.
    LocalChange change(*this);
    QString failure;
    ModelHorizonRollStep step(roll, failure);
    std::unique_ptr<XkTransactionCloser> closer;
    XkTransaction* transaction = m_UndoManager->CurrentTransaction();
    if (!transaction) {
        closer = std::make_unique<XkTransactionCloser>(*m_UndoManager);
        transaction = new XkTransaction(
            *m_UndoManager, new XkParentCommand(QCoreApplication::translate("XkModel", "Roll forecast")));
    }
    try {
        transaction->Execute(step);
    } catch (const ModelHorizonRollFailed&) {
        m_Owner->ShowWarning(failure);
    }
}

// --- New-document horizon ------------------------------------------------------------

XkModel::SetNewDocumentHorizonAdjustmentCommand::SetNewDocumentHorizonAdjustmentCommand(
    XkModel& model, DocumentHorizonAdjustment adjustment)
    : m_Model(model)
    , m_Adjustment(adjustment)
{ }

void XkModel::SetNewDocumentHorizonAdjustmentCommand::Do(XkUndoManager& manager)
{
    manager.Add(
        XkPtr<XkUndoUnit>(new SetNewDocumentHorizonAdjustmentCommand(m_Model, m_Model.NewDocumentHorizonAdjustment())));
    m_Model.RawSetNewDocumentHorizonAdjustment(m_Adjustment);
}

void XkModel::SetNewDocumentHorizonAdjustment(DocumentHorizonAdjustment adjustment)
{
    if (adjustment == m_HorizonAdjustment)
        return;
    SetNewDocumentHorizonAdjustmentCommand command(*this, adjustment);
    if (XkTransaction* transaction = m_UndoManager->CurrentTransaction())
        transaction->Execute(command);
    else
        command.Do(*m_UndoManager);
}

void XkModel::UpdateNewDocumentHorizon()
{
    UpdateNewDocumentHorizon(QDate::currentDate());
}

void XkModel::UpdateNewDocumentHorizon(const QDate& today)
{
    if (m_HorizonAdjustment == NoHorizonAdjustment)
        return;
    const int year = today.year();
    int month = 0;
    int day = 1;
    if (m_HorizonAdjustment == StartAtCurrentMonth) {
        month = today.month() - 1;
    } else if (m_HorizonAdjustment != StartAtCurrentYear) {
        month = today.month() - 1;
        day = today.day();
    }
    XkModelHorizonSeam& horizon = *m_Seams.Horizon;
    if (horizon.Family() != RealFamily)
        return;
    const double first = horizon.FirstReal();
    const double last = horizon.LastReal();
    const auto add = [](double a, double b) {
        // A missing operand yields the other.
        if (XkReal::IsEmptyCoded(a))
            return b;
        if (XkReal::IsEmptyCoded(b))
            return a;
        return a + b;
    };
    const auto number = [](int value) { return QString::number(value); };
    QString text;
    switch (horizon.Base()) {
    case XkModelHorizonSeam::SecondBase: {
        const XkTime start { XkInteger(year), XkEnumeration(month), XkInteger(day), XkInteger(0), XkInteger(0),
            XkReal(0.0) };
        const double shift = start.Value() - first;
        if (shift == 0 || XkReal::IsNaN(shift))
            return;
        const XkTime end(add(last, shift));
        text = QStringLiteral("date(%1,%2,%3) to date(%4,%5,%6) step %7")
                   .arg(number(year), ShortMonthName(m_Language, month), number(day), number(int(end.Year())),
                       ShortMonthName(m_Language, end.Month()), number(int(end.Day())), horizon.UnitText());
        break;
    }
    case XkModelHorizonSeam::MonthBase: {
        const XkMonth start { XkInteger(year), XkEnumeration(month) };
        const double shift = start.Value() - first;
        if (shift == 0 || XkReal::IsNaN(shift))
            return;
        const XkMonth end(add(last, shift));
        const int endMonth = int(end.Month());
        if (month != 0) {
            text = QStringLiteral("date(%1,%2) to date(%3,%4) step %5")
                       .arg(number(year), ShortMonthName(m_Language, month), number(int(end.Year())),
                           ShortMonthName(m_Language, endMonth), horizon.UnitText());
        } else {
            text = QStringLiteral("date(%1) to date(%2) step %3")
                       .arg(number(year), number(int(end.Year())), horizon.UnitText());
        }
        break;
    }
    case XkModelHorizonSeam::NoTimeBase:
        return;
    }
    // The end of the current change parses the text.
    horizon.SetHorizonText(text, true);
}

// --- History ranges -------------------------------------------------------------------

void XkModel::GetObjectHistoryRanges(unsigned& createdFrom, unsigned& createdTo, unsigned& modifiedFrom,
    unsigned& modifiedTo, unsigned& reviewedFrom, unsigned& reviewedTo) const
{
    m_SymbolTable.GetObjectHistoryRanges(createdFrom, createdTo, modifiedFrom, modifiedTo, reviewedFrom, reviewedTo);
}
