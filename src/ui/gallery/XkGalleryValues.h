// Reading and writing the values of entry properties that Qt's own stream
// operators would trust too far: lists whose stored count is checked
// against the bytes left before anything is allocated.
#pragma once

#include "foundation/XkPropertyXml.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QVector>
#include <typeinfo>

// Reads a uint32 count and that many items. A count that the bytes cannot
// hold (each item takes at least minimumItemSize bytes), or bytes that end
// early, raise XkSystemException and leave the list unchanged.
template <class T> void XkByteToBoundedList(const QByteArray& bytes, QVector<T>& list, qint64 minimumItemSize)
{
    QDataStream stream(bytes);
    XkPreparePropertyStream(stream);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || qint64(count) * minimumItemSize > stream.device()->bytesAvailable())
        XkThrowShortValue(typeid(QVector<T>));
    QVector<T> read;
    read.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        T item {};
        stream >> item;
        read.append(item);
    }
    if (stream.status() != QDataStream::Ok)
        XkThrowShortValue(typeid(QVector<T>));
    list = std::move(read);
}

// Reads a 32-bit integer into an enumeration.
template <class Enum> void XkByteToEnum(const QByteArray& bytes, Enum& value)
{
    qint32 number = 0;
    ByteToObject(bytes, number);
    value = Enum(number);
}
