// XkNamedElement: construction, attaching to and detaching from the list,
// the fixed answers of elements and the built-in elements.
#include "kernel/typedefs/XkNamedElement.h"

#include "foundation/XkSerializable.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>

thread_local bool XkNamedElement::s_StoreElementOrdinalAnyway = false;

const char* const XkNamedElement::c_BasisNames[5] = { "US 360", "Act", "Act:360", "Act:365", "EU 360" };

void XkNamedElement::ElementDefinition::BecomeDirtyIfTokensDeep()
{
    SetFlag(TokensDeepDirty, true);
    BecomeDirty();
}

void XkNamedElement::ElementDefinition::BecomeCleanIfTokensDeep()
{
    BecomeClean(TokensChanged);
    SetFlag(TokensDeepDirty, false);
}

XkNamedElement::XkNamedElement(XkNamedObject& parent, XkEnumeration ordinal, quint32 flags, int predefinedId)
    : XkNamedObject(*parent.Model(), flags, predefinedId, 0)
    , m_Parent(&parent)
    , m_Definition(*this)
    , m_Ordinal(ordinal)
{
    XkModel& model = *parent.Model();
    XkSymbolTable& table = model.SymbolTable();
    SetElementId(model.GetElementId(*this));
    try {
        table.ObjectListInsert(*this);
        if (predefinedId >= 0 && predefinedId < c_PredefinedCount)
            table.PredefinedElement(predefinedId) = this;
        WhenCreated();
    } catch (...) {
        // Taken apart again: nothing may keep pointing at it.
        if (predefinedId >= 0 && predefinedId < c_PredefinedCount && table.PredefinedElement(predefinedId) == this)
            table.PredefinedElement(predefinedId) = nullptr;
        table.Remove(*this);
        throw;
    }
}

XkNamedElement::~XkNamedElement()
{
    WhenDestroyed();
    m_Definition.WhenDestroyed();
    const int id = PredefinedId();
    if (XkModel* model = Model(); model && id >= 0 && id < c_PredefinedCount) {
        if (model->SymbolTable().PredefinedElement(id) == this)
            model->SymbolTable().PredefinedElement(id) = nullptr;
    }
}

const XkListType* XkNamedElement::List() const
{
    return static_cast<const XkListType*>(m_List.Get());
}

bool XkNamedElement::StoresOrdinal()
{
    return !XkSerializable::c_NondiscardingDelete || s_StoreElementOrdinalAnyway;
}

// -- List place -----------------------------------------------------------------------------------

void XkNamedElement::SetOrdinal(XkEnumeration ordinal)
{
    m_Ordinal = ordinal;
}

void XkNamedElement::SetListType(XkType& type)
{
    m_List = type.Base() ? type.Base()->CastToList() : nullptr;
}

const XkNamedObject* XkNamedElement::ListDefinerPtr() const
{
    const XkListType* list = List();
    return list ? list->ToplevelLeftHandSide() : nullptr;
}

void XkNamedElement::Attach(XkEnumeration ordinal)
{
    SetOrdinal(ordinal);
    if (!m_List) {
        XkNamedObject* top = m_Parent;
        unsigned level = 0;
        while (top && top->Parent() && top->Parent()->ObjectType() == TypeObject) {
            top = top->Parent();
            ++level;
        }
        if (top && top->ObjectType() == TypeObject) {
            const XkType* type = static_cast<XkNamedType*>(top)->TypePtr();
            if (type && type->IsBaseList())
                m_List = type->CastToList();
        }
        SetLevelInList(level);
    }
    const XkListType* list = List();
    if (list && unsigned(int(m_Ordinal)) < unsigned(list->GetElements().Count())) {
        list->EditElements().Attach(*this);
        // Taken again as it stands, so the element holds the list itself.
        m_List = list;
    }
}

void XkNamedElement::Detach()
{
    if (const XkListType* list = List())
        list->EditElements().Detach(*this);
}

// -- Fixed answers ----------------------------------------------------------------------------------

QString XkNamedElement::TypeNameElement()
{
    return QCoreApplication::translate("QObject", "element", "XkNamedElement");
}

QString XkNamedElement::TypeName() const
{
    return TypeNameElement();
}

QString XkNamedElement::Tag() const
{
    return QString::fromLatin1(c_Tag);
}

QString XkNamedElement::EquationTypeName() const
{
    static const QString word = QStringLiteral("element");
    return word;
}

QString XkNamedElement::NameTemplate() const
{
    return QCoreApplication::translate("QObject", "element %1", "XkNamedElement");
}

void XkNamedElement::DerivedSetParent(XkNamedObject* parent)
{
    if (parent)
        m_Parent = parent;
}

QString XkNamedElement::Text(const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, bool) const
{
    return QString();
}

bool XkNamedElement::DerivedCanSetParent(QString& reason) const
{
    reason = QCoreApplication::translate("QObject", "Cannot change parent of list element.");
    return false;
}

// -- Built-in elements --------------------------------------------------------------------------------

namespace {
struct NamedElementFamily
{
    int firstId;
    int count;
    int typeId;
};

const NamedElementFamily c_NamedElementFamilies[] = {
    { XkNamedElement::c_FirstMonth, 12, XkNamedType::MonthListId },
    { XkNamedElement::c_FirstDay, 7, XkNamedType::DayListId },
    { XkNamedElement::c_FirstQuarter, 4, XkNamedType::QuarterListId },
    { XkNamedElement::c_FirstBasis, 5, XkNamedType::BasisListId },
};

// The English names (name, short name) of built-in element i of a family.
QPair<QString, QString> NamedElementBuiltInNames(const NamedElementFamily& family, int i)
{
    switch (family.typeId) {
    case XkNamedType::MonthListId:
        return { QString::fromLatin1(XkLocale::c_EnglishMonthNames[i]),
            QString::fromLatin1(XkLocale::c_EnglishShortMonthNames[i]) };
    case XkNamedType::DayListId:
        return { QString::fromLatin1(XkLocale::c_EnglishDayNames[i]),
            QString::fromLatin1(XkLocale::c_EnglishShortDayNames[i]) };
    case XkNamedType::QuarterListId:
        return { QCoreApplication::translate("XkNamedElement", "Quarter %1", "Quarter (long)").arg(i + 1),
            QCoreApplication::translate("XkNamedElement", "Q%1", "Quarter (short)").arg(i + 1) };
    default:
        return { QString::fromLatin1(XkNamedElement::c_BasisNames[i]), QString() };
    }
}
} // namespace

void XkNamedElement::Register(XkModel& model)
{
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo* english = table.Locales().English();
    if (!english)
        return;
    for (const NamedElementFamily& family : c_NamedElementFamilies) {
        XkNamedObject* typeObject = table.PredefinedType(family.typeId);
        if (!typeObject)
            continue;
        bool complete = true;
        for (int i = 0; i < family.count; ++i)
            complete = complete && table.PredefinedElement(family.firstId + i);
        if (complete)
            continue;
        auto& type = static_cast<XkNamedType&>(*typeObject);
        XkPtr<XkElementListType> list(new XkElementListType(&type));
        for (int i = 0; i < family.count; ++i) {
            const int id = family.firstId + i;
            const QPair<QString, QString> names = NamedElementBuiltInNames(family, i);
            XkNamedObject* element = table.PredefinedElement(id);
            if (!element && family.typeId == XkNamedType::BasisListId) {
                // A stored model may hold the basis elements as plain children.
                XkNamedObject* child = table.FindChild(&type, XkObjectName(*english, names.first), true);
                if (child && child->ObjectType() == ElementObject) {
                    child->SetPredefinedId(id);
                    table.PredefinedElement(id) = child;
                    element = child;
                }
            }
            if (!element) {
                element = new XkNamedElement(type, XkEnumeration(i), c_PredefinedFlags, id);
                element->SetNames(XkObjectNames(*english, names.first, names.second, QString(), QString()));
            }
            list->EditElements().Append(*element);
            element->SetListType(*list);
        }
        type.TypeDefinition().SetType(XkConstPtr<XkType>(list.Get()));
        type.TypeDefinition().SetDefinesElements(true);
    }
}
