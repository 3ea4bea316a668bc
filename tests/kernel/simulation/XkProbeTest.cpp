// Probes in a model built by the start-up: what a plain probe accepts, its
// messages, the structure-changed notice, the parser hint and the probes
// that a model's code building collects.
#include "kernel/simulation/XkProbe.h"
#include "kernel/simulation/XkSimulationTestSupport.h"

#include <gtest/gtest.h>

namespace {

using XkSimulationTest::SimulationModel;

// A probe that counts its notices and can be told what it allows.
class XkTestProbe : public XkProbe
{
public:
    using XkProbe::XkProbe;
    bool AllowType() const override { return types; }
    bool AllowArray() const override { return arrays; }
    bool PartOfModelOrView() const override { return inView; }
    void OnEvaluated() override { ++evaluated; }
    void OnStructureChanged() override { ++structureChanged; }

    bool types = false;
    bool arrays = false;
    bool inView = false;
    int evaluated = 0;
    int structureChanged = 0;
};

class XkProbeTest : public ::testing::Test
{
protected:
    XkProbeTest()
    {
        m.SetHorizon(QStringLiteral("0.0 to 3.0 step 1.0"));
        m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
        m.Load(QStringLiteral("Keys = [north, south]\nSupply = {Keys | 5.0, 2.0}\nRate = 2.0\nS = stock 10.0 inflow Rate\n"));
    }
    ~XkProbeTest() override
    {
        XkModel::LocalChange change(*m.Model);
        probes.clear();
    }

    XkTestProbe& Make(const QString& text, const std::function<void(XkTestProbe&)>& setUp = {})
    {
        XkModel::LocalChange change(*m.Model);
        probes.push_back(std::make_unique<XkTestProbe>(*m.Model, &m.Root()));
        XkTestProbe& probe = *probes.back();
        if (setUp)
            setUp(probe);
        Set(probe, text);
        return probe;
    }
    void Set(XkTestProbe& probe, const QString& text)
    {
        try {
            probe.Definition().SetText(text, m.English(), ParseInput);
        } catch (const XkException& error) {
            parseError = error.Message();
        }
    }
    QString Error(XkTestProbe& probe)
    {
        const QStringList errors = m.Errors({ &probe });
        return errors.isEmpty() ? QString() : errors.first().section(QStringLiteral(": "), 1);
    }

    SimulationModel m;
    std::vector<std::unique_ptr<XkTestProbe>> probes;
    QString parseError;
};

} // namespace

TEST_F(XkProbeTest, APlainProbeHoldsAScalarValue)
{
    XkTestProbe& sum = Make(QStringLiteral("1 + 2"));
    EXPECT_EQ(Error(sum), QString());
    ASSERT_FALSE(sum.ProbeDefinition().Value().IsNull());
    EXPECT_EQ(double(sum.ProbeDefinition().Value()->Real()), 3.0);
    EXPECT_TRUE(sum.ProbeDefinition().Constant());
    EXPECT_TRUE(sum.WelldefinedStructure());
    // A plain probe is static: it hears of its value right after compiling.
    EXPECT_GE(sum.evaluated, 1);
    EXPECT_EQ(sum.structureChanged, 1);
    EXPECT_EQ(sum.ProbeDefinition().SourceObjectPtr(), nullptr);

    XkTestProbe& rate = Make(QStringLiteral("Rate"));
    EXPECT_EQ(rate.ProbeDefinition().SourceObjectPtr(), m.Find(QStringLiteral("Rate")));
    EXPECT_EQ(double(rate.ProbeDefinition().Value()->Real()), 2.0);
}

TEST_F(XkProbeTest, MessagesOfWhatAProbeDoesNotAccept)
{
    EXPECT_EQ(Error(Make(QStringLiteral("Supply"))), QStringLiteral("Scalar expected."));
    EXPECT_EQ(Error(Make(QStringLiteral("Keys"))), QStringLiteral("Value expected."));
    EXPECT_EQ(Error(Make(QStringLiteral("Rate, 1"))), QStringLiteral("End of definition expected.")) << qPrintable(parseError);
    XkTestProbe& failed = Make(QStringLiteral("Supply"));
    EXPECT_FALSE(failed.WelldefinedStructure());
    EXPECT_TRUE(failed.ProbeDefinition().Value().IsNull());

    // An array where arrays are allowed, a type where types are.
    XkTestProbe& array = Make(QStringLiteral("Supply"), [](XkTestProbe& p) { p.arrays = true; });
    EXPECT_EQ(Error(array), QString());
    EXPECT_EQ(array.ProbeDefinition().Value()->Dimensions().Count(), 1);
    XkTestProbe& type = Make(QStringLiteral("Keys"), [](XkTestProbe& p) { p.types = true; });
    EXPECT_EQ(Error(type), QString());
    ASSERT_FALSE(type.ProbeDefinition().Type().IsNull());
    EXPECT_EQ(type.ProbeDefinition().Type()->Cardinality(), 2);
    EXPECT_TRUE(type.WelldefinedStructure());

    // "default" compiles as the built-in function, which refuses a probe
    // that offers no default value.
    EXPECT_EQ(Error(Make(QStringLiteral("default"))),
        QStringLiteral("default can only be used inside conditional format definitions"));
}

TEST_F(XkProbeTest, OnlyAChangedResultRaisesTheStructureMark)
{
    XkTestProbe& probe = Make(QStringLiteral("1 + 2"));
    ASSERT_EQ(probe.structureChanged, 1);
    {
        XkModel::LocalChange change(*m.Model);
        Set(probe, QStringLiteral("2 + 2"));
    }
    EXPECT_EQ(probe.structureChanged, 1);
    EXPECT_EQ(double(probe.ProbeDefinition().Value()->Real()), 4.0);
    {
        XkModel::LocalChange change(*m.Model);
        Set(probe, QStringLiteral("\"text\""));
    }
    EXPECT_EQ(probe.structureChanged, 2);
}

TEST_F(XkProbeTest, TheParserHintFollowsWhetherUnknownNamesAreRefused)
{
    XkTestProbe& plain = Make(QStringLiteral("1"));
    EXPECT_EQ(int(plain.ProbeDefinition().ParserHint()), 33);
    Make(QStringLiteral("Nowhere + 1"));
    EXPECT_FALSE(parseError.isEmpty());
    XkTestProbe& view = Make(QStringLiteral("1"), [](XkTestProbe& p) { p.inView = true; });
    EXPECT_EQ(int(view.ProbeDefinition().ParserHint()), 1);
}

TEST_F(XkProbeTest, ProbesInAViewComputeWithTheModel)
{
    XkTestProbe& dynamic = Make(QStringLiteral("S * 2"), [](XkTestProbe& p) { p.inView = true; });
    XkTestProbe& hidden = Make(QStringLiteral("S * 3"));
    ASSERT_EQ(Error(dynamic), QString());
    EXPECT_TRUE(dynamic.ProbeDefinition().Dynamic());
    ASSERT_TRUE(m.Run());
    QMutexLocker lock(&m.Model->Mutex());
    // The probe ran after the last step (S = 10 + 3 * 2); the plain probe
    // is never collected.
    EXPECT_EQ(double(dynamic.ProbeDefinition().Value()->Real()), 32.0);
    EXPECT_GE(dynamic.evaluated, 1);
    EXPECT_NE(double(hidden.ProbeDefinition().Value()->Real()), 48.0);
}
