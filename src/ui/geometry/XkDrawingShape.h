// An outline drawn as a list of path commands with their points, as shape
// entries of the gallery and free drawings keep it.
#pragma once

#include <QPointF>
#include <QVector>

class QDataStream;
class QPainterPath;

class XkDrawingShape
{
public:
    enum ShapeCommand : qint32
    {
        MoveTo = 0, // one point
        LineTo = 1, // one point
        ArcTo = 2, // centre, end point
        CurveTo = 3, // two control points, end point
        Close = 4, // no point
    };

    struct ShapePart
    {
        // A part with as many points (0, 0) as the command takes.
        explicit ShapePart(ShapeCommand command = MoveTo);

        // The points the command takes; none for a command outside 0 to 4.
        static int PointCount(ShapeCommand command);

        ShapeCommand command;
        QVector<QPointF> points;

        friend bool operator==(const ShapePart& a, const ShapePart& b)
        {
            return a.command == b.command && a.points == b.points;
        }
    };

    void AddPart(ShapeCommand command);
    void AddPart(ShapeCommand command, const QPointF& point);
    // For ArcTo: the centre and the end point.
    void AddPart(ShapeCommand command, const QPointF& first, const QPointF& second);
    // For CurveTo: the two control points and the end point.
    void AddPart(ShapeCommand command, const QPointF& first, const QPointF& second, const QPointF& third);

    // The path in design coordinates.
    void GeneratePath(QPainterPath& path) const;

    const QVector<ShapePart>& Parts() const { return m_Parts; }
    QVector<ShapePart>& Parts() { return m_Parts; }

    friend bool operator==(const XkDrawingShape& a, const XkDrawingShape& b) { return a.m_Parts == b.m_Parts; }

private:
    QVector<ShapePart> m_Parts;
};

// A uint32 count of parts, then each part's points (a uint32 count and the
// points) and its command (int32). Reading replaces the list; a count that
// the bytes left cannot hold fails the stream instead of allocating.
QDataStream& operator<<(QDataStream& stream, const QVector<XkDrawingShape::ShapePart>& parts);
QDataStream& operator>>(QDataStream& stream, QVector<XkDrawingShape::ShapePart>& parts);
