// The XML part reader over QXmlStreamReader.
#include "kernel/storage/XkXmlInputStorage.h"

#include "foundation/XkException.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace {

// A name as the NUL-terminated Latin-1 key of the registry, in a buffer on
// the stack; false for a name no registry can hold (too long, or with a
// character outside Latin-1).
constexpr qsizetype c_MaxNameLength = 255;

bool Latin1Name(QStringView name, char (&buffer)[c_MaxNameLength + 1])
{
    if (name.size() > c_MaxNameLength)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c == 0 || c > 0xFF)
            return false;
        buffer[i] = char(c);
    }
    buffer[name.size()] = '\0';
    return true;
}

// The text as UTF-8 into the target, reusing its buffer for ASCII text (the
// names, numbers and ids that make up most of a part).
void AssignUtf8(QByteArray& target, QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i].unicode() >= 0x80) {
            target = text.toUtf8();
            return;
        }
    }
    target.resize(size);
    char* out = target.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(text[i].unicode());
}

QString XmlText(const char* text)
{
    return QCoreApplication::translate("XkXmlInputStorage", text);
}

} // namespace

XkXmlInputStorage::XkXmlInputStorage(const XkTags& tags, QXmlStreamReader& reader, XkElementDirectory& directory,
    XkDeserializeContext& context, LoadPart& loadPart, QStringList& warnings, qint32 loadVersion)
    : XkInputStorage(tags, directory, context, loadPart, warnings, loadVersion)
    , m_Reader(reader)
{
    ReadToken();
}

XkXmlInputStorage::XkXmlInputStorage(XkInputStorage& parent, QXmlStreamReader& reader)
    : XkInputStorage(parent)
    , m_Reader(reader)
{
    ReadToken();
}

XkTag XkXmlInputStorage::BinElementTag(QStringView name) const
{
    char buffer[c_MaxNameLength + 1];
    return Latin1Name(name, buffer) ? Tags().Tag(buffer) : XkTags::c_NoTag;
}

XkTag XkXmlInputStorage::BinAttributeTag(QStringView name) const
{
    char buffer[c_MaxNameLength + 1];
    return Latin1Name(name, buffer) ? Tags().Tag(buffer, CurrentTag()) : XkTags::c_NoTag;
}

void XkXmlInputStorage::SetAttribute(QStringView name, QStringView value)
{
    // A global name found for an attribute may be an element's tag, which
    // has no slot: that is an unknown attribute too.
    const XkTag tag = BinAttributeTag(name);
    if (!IsAttributeTag(tag)) {
        WarnUnexpectedAttribute(CurrentTag(), name.toString());
        return;
    }
    AssignUtf8(AttachAttribute(tag, ReprXml)->bytes, value);
}

void XkXmlInputStorage::ThrowStreamError() const
{
    const char* text = nullptr;
    switch (m_Reader.error()) {
    case QXmlStreamReader::UnexpectedElementError:
        text = "Misplaced XML element: %1\nLine: %2. Column: %3";
        break;
    case QXmlStreamReader::CustomError:
        text = "Error in XML: %1\nLine: %2. Column: %3";
        break;
    case QXmlStreamReader::NotWellFormedError:
        text = "Not wellformed XML: %1\nLine: %2. Column: %3";
        break;
    case QXmlStreamReader::PrematureEndOfDocumentError:
        text = "Premature end of XML: %1\nLine: %2. Column: %3";
        break;
    default:
        ThrowInvalidCase("ReadToken");
    }
    throw XkUserException(XmlText(text).arg(m_Reader.errorString(), QString::number(m_Reader.lineNumber()),
        QString::number(m_Reader.columnNumber())));
}

qint32 XkXmlInputStorage::ReadToken()
{
    // The number of open elements being skipped because their names are
    // unknown; counted here rather than by recursion, so that deep nesting
    // in a file cannot exhaust the stack.
    int skipping = 0;
    for (;;) {
        const QXmlStreamReader::TokenType event = m_Reader.readNext();
        if (m_Reader.hasError())
            ThrowStreamError();
        switch (event) {
        case QXmlStreamReader::StartDocument:
            SetCurrentToken(BeginDocument);
            return BeginDocument;
        case QXmlStreamReader::EndDocument:
            SetCurrentToken(EndDocument);
            return EndDocument;
        case QXmlStreamReader::StartElement: {
            const QStringView name = m_Reader.qualifiedName();
            const XkTag tag = skipping ? XkTags::c_NoTag : BinElementTag(name);
            if (skipping || tag == XkTags::c_NoTag) {
                if (!skipping || BinElementTag(name) == XkTags::c_NoTag)
                    AddWarning(XmlText("Unexpected element %1").arg(name));
                PushElement(XkTags::c_NoTag);
                ++skipping;
                break;
            }
            PushElement(tag);
            // Const, so that the loop does not copy the reader's list.
            const QXmlStreamAttributes attributes = m_Reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                SetAttribute(attribute.qualifiedName(), attribute.value());
            SetCurrentToken(BeginElement);
            return BeginElement;
        }
        case QXmlStreamReader::EndElement:
            PopElement();
            if (skipping) {
                --skipping;
                break;
            }
            SetCurrentToken(EndElement);
            return EndElement;
        case QXmlStreamReader::Characters: {
            // Outside the document element the stream reader reports only
            // blanks; they belong to no element.
            ElementNode* element = CurrentElement();
            if (skipping || !element)
                break;
            AssignUtf8(element->data, m_Reader.text());
            element->repr = ReprXml;
            element->position = 0;
            SetCurrentToken(Data);
            return Data;
        }
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::EntityReference:
            throw XkUserException(XmlText("Invalid XML entity name: %1\nLine: %2. Column: %3")
                    .arg(m_Reader.name().toString(), QString::number(m_Reader.lineNumber()),
                        QString::number(m_Reader.columnNumber())));
        default:
            ThrowInvalidCase("ReadToken");
        }
    }
}
