// The index of a dimension: its link to the dimension definition and what
// it answers as a named object.
#include "kernel/variables/XkNamedIndex.h"

#include "foundation/XkException.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"

#include <QCoreApplication>

XkNamedIndex::XkNamedIndex(DimensionDefinition& dimension)
    : XkNamedObject(*dimension.Owner().Model(), c_AutomaticLock, -1, 0)
    , m_Parent(&dimension.Owner())
    , m_Definer(&dimension.Owner())
    , m_DimensionNumber(dimension.Index())
{
    Model()->SymbolTable().ObjectListInsert(*this);
    WhenCreated();
    // Linked both ways, so that whichever goes first unlinks the other.
    Attach(dimension);
}

XkNamedIndex::XkNamedIndex(XkNamedObject& parent)
    : XkNamedObject(*parent.Model(), c_AutomaticLock, -1, 0)
    , m_Parent(&parent)
    , m_Definer(&parent)
{
    Model()->SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedIndex::XkNamedIndex(XkModel& model, XkNamedObject* parent, XkNamedObject* definer)
    : XkNamedObject(model, c_AutomaticLock, -1, 0)
    , m_Parent(parent)
    , m_Definer(definer ? definer : parent)
    , m_DimensionNumber(0)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedIndex::~XkNamedIndex()
{
    // A dimension definition must not keep pointing at a gone index.
    if (m_pDimension && m_pDimension->IndexVariable() == this)
        m_pDimension->ClearIndexVariable();
    WhenDestroyed();
}

void XkNamedIndex::Attach(DimensionDefinition& dimension)
{
    m_DimensionNumber = dimension.Index();
    m_pDimension = &dimension;
    dimension.SetIndexVariable(this);
}

XkNamedIndex::DimensionDefinition* XkNamedIndex::DetachDimension()
{
    DimensionDefinition* dimension = m_pDimension;
    if (dimension) {
        m_DimensionNumber = dimension->Index();
        if (dimension->IndexVariable() == this)
            dimension->ClearIndexVariable();
    }
    m_pDimension = nullptr;
    return dimension;
}

void XkNamedIndex::Bind(DimensionDefinition* dimension, int number)
{
    m_pDimension = dimension;
    m_DimensionNumber = number;
}

QString XkNamedIndex::TypeNamedIndex()
{
    return QCoreApplication::translate("XkNamedIndex::TypeNamedIndex", "index");
}

QString XkNamedIndex::EquationTypeName() const
{
    static const QString name = QStringLiteral("idx");
    return name;
}

void XkNamedIndex::DerivedSetParent(XkNamedObject*)
{
    XK_INVALID_CALL(QStringLiteral("XkNamedIndex::DerivedSetParent"));
}

bool XkNamedIndex::DerivedCanSetParent(QString& reason) const
{
    reason = QStringLiteral("?");
    return false;
}

QString XkNamedIndex::NameTemplate() const
{
    return QCoreApplication::translate("XkNamedIndex name template", "i%1");
}

QString XkNamedIndex::Text(const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, bool) const
{
    return QString();
}

bool XkNamedIndex::WelldefinedStructure() const
{
    return m_pDimension && m_pDimension->NotifiedType();
}

XkDefinition& XkNamedIndex::Definition()
{
    if (!m_pDimension)
        XK_INVALID_CALL(QStringLiteral("XkNamedIndex::Definition"));
    return *m_pDimension;
}

const XkDefinition& XkNamedIndex::Definition() const
{
    if (!m_pDimension)
        XK_INVALID_CALL(QStringLiteral("XkNamedIndex::Definition"));
    return *m_pDimension;
}

QString XkNamedIndex::Tag() const
{
    return QString::fromLatin1(c_XkNamedIndexTag);
}

XkRCreator* XkNamedIndex::Creator()
{
    return new XkNamedObject::RNamedObjectCreator(*Model(), m_Parent, 0, -1);
}

// The position is stored in five bits of the dimension definition's word.
void XkNamedIndex::SetPosition(int position)
{
    if (position < 0 || position > 31)
        XK_INVALID_CASE(QStringLiteral("XkNamedIndex::SetPosition"));
    m_DimensionNumber = position;
}

const XkType* XkNamedIndex::TypePtr() const
{
    if (m_Type)
        return m_Type.Get();
    return m_pDimension ? m_pDimension->NotifiedType().Get() : nullptr;
}
