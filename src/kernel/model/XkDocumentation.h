// The documentation texts of named objects - descriptions, design notes,
// scenario descriptions and the texts of labels - as rich texts of one
// document per model language, and how they are stored in the model part.
//
// A text document carries its HTML as text: the editing, the tied texts and
// the HTML forms of rich-text documents build on these classes.
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <unordered_map>
#include <vector>

class XkInputStorage;
class XkLocaleInfo;
class XkNamedObject;
class XkOutputStorage;
class XkRichText;

// The kinds of documentation; stored, never renumber.
enum XkDocumentationId : int
{
    LabelTextId = -1,
    DescriptionId = 0,
    DesignNoteId = 1,
    ScenarioDescriptionId = 2,
};

// The part of a documentation text in a package: "xk/texts/%1/%2_%3.html"
// with the XML language tag, the kind's word and the owner's element id.
// A language tag other than letters with an optional "-" and letters is
// refused ("Invalid part name %1"), so that a name never leaves its folder.
QString XK_TEXT_PARTNAME(const QString& language, const QString& word, unsigned int elementId);

// One language's text of a rich text.
class XkTextDocument
{
public:
    XkTextDocument(XkRichText& richText, const XkLocaleInfo& language);

    XkRichText& RichText() const { return *m_RichText; }
    const XkLocaleInfo& Language() const { return *m_Language; }
    void SetLanguage(const XkLocaleInfo& language) { m_Language = &language; }
    // Seconds since 1970-01-01 UTC; 0 for never set.
    quint32 ModificationTime() const { return m_ModificationTime; }
    void SetModificationTime(quint32 time) { m_ModificationTime = time; }
    bool MustRefreshTiedTexts() const { return m_MustRefreshTiedTexts; }
    void SetMustRefreshTiedTexts(bool on) { m_MustRefreshTiedTexts = on; }
    // The HTML; forPart: the form written into a package part (the same
    // text while documents carry no tied texts).
    QString ToHtml(bool forPart) const;
    void SetHtml(const QString& html) { m_Html = html; }

    // The part name for a language tag, a kind and an element id; a kind
    // outside -1 to 2 gives an empty word.
    QString GenerateNamePath(const QString& language, XkDocumentationId kind, unsigned int elementId) const;

    // One "m:TextDocument": its format, language and modification time, and
    // the HTML inline (outside the save commands) or as a part of its own.
    void Store(XkOutputStorage& storage) const;
    // Reads the element whose begin the storage has read, up to its end:
    // the HTML of its part or inline (inline wins).
    void Load(XkInputStorage& storage);

private:
    XkRichText* m_RichText;
    const XkLocaleInfo* m_Language;
    quint32 m_ModificationTime = 0;
    bool m_MustRefreshTiedTexts = false;
    QString m_Html;
};

// A text with one document per language (at most one each after a load),
// its owner and kind, and the size of its documentation.
class XkRichText
{
public:
    XkRichText(XkNamedObject& owner, XkDocumentationId id);
    virtual ~XkRichText();
    XkRichText(const XkRichText&) = delete;
    XkRichText& operator=(const XkRichText&) = delete;

    XkNamedObject& Owner() const { return *m_Owner; }
    XkDocumentationId Id() const { return m_Id; }
    double Width() const { return m_Width; }
    double Height() const { return m_Height; }
    void SetSize(double width, double height)
    {
        m_Width = width;
        m_Height = height;
    }
    int Count() const { return int(m_Documents.size()); }
    XkTextDocument& At(int index) const { return *m_Documents[std::size_t(index)]; }
    // The document of the language, or null.
    XkTextDocument* Find(const XkLocaleInfo& language) const;
    // The language's document, added when missing.
    XkTextDocument& Acquire(const XkLocaleInfo& language);
    void SetMustRefreshTiedTexts() { m_MustRefreshTiedTexts = true; }
    bool TiedTextsToRefresh() const { return m_MustRefreshTiedTexts; }

    // The documents in list order.
    void Store(XkOutputStorage& storage) const;
    // One "m:TextDocument" element (CreateAndLoadTextDocument).
    void Load(XkInputStorage& storage);
    // Loads the element into the document of its language, made when
    // missing. Outside a copy or library load the first text of a language
    // wins; in one, the element replaces the document's content once per
    // rich text, undoably.
    void CreateAndLoadTextDocument(XkInputStorage& storage);
    // After a rich text is read: a copy or library load removes, undoably,
    // the languages the element did not hold.
    void EndElement();

    // The documents as they are now, and put back (undo of a merge).
    struct Snapshot;
    std::shared_ptr<const Snapshot> TakeSnapshot() const;
    void Restore(const Snapshot& snapshot);

private:
    // The first change of a merge records the documents as they were.
    void RecordUndoOnce();

    XkNamedObject* m_Owner;
    XkDocumentationId m_Id;
    double m_Width = 0;
    double m_Height = 0;
    bool m_MustRefreshTiedTexts = false;
    std::vector<std::unique_ptr<XkTextDocument>> m_Documents;
    // The documents a merge has read into (copy and library loads only).
    std::vector<const XkTextDocument*> m_Seen;
    bool m_UndoRecorded = false;
};

// A description, design note or scenario description.
class XkDocumentation : public XkRichText
{
public:
    using XkRichText::XkRichText;
    // "m:Description", "m:Note" or "m:ScenarioDescription" with the size as
    // header values and the documents.
    void Store(XkOutputStorage& storage) const;
    // The element whose begin the storage has read, up to its end.
    void Load(XkInputStorage& storage);
};

// The text of a label.
class XkLabel : public XkRichText
{
public:
    explicit XkLabel(XkNamedObject& owner)
        : XkRichText(owner, LabelTextId)
    { }
};

// The documentation of one kind of a model's objects.
class XkDocumentationMap
{
public:
    explicit XkDocumentationMap(XkDocumentationId id)
        : m_Id(id)
    { }
    XkDocumentationId Id() const { return m_Id; }
    XkDocumentation* Find(const XkNamedObject& object) const;
    XkDocumentation& Acquire(XkNamedObject& object);
    // Forgets the object's documentation (the object is going).
    void Remove(const XkNamedObject& object) { m_Entries.erase(&object); }

private:
    XkDocumentationId m_Id;
    std::unordered_map<const XkNamedObject*, std::unique_ptr<XkDocumentation>> m_Entries;
};
