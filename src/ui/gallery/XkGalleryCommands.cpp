// The gallery's undoable edits and the undo units they run: inserting,
// removing and replacing entries, announcing changes, and setting entry
// properties; and the texts of the quick-choice menus.
#include "ui/gallery/XkGallery.h"

#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "ui/gallery/XkGalleryEntries.h"

#include <QCoreApplication>

// Rebuilds an entry from its property XML and inserts it at the index.
class XkGallery::InsertCommand : public XkCommand
{
public:
    InsertCommand(XkGallery& gallery, QString text, int index)
        : m_Gallery(gallery)
        , m_Text(std::move(text))
        , m_Index(index)
    { }

    void Do(XkUndoManager& manager) override;

private:
    XkGallery& m_Gallery;
    QString m_Text;
    int m_Index;
};

// Removes the entry at the index, keeping its property XML for the inverse.
class XkGallery::RemoveCommand : public XkCommand
{
public:
    RemoveCommand(XkGallery& gallery, int index)
        : m_Gallery(gallery)
        , m_Index(index)
    { }

    void Do(XkUndoManager& manager) override
    {
        m_Gallery.CheckIndex(m_Index, "RemoveCommand");
        PaletteEntry* entry = m_Gallery.m_Entries.at(m_Index);
        m_Gallery.RemoveRecentlyUsed(*entry);
        // The inverse re-reads the text outside any copy: it must not carry
        // the index a copy writes.
        QString text;
        {
            XkScopedSetting<bool> noCopy(XkSerializable::c_CopyOperation, false);
            text = entry->SerializeToString();
        }
        delete entry;
        m_Gallery.m_Entries.remove(m_Index);
        m_Gallery.m_Owner.OnGalleryEntryRemoved(m_Index);
        manager.Add(*new InsertCommand(m_Gallery, text, m_Index));
    }

private:
    XkGallery& m_Gallery;
    int m_Index;
};

void XkGallery::InsertCommand::Do(XkUndoManager& manager)
{
    if (m_Index < 0 || m_Index > m_Gallery.Count())
        throw XkSystemException(QStringLiteral("XkGallery::InsertCommand: Index %1 out of range.").arg(m_Index));
    std::unique_ptr<PaletteEntry> entry = m_Gallery.ParseEntry(m_Text);
    m_Gallery.m_Entries.insert(m_Index, entry.release());
    manager.Add(*new RemoveCommand(m_Gallery, m_Index));
    m_Gallery.m_Owner.OnGalleryEntryInserted(m_Index);
}

// Puts its entry at the index and keeps the one it replaced for the inverse.
class XkGallery::ChangeCommand : public XkCommand
{
public:
    ChangeCommand(XkGallery& gallery, int index, std::unique_ptr<PaletteEntry> entry)
        : m_Gallery(gallery)
        , m_Index(index)
        , m_Entry(std::move(entry))
    { }

    void Do(XkUndoManager& manager) override
    {
        m_Gallery.CheckIndex(m_Index, "ChangeCommand");
        if (!m_Entry)
            throw XkSystemException(QStringLiteral("XkGallery::ChangeCommand: The entry was given away."));
        auto* inverse = new ChangeCommand(m_Gallery, m_Index, std::unique_ptr<PaletteEntry>(m_Gallery.m_Entries.at(m_Index)));
        m_Entry->SetPalette(m_Gallery);
        m_Gallery.m_Entries[m_Index] = m_Entry.release();
        manager.Add(*inverse);
    }

private:
    XkGallery& m_Gallery;
    int m_Index;
    std::unique_ptr<PaletteEntry> m_Entry;
};

// Tells the owner that an entry (or, for -1, any entry) changed.
class XkGallery::GalleryChangedCommand : public XkCommand
{
public:
    GalleryChangedCommand(XkGallery& gallery, int index)
        : m_Gallery(gallery)
        , m_Index(index)
    { }

    void Do(XkUndoManager& manager) override
    {
        manager.Add(*new GalleryChangedCommand(m_Gallery, -1));
        m_Gallery.m_Owner.OnGalleryChanged(m_Index);
    }

private:
    XkGallery& m_Gallery;
    int m_Index;
};

void XkGallery::CheckIndex(int index, const char* operation) const
{
    if (index < 0 || index >= Count())
        throw XkSystemException(QStringLiteral("XkGallery::%1: Index %2 out of range.")
                                    .arg(QLatin1String(operation))
                                    .arg(index));
}

bool XkGallery::ExecuteInCurrentTransaction(const XkUndoUnit& unit) const
{
    XkTransaction* transaction = m_Owner.UndoManager().CurrentTransaction();
    if (!transaction)
        throw XkSystemException(QStringLiteral("XkGallery: Gallery edits need an open transaction."));
    return transaction->Execute(unit);
}

int XkGallery::AddWithUndo(std::unique_ptr<PaletteEntry> entry)
{
    if (!entry)
        throw XkSystemException(QStringLiteral("XkGallery::AddWithUndo: No entry."));
    const int index = Count();
    m_Owner.UndoManager().Add(*new RemoveCommand(*this, index));
    entry->SetPalette(*this);
    m_Entries.append(entry.release());
    return index;
}

void XkGallery::ChangeWithUndo(int index, std::unique_ptr<PaletteEntry> entry)
{
    CheckIndex(index, "ChangeWithUndo");
    if (!entry)
        throw XkSystemException(QStringLiteral("XkGallery::ChangeWithUndo: No entry."));
    if (ExecuteInCurrentTransaction(ChangeCommand(*this, index, std::move(entry))) && !c_LoadingGallery)
        ExecuteInCurrentTransaction(GalleryChangedCommand(*this, index));
}

void XkGallery::RemoveWithUndo(int index)
{
    CheckIndex(index, "RemoveWithUndo");
    const PaletteEntry* entry = m_Entries.at(index);
    if (entry->IsCyclic()) {
        // The cycle's own member list stays as it is, for its undo.
        const QVector<QUuid> members = entry->CastToCycle().m_Members;
        for (const QUuid& id : members) {
            // A damaged cycle may name itself; it goes last, as itself.
            const PaletteEntry* member = (*this)[id];
            if (member && member != entry && !ExecuteInCurrentTransaction(RemoveCommand(*this, Index(member))))
                return;
        }
    } else if (entry->IsInCycle()) {
        for (int i = 0; i < Count(); ++i) {
            const PaletteEntry* candidate = m_Entries.at(i);
            if (!candidate->IsCyclic() || candidate->Type() != entry->Type())
                continue;
            QVector<QUuid> members = candidate->CastToCycle().m_Members;
            if (members.removeAll(entry->m_Id) == 0)
                continue;
            if (!SetEntryPropertyWithUndo(i, PaletteCycle::c_PaletteCycleEntriesTag, ObjectToString(members)))
                return;
            break;
        }
    }
    if (ExecuteInCurrentTransaction(RemoveCommand(*this, Index(entry))))
        ExecuteInCurrentTransaction(GalleryChangedCommand(*this, -1));
}

bool XkGallery::SetEntryPropertyWithUndo(int index, const QString& name, const QString& value)
{
    XkPropertyTree tree;
    tree.Add(name, value);
    return ExecuteInCurrentTransaction(XkSetPropertyCommand(false, *m_Entries.at(index), tree.toString(1)));
}

void XkGallery::SetNameWithUndo(int index, const QString& name)
{
    CheckIndex(index, "SetNameWithUndo");
    SetEntryPropertyWithUndo(index, PaletteEntry::c_PaletteNameTag, ObjectToString(name));
}

void XkGallery::SetGrayscaleWithUndo(int index, ColorGrayscaleMapping mapping)
{
    CheckIndex(index, "SetGrayscaleWithUndo");
    if (SetEntryPropertyWithUndo(index, PaletteEntry::c_PaletteColorGrayscaleMappingTag, ObjectToString(qint32(mapping))))
        ExecuteInCurrentTransaction(GalleryChangedCommand(*this, index));
}

void XkGallery::SetAlphaWithUndo(int index, double alpha)
{
    CheckIndex(index, "SetAlphaWithUndo");
    if (SetEntryPropertyWithUndo(index, PaletteEntry::c_PaletteAlphaTag, ObjectToString(alpha)))
        ExecuteInCurrentTransaction(GalleryChangedCommand(*this, index));
}

namespace {

// The indexes of a cycle's members that still resolve, in member order.
QVector<int> GalleryMemberIndexes(const XkGallery& gallery, const XkGallery::PaletteEntry& entry)
{
    QVector<int> indexes;
    if (!entry.IsCyclic())
        return indexes;
    for (const QUuid& id : entry.CastToCycle().m_Members) {
        const int index = gallery.Index(id);
        if (index < gallery.Count())
            indexes.append(index);
    }
    return indexes;
}

} // namespace

bool XkGallery::SetCycleSharedPropertyWithUndo(int index, const QString& name, const QString& value)
{
    // Members always share their cycle's context and usage.
    if (!SetEntryPropertyWithUndo(index, name, value))
        return false;
    for (int member : GalleryMemberIndexes(*this, *m_Entries.at(index))) {
        if (!SetEntryPropertyWithUndo(member, name, value))
            return false;
    }
    return true;
}

void XkGallery::SetContextWithUndo(int index, GalleryContext context)
{
    CheckIndex(index, "SetContextWithUndo");
    SetCycleSharedPropertyWithUndo(index, PaletteEntry::c_PaletteContextTag, ObjectToString(qint32(context)));
}

void XkGallery::SetUsageWithUndo(int index, GalleryUsage usage)
{
    CheckIndex(index, "SetUsageWithUndo");
    SetCycleSharedPropertyWithUndo(index, PaletteEntry::c_PaletteUsageTag, ObjectToString(qint32(usage)));
}

// --- Quick-choice menus ---------------------------------------------------------

namespace {

QStringList GalleryMenuNames(const XkGallery& gallery, int first, int last)
{
    QStringList texts;
    for (int index = first; index <= last; ++index) {
        const XkGallery::PaletteEntry* entry = gallery.Entry(index);
        texts.append(entry ? entry->m_Name : QString());
    }
    texts.append(QCoreApplication::translate("QObject", "Gallery") + QStringLiteral("..."));
    return texts;
}

} // namespace

QStringList XkGallery::LineMenu() const
{
    return GalleryMenuNames(*this, 79, 83);
}

QStringList XkGallery::ColorMenu() const
{
    QStringList texts = GalleryMenuNames(*this, 206, 213);
    texts.append(QCoreApplication::translate("QObject", "More") + QStringLiteral("..."));
    return texts;
}

QStringList XkGallery::ShapeMenu() const
{
    return GalleryMenuNames(*this, 170, 176);
}
