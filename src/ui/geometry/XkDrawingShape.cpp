// An outline drawn as a list of path commands with their points.
#include "ui/geometry/XkDrawingShape.h"

#include <QDataStream>
#include <QIODevice>
#include <QLineF>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

XkDrawingShape::ShapePart::ShapePart(ShapeCommand command)
    : command(command)
    , points(PointCount(command), QPointF(0, 0))
{ }

int XkDrawingShape::ShapePart::PointCount(ShapeCommand command)
{
    switch (command) {
    case MoveTo:
    case LineTo:
        return 1;
    case ArcTo:
        return 2;
    case CurveTo:
        return 3;
    case Close:
        return 0;
    }
    return 0;
}

void XkDrawingShape::AddPart(ShapeCommand command)
{
    m_Parts.append(ShapePart(command));
}

void XkDrawingShape::AddPart(ShapeCommand command, const QPointF& point)
{
    ShapePart part(command);
    if (!part.points.isEmpty())
        part.points[0] = point;
    m_Parts.append(part);
}

void XkDrawingShape::AddPart(ShapeCommand command, const QPointF& first, const QPointF& second)
{
    ShapePart part(command);
    part.points.resize(qMax(part.points.size(), qsizetype(2)));
    part.points[0] = first;
    part.points[1] = second;
    m_Parts.append(part);
}

void XkDrawingShape::AddPart(ShapeCommand command, const QPointF& first, const QPointF& second, const QPointF& third)
{
    ShapePart part(command);
    part.points.resize(qMax(part.points.size(), qsizetype(3)));
    part.points[0] = first;
    part.points[1] = second;
    part.points[2] = third;
    m_Parts.append(part);
}

namespace {

// An elliptic arc around the centre from the path's current point to the end
// point; a straight line when either point lies on the centre.
void DrawingShapeArcTo(QPainterPath& path, const QPointF& centre, const QPointF& end)
{
    const QPointF start = path.currentPosition();
    const QPointF fromCentre = start - centre;
    const QPointF toEnd = end - centre;
    if (qFuzzyIsNull(fromCentre.x()) && qFuzzyIsNull(fromCentre.y())) {
        path.lineTo(end);
        return;
    }
    if (qFuzzyIsNull(toEnd.x()) && qFuzzyIsNull(toEnd.y())) {
        path.lineTo(end);
        return;
    }
    // The ellipse about the centre with its axes along x and y through both
    // points; a circle when no such ellipse exists.
    const qreal x1 = fromCentre.x() * fromCentre.x();
    const qreal y1 = fromCentre.y() * fromCentre.y();
    const qreal x2 = toEnd.x() * toEnd.x();
    const qreal y2 = toEnd.y() * toEnd.y();
    const qreal determinant = x1 * y2 - x2 * y1;
    qreal rx = 0;
    qreal ry = 0;
    if (qAbs(determinant) > 1e-12) {
        const qreal u = (y2 - y1) / determinant;
        const qreal v = (x1 - x2) / determinant;
        if (u > 0 && v > 0) {
            rx = 1 / qSqrt(u);
            ry = 1 / qSqrt(v);
        }
    }
    if (rx <= 0 || ry <= 0)
        rx = ry = qMax(qSqrt(x1 + y1), qSqrt(x2 + y2));
    const qreal startAngle = qRadiansToDegrees(qAtan2(-fromCentre.y() / ry, fromCentre.x() / rx));
    qreal endAngle = qRadiansToDegrees(qAtan2(-toEnd.y() / ry, toEnd.x() / rx));
    // The shorter way round; half a turn goes counter-clockwise.
    qreal sweep = std::fmod(endAngle - startAngle, 360.0);
    if (sweep > 180)
        sweep -= 360;
    else if (sweep <= -180)
        sweep += 360;
    path.arcTo(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), startAngle, sweep);
    path.lineTo(end);
}

} // namespace

void XkDrawingShape::GeneratePath(QPainterPath& path) const
{
    for (const ShapePart& part : m_Parts) {
        const QVector<QPointF>& p = part.points;
        if (p.size() < ShapePart::PointCount(part.command))
            continue;
        switch (part.command) {
        case MoveTo:
            path.moveTo(p[0]);
            break;
        case LineTo:
            path.lineTo(p[0]);
            break;
        case ArcTo:
            DrawingShapeArcTo(path, p[0], p[1]);
            break;
        case CurveTo:
            path.cubicTo(p[0], p[1], p[2]);
            break;
        case Close:
            path.closeSubpath();
            break;
        }
    }
}

QDataStream& operator<<(QDataStream& stream, const QVector<XkDrawingShape::ShapePart>& parts)
{
    stream << quint32(parts.size());
    for (const XkDrawingShape::ShapePart& part : parts) {
        stream << quint32(part.points.size());
        for (const QPointF& point : part.points)
            stream << point;
        stream << qint32(part.command);
    }
    return stream;
}

namespace {

// Reads a count and fails the stream when the bytes left cannot hold that
// many items of the smallest size.
bool DrawingShapeReadCount(QDataStream& stream, quint32& count, qint64 minimumItemSize)
{
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    const QIODevice* device = stream.device();
    if (!device || qint64(count) * minimumItemSize > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

} // namespace

QDataStream& operator>>(QDataStream& stream, QVector<XkDrawingShape::ShapePart>& parts)
{
    parts.clear();
    quint32 partCount = 0;
    // A part takes at least its point count and its command.
    if (!DrawingShapeReadCount(stream, partCount, 8))
        return stream;
    QVector<XkDrawingShape::ShapePart> read;
    read.reserve(partCount);
    for (quint32 i = 0; i < partCount; ++i) {
        quint32 pointCount = 0;
        if (!DrawingShapeReadCount(stream, pointCount, 16))
            return stream;
        XkDrawingShape::ShapePart part;
        part.points.resize(pointCount);
        for (QPointF& point : part.points)
            stream >> point;
        qint32 command = 0;
        stream >> command;
        if (stream.status() != QDataStream::Ok)
            return stream;
        part.command = XkDrawingShape::ShapeCommand(command);
        read.append(part);
    }
    parts = std::move(read);
    return stream;
}
