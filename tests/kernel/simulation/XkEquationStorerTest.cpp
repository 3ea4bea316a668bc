// Writing equations text: the worked example in both arrangements, quoting,
// documentation lines, the HTML page and its style sheet, the clipboard
// forms, the options' settings and a write while the evaluator runs.
#include "kernel/simulation/XkEquationStorer.h"

#include "kernel/model/XkDocumentationText.h"
#include "kernel/simulation/XkEquationsTextTestSupport.h"
#include "kernel/units/XkLocale.h"

#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using XkEquationsTextTest::EquationsModel;

// Lines with their leading tabs written as a count: "2|var Stock = 40".
QString StorerLines(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines) {
        QString entry = QString::fromUtf8(line);
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        const int tabs = bar > 0 ? entry.left(bar).toInt() : 0;
        text += QString(tabs, QLatin1Char('\t')) + entry.mid(bar + 1) + QLatin1Char('\n');
    }
    return text;
}

const char* const c_StorerHeader[] = { "vendor korvella", "product zarn", "version 5", "language enGB" };

// Price, Sales, Volume and a component Shop holding Stock, with the nbNO
// names Pris for Price and a two-line enGB description of Price; computed
// once so that the variables hold their values.
struct WorkedExample : EquationsModel
{
    WorkedExample()
    {
        SetHorizon(QStringLiteral("0.0 to 1.0 step 1.0"));
        Load(QStringLiteral("Price = 12\nSales = Price * Volume\n + 5\nShop = component\nVolume = 100\n"));
        XkNamedObject* shop = FindAny(QStringLiteral("Shop"));
        {
            XkModel::LocalChange change(*Model);
            XkNamedObject* made = nullptr;
            shop->CreateNamedObject(QStringLiteral("Stock = 40"), English(), made, false);
            const XkLocaleInfo* norwegian
                = Model->SymbolTable().Locales().Acquire(XkLocaleId(QStringLiteral("nb"), QStringLiteral("NO")));
            Find(QStringLiteral("Price"))
                ->SetNames(XkObjectNames(*norwegian, QStringLiteral("Pris"), QString(), QString(), QString()));
            XkDocumentation& description
                = Model->DocumentationMap(DescriptionId).Acquire(*Find(QStringLiteral("Price")));
            XkSetDocumentationPlainText(
                description.Acquire(English()), QStringLiteral("Price of one item.\nSet once a year."));
        }
        EXPECT_TRUE(Compute());
    }
    QVector<const XkNamedObject*> Chosen()
    {
        return { Find(QStringLiteral("Price")), Find(QStringLiteral("Sales")), Find(QStringLiteral("Volume")),
            FindAny(QStringLiteral("Stock")) };
    }
    static XkStoreEquationsOptions Options(int arrangement)
    {
        XkStoreEquationsOptions options = PlainOptions();
        options.arrangement = arrangement;
        options.includeValues = true;
        options.includeDocumentation = true;
        return options;
    }
};

} // namespace

TEST(XkEquationStorer, TheWorkedExampleBySection)
{
    WorkedExample m;
    const QString expected
        = StorerLines({ c_StorerHeader[0], c_StorerHeader[1], c_StorerHeader[2], c_StorerHeader[3], "def {",
            "1|var Price = 12", "1|var Sales = Price * Volume", "1|_ + 5", "1|component Shop {", "2|var Stock = 40",
            "1|}", "1|var Volume = 100", "}", "val {", "1|var Price = 12", "1|var Sales = 1205", "1|component Shop {",
            "2|var Stock = 40", "1|}", "1|var Volume = 100", "}", "descr {", "1|var Price = Price of one item.",
            "1|_Set once a year.", "}", "trans nbNO name {", "1|var Price = Pris", "}" });
    EXPECT_EQ(m.Write(WorkedExample::Options(1), m.Chosen()), expected);
}

TEST(XkEquationStorer, TheWorkedExampleByObject)
{
    WorkedExample m;
    const QString expected
        = StorerLines({ c_StorerHeader[0], c_StorerHeader[1], c_StorerHeader[2], c_StorerHeader[3], "var Price {",
            "1|trans nbNO name Pris", "1|def 12", "1|val 12", "1|descr Price of one item.", "1|_Set once a year.", "}",
            "var Sales {", "1|def Price * Volume", "1|_ + 5", "1|val 1205", "}", "component Shop {", "1|var Stock {",
            "2|def 40", "2|val 40", "1|}", "}", "var Volume {", "1|def 100", "1|val 100", "}" });
    EXPECT_EQ(m.Write(WorkedExample::Options(0), m.Chosen()), expected);
}

TEST(XkEquationStorer, ASingleChosenVariableInsideAComponentIsWrittenRelativeToIt)
{
    WorkedExample m;
    XkNamedObject* stock = m.FindAny(QStringLiteral("Stock"));
    XkStoreEquationsOptions options = EquationsModel::PlainOptions();
    options.includeTranslations = false;
    EXPECT_EQ(m.Write(options, { stock }),
        StorerLines({ c_StorerHeader[0], c_StorerHeader[1], c_StorerHeader[2], c_StorerHeader[3], "def {",
            "1|var Stock = 40", "}" }));
    EXPECT_EQ(
        m.Write(options, { stock, m.FindAny(QStringLiteral("Shop")) }).count(QStringLiteral("component Shop")), 2);
}

TEST(XkEquationStorer, NothingToWriteLeavesTheHeaderAndAnEmptySection)
{
    EquationsModel m;
    XkStoreEquationsOptions options = EquationsModel::PlainOptions();
    options.includeTranslations = false;
    const QString header = StorerLines({ c_StorerHeader[0], c_StorerHeader[1], c_StorerHeader[2], c_StorerHeader[3] });
    m.Load(QStringLiteral("A = 1\n"));
    // The root alone is chosen: it has nothing to show, and nothing below
    // it is written.
    XkNamedObject& root = m.Root();
    EXPECT_EQ(m.Write(options, { &root }), header + StorerLines({ "def {", "}" }));
    options.arrangement = 0;
    EXPECT_EQ(m.Write(options, { &root }), header);
}

TEST(XkEquationStorer, NamesThatAreNoPlainNamesAreQuotedAndReadBack)
{
    EquationsModel m;
    m.Load(QStringLiteral("'Unit price' = 3\n'it''s' = 4\n"));
    XkStoreEquationsOptions options = EquationsModel::PlainOptions();
    options.includeTranslations = false;
    const QString text = m.Write(options, { m.Find(QStringLiteral("Unit price")), m.Find(QStringLiteral("it's")) });
    EXPECT_TRUE(text.contains(QStringLiteral("\tvar 'Unit price' = 3\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\tvar 'it''s' = 4\n"))) << qPrintable(text);

    // Read below a new component, the two come back under their names.
    m.Load(QStringLiteral("Box = component\n"));
    QVector<XkNamedObject*> created;
    XkNamedObject* box = m.FindAny(QStringLiteral("Box"));
    ASSERT_TRUE(box);
    ASSERT_EQ(m.Read(text, box, &created), QString());
    QStringList names;
    for (XkNamedObject* object : created)
        names.append(object->Name());
    names.sort();
    EXPECT_EQ(names, QStringList({ "Unit price", "it's" }));
}

TEST(XkEquationStorer, DocumentationLinesFollowTheContinuationMarkDirectly)
{
    EquationsModel m;
    m.Load(QStringLiteral("A = 1\n"));
    XkNamedObject* a = m.Find(QStringLiteral("A"));
    {
        XkModel::LocalChange change(*m.Model);
        XkSetDocumentationPlainText(
            m.Model->DocumentationMap(DescriptionId).Acquire(*a).Acquire(m.English()), QStringLiteral("a\n\nb"));
    }
    XkStoreEquationsOptions options = EquationsModel::PlainOptions();
    options.includeDocumentation = true;
    options.includeTranslations = false;
    const QString text = m.Write(options, { a });
    EXPECT_TRUE(text.contains(StorerLines({ "descr {", "1|var A = a", "1|_", "1|_b", "}" }))) << qPrintable(text);

    // The whole model read back into itself finds every object, creates
    // nothing and gives A its three lines again.
    const QString whole = m.Write(options);
    EXPECT_TRUE(whole.contains(QStringLiteral("var A = a\n\t\t_\n\t\t_b\n"))) << qPrintable(whole);
    {
        XkModel::LocalChange change(*m.Model);
        XkSetDocumentationPlainText(
            m.Model->DocumentationMap(DescriptionId).Acquire(*a).Acquire(m.English()), QStringLiteral("x"));
    }
    QVector<XkNamedObject*> created;
    ASSERT_EQ(m.Read(whole, nullptr, &created), QString()) << qPrintable(whole);
    EXPECT_TRUE(created.isEmpty());
    const XkTextDocument* document = m.Model->DocumentationMap(DescriptionId).Find(*a)->Find(m.English());
    ASSERT_TRUE(document);
    EXPECT_EQ(XkDocumentationPlainText(*document), QStringLiteral("a\n\nb"));
}

TEST(XkEquationStorer, HtmlHasParagraphsSpansAndItsHead)
{
    WorkedExample m;
    XkStoreEquationsOptions options = WorkedExample::Options(1);
    options.format = XkStoreEquationsOptions::c_HtmlFormat;
    const QString html = m.Write(options, m.Chosen());
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 "
                                               "Transitional//EN\">\n<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                               "<html>\n<head>\n\t<title>Korvella Zarn Equations</title>\n")))
        << qPrintable(html);
    EXPECT_TRUE(html.contains(
        QStringLiteral("<body><div class=\"zarn\">\n<p class=\"zarn\"><span class=\"xksep\">vendor</span> "
                       "<span class=\"xksep\">korvella</span></p>\n")))
        << qPrintable(html);
    // Level 2: four blanks and three times the indentation.
    EXPECT_TRUE(html.contains(
        QStringLiteral("    <p class=\"zarn\" style=\"margin-left:1.5cm\"><span class=\"xksep\">var</span> "
                       "<span class=\"xkvar\">Stock</span>")))
        << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"\">Price of one item.</span>"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"xkconpre\">5</span>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</div></body>\n</html>\n")));
}

TEST(XkEquationStorer, TheStyleSheetIsLinkedAndEmbedded)
{
    EquationsModel m;
    m.Load(QStringLiteral("A = 1\n"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    XkStoreEquationsOptions options;
    options.localCssRootFolder = folder.path() + QStringLiteral("/./css/..");
    options.remoteCssRootFolder = QStringLiteral("https://example.org//styles/");
    {
        QFile css(folder.path() + QStringLiteral("/Equations.css"));
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("p.zarn { margin: 0 }\n");
    }
    EXPECT_EQ(options.LocalCssFilePath(), QDir::toNativeSeparators(folder.path() + QStringLiteral("/Equations.css")));
    EXPECT_EQ(options.RemoteCssFilePath(), QStringLiteral("https://example.org/styles/Equations.css"));
    const QString html = m.Write(options, { m.Find(QStringLiteral("A")) });
    EXPECT_TRUE(html.contains(QStringLiteral("  <link href=\"file://") + options.LocalCssFilePath().toHtmlEscaped()
        + QStringLiteral("\" rel=\"stylesheet\" type=\"text/css\"/>\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("\t<link href=\"https://example.org/styles/Equations.css\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("\t<style type=\"text/css\">\np.zarn { margin: 0 }\n\t</style>\n")));

    // A missing style sheet: the HTML form fails, the plain copy is made.
    options.cssLocation = QStringLiteral("missing.css");
    QString error;
    std::unique_ptr<QMimeData> data(
        XkEquationsMimeData(m.Model->SymbolTable(), options, { m.Find(QStringLiteral("A")) }, error));
    EXPECT_EQ(error,
        QStringLiteral("Cannot open style sheet %1.\nPlease check your local style sheet folder and file name found "
                       "under Edit | Options | Copy/save equations")
            .arg(options.LocalCssFilePath()));
    EXPECT_FALSE(data->hasFormat(QStringLiteral("text/html")));
    EXPECT_TRUE(QString::fromUtf8(data->data(QStringLiteral("text/plain"))).contains(QStringLiteral("var A = 1")));

    options.cssLocation = QStringLiteral("Equations.css");
    error.clear();
    data.reset(XkEquationsMimeData(m.Model->SymbolTable(), options, { m.Find(QStringLiteral("A")) }, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/html")));
}

TEST(XkEquationStorer, OptionsLiveInTheStoreOptionsGroup)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings settings(folder.filePath(QStringLiteral("options.ini")), QSettings::IniFormat);
    XkStoreEquationsOptions options;
    options.arrangement = 0;
    options.includeValues = true;
    options.indentation = 1.25;
    options.cssLocation = QStringLiteral("my.css");
    options.Save(settings);
    EXPECT_EQ(settings.value(QStringLiteral("StoreOptions/Arrangement")).toInt(), 0);
    XkStoreEquationsOptions read;
    read.Load(settings);
    EXPECT_EQ(read.arrangement, 0);
    EXPECT_TRUE(read.includeValues);
    EXPECT_EQ(read.indentation, 1.25);
    EXPECT_EQ(read.cssLocation, QStringLiteral("my.css"));
    EXPECT_EQ(read.format, 1);
    EXPECT_EQ(read.lineWidth, 120);
}

TEST(XkEquationStorer, WritesWhileTheEvaluatorRuns)
{
    EquationsModel m;
    m.SetHorizon(QStringLiteral("0.0 to 2000.0 step 1.0"));
    m.Load(QStringLiteral("Level = stock 0.0 inflow Rate\nRate = 1\n"));
    m.Model->Evaluator().SetAutoEvaluate(true);
    m.Model->StartEvaluator();
    m.Model->Start();
    XkStoreEquationsOptions options = EquationsModel::PlainOptions();
    options.includeValues = true;
    for (int i = 0; i < 20; ++i) {
        const QString text = m.Write(options);
        EXPECT_TRUE(text.contains(QStringLiteral("var Rate = 1"))) << qPrintable(text);
    }
    m.Owner.WaitFor(QStringLiteral("complete"));
}

TEST(XkEquationStorer, ValuesContinueAtTheLineWidthDefinitionsDoNot)
{
    EquationsModel m;
    QStringList keys;
    QStringList numbers;
    for (int i = 0; i < 40; ++i) {
        keys.append(QStringLiteral("k%1").arg(i));
        numbers.append(QStringLiteral("1000000.5"));
    }
    m.Load(QStringLiteral("Keys = [%1]\nBig = {Keys | %2}\n")
               .arg(keys.join(QStringLiteral(", ")), numbers.join(QStringLiteral(", "))));
    ASSERT_TRUE(m.Compute());
    XkStoreEquationsOptions options = EquationsModel::PlainOptions();
    options.includeValues = true;
    options.includeTranslations = false;
    const QStringList lines = m.Write(options, { m.Find(QStringLiteral("Big")) }).split(QLatin1Char('\n'));
    const qsizetype values = lines.indexOf(QStringLiteral("val {"));
    ASSERT_GT(values, 0);
    // The definition stays on its line; the value goes on over lines that
    // start with the mark and a blank, none much longer than the width.
    EXPECT_TRUE(lines[values - 2].startsWith(QStringLiteral("\tvar Big = {Keys | 1000000.5")))
        << qPrintable(lines.join('\n'));
    EXPECT_GT(lines[values - 2].size(), 120);
    int continued = 0;
    for (qsizetype i = values + 2; i < lines.size() && lines[i] != QStringLiteral("}"); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("\t_ "))) << qPrintable(lines[i]);
        ++continued;
    }
    EXPECT_GT(continued, 0) << qPrintable(lines.join('\n'));
    for (qsizetype i = values + 1; i < lines.size() && lines[i] != QStringLiteral("}"); ++i)
        EXPECT_LT(lines[i].size(), 140) << qPrintable(lines[i]);
}
