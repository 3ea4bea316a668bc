// XkDimension and XkDimensions: sizes, shapes and tokens of dimension lists.
#include "kernel/values/XkDimensions.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkType.h"

XkDimension::XkDimension(const XkType& type, bool sparse) : m_Type(&type), m_Sparse(sparse)
{
}

XkDimension::XkDimension(const XkDimension& other) = default;
XkDimension& XkDimension::operator=(const XkDimension& other) = default;
XkDimension::~XkDimension() = default;

int XkDimension::KeyCount() const
{
    return m_Type->Cardinality();
}

int XkDimension::CompactElementCount() const
{
    // Sparse storage keeps its keys elsewhere; a dimension on its own holds
    // every key.
    return KeyCount();
}

void XkDimension::UnlockStages()
{
    if (m_Type->TypeCategory() == LockedStages)
        m_Type = m_Type->AsStages();
}

XkDimensions::XkDimensions() = default;

XkDimensions::XkDimensions(const QVector<XkDimension>& dimensions)
    : m_Rep(dimensions.isEmpty() ? nullptr : new RDimensions(dimensions))
{
}

XkDimensions::XkDimensions(const XkDimensions& other) = default;
XkDimensions& XkDimensions::operator=(const XkDimensions& other) = default;
XkDimensions::~XkDimensions() = default;

bool XkDimensions::IsEmpty() const
{
    return m_Rep.IsNull() || m_Rep->Count() == 0;
}

int XkDimensions::Count() const
{
    return m_Rep.IsNull() ? 0 : m_Rep->Count();
}

int XkDimensions::RDimensions::CompactElementCount() const
{
    qint64 count = m_Dimensions.isEmpty() ? 0 : 1;
    for (const XkDimension& dimension : m_Dimensions)
        count *= qMax(0, dimension.CompactElementCount());
    return int(qMin<qint64>(count, 0x7FFFFFFF));
}

bool XkDimensions::RDimensions::IsSparse() const
{
    for (const XkDimension& dimension : m_Dimensions) {
        if (dimension.IsSparse())
            return true;
    }
    return false;
}

bool XkDimensions::RDimensions::IsStandardVector() const
{
    return Count() == 1 && !At(0).IsSparse() && At(0).Type().IsStandardVector();
}

bool XkDimensions::RDimensions::IsStandardMatrix() const
{
    return Count() == 2 && !At(0).IsSparse() && !At(1).IsSparse() && At(0).Type().IsStandardVector() &&
           At(1).Type().IsStandardVector();
}

void XkDimensions::RDimensions::VisitKeys(KeyVisitor&) const
{
    // Dimension lists keep no sparse keys of their own yet: nothing to visit.
}

void XkDimensions::RDimensions::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space,
                                              bool) const
{
    for (int i = 0; i < Count(); ++i) {
        const XkToken::WhiteSpaceAndAttrib& before = i == 0 ? space : XkToken::WhiteSpaceAndAttrib::OneSpace();
        if (i > 0)
            tokens.AddListSep(XkToken::WhiteSpaceAndAttrib::NoSpace());
        // A dimension that a named object defines is written by its name.
        const XkType& type = At(i).Type();
        if (const XkNamedObject* name = type.LeftHandSidePtr())
            tokens.Add(before, *name, false);
        else
            type.GetTokensDeep(tokens, before);
    }
}
