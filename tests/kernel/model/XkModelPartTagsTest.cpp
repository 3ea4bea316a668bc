// The model part's tag registry and grammar: names through the super
// contexts, the lists, and the declarations the schema builders receive.
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/storage/XkDtd.h"
#include "kernel/storage/XkSchema.h"
#include "kernel/storage/XkTags.h"

#include <gtest/gtest.h>

namespace {
using namespace XkModelTags;

struct ModelTags : XkTags
{
    explicit ModelTags(bool withGallery = true)
    {
        XkModel::Register(*this);
        // The gallery registers the text format of text documents last.
        if (withGallery)
            Register(c_TextFormat, "Format", c_TextDocument, c_NoTag);
    }
};

// Writes every builder call as one line, so that a test reads the
// declarations the way the builder received them.
class RecordingSchema final : public XkSchema
{
public:
    bool IsDtd() const override { return false; }
    QString AsText() override { return lines.join(u'\n'); }
    void UseDefaultNamespace(const QString& uri, const QString& prefix) override { Add("default", uri, prefix); }
    void UseNamespace(const QString& uri, const QString& prefix) override { Add("namespace", uri, prefix); }
    void ImportXsd(const QString& uri, const QString& location) override { Add("import", uri, location); }
    void IncludeXsd(const QString& uri, const QString& location) override { Add("include", uri, location); }
    void AddNotation(const QString& name, const QString& systemId, const QString& publicId) override
    {
        Add("notation", name, systemId + u'|' + publicId);
    }
    void AddRoot(const QString& name) override { Add("root", name); }
    void AddChild(const QString& name, unsigned min, int max) override
    {
        Add("child", name, QStringLiteral("%1..%2").arg(min).arg(max));
    }
    void AddSimpleChild(const QString& name, XkXsd::SimpleType, unsigned min, int max) override
    {
        Add("simple child", name, QStringLiteral("%1..%2").arg(min).arg(max));
    }
    void AddEmptyElement(const QString& name, const QString& annotation) override { Add("empty", name, annotation); }
    void AddSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) override
    {
        Add("text", name, Type(type) + u'|' + annotation);
    }
    void BeginElement(const QString& name, const QString& annotation) override { Add("element", name, annotation); }
    void EndElement() override { Add("end"); }
    void BeginEmptyElement(const QString& name, const QString& annotation) override
    {
        Add("empty", name, annotation);
    }
    void EndEmptyElement() override { Add("end"); }
    void BeginSimpleElement(const QString& name, XkXsd::SimpleType type, const QString& annotation) override
    {
        Add("text", name, Type(type) + u'|' + annotation);
    }
    void EndSimpleElement() override { Add("end"); }
    void BeginSequence(unsigned min, int max) override { Add("sequence", QStringLiteral("%1..%2").arg(min).arg(max)); }
    void EndSequence() override { Add("end sequence"); }
    void BeginAll(unsigned min, int max) override { Add("all", QStringLiteral("%1..%2").arg(min).arg(max)); }
    void EndAll() override { Add("end all"); }
    void BeginChoice(unsigned min, int max) override { Add("choice", QStringLiteral("%1..%2").arg(min).arg(max)); }
    void EndChoice() override { Add("end choice"); }
    void BeginRefAttributeGroup(const QString& name) override { Add("group", name); }
    void EndRefAttributeGroup() override { Add("end group"); }
    void AddAttribute(const QString& name, XkXsd::SimpleType type, bool required) override
    {
        Add("attribute", name, Type(type) + (required ? QStringLiteral(" required") : QString()));
    }
    void AddAttribute(const QString& name, XkXsd::SimpleType type, const QString& value, bool fixed) override
    {
        Add("attribute", name, Type(type) + (fixed ? QStringLiteral(" fixed ") : QStringLiteral(" = ")) + value);
    }
    void AddAttribute(const QString& name, const QStringList& values, bool required) override
    {
        Add("attribute", name, values.join(u',') + (required ? QStringLiteral(" required") : QString()));
    }
    void AddAttribute(const QString& name, const QStringList& values, const QString& value, bool fixed) override
    {
        Add("attribute", name, values.join(u',') + (fixed ? QStringLiteral(" fixed ") : QStringLiteral(" = ")) + value);
    }
    void AddNotationAttribute(const QString& name, const QStringList& notations, bool) override
    {
        Add("notation attribute", name, notations.join(u','));
    }
    void AddNotationAttribute(const QString& name, const QStringList& notations, const QString& value, bool) override
    {
        Add("notation attribute", name, notations.join(u',') + QStringLiteral(" = ") + value);
    }
    void AddAnnotation(const QString& text) override { Add("annotation", text); }

    // The lines from the declaration of the element to its end.
    QStringList Declaration(const QString& kind, const QString& name) const
    {
        const QString head = kind + QStringLiteral(": ") + name;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i] == head || lines[i].startsWith(head + u' ')) {
                QStringList result;
                for (qsizetype j = i; j < lines.size(); ++j) {
                    result.append(lines[j]);
                    if (lines[j] == QStringLiteral("end"))
                        return result;
                }
            }
        }
        return {};
    }

    QStringList lines;

private:
    static QString Type(XkXsd::SimpleType type) { return QString::number(int(type)); }
    void Add(const char* what, const QString& a = QString(), const QString& b = QString())
    {
        QString line = QString::fromLatin1(what);
        if (!a.isNull())
            line += QStringLiteral(": ") + a;
        if (!b.isEmpty())
            line += u' ' + b;
        lines.append(line);
    }
};

QString Attribute(XkXsd::SimpleType type, const char* name, bool required = false)
{
    return QStringLiteral("attribute: %1 %2%3")
        .arg(QLatin1String(name))
        .arg(int(type))
        .arg(required ? QStringLiteral(" required") : QString());
}
} // namespace

TEST(XkModelPartTags, NamesResolveThroughTheSuperContexts)
{
    ModelTags tags;
    const struct
    {
        XkTag tag;
        XkTag context;
        const char* name;
    } cases[] = {
        { c_Definition, c_Variable, "Definition" },
        { 100, c_Variable, "PredefinedId" },
        { 100, c_TextDocument, "Locale" },
        { 100, c_Name, "Locale" },
        { 100, c_Model, "ActiveScenario" },
        { 100, c_Link, "Polarity" },
        { c_DocumentWidth, c_Description, "DocumentWidth" },
        { c_DocumentHeight, c_ScenarioDescription, "DocumentHeight" },
        { 130, c_Unit, "UnitIdx" },
        { 130, c_Element, "Ordinal" },
        { c_Cardinality, c_Type, "Cardinality" },
        { c_Imported, c_Role, "Imported" },
        { XkTags::c_IdTag, c_Submodel, "Id" },
        { 700, c_Locales, "Current" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_STREQ(tags.Name(entry.tag, entry.context), entry.name);
    }
    EXPECT_EQ(tags.Tag("Imported", c_Role), c_Imported);
    EXPECT_EQ(tags.Tag("m:Submodel"), c_Submodel);
}

TEST(XkModelPartTags, TheTextFormatNameComesWithTheGallery)
{
    EXPECT_STREQ(ModelTags(true).Name(c_TextFormat, c_TextDocument), "Format");
    EXPECT_STREQ(ModelTags(false).Name(c_TextFormat, c_TextDocument), "");
}

TEST(XkModelPartTags, ListsKeepTheirValueNumbers)
{
    ModelTags tags;
    EXPECT_EQ(tags.Alternatives(c_LockSettingList),
        (QStringList { QStringLiteral("Off"), QStringLiteral("Stucture"), QStringLiteral("On"), QStringLiteral("Auto") }));
    EXPECT_EQ(tags.Tag("On", c_LockSettingList), 3);
    EXPECT_EQ(tags.Tag("Auto", c_LockSettingList), 4);
    EXPECT_EQ(tags.Alternatives(c_DocHorizonAdjustmentList),
        (QStringList { QStringLiteral("None"), QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Day"),
            QStringLiteral("eet") }));
    EXPECT_EQ(tags.Alternatives(c_TextFormatList), QStringList { QStringLiteral("xhtml") });
    EXPECT_STREQ(tags.GlobalName(c_ConsolidateTypeList), "/ConsolidateTypeList/");
}

TEST(XkModelPartTags, NoGlobalNumberIsUsedTwice)
{
    // The shared tags and the keys' tags live in the same number space.
    ModelTags tags;
    for (XkTag tag : { XkTags::c_IdTag, XkTags::c_XlinkHrefTag, XkTags::c_VersionTag })
        EXPECT_STRNE(tags.GlobalName(tag), "") << tag;
    EXPECT_STREQ(tags.GlobalName(c_TextDocument), "m:TextDocument");
    EXPECT_STREQ(tags.GlobalName(c_DataModels), "m:DataModels");
}

TEST(XkModelPartSchema, DeclaresTheModelWithOneOrTwoSubmodels)
{
    ModelTags tags;
    RecordingSchema schema;
    XkModel::FillSchema(schema, tags);
    const QStringList model = schema.Declaration(QStringLiteral("element"), QStringLiteral("Model"));
    ASSERT_FALSE(model.isEmpty());
    EXPECT_TRUE(model.contains(QStringLiteral("child: Submodel 1..2")));
    EXPECT_TRUE(model.contains(QStringLiteral("child: Properties 0..1")));
    EXPECT_TRUE(model.contains(QStringLiteral("child: DataModels 0..1")));
    EXPECT_EQ(model.last(), QStringLiteral("end"));
    EXPECT_EQ(schema.lines.first(), QStringLiteral("default: https://www.korvella.com/dataflowml.model m"));
    EXPECT_TRUE(schema.lines.contains(QStringLiteral("notation: xhtml |text/xhtml")));
    EXPECT_TRUE(schema.lines.contains(QStringLiteral("root: Model")));
}

TEST(XkModelPartSchema, AttributesCarryTheirTypesListsAndDefaults)
{
    ModelTags tags;
    RecordingSchema schema;
    XkModel::FillSchema(schema, tags);
    const QStringList submodel = schema.Declaration(QStringLiteral("element"), QStringLiteral("Submodel"));
    EXPECT_TRUE(submodel.contains(Attribute(XkXsd::Short, "PredefinedId")));
    EXPECT_TRUE(submodel.contains(Attribute(XkXsd::IdRef, "ScenarioOriginal")));
    EXPECT_TRUE(submodel.contains(Attribute(XkXsd::Boolean, "MustUpdate", true)));
    EXPECT_TRUE(submodel.contains(QStringLiteral("group: xlink:locatorLink")));
    EXPECT_TRUE(submodel.contains(QStringLiteral("choice: 0..-1")));
    const QStringList variable = schema.Declaration(QStringLiteral("element"), QStringLiteral("Variable"));
    EXPECT_TRUE(variable.contains(Attribute(XkXsd::Int, "PredefinedId")));
    EXPECT_TRUE(variable.contains(Attribute(XkXsd::IdRef, "ScenarioOriginal")));
    EXPECT_TRUE(variable.contains(QStringLiteral("attribute: Locked Off,Stucture,On,Auto")));
    EXPECT_TRUE(variable.contains(QStringLiteral("child: Index 1..1")));

    const QStringList properties = schema.Declaration(QStringLiteral("element"), QStringLiteral("Properties"));
    EXPECT_TRUE(properties.contains(QStringLiteral("attribute: NewDocHorz None,Year,Month,Day,eet = Year")));
    EXPECT_TRUE(properties.contains(QStringLiteral("attribute: Tuning evaluation,compilation,memory = compilation")));

    const QStringList document = schema.Declaration(QStringLiteral("text"), QStringLiteral("TextDocument"));
    EXPECT_TRUE(document.contains(QStringLiteral("notation attribute: Format xhtml = xhtml")));
    EXPECT_TRUE(document.contains(Attribute(XkXsd::Language, "Locale")));
    EXPECT_TRUE(document.contains(QStringLiteral("attribute: xlink:type %1 fixed simple").arg(int(XkXsd::String))));

    const QStringList parameters = schema.Declaration(QStringLiteral("element"), QStringLiteral("ParameterVars"));
    ASSERT_FALSE(parameters.isEmpty());
    EXPECT_EQ(parameters.first(), QStringLiteral("element: ParameterVars Idependant variables of analysis"));
}

TEST(XkModelPartSchema, ProbesAndLinksHaveAttributesOnly)
{
    ModelTags tags;
    RecordingSchema schema;
    XkModel::FillSchema(schema, tags);
    for (const char* name : { "Probe", "Link" }) {
        SCOPED_TRACE(name);
        const QStringList declaration = schema.Declaration(QStringLiteral("element"), QLatin1String(name));
        ASSERT_FALSE(declaration.isEmpty());
        EXPECT_FALSE(declaration.join(u'\n').contains(QStringLiteral("sequence")));
        EXPECT_TRUE(declaration.join(u'\n').contains(QStringLiteral("attribute: ")));
    }
    EXPECT_FALSE(schema.Declaration(QStringLiteral("empty"), QStringLiteral("Locale")).isEmpty());
    EXPECT_FALSE(schema.Declaration(QStringLiteral("empty"), QStringLiteral("ParameterVar")).isEmpty());
}

TEST(XkModelPartSchema, BecomesADtdAndAnXmlSchema)
{
    ModelTags tags;
    XkDtd dtd;
    XkDtdSchema dtdSchema(dtd);
    XkModel::FillSchema(dtdSchema, tags);
    const QString dtdOut = dtdSchema.AsText();
    EXPECT_TRUE(dtdOut.contains(QStringLiteral("<!ELEMENT m:Probe EMPTY>"))) << dtdOut.toStdString().substr(0, 400);

    XkXsd xsd;
    XkXsdSchema xsdSchema(xsd, 1);
    XkModel::FillSchema(xsdSchema, tags);
    const QString xsdOut = xsdSchema.AsText();
    EXPECT_TRUE(xsdOut.contains(QStringLiteral("name=\"Model\""))) << xsdOut.toStdString().substr(0, 400);
    EXPECT_TRUE(xsdOut.contains(QStringLiteral("maxOccurs=\"2\"")));
}
