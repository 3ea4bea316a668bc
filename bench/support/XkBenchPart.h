// The document part the storage benchmarks write and read: a model of
// 200,000 variables, each with an id, a double, an integer and a short text
// (about 100 bytes an element in XML), in both storage forms.
#pragma once

#include "kernel/storage/XkBinOutputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace XkBenchPart {

inline constexpr int c_Elements = 200000;

inline constexpr XkTag c_Model = 2998;
inline constexpr XkTag c_Variable = 6;
inline constexpr XkTag c_Value = 100;
inline constexpr XkTag c_Count = 101;
inline constexpr XkTag c_Text = 102;
inline constexpr XkTag c_Scale = 103;

struct PartTags : XkTags
{
    PartTags()
    {
        Register(c_Model, "Model", c_NoTag, c_NoTag);
        Register(c_Variable, "Variable", c_NoTag, c_NoTag);
        Register(c_Value, "Value", c_Variable, c_NoTag);
        Register(c_Count, "Count", c_Variable, c_NoTag);
        Register(c_Text, "Text", c_Variable, c_NoTag);
        Register(c_Scale, "Scale", c_Variable, c_NoTag);
    }
};

inline const XkTags& Tags()
{
    static const PartTags tags;
    return tags;
}

// The values of variable i.
inline double ValueOf(int i)
{
    return i * 0.37;
}
inline qint32 CountOf(int i)
{
    return i % 977;
}
inline QString TextOf(int i)
{
    return QStringLiteral("Sales region %1").arg(i % 50);
}

inline void Write(XkOutputStorage& storage)
{
    storage.WriteBeginDocument(QString(), true, false);
    storage.WriteBeginElement(c_Model);
    for (int i = 0; i < c_Elements; ++i) {
        storage.WriteBeginEmptyElement(c_Variable);
        storage.WriteIdAttribute(XkTags::c_IdTag, quint32(i), QStringLiteral("obj"));
        storage.WriteDoubleAttribute(c_Value, ValueOf(i));
        storage.WriteInt32Attribute(c_Count, CountOf(i));
        storage.WriteTextAttribute(c_Text, TextOf(i));
        storage.WriteEndEmptyElement();
    }
    storage.WriteEndElement();
    storage.WriteEndDocument();
}

// The part as XML, indented as the application writes it.
inline const QByteArray& XmlBytes()
{
    static const QByteArray bytes = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(3);
        XkOutputStorage::StorePart parts;
        XkXmlOutputStorage storage(nullptr, Tags(), parts, writer);
        Write(storage);
        return buffer.data();
    }();
    return bytes;
}

// The part as the binary token stream.
inline const QByteArray& BinBytes()
{
    static const QByteArray bytes = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            XkStorageWriter writer(buffer);
            XkOutputStorage::StorePart parts;
            XkBinOutputStorage storage(nullptr, Tags(), parts, writer);
            Write(storage);
        }
        return buffer.data();
    }();
    return bytes;
}

} // namespace XkBenchPart
