// Test fakes for the value tests: a context object (with or without a model
// and its language), the English language, a model language that knows the
// top object "model", a list type that reads and writes its elements in XML,
// and makers of scalars.
#pragma once

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkSubsetTypeTestSupport.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The English language of the tests, without a model: reserved words are
// written in English.
inline const XkLocaleInfo& XkTestEnglish()
{
    static const XkLocaleInfo* english = [] {
        XkLocale::Init();
        return new XkLocaleInfo(
            *XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))), nullptr, false);
    }();
    return *english;
}

// A named object to write texts for; its model (if any) decides the
// language.
class XkTestContext : public XkNamedObject
{
public:
    explicit XkTestContext(QString name = QStringLiteral("context"), XkModel* model = nullptr)
        : m_Name(std::move(name))
        , m_Model(model)
    { }

    QString Name() const override { return m_Name; }
    int ObjectType() const override { return TypeObject; }
    XkModel* Model() const override { return m_Model; }

private:
    QString m_Name;
    XkModel* m_Model;
};

// A model whose language is English, for the texts that values write in a
// model's own language.
class XkTestModel : public XkModel
{
public:
    XkTestModel() { SetLanguage(&XkTestEnglish()); }
};

// A model language whose predefined submodel 0 is the top object "model";
// every object is named by its own Name.
class XkTestLocaleModel : public XkLocaleModel
{
public:
    XkTestContext top { QStringLiteral("model") };

    const XkLocaleInfo* NeutralLocale() const override { return nullptr; }
    const XkLocaleInfo* EnglishLocale() const override { return nullptr; }
    XkNamedObject* Predefined(PredefinedKind kind, int id) const override
    {
        return kind == Submodel && id == 0 ? const_cast<XkTestContext*>(&top) : nullptr;
    }
    int ObjectType(const XkNamedObject& object) const override { return object.ObjectType(); }
    int PredefinedId(const XkNamedObject&) const override { return -1; }
    const XkNamedObject* Parent(const XkNamedObject&) const override { return nullptr; }
    QString Name(const XkNamedObject& object, const XkLocaleInfo&, const XkNameFormat&, const XkNamedObject*,
        const XkNamedObject*) const override
    {
        return object.Name();
    }
    QString ListElementName(int, int, const XkLocaleInfo&, int) const override { return {}; }
    const XkNamedObject* FindListChild(int, const QString&, const XkLocaleInfo&) const override { return nullptr; }
    XkNamedObject* FindGlobalByNeutralShortName(const QString&) const override { return nullptr; }
    XkNamedObject* CreateGlobalUnit(const QString&) override { return nullptr; }
    void SetName(XkNamedObject&, const XkLocaleInfo&, int, const QString&) override { }
    void SetNames(XkNamedObject&, const XkLocaleInfo&, const QString&, const QString&) override { }
    void SetDefinitionText(XkNamedObject&, const QString&, const XkLocaleInfo&) override { }
};

// A list of n elements (ordinals 0 .. n - 1) that makes scalars of its
// elements and writes and reads them in XML as list types do: the ordinal in
// decimal, empty as no text, indefinite as "?", and an ordinal read only when
// it lies in the list.
class XkTestList : public FakeList
{
public:
    // Lives on the test's stack: it keeps a reference of its own.
    explicit XkTestList(int count)
        : FakeList(count)
    {
        AddRef();
    }

    using FakeList::CreateElement;
    using FakeList::CreateValue;

    XkValue CreateValue(const XkValueElement& element) const override
    {
        return Scalar(element.IsNull() ? XkEnumeration::Empty : element->Enumeration());
    }
    XkValueElement CreateElement(int i) const override { return XkValueElement(new XkElement<XkEnumeration>(i)); }
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override
    {
        const int code = element.IsNull() ? XkElementCode::Empty : int(element->Enumeration());
        QString text;
        if (code == XkElementCode::Indefinite)
            text = QStringLiteral("?");
        else if (code != XkElementCode::Empty)
            text = QString::number(code);
        QDomElement node = document.createElement(QStringLiteral("element"));
        node.appendChild(document.createTextNode(text));
        return node;
    }
    XkValueElement CreateElement(const QDomElement& element) const override
    {
        const QString text = element.firstChild().toText().data().trimmed();
        XkEnumeration code = XkEnumeration::Indefinite;
        bool read = false;
        const int ordinal = text.toInt(&read);
        if (text.isEmpty())
            code = XkEnumeration::Empty;
        else if (read && ordinal >= 0 && ordinal < Cardinality())
            code = ordinal;
        return XkValueElement(new XkElement<XkEnumeration>(code));
    }
};

// The unbounded real type of a unit.
inline XkConstPtr<XkType> XkTestRealType(const XkUnit& unit)
{
    return XkConstPtr<XkType>(
        new XkRealType(unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
}

inline XkValue XkTestReal(double x, const XkType& type = *XkRealType::NativeBase())
{
    return XkValue(new XkScalarValue<XkReal>(type, x));
}

inline XkValue XkTestInteger(int n)
{
    return XkValue(new XkScalarValue<XkInteger>(*XkIntegerType::NativeBase(), n));
}

inline XkValue XkTestLogical(XkLogical b)
{
    return XkValue(new XkScalarValue<XkLogical>(*XkLogicalType::NativeBase(), b));
}

inline XkValue XkTestText(const QString& text)
{
    return XkValue(new XkScalarValue<QString>(*XkStringType::NativeBase(), text));
}

inline quint64 XkTestBits(const XkValue& value)
{
    return XkReal(value->Real()).Bits();
}
