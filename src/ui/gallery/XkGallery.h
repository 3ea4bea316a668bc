// A document's gallery: its style library of entries (fills, colours, colour
// cycles, lines, fonts, shapes) and its pictures, the rules that keep the
// references elements hold valid when entries move, and the gallery's
// undoable edits. The entry kinds are in XkGalleryEntries.h and
// XkGalleryFills.h.
#pragma once

#include "foundation/XkGalleryRef.h"
#include "foundation/XkSerializable.h"

#include <QColor>
#include <QHash>
#include <QLatin1StringView>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVector>
#include <array>
#include <memory>
#include <utility>

class QFont;
class QPen;
class QXmlStreamAttributes;
class XkPicture;
class XkPictureCache;
class XkUndoManager;
class XkUndoUnit;

class XkGallery : public XkSerializable
{
public:
    enum PaletteType : qint32
    {
        TypeFill = 0,
        TypeColor = 1,
        TypeLine = 2,
        TypeFont = 3,
        TypeShape = 4,
        // A plain entry; as an expected type it accepts any entry.
        TypeNone = 5,
    };
    static constexpr int c_PaletteTypeCount = 5;

    enum GalleryContext : qint32
    {
        ContextGeneral = 0,
        ContextDiagram = 1,
        ContextSpreadsheet = 2,
        ContextChart = 3,
        ContextRichText = 4,
        ContextDrawing = 5,
    };

    enum GalleryUsage : qint32
    {
        UsageGeneral = 0,
        UsageBackground = 1,
        UsageForeground = 2,
        UsageText = 3,
        UsageLine = 4,
    };

    // How an entry paints while the gallery paints in grey-scale. The first
    // three apply to colours and colour cycles, the others to lines,
    // picture and gradient fills and their cycles.
    enum ColorGrayscaleMapping : qint32
    {
        ColourNoMapping = 0, // the colour's luminance grey
        ColourMapToWhite = 1,
        ColourMapToBlack = 2,
        PatternNoMapping = 0,
        PatternMapToSolidInColor = 1,
        PatternMapToSolidInGrayscale = 2,
    };

    // The bits of a reference word whose top byte is zero.
    static constexpr quint32 c_RefIndexMask = 0xFFFF;
    static constexpr quint32 c_RefAutomaticBit = 0x10000;
    static constexpr quint32 c_RefCodeBit = 0x20000;
    static constexpr quint32 c_RefLiteralLimit = 0xFFFFFF;

    // Indexes below this are the predefined entries, which never move.
    static constexpr int c_PredefinedCount = 255;
    // The standard palettes (predefined cycles) by member type, in the
    // order choosers show them, and the entries that cannot be edited.
    static constexpr std::array<std::pair<PaletteType, int>, 6> c_PredefinedCycles { { { TypeFill, 223 },
        { TypeFill, 229 }, { TypeColor, 205 }, { TypeColor, 214 }, { TypeLine, 238 }, { TypeShape, 169 } } };
    static constexpr std::array<int, 7> c_ReadOnlyIndexes { 169, 205, 214, 223, 229, 238, 242 };

    // The document that owns a gallery: told of every change, and the
    // keeper of the undo manager that records the gallery's edits.
    class Owner
    {
    public:
        virtual void OnGalleryEntryInserted(int index) = 0;
        virtual void OnGalleryEntryRemoved(int index) = 0;
        // -1: any entry may have changed.
        virtual void OnGalleryChanged(int index) = 0;
        virtual void OnPictureRenamed(const XkPicture& picture) = 0;
        virtual void OnPictureChanged(const XkPicture& picture) = 0;
        virtual XkUndoManager& UndoManager() const = 0;
        // While the gallery's remap-after-load flag is set, makes every
        // element remap its references with MapRefOnLoad, then clears it.
        virtual void ProcessGalleryLoad() = 0;

    protected:
        ~Owner() = default;
    };

    // The owner of a gallery that belongs to no document (one read from a
    // gallery file before it is transferred): hears nothing and has no undo
    // manager, so such a gallery cannot be edited.
    class DummyOwner : public Owner
    {
    public:
        void OnGalleryEntryInserted(int) override { }
        void OnGalleryEntryRemoved(int) override { }
        void OnGalleryChanged(int) override { }
        void OnPictureRenamed(const XkPicture&) override { }
        void OnPictureChanged(const XkPicture&) override { }
        XkUndoManager& UndoManager() const override;
        void ProcessGalleryLoad() override { }
    };

    // Sets an owner's reference to a replacement as an undoable step.
    class MapUndoCreator
    {
    public:
        virtual void SetWithUndo(XkGalleryRef replacement, XkUndoManager& manager) = 0;

    protected:
        ~MapUndoCreator() = default;
    };

    // The entry kinds.
    class PaletteEntry;
    class PaletteColor;
    class PaletteCycle;
    class PaletteLine;
    class PaletteFont;
    class PaletteShape;
    class PaletteFill;
    class SolidFill;
    class PictureFill;
    class GradientFill;

    // The undo units of the edits.
    class InsertCommand;
    class RemoveCommand;
    class ChangeCommand;
    class GalleryChangedCommand;
    class EntryDeserializer;

    // The gallery's property-XML names.
    static constexpr QLatin1StringView c_GalleryTag { "XkGallery" };
    static constexpr QLatin1StringView c_PictureCacheTag { "PictureCache" }; // older documents
    static constexpr QLatin1StringView c_PictureCachePicturesTag { "Pics" }; // older documents
    static constexpr QLatin1StringView c_NewPictureCacheTag { "PicCache" };
    static constexpr QLatin1StringView c_RecentlyUsedTag { "RecUsed" };

    // Switches of painting and loading, one copy per thread (in practice the
    // user-interface thread).
    static thread_local bool c_PaintingGrayscale; // paint every entry in grey-scale
    static thread_local bool c_LoadingGallery; // a whole gallery is transferred in
    static thread_local bool c_IgnoreName; // one-shot: the next "PalName" is not read
    // The entry elements met so far in the gallery element being read.
    static thread_local int c_LoadCounter;
    // The plain solid fill that paints in whatever colours it is given.
    static const SolidFill c_SolidFill;

    explicit XkGallery(Owner& owner);
    ~XkGallery() override;
    XkGallery(const XkGallery&) = delete;
    XkGallery& operator=(const XkGallery&) = delete;

    Owner& GetOwner() const { return m_Owner; }
    XkPictureCache& Pictures() const { return *m_Pictures; }
    const QPixmap& DefaultPicture() const { return m_DefaultPicture; }
    void SetDefaultPicture(const QPixmap& pixmap) { m_DefaultPicture = pixmap; }
    bool TypeMismatchOnLoad() const { return m_TypeMismatchOnLoad; }
    void SetTypeMismatchOnLoad(bool mismatch) { m_TypeMismatchOnLoad = mismatch; }

    // The entries by index.
    int Count() const { return int(m_Entries.size()); }
    PaletteEntry* Entry(int index) const { return m_Entries.value(index); }
    // The position of the entry object, or Count() when it is not here.
    int Index(const PaletteEntry* entry) const;
    // The position of the first entry with the id, or Count().
    int Index(const QUuid& id) const;
    // The first entry with the id, or null.
    PaletteEntry* operator[](const QUuid& id) const;

    // The recently used entry ids of a palette type, newest first.
    const QVector<QUuid>& RecentlyUsed(PaletteType type) const;
    void AddRecentlyUsed(const PaletteEntry& entry);

    // Paint-time lookups. n picks the member of a cycle (modulo its count);
    // a reference or index that names no entry, entry 0 and a cycle without
    // members give the neutral value: transparent white, no pen, null.
    QColor GetColor(XkGalleryRef reference, int n, const QColor& background) const;
    // The colour at x (0 to 1) along a colour cycle.
    QColor GetColorRelative(XkGalleryRef reference, double x, const QColor& background) const;
    QPen GetPen(int index, const QColor& color, int n) const;
    const PaletteShape* GetShape(int index, int n) const;
    // Sets cycle to the cycle the fill was taken from, or null.
    const PaletteFill* GetFill(int index, const PaletteCycle*& cycle, int n) const;
    // The index of the cycle that lists the entry as a member, or -1.
    int GetCycleIndex(const PaletteEntry& entry) const;
    // Whether the entry (through its cycle, for a member) is one of the
    // standard palettes that cannot be edited.
    bool ReadOnly(int index) const;
    // The standard palettes of a palette type (the predefined cycles), in
    // their fixed order; none for fonts.
    QVector<const PaletteCycle*> Predefineds(PaletteType type) const;
    // The entries a chooser offers for a palette type: no cycle members,
    // only the sub type asked for (-1: any), and with filterByContextAndUsage
    // only the context's entries of the usage or of General usage. Sorted
    // by context and usage (General, then the asked one, then by value),
    // sub type, recent use and name.
    QVector<const PaletteEntry*> SortedSelection(
        PaletteType type, GalleryContext context, GalleryUsage usage, bool filterByContextAndUsage, int subType) const;
    // The packed settings of an entry chooser.
    static int EncodeSettings(bool allowsNone, int subType) { return (subType << 16) + (allowsNone ? 0 : 2) + 0x10001; }
    static bool SettingsAllowsNone(int settings) { return (settings & 2) == 0; }
    static int SettingsSubType(int) { return -1; }
    // Shrinks a pixmap to fit the size, keeping its aspect; never enlarges.
    static QPixmap Scale(const QPixmap& pixmap, const QSize& size);

    // Deletes every entry and empties the entry list.
    void Clear();

    // An empty entry of the class an element tag names; the caller owns it.
    std::unique_ptr<PaletteEntry> CreateEntry(const QString& tag);
    // The palette type an entry element will have.
    static PaletteType GetType(const QString& tag, const QXmlStreamAttributes& attributes);

    // Reads a gallery element from outside (a document's gallery, a gallery
    // file) into this gallery as a document load does (never as a paste or
    // an import, which run in a transaction), and answers where each stored
    // index ended up. Damaged data raise XkUserException and leave the
    // gallery as it was.
    QHash<int, int> LoadXml(const QString& text);
    // Replaces the entries by the other gallery's and merges its pictures,
    // with undo in the owner's current transaction; the predefined indexes
    // keep their meaning. The other gallery is left without entries.
    void Transfer(XkGallery& other);

    // Reads one entry element from outside (a gallery file, the clipboard):
    // damaged data raises XkUserException and creates nothing.
    std::unique_ptr<PaletteEntry> ReadEntry(const QString& text);
    // Reads an entry element from outside and appends it with undo; damaged
    // data raises XkUserException before anything changes.
    int AddFromXmlWithUndo(const QString& text);

    // Undoable edits in the owner's current transaction. Each checks its
    // index first: an index outside the entries raises XkSystemException.
    int AddWithUndo(std::unique_ptr<PaletteEntry> entry);
    void ChangeWithUndo(int index, std::unique_ptr<PaletteEntry> entry);
    void RemoveWithUndo(int index);
    void SetNameWithUndo(int index, const QString& name);
    void SetGrayscaleWithUndo(int index, ColorGrayscaleMapping mapping);
    void SetAlphaWithUndo(int index, double alpha);
    void SetContextWithUndo(int index, GalleryContext context);
    void SetUsageWithUndo(int index, GalleryUsage usage);

    // The texts of the quick-choice menus.
    QStringList LineMenu() const;
    QStringList ColorMenu() const;
    QStringList ShapeMenu() const;

    static bool Unremovable(int index) { return index < c_PredefinedCount; }
    static bool AllowsCyclic(PaletteType type) { return type != TypeFont && type != TypeShape; }
    static QString PaletteTypeName(PaletteType type);
    static QString ContextName(GalleryContext context);
    static QString UsageName(GalleryUsage usage);

    // A colour's opacity 0 to 1 from its 16-bit alpha, in double precision.
    static double AlphaOf(const QColor& color) { return color.rgba64().alpha() / 65535.0; }
    // The luminance grey of a colour, its alpha kept.
    static QColor ToGrayscale(const QColor& color);
    // Antialiased text without hinting, as every gallery font paints.
    static void SetFontSettings(QFont& font);
    // Whether a colour's luminance lies above one half.
    static bool Light(const QColor& color);
    // The MD5 digest of a pixmap's image bits, the unused bits at the end of
    // each row masked, so that equal images give equal digests.
    static QByteArray GetSerial(const QPixmap& pixmap);

    // The rules that keep references valid; see XkGalleryRef. Literal
    // colours and codes are never remapped.
    static void MapRefOnIndexInserted(int insertedIndex, XkGalleryRef& reference);
    static void MapRefOnIndexRemoved(int removedIndex, XkGalleryRef& reference, XkGalleryRef replacement,
        MapUndoCreator& creator, XkUndoManager& manager);
    static void MapRefOnIndexRemoved(int removedIndex, XkGalleryRef& reference, XkGalleryRef replacement,
        XkSerializable& object, const QString& propertyName, XkUndoManager& manager);
    static void MapRefOnLoad(
        const XkGallery& gallery, XkGalleryRef& reference, XkGalleryRef replacement, PaletteType expectedType);

    // XkSerializable: the pictures and recently used lists, then each entry.
    // Reading places stored entries onto the predefined ones and onto
    // existing ones, appends the rest and registers where stored indexes
    // went; it then upgrades data of older versions.
    QString Tag() const override;
    bool HasSerializableContents() const override { return false; }
    void SerializeProperties(QTextStream& stream) const override;
    void SerializeChildren(QTextStream& stream) const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
    void EndElement(XkDeserializeContext& context) override;

private:
    friend class InsertCommand;
    friend class RemoveCommand;
    friend class ChangeCommand;
    friend class GalleryChangedCommand;

    // Builds the predefined entries at indexes 0 to 254.
    void Init();
    void CheckIndex(int index, const char* operation) const;
    // Parses an entry element; faults of the data raise XkSystemException.
    std::unique_ptr<PaletteEntry> ParseEntry(const QString& text);
    // Sets one property of the entry at the index with undo.
    // Answer whether the edit still succeeds (XkTransaction::Execute).
    bool SetEntryPropertyWithUndo(int index, const QString& name, const QString& value);
    bool ExecuteInCurrentTransaction(const XkUndoUnit& unit) const;
    // The same for the entry and, when it is a cycle, each of its members.
    bool SetCycleSharedPropertyWithUndo(int index, const QString& name, const QString& value);
    void RemoveRecentlyUsed(const PaletteEntry& entry);
    // The entry element's receiver when the gallery reads its own document.
    XkDeserializer* PlaceStoredEntry(
        const QString& tag, const QUuid& id, int position, XkDeserializeContext& context, const QXmlStreamAttributes& attributes);
    // A pasted or imported entry element: the existing entry of its id, or a
    // new one appended with undo.
    XkDeserializer* MatchForeignEntry(
        const QString& tag, const QUuid& id, int storedIndex, XkDeserializeContext& context, const QXmlStreamAttributes& attributes);
    void UpgradeCycleMembers(XkDeserializeContext& context);
    void UpgradeContexts();

    Owner& m_Owner;
    QVector<PaletteEntry*> m_Entries;
    std::unique_ptr<XkPictureCache> m_Pictures;
    QPixmap m_DefaultPicture;
    bool m_TypeMismatchOnLoad = false;
    bool m_ReadingPictureCacheElement = false;
    QVector<QVector<QUuid>> m_RecentlyUsed;
};
