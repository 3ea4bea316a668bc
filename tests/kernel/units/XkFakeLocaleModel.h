// A small in-memory model for tests of model languages: predefined keywords,
// elements, variables and list types, the units of "globals", names per
// language and name form.
#pragma once

#include "foundation/XkException.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

class XkFakeLocaleModel : public XkLocaleModel
{
public:
    // One named object; handed out as an opaque XkNamedObject pointer that
    // only this fake looks into.
    struct Object
    {
        PredefinedKind kind = Unit;
        int predefinedId = -1;
        int objectType = 0;
        QMap<QPair<const XkLocaleInfo*, int>, QString> names;
        QString definition;
        const XkLocaleInfo* definitionLanguage = nullptr;
    };

    XkFakeLocaleModel()
    {
        Add(Keyword, XkLocaleModel::c_ListSepKeyword, 0);
        for (int id = 0; id < 19; ++id)
            Add(Element, id, XkLocaleModel::c_ElementObject);
        Add(Variable, XkLocaleModel::c_FalseVariable, 10);
        Add(Variable, XkLocaleModel::c_TrueVariable, 10);
    }

    // The languages the collection would hold; the English one gets the
    // English names of the predefined objects.
    void SetLanguages(const XkLocaleInfo* neutral, const XkLocaleInfo* english)
    {
        m_Neutral = neutral;
        m_English = english;
        if (!english)
            return;
        for (int month = 0; month < 12; ++month) {
            Names(*Find(Element, month))[{ english, 0 }] = QString::fromLatin1(XkLocale::c_EnglishMonthNames[month]);
            Names(*Find(Element, month))[{ english, 1 }]
                = QString::fromLatin1(XkLocale::c_EnglishShortMonthNames[month]);
        }
        for (int day = 0; day < 7; ++day) {
            Names(*Find(Element, 12 + day))[{ english, 0 }] = QString::fromLatin1(XkLocale::c_EnglishDayNames[day]);
            Names(*Find(Element, 12 + day))[{ english, 1 }]
                = QString::fromLatin1(XkLocale::c_EnglishShortDayNames[day]);
        }
        Names(*Find(Variable, XkLocaleModel::c_FalseVariable))[{ english, 0 }] = QStringLiteral("false");
        Names(*Find(Variable, XkLocaleModel::c_TrueVariable))[{ english, 0 }] = QStringLiteral("true");
    }

    // A predefined unit of "globals" with a neutral short name (a catalogue unit).
    Object& AddPredefinedUnit(int id, const QString& neutralShortName)
    {
        Object& unit = Add(Unit, id, XkLocaleModel::c_UnitObject);
        unit.names[{ m_Neutral, 1 }] = neutralShortName;
        return unit;
    }

    Object* Find(PredefinedKind kind, int id) const
    {
        for (const Object& object : m_Objects) {
            if (object.kind == kind && object.predefinedId == id)
                return const_cast<Object*>(&object);
        }
        return nullptr;
    }
    QList<Object*> GlobalUnits() const
    {
        QList<Object*> units;
        for (const Object& object : m_Objects) {
            if (object.objectType == XkLocaleModel::c_UnitObject)
                units.append(const_cast<Object*>(&object));
        }
        return units;
    }
    static Object& Of(XkNamedObject& handle) { return *reinterpret_cast<Object*>(&handle); }
    static const Object& Of(const XkNamedObject& handle) { return *reinterpret_cast<const Object*>(&handle); }
    static XkNamedObject& Handle(Object& object) { return *reinterpret_cast<XkNamedObject*>(&object); }
    QString NameOf(const Object& object, const XkLocaleInfo* language, int form) const
    {
        return object.names.value({ language, form });
    }

    // Renaming these objects throws, as the model does when a command fails.
    QSet<const Object*> m_FailingObjects;

    // XkLocaleModel
    const XkLocaleInfo* NeutralLocale() const override { return m_Neutral; }
    const XkLocaleInfo* EnglishLocale() const override { return m_English; }
    XkNamedObject* Predefined(PredefinedKind kind, int id) const override
    {
        Object* object = Find(kind, id);
        return object ? &Handle(*object) : nullptr;
    }
    int ObjectType(const XkNamedObject& object) const override { return Of(object).objectType; }
    int PredefinedId(const XkNamedObject& object) const override { return Of(object).predefinedId; }
    const XkNamedObject* Parent(const XkNamedObject&) const override { return nullptr; }
    QString Name(const XkNamedObject& object, const XkLocaleInfo& language, const XkNameFormat&, const XkNamedObject*,
        const XkNamedObject*) const override
    {
        const Object& named = Of(object);
        const QString own = named.names.value({ &language, 0 });
        return own.isEmpty() ? named.names.value({ m_English, 0 }) : own;
    }
    QString ListElementName(int typeId, int index, const XkLocaleInfo& language, int nameForm) const override
    {
        if (typeId == XkLocaleModel::c_QuarterListType)
            return nameForm == 0 ? QStringLiteral("Quarter %1").arg(index + 1) : QStringLiteral("Q%1").arg(index + 1);
        const int first = typeId == XkLocaleModel::c_MonthListType ? 0 : 12;
        const Object& element = *Find(Element, first + index);
        const QString own = element.names.value({ &language, nameForm });
        return own.isEmpty() ? element.names.value({ m_English, nameForm }) : own;
    }
    const XkNamedObject* FindListChild(int typeId, const QString& name, const XkLocaleInfo& language) const override
    {
        if (typeId != XkLocaleModel::c_MonthListType)
            return nullptr;
        for (const XkLocaleInfo* candidate : { &language, m_Neutral, m_English }) {
            for (int month = 0; month < 12; ++month) {
                Object& element = *Find(Element, month);
                for (int form = 0; form < 2; ++form) {
                    if (element.names.value({ candidate, form }).compare(name, Qt::CaseInsensitive) == 0
                        && !name.isEmpty())
                        return &Handle(element);
                }
            }
        }
        return nullptr;
    }
    XkNamedObject* FindGlobalByNeutralShortName(const QString& code) const override
    {
        for (Object* unit : GlobalUnits()) {
            if (unit->names.value({ m_Neutral, 1 }) == code)
                return &Handle(*unit);
        }
        return nullptr;
    }
    XkNamedObject* CreateGlobalUnit(const QString& code) override
    {
        Object& unit = Add(Unit, -1, XkLocaleModel::c_UnitObject);
        unit.names[{ m_Neutral, 1 }] = code;
        return &Handle(unit);
    }
    void SetName(XkNamedObject& object, const XkLocaleInfo& language, int nameForm, const QString& name) override
    {
        Check(object);
        Of(object).names[{ &language, nameForm }] = name;
    }
    void SetNames(
        XkNamedObject& object, const XkLocaleInfo& language, const QString& name, const QString& shortName) override
    {
        Check(object);
        Of(object).names[{ &language, 0 }] = name;
        Of(object).names[{ &language, 1 }] = shortName;
    }
    void SetDefinitionText(XkNamedObject& object, const QString& text, const XkLocaleInfo& language) override
    {
        Of(object).definition = text;
        Of(object).definitionLanguage = &language;
    }

private:
    Object& Add(PredefinedKind kind, int id, int objectType)
    {
        m_Objects.push_back(Object { kind, id, objectType, {}, {}, nullptr });
        return m_Objects.back();
    }
    static QMap<QPair<const XkLocaleInfo*, int>, QString>& Names(Object& object) { return object.names; }
    void Check(const XkNamedObject& object) const
    {
        if (m_FailingObjects.contains(&Of(object)))
            throw XkUserException(QStringLiteral("Name already defined."));
    }

    // A deque keeps the objects in place as it grows.
    std::deque<Object> m_Objects;
    const XkLocaleInfo* m_Neutral = nullptr;
    const XkLocaleInfo* m_English = nullptr;
};

// A fake model with its neutral and English languages, as a model's language
// collection would set them up. Other languages are added with Add.
class XkFakeLanguages
{
public:
    XkFakeLanguages()
        : m_NeutralLocale(XkLocaleId(), QLocale::c(), QString())
        , m_EnglishLocale(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")),
              QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("British Pound"))
        , m_Neutral(m_NeutralLocale, &m_Model, true)
        , m_English(m_EnglishLocale, &m_Model, true)
    {
        m_Model.SetLanguages(&m_Neutral, &m_English);
        m_Neutral.Refresh();
    }

    XkFakeLocaleModel& Model() { return m_Model; }
    XkLocaleInfo& Neutral() { return m_Neutral; }
    XkLocaleInfo& English() { return m_English; }

    // A language of the model for a platform locale, refreshed unless asked not to.
    XkLocaleInfo& Add(
        const QString& language, const QString& country, const QLocale& platform, bool postponeRefresh = false)
    {
        m_Locales.push_back(std::make_unique<XkLocale>(XkLocaleId(language, country), platform, QString()));
        m_Languages.push_back(std::make_unique<XkLocaleInfo>(*m_Locales.back(), &m_Model, postponeRefresh));
        return *m_Languages.back();
    }

private:
    XkFakeLocaleModel m_Model;
    XkLocale m_NeutralLocale;
    XkLocale m_EnglishLocale;
    XkLocaleInfo m_Neutral;
    XkLocaleInfo m_English;
    std::vector<std::unique_ptr<XkLocale>> m_Locales;
    std::vector<std::unique_ptr<XkLocaleInfo>> m_Languages;
};
