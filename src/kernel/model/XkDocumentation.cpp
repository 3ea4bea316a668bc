// Documentation texts and their storage in the model part.
#include "kernel/model/XkDocumentation.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkNamedLabel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/storage/XkInputStorage.h"
#include "kernel/storage/XkOutputStorage.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

using namespace XkModelTags;

struct XkRichText::Snapshot
{
    struct Document
    {
        const XkLocaleInfo* language;
        quint32 modificationTime;
        QString html;
    };
    std::vector<Document> documents;
};

namespace {
// A merge reads into documents that exist: a copy (paste, drop) or a
// library load.
bool MergeMode()
{
    return XkSerializable::c_CopyOperation || XkSerializable::c_LoadingExternal != nullptr;
}

const char* KindWord(XkDocumentationId kind)
{
    switch (kind) {
    case LabelTextId:
        return "label";
    case DescriptionId:
        return "descr";
    case DesignNoteId:
        return "note";
    case ScenarioDescriptionId:
        return "scendescr";
    }
    return "";
}

XkTag DocumentationElement(XkDocumentationId kind)
{
    switch (kind) {
    case DescriptionId:
        return c_Description;
    case DesignNoteId:
        return c_Note;
    case ScenarioDescriptionId:
        return c_ScenarioDescription;
    case LabelTextId:
        break;
    }
    return XkTags::c_NoTag;
}

// The rich text of an owner's kind, or null when it has none (any more).
XkRichText* FindRichText(XkNamedObject& owner, XkDocumentationId kind)
{
    if (kind == LabelTextId)
        return owner.Kind() == XkNamedObject::LabelObject ? &owner.CastToLabel().Text() : nullptr;
    XkModel* model = owner.Model();
    return model ? model->DocumentationMap(kind).Find(owner) : nullptr;
}

// Puts a rich text's documents back as they were, and records the
// documents it replaced as its inverse.
class RestoreTextsCommand final : public XkCommand
{
public:
    RestoreTextsCommand(
        XkNamedObject& owner, XkDocumentationId kind, std::shared_ptr<const XkRichText::Snapshot> snapshot)
        : m_Owner(owner)
        , m_Kind(kind)
        , m_Snapshot(std::move(snapshot))
    { }
    void Do(XkUndoManager& manager) override
    {
        XkRichText* text = FindRichText(m_Owner, m_Kind);
        if (!text)
            return;
        manager.Add(*new RestoreTextsCommand(m_Owner, m_Kind, text->TakeSnapshot()));
        text->Restore(*m_Snapshot);
    }

private:
    XkNamedObject& m_Owner;
    XkDocumentationId m_Kind;
    std::shared_ptr<const XkRichText::Snapshot> m_Snapshot;
};

QString DocumentLanguageTag(const XkLocaleInfo& language)
{
    return language.Locale().Id().ToXmlLang();
}
} // namespace

QString XK_TEXT_PARTNAME(const QString& language, const QString& word, unsigned int elementId)
{
    static const QRegularExpression languageTag(QStringLiteral("^[A-Za-z]*(-[A-Za-z]+)?$"));
    if (!languageTag.match(language).hasMatch())
        throw XkUserException(XkModel::Tr("Invalid part name %1").arg(language));
    return QStringLiteral("xk/texts/%1/%2_%3.html").arg(language, word).arg(elementId);
}

// -- XkTextDocument -------------------------------------------------------------

XkTextDocument::XkTextDocument(XkRichText& richText, const XkLocaleInfo& language)
    : m_RichText(&richText)
    , m_Language(&language)
{ }

QString XkTextDocument::ToHtml(bool) const
{
    return m_Html;
}

QString XkTextDocument::GenerateNamePath(const QString& language, XkDocumentationId kind, unsigned int elementId) const
{
    return XK_TEXT_PARTNAME(language, QLatin1String(KindWord(kind)), elementId);
}

void XkTextDocument::Store(XkOutputStorage& storage) const
{
    const QString language = DocumentLanguageTag(*m_Language);
    storage.WriteBeginElement(c_TextDocument);
    storage.WriteListAttribute(c_TextFormat, c_TextFormatList, 0);
    storage.WriteTextAttribute(c_GlobalLocale, language);
    if (XkSerializable::c_StoreVersion >= 88 && m_ModificationTime != 0)
        storage.WriteDateTimeAttribute(c_TextModified, QDateTime::fromSecsSinceEpoch(m_ModificationTime, QTimeZone::utc()));
    if (XkSerializable::c_NondiscardingDelete) {
        storage.WriteBinaryTextData(ToHtml(false));
    } else {
        const QString part = GenerateNamePath(language, m_RichText->Id(), m_RichText->Owner().ElementId());
        storage.WriteTextAttribute(XkTags::c_XlinkHrefTag, part);
        storage.PartStore().Store(part, true, ToHtml(true).toUtf8());
    }
    storage.WriteEndElement();
}

void XkTextDocument::Load(XkInputStorage& storage)
{
    m_MustRefreshTiedTexts = true;
    m_RichText->SetMustRefreshTiedTexts();
    for (XkInputStorage::AttributeIterator it(storage); !it.AtEnd(); it.Next()) {
        XkInputStorage::AttributeNode& node = *it.Current();
        switch (node.tag) {
        case c_GlobalLocale: {
            XkModel* model = m_RichText->Owner().Model();
            if (XkLocaleInfo* language = model->SymbolTable().AcquireLocale(XkLocaleId(node.TextAttribute())))
                m_Language = language;
            break;
        }
        case c_TextFormat: {
            const QString wrongFormat = XkModel::Tr("Attribute value must be 'xhtml'");
            try {
                node.ConvertList(c_TextFormatList);
            } catch (const XkUserException&) {
                storage.ThrowWrongAttribute(wrongFormat, c_TextDocument, c_TextFormat);
            }
            if (node.value.i32 != 0)
                storage.ThrowWrongAttribute(wrongFormat, c_TextDocument, c_TextFormat);
            break;
        }
        case c_TextModified:
            m_ModificationTime = quint32(node.DateTimeAttribute().toSecsSinceEpoch());
            break;
        case XkTags::c_XlinkHrefTag: {
            const QString part = node.TextAttribute();
            if (!storage.PartSource().HasPart(part))
                throw XkUserException(XkModel::Tr("Missing part %1 in input").arg(part));
            m_Html = QString::fromUtf8(storage.PartSource().TakePart(part));
            break;
        }
        default:
            storage.WarnUnexpectedAttribute(c_TextDocument, node.tag);
            break;
        }
    }
    QByteArray inline_;
    for (;;) {
        switch (storage.ReadToken()) {
        case XkInputStorage::BeginElement:
            storage.DiscardUnexpectedElement();
            break;
        case XkInputStorage::Data:
            inline_ += storage.CurrentElement()->BinaryData();
            break;
        case XkInputStorage::EndElement:
            if (!inline_.isEmpty())
                m_Html = QString::fromUtf8(inline_);
            return;
        default:
            XkInputStorage::ThrowInvalidCase("Load");
        }
    }
}

// -- XkRichText -----------------------------------------------------------------

XkRichText::XkRichText(XkNamedObject& owner, XkDocumentationId id)
    : m_Owner(&owner)
    , m_Id(id)
{ }

XkRichText::~XkRichText() = default;

XkTextDocument* XkRichText::Find(const XkLocaleInfo& language) const
{
    for (auto it = m_Documents.rbegin(); it != m_Documents.rend(); ++it) {
        if (&(*it)->Language() == &language)
            return it->get();
    }
    return nullptr;
}

XkTextDocument& XkRichText::Acquire(const XkLocaleInfo& language)
{
    if (XkTextDocument* document = Find(language))
        return *document;
    m_Documents.push_back(std::make_unique<XkTextDocument>(*this, language));
    return *m_Documents.back();
}

void XkRichText::Store(XkOutputStorage& storage) const
{
    for (const auto& document : m_Documents)
        document->Store(storage);
}

void XkRichText::Load(XkInputStorage& storage)
{
    CreateAndLoadTextDocument(storage);
}

void XkRichText::CreateAndLoadTextDocument(XkInputStorage& storage)
{
    XkModel* model = m_Owner->Model();
    const QString languageText = storage.GetTextAttribute(c_GlobalLocale, storage.DefaultLanguage());
    XkLocaleInfo* language = model->SymbolTable().AcquireLocale(XkLocaleId(languageText));
    if (!language) {
        storage.DiscardElement();
        return;
    }
    const bool merging = MergeMode();
    XkTextDocument* document = Find(*language);
    const bool seen = document && std::find(m_Seen.begin(), m_Seen.end(), document) != m_Seen.end();
    if (document && (!merging || seen)) {
        storage.DiscardElement();
        return;
    }
    if (merging)
        RecordUndoOnce();
    if (!document) {
        m_Documents.push_back(std::make_unique<XkTextDocument>(*this, *language));
        document = m_Documents.back().get();
    } else {
        document->SetHtml(QString());
        document->SetModificationTime(0);
    }
    if (merging)
        m_Seen.push_back(document);
    document->Load(storage);
}

void XkRichText::EndElement()
{
    if (MergeMode()) {
        const auto unseen = [this](const std::unique_ptr<XkTextDocument>& document) {
            return std::find(m_Seen.begin(), m_Seen.end(), document.get()) == m_Seen.end();
        };
        if (std::any_of(m_Documents.begin(), m_Documents.end(), unseen)) {
            RecordUndoOnce();
            m_Documents.erase(std::remove_if(m_Documents.begin(), m_Documents.end(), unseen), m_Documents.end());
        }
        m_Seen.clear();
    }
    m_UndoRecorded = false;
}

std::shared_ptr<const XkRichText::Snapshot> XkRichText::TakeSnapshot() const
{
    auto snapshot = std::make_shared<Snapshot>();
    for (const auto& document : m_Documents)
        snapshot->documents.push_back({ &document->Language(), document->ModificationTime(), document->ToHtml(false) });
    return snapshot;
}

void XkRichText::Restore(const Snapshot& snapshot)
{
    m_Documents.clear();
    for (const Snapshot::Document& stored : snapshot.documents) {
        auto document = std::make_unique<XkTextDocument>(*this, *stored.language);
        document->SetModificationTime(stored.modificationTime);
        document->SetHtml(stored.html);
        m_Documents.push_back(std::move(document));
    }
    m_MustRefreshTiedTexts = true;
}

void XkRichText::RecordUndoOnce()
{
    if (m_UndoRecorded)
        return;
    m_UndoRecorded = true;
    if (XkModel* model = m_Owner->Model())
        model->UndoManager().Add(*new RestoreTextsCommand(*m_Owner, m_Id, TakeSnapshot()));
}

// -- XkDocumentation --------------------------------------------------------------

void XkDocumentation::Store(XkOutputStorage& storage) const
{
    const XkTag element = DocumentationElement(Id());
    if (element == XkTags::c_NoTag)
        return;
    storage.WriteBeginElementHeader(element);
    storage.WriteDoubleAttribute(c_DocumentWidth, Width());
    storage.WriteDoubleAttribute(c_DocumentHeight, Height());
    storage.WriteEndElementHeader();
    XkRichText::Store(storage);
    storage.WriteEndElement();
}

void XkDocumentation::Load(XkInputStorage& storage)
{
    const double width = storage.GetDoubleHeaderAttribute(c_DocumentWidth);
    SetSize(width, storage.GetDoubleHeaderAttribute(c_DocumentHeight));
    for (bool open = true; open;) {
        switch (storage.ReadToken()) {
        case XkInputStorage::BeginElement:
            if (storage.CurrentTag() == c_TextDocument)
                CreateAndLoadTextDocument(storage);
            else
                storage.DiscardUnexpectedElement();
            break;
        case XkInputStorage::Data:
            if (!storage.CurrentElement()->DataIsWhitespace())
                storage.WarnUnexpectedData(storage.CurrentTag());
            break;
        case XkInputStorage::EndElement:
            open = false;
            break;
        default:
            XkInputStorage::ThrowInvalidCase("Load");
        }
    }
    EndElement();
}

// -- XkDocumentationMap -------------------------------------------------------------

XkDocumentation* XkDocumentationMap::Find(const XkNamedObject& object) const
{
    const auto it = m_Entries.find(&object);
    return it == m_Entries.end() ? nullptr : it->second.get();
}

XkDocumentation& XkDocumentationMap::Acquire(XkNamedObject& object)
{
    std::unique_ptr<XkDocumentation>& entry = m_Entries[&object];
    if (!entry)
        entry = std::make_unique<XkDocumentation>(object, m_Id);
    return *entry;
}
