// XkSelectionText: what a user picks while editing an expression - an object
// on a diagram, or cells of a variable's table as entries per dimension; the
// variable definition turns cells into a reference (SelectSubarrayText).
#pragma once

#include <QVector>

class XkNamedObject;

// The selected block: the picked object and one entry per value dimension
// of it, in dimension order (an explicit time dimension included): whether
// the dimension takes part in the selection, whether the selection spans
// the whole dimension, and the first and the last selected position counted
// from 0 along the dimension's keys (negative when none).
class XkExpressionSelectInfo
{
public:
    struct Dimension
    {
        qint32 First = 0;
        qint32 Last = -1;
        bool Selected = true;
        bool Whole = false;
    };

    XkExpressionSelectInfo() = default;
    explicit XkExpressionSelectInfo(const QVector<Dimension>& dimensions, const XkNamedObject* object = nullptr)
        : m_Object(object)
        , m_Dimensions(dimensions)
    { }

    const XkNamedObject* Object() const { return m_Object; }
    void SetObject(const XkNamedObject* object) { m_Object = object; }
    const QVector<Dimension>& Dimensions() const { return m_Dimensions; }
    int Count() const { return int(m_Dimensions.size()); }
    const Dimension& At(int index) const { return m_Dimensions.at(index); }
    void Append(qint32 first, qint32 last, bool selected = true, bool whole = false)
    {
        m_Dimensions.append(Dimension { first, last, selected, whole });
    }

private:
    const XkNamedObject* m_Object = nullptr;
    QVector<Dimension> m_Dimensions;
};
