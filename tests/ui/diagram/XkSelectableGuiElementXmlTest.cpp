#include "XkDiagramTestSupport.h"
#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkLiveRegistry.h"
#include "foundation/XkPropertyXml.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/diagram/XkSelectableGuiElement.h"

#include <gtest/gtest.h>

namespace {

// An element under another class tag, so that the writers' version rules
// and the creator's special tags can be seen.
class TaggedElement : public TestElement
{
public:
    TaggedElement(XkDiagram& diagram, QString tag, XkGuiType type = GuiControl)
        : TestElement(diagram, type)
        , tag(std::move(tag))
    { }
    QString Tag() const override { return tag; }
    bool IsCustomShape() const override { return customShape; }
    bool IsSpreadsheet() const override { return tag == c_SpreadsheetTag; }

    QString tag;
    bool customShape = false;
};

// A spreadsheet counts itself as it is built, as the real one does.
void RegisterSpreadsheet()
{
    XkSelectableGuiElement::RGuiCreator::RegisterTag(
        XkSelectableGuiElement::c_SpreadsheetTag, [](XkDiagram& page, void*) -> XkSelectableGuiElement* {
            ++XkSelectableGuiElement::s_IndexLoadingSpreadsheetAccessor;
            return new TaggedElement(page, QString(XkSelectableGuiElement::c_SpreadsheetTag));
        });
}

// Reads property XML whose outermost element is the page's root.
class RootReader : public XkRootDeserializer
{
public:
    RootReader(XkUndoManager& manager, XkRootGui& root)
        : XkRootDeserializer(manager, 99)
        , m_Root(root)
    { }
    XkDeserializer* CreateElement(const QString&, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        return &m_Root;
    }
    XkDeserializer* Map(XkLiveId stored) const override
    {
        return XkLiveRegistry::Instance().Resolve<XkDeserializer>(stored);
    }

private:
    XkRootGui& m_Root;
};

// Collects the warning boxes shown while it lives.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        XkTransaction::c_ShowWarning = [this](const QString&, const QString& text) { warnings.append(text); };
    }
    ~WarningCatcher() { XkTransaction::c_ShowWarning = nullptr; }
    QStringList warnings;
};

QString Attribute(const QString& name, const QString& value)
{
    return QStringLiteral(" %1=\"%2\"").arg(name, value);
}

QString NamedObjectAttribute(quint64 id)
{
    return Attribute(XkSelectableGuiElement::c_NamedObjectTag, ObjectToString(id));
}

} // namespace

TEST(SelectableGuiElementXml, PropertiesAreWrittenAsTheBytesOfTheirValuesInOrder)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(100, 20, 30, 40));
    // The snapshot of a delete names the parent first.
    EXPECT_TRUE(element->SerializeToString().contains(
        " Parent=\"" + XkSerializable::SerializeAddress(&f.Root()) + "\" AutoSize="));

    XkScopedSetting<bool> copying(XkSerializable::c_NondiscardingDelete, false);
    const QString text = element->SerializeToString();
    EXPECT_TRUE(text.contains(" AutoSize=\"01\" X=\"4059000000000000\" Y=\"4034000000000000\"")) << text.toStdString();
    EXPECT_FALSE(text.contains("GuiVector"));
    EXPECT_FALSE(text.contains("Parent="));
    EXPECT_TRUE(text.endsWith("/>"));
}

TEST(SelectableGuiElementXml, ChildrenStandInsideOneVectorAndOlderVersionsLeaveOutWhatTheyCannotHold)
{
    const struct
    {
        const char* name;
        qint32 version;
        bool customShape;
        bool written;
    } cases[] = {
        { "drawing at version 47", 47, true, false },
        { "plain drawing at version 48", 48, false, false },
        { "custom drawing at version 49", 49, true, true },
        { "plain drawing at version 50", 50, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagramFixture f;
        TestElement* parent = f.Add(QRectF(0, 0, 50, 50));
        auto* drawing = new TaggedElement(f.diagram, QString(XkSelectableGuiElement::c_DrawingElementTag));
        drawing->customShape = c.customShape;
        auto* plain = new TestElement(f.diagram);
        {
            XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
            // Placed directly: the tree would hang selectables under the root.
            parent->InsertChild(drawing);
            parent->InsertChild(plain);
        }
        XkScopedSetting<bool> copying(XkSerializable::c_NondiscardingDelete, false);
        XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, c.version);
        const QString text = f.Root().SerializeToString();
        EXPECT_EQ(text.count("<GuiVector>"), 1) << text.toStdString();
        EXPECT_EQ(text.contains("<XkDrawingElement"), c.written);
    }
}

TEST(SelectableGuiElementXml, ReadingSetsGeometryAndIgnoresDerivedValues)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(10, 10, 30, 30));
    XkDeserializeContext context;
    {
        XkScopedSetting<qint32> version(XkSerializable::c_LoadVersion, 0);
        element->SetProperty(XkDeserializer::c_WidthTag, QStringLiteral("00000064"), context);
    }
    EXPECT_EQ(element->Width(), 100);
    element->SetProperty(XkDeserializer::c_HeightTag, ObjectToString(55.0), context);
    element->SetProperty(XkDeserializer::c_AutoSizeTag, QStringLiteral("00"), context);
    EXPECT_EQ(element->Height(), 55);
    EXPECT_FALSE(element->AutoSize());

    for (QLatin1StringView name : { XkSelectableGuiElement::c_ZTag, XkSelectableGuiElement::c_ShadowZTag,
             XkDeserializer::c_MinSizeTag, XkDeserializer::c_MaxSizeTag, XkSelectableGuiElement::c_ChildCountTag }) {
        SCOPED_TRACE(name.data());
        EXPECT_NO_THROW(element->SetProperty(name, ObjectToString(7.0), context));
        EXPECT_EQ(element->DefiningRect(), QRectF(10, 10, 100, 55));
    }
    try {
        element->SetProperty(QStringLiteral("Bogus"), ObjectToString(1.0), context);
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains("XkSelectableGuiElement::SetProperty(): Unknown tag: Bogus"))
            << error.Message().toStdString();
    }
    EXPECT_THROW(element->PropertyToString(QStringLiteral("Bogus")), XkSystemException);
    EXPECT_THROW(element->Member(QStringLiteral("Bogus"), QString()), XkSystemException);
    EXPECT_THROW(element->CreateElement(QStringLiteral("Bogus"), context, {}), XkSystemException);
}

TEST(SelectableGuiElementXml, DiscardSetsLeaveOutSpreadsheetsByCountAndExemptions)
{
    RegisterSpreadsheet();
    const struct
    {
        const char* name;
        QSet<int> discard;
        int kept;
    } cases[] = {
        { "all but the second", { -1, -3 }, 1 },
        { "the first and the third", { 1, 3 }, 1 },
        { "none", {}, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagramFixture f;
        XkSelectableGuiElement::s_IndexLoadingSpreadsheetAccessor = 0;
        XkSelectableGuiElement::s_IndexSpreadsheetsToBeDiscarded = c.discard;
        RootReader reader(f.Manager(), f.Root());
        const QString sheet
            = QStringLiteral("<XkSpreadsheet") + Attribute("Width", ObjectToString(double(10))) + QStringLiteral("/>");
        reader.DeserializeFromString("<XkRootGui><GuiVector>" + sheet + sheet + sheet + "</GuiVector></XkRootGui>");
        XkSelectableGuiElement::s_IndexSpreadsheetsToBeDiscarded.clear();
        EXPECT_EQ(f.Root().Children().size(), c.kept);
        EXPECT_EQ(XkSelectableGuiElement::s_IndexLoadingSpreadsheetAccessor, 3);
    }
}

TEST(SelectableGuiElementXml, ChildrenReadForAnElementHangUnderTheRoot)
{
    DiagramFixture f;
    TestElement* symbol = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    XkDeserializeContext context(f.Manager(), 99);
    XkDeserializer* vector = symbol->CreateElement(QStringLiteral("GuiVector"), context, {});
    XkDeserializer* child = vector->StartElement(QString(TestElement::c_Tag), {}, context);
    ASSERT_NE(child, nullptr);
    vector->EndElement(context);
    ASSERT_EQ(f.Root().Children().size(), 2);
    EXPECT_EQ(dynamic_cast<XkDeserializer*>(dynamic_cast<TestElement*>(f.Root().Children().last())), child);
    EXPECT_TRUE(symbol->Children().isEmpty());
}

TEST(SelectableGuiElementXml, ElementsWithoutTheirNamedObjectAreDroppedWithAWarningOutsidePastes)
{
    DiagramFixture f;
    XkNamedObject* variable = f.names.Make(XkNamedObject::VariableObject, f.names.root, QStringLiteral("v"));
    const struct
    {
        const char* name;
        QString element;
        const char* warning;
    } cases[] = {
        { "unknown object", "<XkGuiSymbol" + NamedObjectAttribute(0x5eed5eed) + "/>",
            "<p>Deleting XkGuiSymbol with no corresponding named object.</p>\n" },
        { "no object at all", "<XkGuiLabel/>", "<p>Deleting XkGuiLabel with no corresponding named object.</p>\n" },
        { "a label of a variable", "<XkGuiLabel" + NamedObjectAttribute(variable->LiveId()) + "/>",
            "<p>Deleting XkGuiLabel: v is not a label object.</p>\n" },
        { "documentation without text", "<XkDocumentationElement" + NamedObjectAttribute(variable->LiveId()) + "/>",
            "<p>Deleting XkDocumentationElement (v) with no corresponding documentation object.</p>\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WarningCatcher catcher;
        RootReader reader(f.Manager(), f.Root());
        reader.DeserializeFromString("<XkRootGui><GuiVector>" + c.element + "</GuiVector></XkRootGui>");
        EXPECT_TRUE(f.Root().Children().isEmpty());
        ASSERT_EQ(catcher.warnings.size(), 1);
        EXPECT_TRUE(catcher.warnings.first().startsWith(c.warning)) << catcher.warnings.first().toStdString();
        EXPECT_TRUE(catcher.warnings.first().contains("support ticket"));
    }
}

TEST(SelectableGuiElementXml, PastedElementsWhoseObjectIsMissingVanishSilentlyAndThePasteGoesOn)
{
    DiagramFixture f;
    XkNamedObject* label = f.names.Make(XkNamedObject::LabelObject, f.names.root, QStringLiteral("note"));
    quint64 deadId = 0;
    {
        XkTestNamedModel other;
        deadId = other.Make(XkNamedObject::LabelObject, other.root, QStringLiteral("gone"))->LiveId();
    }
    const QString token
        = Attribute(XkDeserializer::c_ProcessTokenTag, ObjectToString(XkLiveRegistry::Instance().ProcessToken()));
    const QString text = "<Copy" + token + "><GuiVector>" + "<XkGuiLabel" + NamedObjectAttribute(label->LiveId())
        + "/><XkGuiSymbol" + NamedObjectAttribute(0x123456789abcULL) + "/><XkGuiSymbol" + NamedObjectAttribute(deadId)
        + "/><" + QString(TestElement::c_Tag) + "/></GuiVector></Copy>";
    const XkCopyFragments fragments { { &f.Root(), text } };
    XkCopyCreated created;
    WarningCatcher catcher;
    XkScopedSetting<bool> otherDocument(XkSerializable::c_PastingIntoSameDocument, false);
    bool pasted = false;
    f.InTransaction([&] {
        pasted = f.Manager().CurrentTransaction()->Execute(XkCopyCommand(&fragments, &created, nullptr, nullptr));
    });
    EXPECT_TRUE(pasted);
    EXPECT_TRUE(catcher.warnings.isEmpty()) << catcher.warnings.join('\n').toStdString();
    ASSERT_EQ(f.Root().Children().size(), 1);
    EXPECT_EQ(dynamic_cast<TestElement*>(f.Root().Children().first())->Tag(), TestElement::c_Tag);
}

TEST(SelectableGuiElementXml, APasteWithAnUnknownTagLeavesThePageUnchangedAndTheFlagsRestored)
{
    DiagramFixture f;
    TestElement* kept = f.Add(QRectF(0, 0, 10, 10));
    const XkCopyFragments fragments { { &f.Root(),
        "<Copy><GuiVector><" + QString(TestElement::c_Tag) + "/><NoSuchElement/></GuiVector></Copy>" } };
    XkCopyCreated created;
    WarningCatcher catcher;
    bool pasted = true;
    f.InTransaction([&] {
        pasted = f.Manager().CurrentTransaction()->Execute(XkCopyCommand(&fragments, &created, nullptr, nullptr));
    });
    EXPECT_FALSE(pasted);
    ASSERT_EQ(catcher.warnings.size(), 1);
    EXPECT_TRUE(catcher.warnings.first().contains("damaged"));
    ASSERT_EQ(f.Root().Children().size(), 1);
    EXPECT_EQ(f.Root().Children().first(), kept);
    EXPECT_FALSE(XkSerializable::c_CopyOperation);
    EXPECT_TRUE(XkSerializable::c_NondiscardingDelete);

    // A child whose own properties are damaged goes with the rolled-back
    // paste, once.
    const XkCopyFragments damagedChild { { &f.Root(),
        "<Copy><GuiVector><" + QString(TestElement::c_Tag) + " Bogus=\"00\"/></GuiVector></Copy>" } };
    XkCopyCreated none;
    f.InTransaction([&] {
        pasted = f.Manager().CurrentTransaction()->Execute(XkCopyCommand(&damagedChild, &none, nullptr, nullptr));
    });
    EXPECT_FALSE(pasted);
    EXPECT_EQ(f.Root().Children().size(), 1);
    const XkCopyFragments unparsed { { &f.Root(), QStringLiteral("<Copy><GuiVector>") } };
    f.InTransaction(
        [&] { pasted = f.Manager().CurrentTransaction()->Execute(XkCopyCommand(&unparsed, &none, nullptr, nullptr)); });
    EXPECT_FALSE(pasted);
    // A property on the outermost element would change the page outside
    // the paste's record.
    const XkCopyFragments propertyOnTarget { { &f.Root(),
        "<Copy " + QString(XkDeserializer::c_FillTag) + "=\"00000007\"><GuiVector/></Copy>" } };
    f.InTransaction([&] {
        pasted = f.Manager().CurrentTransaction()->Execute(XkCopyCommand(&propertyOnTarget, &none, nullptr, nullptr));
    });
    EXPECT_FALSE(pasted);
    EXPECT_EQ(f.Root().Fill().Word(), 0x10001u);
    EXPECT_EQ(catcher.warnings.size(), 4);

    // A delete afterwards is recorded for undo as usual.
    f.InTransaction([&] { f.Manager().CurrentTransaction()->Execute(XkDeleteCommand(kept, true)); });
    EXPECT_TRUE(f.Root().Children().isEmpty());
    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(f.Root().Children().size(), 1);
}
