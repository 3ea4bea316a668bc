// The gallery's property XML: writing its pictures, recently used lists and
// entries; placing stored entries onto the predefined and existing ones
// when a document, a paste or a library is read; the upgrades of older
// data; reading a whole gallery from outside; and the transfer of another
// gallery's entries and pictures.
#include "ui/gallery/XkGallery.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkGalleryFills.h"
#include "ui/gallery/XkPicture.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QTextStream>
#include <typeinfo>

thread_local int XkGallery::c_LoadCounter = 0;
const XkGallery::SolidFill XkGallery::c_SolidFill;

namespace {

// The last store version whose galleries lack the contexts and usages of
// the spreadsheet and chart entries, and the last builds whose galleries
// hold the old spreadsheet entries and the old shaded bar chart.
constexpr qint32 c_GalleryContextsVersion = 66;
constexpr qint32 c_GalleryOrderedAppendVersion = 17;
constexpr int c_GalleryCycleMembersBuild = 3621;
constexpr int c_GalleryShadedBarBuild = 3630;
constexpr int c_GalleryShadedBarIndex = 177;

// A build of 0 is the running program's own, which needs no upgrade.
bool GalleryBuildAtMost(const XkDeserializeContext& context, int build)
{
    return context.Build() > 0 && context.Build() <= build;
}

// A count of lists, each a count of ids and the ids. The counts come from
// outside: each is checked against the bytes left before anything is read.
// Lists of types the gallery does not know are dropped, and each list keeps
// its newest eight.
QVector<QVector<QUuid>> GalleryReadRecentlyUsed(const QByteArray& value)
{
    constexpr qint64 c_IdSize = 16;
    QDataStream stream(value);
    XkPreparePropertyStream(stream);
    const auto fits = [&](quint32 count, qint64 itemSize) {
        return stream.status() == QDataStream::Ok && qint64(count) * itemSize <= stream.device()->bytesAvailable();
    };
    quint32 lists = 0;
    stream >> lists;
    if (!fits(lists, 4))
        XkThrowShortValue(typeid(QVector<QVector<QUuid>>));
    QVector<QVector<QUuid>> recent(XkGallery::c_PaletteTypeCount);
    for (quint32 list = 0; list < lists; ++list) {
        quint32 count = 0;
        stream >> count;
        if (!fits(count, c_IdSize))
            XkThrowShortValue(typeid(QVector<QVector<QUuid>>));
        QVector<QUuid> ids;
        for (quint32 i = 0; i < count; ++i) {
            QUuid id;
            stream >> id;
            if (ids.size() < 8)
                ids.append(id);
        }
        if (list < quint32(XkGallery::c_PaletteTypeCount))
            recent[int(list)] = ids;
    }
    return recent;
}

QString GalleryDamaged(const XkException& fault)
{
    return QCoreApplication::translate("XkGallery", "Damaged gallery data: %1").arg(fault.Message());
}

} // namespace

QString XkGallery::Tag() const
{
    return c_GalleryTag;
}

// --- Writing ----------------------------------------------------------------------

void XkGallery::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_NewPictureCacheTag, ObjectToString(*m_Pictures), stream);
    PropertyToStream(c_RecentlyUsedTag, ObjectToString(m_RecentlyUsed), stream);
    XkSerializable::SerializeProperties(stream);
}

void XkGallery::SerializeChildren(QTextStream& stream) const
{
    for (const PaletteEntry* entry : m_Entries)
        entry->Serialize(stream);
}

// --- Reading ----------------------------------------------------------------------

XkGallery::PaletteType XkGallery::GetType(const QString& tag, const QXmlStreamAttributes& attributes)
{
    if (tag == PaletteLine::c_PaletteLineTag)
        return TypeLine;
    if (tag == PaletteColor::c_PaletteColorTag)
        return TypeColor;
    if (tag == PaletteShape::c_PaletteShapeTag)
        return TypeShape;
    if (tag == PaletteFont::c_PaletteFontTag)
        return TypeFont;
    if (tag == SolidFill::c_PaletteSolidTag || tag == GradientFill::c_PaletteGradientTag
        || tag == PictureFill::c_PalettePictureTag)
        return TypeFill;
    if (tag == PaletteEntry::c_PaletteEntryTag)
        return TypeNone;
    if (tag == PaletteCycle::c_PaletteCycleTag) {
        qint32 type = TypeNone;
        GetAttribute(PaletteCycle::c_PaletteCycleTypeTag, attributes, type);
        return PaletteType(type);
    }
    throw XkSystemException(QStringLiteral("XkGallery::GetType: Unknown tag: ") + tag);
}

void XkGallery::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    m_TypeMismatchOnLoad = false;
    c_LoadCounter = 0;
    if (name == c_PictureCachePicturesTag) {
        QDataStream stream(value);
        XkPreparePropertyStream(stream);
        m_Pictures->ReadLegacyPictures(stream);
    } else if (name == c_NewPictureCacheTag) {
        m_Pictures->PrepareForLoad();
        QDataStream stream(value);
        XkPreparePropertyStream(stream);
        stream >> *m_Pictures;
    } else if (name == c_RecentlyUsedTag) {
        m_RecentlyUsed = GalleryReadRecentlyUsed(value);
    } else {
        XkSerializable::SetProperty(name, value, context);
    }
}

XkDeserializer* XkGallery::CreateElement(
    const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    if (tag == c_PictureCacheTag) {
        // The gallery reads the older picture element's list itself.
        m_Pictures->PrepareForLoad();
        m_ReadingPictureCacheElement = true;
        return this;
    }
    const int position = c_LoadCounter++;
    try {
        if (tag == PictureFill::c_PalettePictureTag) {
            // A picture fill whose picture did not come along is dropped;
            // the counter has moved on, so later stored places hold.
            QByteArray serial;
            if ((GetAttribute(PictureFill::c_PalettePictureTag, attributes, serial)
                    || GetAttribute(PictureFill::c_PalettePicturePictureTag, attributes, serial))
                && !m_Pictures->GetPicture(serial))
                return &XkDiscardingDeserializer::c_Discarder;
        }
        QUuid id;
        GetAttribute(PaletteEntry::c_PaletteIdTag, attributes, id);
        if (c_CopyOperation) {
            qint32 storedIndex = -1;
            GetAttribute(PaletteEntry::c_PaletteIndexTag, attributes, storedIndex);
            return MatchForeignEntry(tag, id, storedIndex, context, attributes);
        }
        if (c_LoadingExternal)
            return MatchForeignEntry(tag, id, position, context, attributes);
        return PlaceStoredEntry(tag, id, position, context, attributes);
    } catch (const XkSystemException& fault) {
        // An element of a kind the gallery does not know is damaged data.
        throw XkUserException(GalleryDamaged(fault));
    }
}

XkDeserializer* XkGallery::MatchForeignEntry(const QString& tag, const QUuid& id, int storedIndex,
    XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    const PaletteType type = GetType(tag, attributes);
    const int found = Index(id);
    // A copy without its stored index has nothing to map.
    if (storedIndex >= 0)
        context.RegisterGalleryIndex(storedIndex, found);
    if (found == Count()) {
        std::unique_ptr<PaletteEntry> entry = CreateEntry(tag);
        PaletteEntry* receiver = entry.get();
        AddWithUndo(std::move(entry));
        return receiver;
    }
    // The document has the entry: its references use it. One of another
    // type makes the owner check every reference afterwards.
    if (found != 0 && type != m_Entries.at(found)->Type())
        m_TypeMismatchOnLoad = true;
    return &XkDiscardingDeserializer::c_Discarder;
}

XkDeserializer* XkGallery::PlaceStoredEntry(const QString& tag, const QUuid& id, int position,
    XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    const PaletteType type = GetType(tag, attributes);
    const auto appended = [&]() -> XkDeserializer* {
        std::unique_ptr<PaletteEntry> entry = CreateEntry(tag);
        entry->SetPalette(*this);
        m_Entries.append(entry.get());
        context.RegisterGalleryIndex(position, Count() - 1);
        return entry.release();
    };
    if (position >= c_PredefinedCount) {
        // Old versions could store user entries that repeat predefined ones.
        if (c_LoadVersion <= c_GalleryOrderedAppendVersion
            && (m_TypeMismatchOnLoad || Index(id) < c_PredefinedCount)) {
            m_TypeMismatchOnLoad = true;
            return &XkDiscardingDeserializer::c_Discarder;
        }
        return appended();
    }
    PaletteEntry* existing = m_Entries.value(position);
    if (!existing || existing->m_Id != id || existing->Type() != type)
        return appended();
    if (tag != existing->Tag()) {
        // The stored entry is of another kind of the same type: it takes the
        // built-in entry's place and name.
        std::unique_ptr<PaletteEntry> replacement = CreateEntry(tag);
        replacement->m_Name = existing->m_Name;
        replacement->SetPalette(*this);
        delete existing;
        existing = replacement.release();
        m_Entries[position] = existing;
    } else if (position == c_GalleryShadedBarIndex && GalleryBuildAtMost(context, c_GalleryShadedBarBuild)) {
        return &XkDiscardingDeserializer::c_Discarder;
    }
    // Predefined entries keep their built-in (translated) names.
    c_IgnoreName = attributes.hasAttribute(PaletteEntry::c_PaletteNameTag);
    return existing;
}

void XkGallery::EndElement(XkDeserializeContext& context)
{
    if (std::exchange(m_ReadingPictureCacheElement, false))
        return;
    XkSerializable::EndElement(context);
    c_IgnoreName = false;
    if (GalleryBuildAtMost(context, c_GalleryCycleMembersBuild))
        UpgradeCycleMembers(context);
    if (c_LoadVersion <= c_GalleryContextsVersion)
        UpgradeContexts();
}

void XkGallery::UpgradeCycleMembers(XkDeserializeContext& context)
{
    // Three entries of old documents became the first members of the value
    // cell cycles: their references now name the cycles.
    struct Move
    {
        int stored;
        int cycle;
        int member;
        int refill;
    };
    static constexpr Move c_Moves[] = { { 24, 186, 187, 3 }, { 49, 178, 179, 35 }, { 50, 182, 183, 36 } };
    for (const Move& move : c_Moves)
        context.RegisterGalleryIndex(move.stored, move.cycle);
    if (c_CopyOperation || c_LoadingExternal)
        return;
    for (const Move& move : c_Moves) {
        PaletteEntry* stored = m_Entries.value(move.stored);
        PaletteEntry* member = m_Entries.value(move.member);
        PaletteEntry* refill = m_Entries.value(move.refill);
        // Damaged data may hold other kinds there; those stay as they are.
        if (!stored || !member || !refill || stored->Tag() != member->Tag() || refill->Tag() != stored->Tag())
            continue;
        const QString name = stored->m_Name;
        const QUuid id = stored->m_Id;
        const GalleryContext galleryContext = stored->m_Context;
        const GalleryUsage usage = stored->m_Usage;
        stored->m_Name = member->m_Name;
        stored->m_Id = member->m_Id;
        stored->SetInCycle(true);
        delete member;
        m_Entries[move.member] = stored;
        PaletteEntry* copy = refill->Clone();
        copy->m_Name = name;
        copy->m_Id = id;
        copy->m_Context = galleryContext;
        copy->m_Usage = usage;
        copy->SetPalette(*this);
        m_Entries[move.stored] = copy;
    }
}

void XkGallery::UpgradeContexts()
{
    struct Setting
    {
        std::initializer_list<int> indexes;
        GalleryContext context;
        GalleryUsage usage;
    };
    const Setting settings[] = {
        { { 3, 76, 84, 85, 95, 186, 187, 188, 189 }, ContextSpreadsheet, UsageGeneral },
        { { 35, 178, 179, 180, 181 }, ContextSpreadsheet, UsageForeground },
        { { 36, 182, 183, 184, 185 }, ContextSpreadsheet, UsageBackground },
        { { 37, 51 }, ContextSpreadsheet, UsageLine },
        { { 52 }, ContextSpreadsheet, UsageText },
    };
    for (const Setting& setting : settings) {
        for (int index : setting.indexes) {
            if (PaletteEntry* entry = m_Entries.value(index)) {
                entry->m_Context = setting.context;
                entry->m_Usage = setting.usage;
            }
        }
    }
    const std::pair<int, const char*> names[] = { { 3, "Spreadsheet" }, { 35, "Spreadsheet foreground" },
        { 36, "Spreadsheet background" }, { 37, "Spreadsheet border" }, { 76, "Spreadsheet" } };
    for (const auto& [index, name] : names) {
        if (PaletteEntry* entry = m_Entries.value(index))
            entry->m_Name = QCoreApplication::translate("QObject", name);
    }
    const std::pair<int, int> looks[] = { { 246, 3 }, { 247, 35 }, { 248, 36 }, { 249, 37 }, { 250, 37 } };
    for (const auto& [target, source] : looks) {
        PaletteEntry* to = m_Entries.value(target);
        const PaletteEntry* from = m_Entries.value(source);
        if (to && from && to->Tag() == from->Tag())
            to->CopyVisualSettingsFrom(*from);
    }
}

// Hands the gallery the outermost element and keeps where stored indexes
// went.
class XkGalleryLoadReader : public XkRootDeserializer
{
public:
    explicit XkGalleryLoadReader(XkGallery& gallery)
        : m_Gallery(gallery)
    { }

    XkDeserializer* CreateElement(const QString& tag, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        if (tag != XkGallery::c_GalleryTag || m_Read)
            throw XkSystemException(QStringLiteral("XkGallery::LoadXml: Unexpected element %1.").arg(tag));
        m_Read = true;
        return &m_Gallery;
    }
    void RegisterGalleryIndex(int stored, int live) override { m_Indexes.insert(stored, live); }
    int MapGalleryIndex(int stored) override { return m_Indexes.value(stored, stored); }

    QHash<int, int> m_Indexes;

private:
    XkGallery& m_Gallery;
    bool m_Read = false;
};

QHash<int, int> XkGallery::LoadXml(const QString& text)
{
    // A load changes the gallery without undo: what it changes is kept
    // aside, and put back when the data prove damaged.
    QVector<PaletteEntry*> entries;
    entries.reserve(m_Entries.size());
    for (const PaletteEntry* entry : std::as_const(m_Entries))
        entries.append(entry->Clone());
    const QVector<QVector<QUuid>> recentlyUsed = m_RecentlyUsed;
    const bool mismatch = m_TypeMismatchOnLoad;
    const auto pictures = m_Pictures->Snapshot();
    const auto restore = [&] {
        Clear();
        m_Entries = entries;
        for (PaletteEntry* entry : std::as_const(m_Entries))
            entry->SetPalette(*this);
        m_RecentlyUsed = recentlyUsed;
        m_TypeMismatchOnLoad = mismatch;
        c_IgnoreName = false;
        m_ReadingPictureCacheElement = false;
        m_Pictures->Restore(pictures);
    };
    XkScopedSetting<bool> noCopy(c_CopyOperation, false);
    XkScopedSetting<XkExternalDocument*> noLibrary(c_LoadingExternal, nullptr);
    // Nothing of a load is undone: pictures go in as they are read.
    XkScopedSetting<bool> discarding(c_NondiscardingDelete, false);
    try {
        XkGalleryLoadReader reader(*this);
        reader.DeserializeFromString(text);
        qDeleteAll(entries);
        return reader.m_Indexes;
    } catch (const XkUserException&) {
        restore();
        throw;
    } catch (const XkException& fault) {
        restore();
        throw XkUserException(GalleryDamaged(fault));
    }
}

// --- Transfer -------------------------------------------------------------------------

void XkGallery::Transfer(XkGallery& other)
{
    while (Count() > c_PredefinedCount)
        RemoveWithUndo(Count() - 1);
    for (int i = 0; i < other.Count(); ++i) {
        // The entry leaves the other gallery's list as it comes in here.
        std::unique_ptr<PaletteEntry> entry(std::exchange(other.m_Entries[i], nullptr));
        entry->SetPalette(*this);
        if (i < Count())
            ChangeWithUndo(i, std::move(entry));
        else
            AddWithUndo(std::move(entry));
    }
    other.m_Entries.clear();
    XkUndoManager& manager = m_Owner.UndoManager();
    m_Pictures->RemoveAllUnused(manager);
    m_Pictures->TransferFrom(other.Pictures(), manager);
    for (int i = Count() - 1; i >= 0; --i) {
        PaletteEntry* entry = m_Entries.at(i);
        if (entry->IsFill() && entry->CastToFill().IsPicture())
            entry->CastToFill().CastToPictureFill().RefreshPicture();
    }
    ExecuteInCurrentTransaction(GalleryChangedCommand(*this, -1));
}
