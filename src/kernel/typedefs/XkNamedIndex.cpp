// An index of a definition: its dimension position, key flag and type.
#include "kernel/typedefs/XkNamedIndex.h"

#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"

XkNamedIndex::XkNamedIndex(XkModel& model, XkNamedObject* parent, XkNamedObject* definer)
    : XkNamedObject(model, 0, -1, 0)
    , m_Parent(parent)
    , m_Definer(definer ? definer : parent)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedIndex::~XkNamedIndex()
{
    WhenDestroyed();
}

QString XkNamedIndex::Tag() const
{
    return QStringLiteral("index");
}

// The position is stored in five bits of the index's definition word.
void XkNamedIndex::SetPosition(int position)
{
    if (position < 0 || position > 31)
        XK_INVALID_CASE(QStringLiteral("XkNamedIndex::SetPosition"));
    m_Position = position;
}
