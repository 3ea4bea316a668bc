// Two documents on two threads: models built, defined and compiled at once
// compute what they compute one after the other, so no model reads another
// model's change, load or compile state.
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
class ConcurrentModelsOwner : public XkModelOwner
{
public:
    ConcurrentModelsOwner()
        : m_Manager(m_Window, nullptr)
    { }
    XkUndoManager& UndoManager() override { return m_Manager; }

private:
    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
};

// The typed lines of one document: a chain of variables with units, nested
// expressions and conditions, so that each line compiles against the lines
// before it. seed makes the two documents differ.
QStringList ConcurrentModelsLines(int seed, int count)
{
    QStringList lines { QStringLiteral("x0 = %1 m").arg(seed) };
    for (int index = 1; index < count; ++index) {
        const QString previous = QStringLiteral("x%1").arg(index - 1);
        const QString line = index % 3 == 0
            ? QStringLiteral("x%1 = if %2 > %3 m then (%2 - %4 cm) / 2 else %2 * 3 + %4 cm")
            : QStringLiteral("x%1 = ((%2 + %4 cm) * (1 + %3 / 100)) - (%3 cm - %4 mm)");
        lines.append(line.arg(index).arg(previous).arg(index + seed).arg(seed + 7));
    }
    return lines;
}

// Builds a document from the lines and answers the values as the user reads
// them, one per line.
QStringList ConcurrentModelsValues(const QStringList& lines)
{
    ConcurrentModelsOwner owner;
    XkElementDirectory directory;
    auto model = std::make_unique<XkModel>(owner, directory, true);
    model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
    const XkLocaleInfo& english = *model->SymbolTable().Locales().English();
    XkNamedObject* root = model->SymbolTable().PredefinedSubmodel(XkNamedSubmodel::ModelId);
    QStringList values;
    for (const QString& line : lines) {
        XkNamedObject* created = nullptr;
        root->CreateNamedObject(line, english, created, false);
        if (!created || created->ObjectType() != XkNamedObject::VariableObject) {
            values.append(QStringLiteral("not created: ") + line);
            continue;
        }
        const XkValue& value = created->CastToVariable().FirstValue();
        values.append(value.IsNull()
                ? QStringLiteral("no value: ") + line
                : value.Text(english, XkNameFormat::DisplayValueFormat(), XkNumberTemplate::Standard(), *created));
    }
    return values;
}
} // namespace

TEST(XkConcurrentModels, TwoModelsCompiledOnTwoThreadsComputeWhatTheyComputeOneAfterTheOther)
{
    constexpr int c_Lines = 60;
    const QStringList firstLines = ConcurrentModelsLines(2, c_Lines);
    const QStringList secondLines = ConcurrentModelsLines(5, c_Lines);
    const QStringList firstAlone = ConcurrentModelsValues(firstLines);
    const QStringList secondAlone = ConcurrentModelsValues(secondLines);
    ASSERT_EQ(firstAlone.size(), c_Lines);
    for (const QString& value : firstAlone + secondAlone)
        ASSERT_FALSE(value.startsWith(QStringLiteral("no")) || value.isEmpty()) << value.toStdString();
    ASSERT_NE(firstAlone, secondAlone);

    // Several rounds, so that the two threads' compiles overlap often.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QStringList first;
        QStringList second;
        std::thread one([&] { first = ConcurrentModelsValues(firstLines); });
        std::thread two([&] { second = ConcurrentModelsValues(secondLines); });
        one.join();
        two.join();
        EXPECT_EQ(first, firstAlone);
        EXPECT_EQ(second, secondAlone);
    }
}
