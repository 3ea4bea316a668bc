#include "ui/XkUnitColorPalette.h"

#include "foundation/XkException.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnitColorCollection.h"
#include "kernel/units/XkUnitDefinitionTestSupport.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QDataStream>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class PaletteOwner : public XkUnitColorPalette::Owner
{
public:
    void OnUnitColorPaletteChanged() override { }
};

// A test object whose structure is well defined.
class PaletteObject : public XkTestObject
{
public:
    using XkTestObject::XkTestObject;
    bool WelldefinedStructure() const override { return true; }
};

void ExpectHsv(const QColor& color, int hue, int saturation, int value)
{
    EXPECT_EQ(color.hsvHue(), hue);
    EXPECT_EQ(color.hsvSaturation(), saturation);
    EXPECT_EQ(color.value(), value);
    EXPECT_EQ(color.alpha(), 255);
}

} // namespace

TEST(UnitColorPalette, WheelColoursByIndexPowerAndRotation)
{
    PaletteOwner owner;
    XkUnitColorPalette palette(owner, XkDefaultUnitColorValues());
    struct Case
    {
        int index;
        int power;
        quint16 rotation;
        int hue;
        int saturation;
        int value;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, 102, 229 },
        { 1, 0, 0, 29, 102, 229 },
        { 1, -1, 0, 29, 76, 255 },
        { 1, 1, 0, 29, 127, 204 },
        { 4, -2, 0, 119, 51, 255 },
        { 11, 0, 0, 329, 102, 229 },
        { 13, 0, 10, 39, 102, 229 },
        // A white term above 100 saturates fully.
        { 2, 7, 0, 59, 255, 51 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.power << " " << c.rotation);
        palette.m_Rotation = c.rotation;
        ExpectHsv(palette.Color(c.index, c.power), c.hue, c.saturation, c.value);
    }
}

TEST(UnitColorPalette, DefaultsComeFromTheSettingsWithBuiltInFallbacks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("UnitColoringDefaults"));
    XkDefaultUnitColorValues values;
    values.Load(settings);
    EXPECT_EQ(values.m_Unitless, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(values.m_Integer, QColor(0xA0, 0xA0, 0xA4));
    EXPECT_EQ(values.m_Enumeration, QColor(0xA0, 0xA0, 0xA4));
    EXPECT_EQ(values.m_UnitNotFound, QColor(Qt::white));
    EXPECT_EQ(values.m_ColorCount, 12);
    EXPECT_EQ(values.m_BlackLevel, 10);

    values.m_Text = QColor(1, 2, 3);
    values.m_WhiteFlow = 90;
    values.Store(settings);
    EXPECT_EQ(settings.value(QStringLiteral("Text")).toUInt(), 0xFF010203u);
    // A transparent colour, a count of 0 and a rotation past the circle.
    settings.setValue(QStringLiteral("Error"), 0x00123456u);
    settings.setValue(QStringLiteral("ColorCount"), 0);
    settings.setValue(QStringLiteral("Rotation"), 720);
    XkDefaultUnitColorValues read;
    read.Load(settings);
    EXPECT_EQ(read.m_Text, QColor(1, 2, 3));
    EXPECT_EQ(read.m_WhiteFlow, 90);
    EXPECT_EQ(read.m_Error, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(read.m_ColorCount, 3);
    EXPECT_EQ(read.m_Rotation, 359);
    PaletteOwner owner;
    XkUnitColorPalette palette(owner, read);
    EXPECT_TRUE(palette.Color(5, 0).isValid());
}

TEST(UnitColorPalette, TheDocumentsStoredFormReadsBackWithinRange)
{
    PaletteOwner owner;
    XkUnitColorPalette palette(owner, XkDefaultUnitColorValues());
    palette.m_Logical = QColor(7, 8, 9);
    palette.m_ColorCount = 0;
    palette.m_BlackFlow = 30;
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_8);
        palette.Store(stream);
    }
    XkUnitColorPalette read(owner, XkDefaultUnitColorValues());
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    read.Load(stream);
    EXPECT_EQ(read.m_Logical, QColor(7, 8, 9));
    EXPECT_EQ(read.m_BlackFlow, 30);
    EXPECT_EQ(read.m_ColorCount, 3);
    QDataStream cut(bytes.left(20));
    cut.setVersion(QDataStream::Qt_4_8);
    EXPECT_THROW(read.Load(cut), XkUserException);
    EXPECT_EQ(read.m_BlackFlow, 30);
}

TEST(UnitColorPalette, FamilyAndKindColours)
{
    PaletteOwner owner;
    XkUnitColorPalette palette(owner, XkDefaultUnitColorValues());
    EXPECT_EQ(palette.FamilyColor(LogicalFamily, XkUnit()), QColor(Qt::black));
    EXPECT_EQ(palette.FamilyColor(MixedFamily, XkUnit()), palette.m_Unitless);
    // A real type of no unit, and of a unit without factors and colour.
    EXPECT_EQ(palette.FamilyColor(RealFamily, XkUnit(XkPtr<XkUnit::RUnit>())), QColor(Qt::red));
    EXPECT_EQ(palette.FamilyColor(RealFamily, XkUnit()), palette.m_Unitless);
    try {
        palette.FamilyColor(7, XkUnit());
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& fault) {
        EXPECT_EQ(fault.Message(), "XkUnitColorPalette::Color(): Undefined enum. ");
    }

    XkTestNamedModel m;
    const auto make = [&](int kind, quint32 flags = 0) {
        m.objects.push_back(std::make_unique<PaletteObject>(m.model, kind, m.root, flags));
        return m.objects.back().get();
    };
    EXPECT_EQ(palette.Color(*make(XkNamedObject::FunctionObject)), palette.m_UnitNotFound);
    EXPECT_EQ(palette.Color(*make(XkNamedObject::LabelObject)), palette.m_UnitNotFound);
    EXPECT_EQ(palette.Color(*make(XkNamedObject::ElementObject)), palette.m_Enumeration);
    EXPECT_EQ(palette.Color(*make(XkNamedObject::IndexObject)), palette.m_Error);
    EXPECT_EQ(palette.Color(*make(XkNamedObject::ElementObject, XkNamedObject::c_TemplateChild)),
        palette.m_UnitNotFound);
    // A component without a return parameter.
    EXPECT_EQ(palette.Color(*make(XkNamedObject::ComponentObject)), palette.m_UnitNotFound);
    // An object whose structure is not well defined.
    EXPECT_EQ(palette.Color(*m.Make(XkNamedObject::ElementObject, m.root)), palette.m_Error);

    // A logical type; a variable without a value; a logical variable.
    XkNamedType type(*m.root, 0, -1);
    type.TypeDefinition().SetType(XkConstPtr<XkType>(XkLogicalType::NativeBase()));
    EXPECT_EQ(palette.Color(type), QColor(Qt::black));
    auto* variable = new XkNamedVariable(m.model, m.root);
    EXPECT_EQ(palette.Color(*variable), QColor(Qt::red));
    variable->SetValue(XkLogicalType::SharedValue(1));
    EXPECT_EQ(palette.Color(*variable), palette.m_Unitless);
}

namespace {

// A document's model with a horizon in years and metres coloured 4.
class UnitColorPaletteUnits : public ::testing::Test, public XkUnitColorCollection::CollectionOwner
{
protected:
    UnitColorPaletteUnits()
        : metre(Basic(XkUnit::c_MetreId))
        , month(Basic(XkUnit::c_MonthId))
        , kelvin(Basic(XkUnit::c_KelvinId))
    {
        XkUnitDefinition& yearDefinition = NewDefinition(1000);
        yearDefinition.SetUnit(XkUnit(yearDefinition, month.AsNormal() * XkReal(12.0)));
        const XkUnit year = yearDefinition.Unit();
        horizon = std::make_unique<XkNamedType>(*m.globals, 0, XkNamedType::HorizonId);
        horizon->TypeDefinition().SetType(
            XkConstPtr<XkType>(new XkRealType(year, XkReal(0.0), year, XkInteger(10), Fixpoints)));
        collection = std::make_unique<XkUnitColorCollection>(*this, m.table, false);
        collection->Set(metre, 4);
        palette.SetCollection(collection.get());
    }
    ~UnitColorPaletteUnits() override
    {
        collection.reset();
        horizon.reset();
        definitions.Clear();
    }
    void OnUnitColorChanged() override { }

    XkUnitDefinition& NewDefinition(XkUnit::UnitId id) { return definitions.NewDefinition(id); }
    XkUnit Basic(XkUnit::UnitId id) { return definitions.Basic(id); }

    XkTestNamedModel m;
    XkTestUnitDefinitions definitions { m };
    const XkUnit metre, month, kelvin;
    std::unique_ptr<XkNamedType> horizon;
    std::unique_ptr<XkUnitColorCollection> collection;
    PaletteOwner owner;
    XkUnitColorPalette palette { owner, XkDefaultUnitColorValues() };
};

} // namespace

TEST_F(UnitColorPaletteUnits, UnitsOfTheCollectionTakeTheirWheelColour)
{
    // Metres: slot 4 with the level values; metres per year: the flow values.
    ExpectHsv(palette.FamilyColor(RealFamily, metre), 119, 102, 229);
    ExpectHsv(palette.FamilyColor(RealFamily, metre / horizon->TypePtr()->Unit()), 119, 76, 255);
    // A unit with factors and no colour; a dimensionless one.
    EXPECT_EQ(palette.FamilyColor(RealFamily, kelvin), palette.m_UnitNotFound);
    EXPECT_EQ(palette.FamilyColor(RealFamily, XkUnit()), palette.m_Unitless);
}
