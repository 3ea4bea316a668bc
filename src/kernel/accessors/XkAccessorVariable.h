// XkAccessorVariable: one variable shown in a table or chart, with the
// displayed dimensions (accessor dimensions) it shares with the other
// variables of its accessor. This header holds what the accessor core and
// the element tree of a displayed dimension use of it: the enumerations,
// the addresses of elements, and the displayed dimension's nested classes.
#pragma once

#include <QVector>

class XkAccessorVariable
{
public:
    // How an accessor joins the dimensions of its variables.
    enum BundleMode
    {
        None = 0, // every variable dimension gets a displayed dimension of its own
        Relaxed = 1, // dimensions of one kind with the same elements share one
        Strict = 2, // as Relaxed, array dimensions only over one defining object
    };
    // The calendar level of a date element; stored as one letter per level.
    enum DateElementType
    {
        NoDateElement = 0,
        SecondElement = 1,
        MinuteElement = 2,
        HourElement = 3,
        DayElement = 4,
        WeekElement = 5,
        MonthElement = 6,
        QuarterElement = 7,
        TertialElement = 8,
        HalfYearElement = 9,
        YearElement = 10,
    };

    // The address of an element of a displayed dimension's tree: one index
    // per level from the root.
    class RelativePath
    {
    public:
        enum Kind
        {
            NotFound = 0, // empty or not found; read like Visible when it holds indices
            Visible = 1, // each index counts the visible elements of its list
            Raw = 2, // each index is the position in its list, hidden elements included
        };
        RelativePath() = default;
        RelativePath(int kind, QVector<int> indices)
            : m_Kind(kind)
            , m_Indices(std::move(indices))
        { }
        int PathKind() const { return m_Kind; }
        void SetKind(int kind) { m_Kind = kind; }
        const QVector<int>& Indices() const { return m_Indices; }
        QVector<int>& Indices() { return m_Indices; }
        int Length() const { return int(m_Indices.size()); }
        // Write access to the last index.
        int& Inner() { return m_Indices.back(); }
        void PopBack() { m_Indices.removeLast(); }
        // Drops trailing indices that are -1.
        void SetUsedLength()
        {
            while (!m_Indices.isEmpty() && m_Indices.back() == -1)
                m_Indices.removeLast();
        }
        bool operator==(const RelativePath& other) const
        {
            return m_Kind == other.m_Kind && m_Indices == other.m_Indices;
        }

    private:
        int m_Kind = NotFound;
        QVector<int> m_Indices;
    };
    // A relative path plus the index of the displayed dimension in its
    // accessor's pool.
    class Path : public RelativePath
    {
    public:
        Path() = default;
        Path(int dimension, const RelativePath& path)
            : RelativePath(path)
            , m_Dimension(dimension)
        { }
        int Dimension() const { return m_Dimension; }

    private:
        int m_Dimension = -1;
    };

    // One displayed dimension; its element tree (XkAccessorElement.h).
    class AccessorDimension
    {
    public:
        class Element;
        class LeafElement;
        class GroupElement;
        class TotalElement;
        class Elements;
        class ObjectGroupMap;
        class DateGroupMap;
        class IteratorFun;
    };
};
