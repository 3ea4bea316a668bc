// XkSelectionText: the cells a user selects in a variable's table while
// editing an expression, as entries per dimension; the variable definition
// turns them into a reference (XkVariableDefinition::SelectSubarrayText).
#pragma once

#include <QVector>

// The selected block: one entry per value dimension of the selected
// variable, in dimension order (an explicit time dimension included), with
// the first and the last selected position counted from 0 along the
// dimension's keys.
class XkExpressionSelectInfo
{
public:
    struct Dimension
    {
        qint32 First = 0;
        qint32 Last = -1;
    };

    XkExpressionSelectInfo() = default;
    explicit XkExpressionSelectInfo(const QVector<Dimension>& dimensions)
        : m_Dimensions(dimensions)
    { }

    const QVector<Dimension>& Dimensions() const { return m_Dimensions; }
    int Count() const { return int(m_Dimensions.size()); }
    const Dimension& At(int index) const { return m_Dimensions.at(index); }
    void Append(qint32 first, qint32 last) { m_Dimensions.append(Dimension { first, last }); }

private:
    QVector<Dimension> m_Dimensions;
};
