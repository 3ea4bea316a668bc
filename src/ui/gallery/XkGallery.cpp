// The gallery: its entries and recently used lists, the names of its
// enumerations, the rules that remap references, and reading entries.
#include "ui/gallery/XkGallery.h"

#include "foundation/XkCommands.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "ui/gallery/XkGalleryFills.h"
#include "ui/gallery/XkPicture.h"

#include <QCoreApplication>
#include <QFont>
#include <cmath>

thread_local bool XkGallery::c_PaintingGrayscale = false;
thread_local bool XkGallery::c_LoadingGallery = false;
thread_local bool XkGallery::c_IgnoreName = false;

XkUndoManager& XkGallery::DummyOwner::UndoManager() const
{
    throw XkSystemException(QStringLiteral("XkGalleryPage::Load::DummyOwner::UndoManager: Should never be called. "));
}

XkGallery::XkGallery(Owner& owner)
    : m_Owner(owner)
    , m_Pictures(std::make_unique<XkPictureCache>(*this))
    , m_RecentlyUsed(c_PaletteTypeCount)
{
    Init();
}

XkGallery::~XkGallery()
{
    Clear();
}

void XkGallery::Clear()
{
    for (PaletteEntry* entry : std::as_const(m_Entries))
        delete entry;
    m_Entries.clear();
}


int XkGallery::Index(const PaletteEntry* entry) const
{
    const qsizetype index = m_Entries.indexOf(const_cast<PaletteEntry*>(entry));
    return index < 0 ? Count() : int(index);
}

int XkGallery::Index(const QUuid& id) const
{
    for (int i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries.at(i) && m_Entries.at(i)->m_Id == id)
            return i;
    }
    return Count();
}

XkGallery::PaletteEntry* XkGallery::operator[](const QUuid& id) const
{
    return Entry(Index(id));
}

const QVector<QUuid>& XkGallery::RecentlyUsed(PaletteType type) const
{
    static const QVector<QUuid> none;
    return type >= 0 && type < c_PaletteTypeCount ? m_RecentlyUsed.at(type) : none;
}

void XkGallery::AddRecentlyUsed(const PaletteEntry& entry)
{
    const PaletteType type = entry.Type();
    if (type < 0 || type >= c_PaletteTypeCount)
        return;
    QVector<QUuid>& list = m_RecentlyUsed[type];
    list.removeAll(entry.m_Id);
    list.prepend(entry.m_Id);
    const int c_RecentlyUsedLimit = 8;
    if (list.size() > c_RecentlyUsedLimit)
        list.resize(c_RecentlyUsedLimit);
}

void XkGallery::RemoveRecentlyUsed(const PaletteEntry& entry)
{
    const PaletteType type = entry.Type();
    if (type >= 0 && type < c_PaletteTypeCount)
        m_RecentlyUsed[type].removeAll(entry.m_Id);
}

// --- Names --------------------------------------------------------------------

QString XkGallery::PaletteTypeName(PaletteType type)
{
    switch (type) {
    case TypeFill:
        return QCoreApplication::translate("QObject", "Fills");
    case TypeColor:
        return QCoreApplication::translate("QObject", "Colours");
    case TypeLine:
        return QCoreApplication::translate("QObject", "Lines");
    case TypeFont:
        return QCoreApplication::translate("QObject", "Fonts");
    case TypeShape:
        return QCoreApplication::translate("QObject", "Shapes");
    case TypeNone:
        break;
    }
    throw XkSystemException(QStringLiteral("XkGallery::PaletteTypeName: Undefined palette type"));
}

QString XkGallery::ContextName(GalleryContext context)
{
    switch (context) {
    case ContextGeneral:
        return QCoreApplication::translate("QObject", "General");
    case ContextDiagram:
        return QCoreApplication::translate("QObject", "Diagram");
    case ContextSpreadsheet:
        return QCoreApplication::translate("QObject", "Spreadsheet");
    case ContextChart:
        return QCoreApplication::translate("QObject", "Chart");
    case ContextRichText:
        return QCoreApplication::translate("QObject", "Rich text");
    case ContextDrawing:
        return QCoreApplication::translate("QObject", "Drawing");
    }
    return {};
}

QString XkGallery::UsageName(GalleryUsage usage)
{
    switch (usage) {
    case UsageGeneral:
        return QCoreApplication::translate("QObject", "General");
    case UsageBackground:
        return QCoreApplication::translate("QObject", "Background");
    case UsageForeground:
        return QCoreApplication::translate("QObject", "Foreground");
    case UsageText:
        return QCoreApplication::translate("QObject", "Text");
    case UsageLine:
        return QCoreApplication::translate("QObject", "Line");
    }
    return {};
}

// --- Colours and pictures -------------------------------------------------------

QColor XkGallery::ToGrayscale(const QColor& color)
{
    const int grey = int(std::lround(0.3 * color.red() + 0.59 * color.green() + 0.11 * color.blue()));
    return QColor(grey, grey, grey, color.alpha());
}

bool XkGallery::Light(const QColor& color)
{
    return (0.3 * color.red() + 0.59 * color.green() + 0.11 * color.blue()) / 255.0 > 0.5;
}

void XkGallery::SetFontSettings(QFont& font)
{
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
}

// --- Remapping references -------------------------------------------------------

namespace {

// Literal colours and codes name no entry and are never remapped.
bool GalleryIsIndexRef(quint32 word)
{
    return word <= XkGallery::c_RefLiteralLimit && (word & XkGallery::c_RefCodeBit) == 0;
}

quint32 GalleryWithIndex(quint32 word, int index)
{
    return (word & ~XkGallery::c_RefIndexMask) | (quint32(index) & XkGallery::c_RefIndexMask);
}

// Sets a serializable object's reference property with a set-property
// command in the manager's current transaction.
class SerializableMapUndoCreator : public XkGallery::MapUndoCreator
{
public:
    SerializableMapUndoCreator(XkSerializable& object, const QString& propertyName)
        : m_Object(object)
        , m_PropertyName(propertyName)
    { }

    void SetWithUndo(XkGalleryRef replacement, XkUndoManager& manager) override
    {
        XkPropertyTree tree;
        tree.Add(m_PropertyName, ObjectToString(replacement));
        XkTransaction* transaction = manager.CurrentTransaction();
        if (!transaction)
            throw XkSystemException(QStringLiteral("SerializableMapUndoCreator::SetWithUndo: No open transaction."));
        transaction->Execute(XkSetPropertyCommand(false, m_Object, tree.toString(1)));
    }

private:
    XkSerializable& m_Object;
    QString m_PropertyName;
};

} // namespace

void XkGallery::MapRefOnIndexInserted(int insertedIndex, XkGalleryRef& reference)
{
    const quint32 word = reference.Word();
    if (!GalleryIsIndexRef(word))
        return;
    const int index = int(word & c_RefIndexMask);
    if (index >= insertedIndex)
        reference.SetWord(GalleryWithIndex(word, index + 1));
}

void XkGallery::MapRefOnIndexRemoved(int removedIndex, XkGalleryRef& reference, XkGalleryRef replacement,
    MapUndoCreator& creator, XkUndoManager& manager)
{
    const quint32 word = reference.Word();
    if (!GalleryIsIndexRef(word))
        return;
    const int index = int(word & c_RefIndexMask);
    if (index == removedIndex) {
        // While undoing, redoing or rolling back, the replayed history
        // carries the set-property step recorded when the removal first ran.
        if (manager.Mode() == XkUndoManager::Normal)
            creator.SetWithUndo(replacement, manager);
    } else if (index > removedIndex) {
        reference.SetWord(GalleryWithIndex(word, index - 1));
    }
}

void XkGallery::MapRefOnIndexRemoved(int removedIndex, XkGalleryRef& reference, XkGalleryRef replacement,
    XkSerializable& object, const QString& propertyName, XkUndoManager& manager)
{
    SerializableMapUndoCreator creator(object, propertyName);
    MapRefOnIndexRemoved(removedIndex, reference, replacement, creator, manager);
}

void XkGallery::MapRefOnLoad(
    const XkGallery& gallery, XkGalleryRef& reference, XkGalleryRef replacement, PaletteType expectedType)
{
    const quint32 word = reference.Word();
    // Index 0, "None", automatic or not.
    if ((word & ~c_RefAutomaticBit & 0xFF02FFFF) == 0)
        return;
    if (!GalleryIsIndexRef(word))
        return;
    const quint32 defaultWord = replacement.Word();
    if (GalleryIsIndexRef(defaultWord) && (defaultWord & c_RefIndexMask) != 0) {
        if (const PaletteEntry* defaultEntry = gallery.Entry(int(defaultWord & c_RefIndexMask)))
            expectedType = defaultEntry->Type();
    }
    const int index = int(word & c_RefIndexMask);
    if (index < gallery.Count()) {
        const PaletteEntry* entry = gallery.Entry(index);
        if (expectedType == TypeNone || (entry && entry->Type() == expectedType))
            return;
    }
    reference = replacement;
}

// --- Creating and reading entries -----------------------------------------------

std::unique_ptr<XkGallery::PaletteEntry> XkGallery::CreateEntry(const QString& tag)
{
    std::unique_ptr<PaletteEntry> entry;
    if (tag == PaletteCycle::c_PaletteCycleTag)
        entry = std::make_unique<PaletteCycle>(this);
    else if (tag == PaletteEntry::c_PaletteEntryTag)
        entry = std::make_unique<PaletteEntry>();
    else if (tag == PaletteColor::c_PaletteColorTag)
        entry = std::make_unique<PaletteColor>();
    else if (tag == PaletteLine::c_PaletteLineTag)
        entry = std::make_unique<PaletteLine>();
    else if (tag == PaletteFont::c_PaletteFontTag)
        entry = std::make_unique<PaletteFont>();
    else if (tag == PaletteShape::c_PaletteShapeTag)
        entry = std::make_unique<PaletteShape>();
    else if (tag == SolidFill::c_PaletteSolidTag)
        entry = std::make_unique<SolidFill>();
    else if (tag == PictureFill::c_PalettePictureTag)
        entry = std::make_unique<PictureFill>(this);
    else if (tag == GradientFill::c_PaletteGradientTag)
        entry = std::make_unique<GradientFill>();
    else
        throw XkSystemException(QStringLiteral("XkGallery::CreateEntry: Unknown tag: ") + tag);
    return entry;
}

// Reads one entry element: the gallery creates the entry for the tag, and
// the entry reads its own properties.
class XkGallery::EntryDeserializer : public XkRootDeserializer
{
public:
    explicit EntryDeserializer(XkGallery& gallery)
        : m_Gallery(gallery)
    { }

    XkDeserializer* CreateElement(const QString& tag, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        if (m_Entry)
            throw XkSystemException(QStringLiteral("XkGallery::EntryDeserializer: More than one entry."));
        m_Entry = m_Gallery.CreateEntry(tag);
        return m_Entry.get();
    }

    std::unique_ptr<PaletteEntry> TakeEntry() { return std::move(m_Entry); }

private:
    XkGallery& m_Gallery;
    std::unique_ptr<PaletteEntry> m_Entry;
};

std::unique_ptr<XkGallery::PaletteEntry> XkGallery::ParseEntry(const QString& text)
{
    EntryDeserializer reader(*this);
    reader.DeserializeFromString(text);
    std::unique_ptr<PaletteEntry> entry = reader.TakeEntry();
    if (!entry)
        throw XkSystemException(QStringLiteral("XkGallery::EntryDeserializer: No entry."));
    entry->SetPalette(*this);
    return entry;
}

std::unique_ptr<XkGallery::PaletteEntry> XkGallery::ReadEntry(const QString& text)
{
    try {
        return ParseEntry(text);
    } catch (const XkSystemException& fault) {
        throw XkUserException(
            QCoreApplication::translate("XkGallery", "Damaged gallery data: %1").arg(fault.Message()));
    }
}

int XkGallery::AddFromXmlWithUndo(const QString& text)
{
    return AddWithUndo(ReadEntry(text));
}
