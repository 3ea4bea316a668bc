// The gallery's paint-time lookups: references and indexes turned into
// colours, pens, shapes and fills, with cycle members picked by number.
#include "ui/gallery/XkGallery.h"

#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkGalleryFills.h"

#include <QCollator>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// The member n modulo the cycle's count, or null for an empty cycle.
const XkGallery::PaletteEntry* GalleryMember(const XkGallery::PaletteEntry& cycle, int n)
{
    const int count = cycle.Count();
    if (count <= 0)
        return nullptr;
    const int position = ((n % count) + count) % count;
    return cycle[position];
}

} // namespace

QColor XkGallery::GetColor(XkGalleryRef reference, int n, const QColor& background) const
{
    QColor color(255, 255, 255, 0);
    if (!reference.HasIndex()) {
        color = QColor::fromRgba(reference.Word());
    } else if (const PaletteEntry* entry = Entry(reference.Index()); entry && entry->Type() == TypeColor) {
        if (entry->IsCyclic()) {
            const PaletteEntry* member = n >= 0 ? GalleryMember(*entry, n) : nullptr;
            if (member && member->IsColor())
                color = member->CastToColor().Color(background, &entry->CastToCycle());
        } else if (entry->IsColor()) {
            color = entry->CastToColor().Color(background, nullptr);
        }
    }
    return c_PaintingGrayscale ? ToGrayscale(color) : color;
}

QColor XkGallery::GetColorRelative(XkGalleryRef reference, double x, const QColor& background) const
{
    if (reference.HasIndex() && x >= 0) {
        const PaletteEntry* entry = Entry(reference.Index());
        if (entry && entry->IsCyclic() && entry->Count() > 0)
            return GetColor(reference, int(std::lround((entry->Count() - 1) * x)), background);
    }
    return GetColor(reference, 0, background);
}

QPen XkGallery::GetPen(int index, const QColor& color, int n) const
{
    const PaletteEntry* entry = Entry(index);
    if (entry && entry->IsCyclic()) {
        const PaletteEntry* member = GalleryMember(*entry, n);
        if (member && member->IsLine())
            return member->CastToLine().Pen(color, &entry->CastToCycle());
    } else if (entry && entry->IsLine()) {
        return entry->CastToLine().Pen(color, nullptr);
    }
    return QPen(Qt::NoPen);
}

const XkGallery::PaletteShape* XkGallery::GetShape(int index, int n) const
{
    const PaletteEntry* entry = Entry(index);
    if (entry && entry->IsCyclic())
        entry = GalleryMember(*entry, n);
    return entry && entry->IsShape() ? &entry->CastToShape() : nullptr;
}

const XkGallery::PaletteFill* XkGallery::GetFill(int index, const PaletteCycle*& cycle, int n) const
{
    cycle = nullptr;
    const PaletteEntry* entry = Entry(index);
    if (entry && entry->IsCyclic()) {
        const PaletteEntry* member = GalleryMember(*entry, n);
        if (!member || !member->IsFill())
            return nullptr;
        cycle = &entry->CastToCycle();
        return &member->CastToFill();
    }
    return entry && entry->IsFill() ? &entry->CastToFill() : nullptr;
}

int XkGallery::GetCycleIndex(const PaletteEntry& entry) const
{
    if (!entry.IsInCycle())
        return -1;
    for (int i = 0; i < Count(); ++i) {
        const PaletteEntry* candidate = m_Entries.at(i);
        if (candidate && candidate->IsCyclic() && candidate->Type() == entry.Type()
            && candidate->CastToCycle().m_Members.contains(entry.m_Id))
            return i;
    }
    return -1;
}

bool XkGallery::ReadOnly(int index) const
{
    const PaletteEntry* entry = Entry(index);
    if (entry && entry->IsInCycle())
        index = GetCycleIndex(*entry);
    return std::find(c_ReadOnlyIndexes.begin(), c_ReadOnlyIndexes.end(), index) != c_ReadOnlyIndexes.end();
}

QVector<const XkGallery::PaletteCycle*> XkGallery::Predefineds(PaletteType type) const
{
    QVector<const PaletteCycle*> cycles;
    for (const auto& [cycleType, index] : c_PredefinedCycles) {
        const PaletteEntry* entry = Entry(index);
        if (cycleType == type && entry && entry->IsCyclic())
            cycles.append(&entry->CastToCycle());
    }
    return cycles;
}

namespace {

// Where an entry stands in a recently used list: its own id, or for a
// cycle whose id is not listed its first listed member; -1 when neither.
int GalleryRecency(const XkGallery::PaletteEntry& entry, const QVector<QUuid>& recent)
{
    const qsizetype own = recent.indexOf(entry.m_Id);
    if (own >= 0 || !entry.IsCyclic())
        return int(own);
    for (const QUuid& member : entry.CastToCycle().m_Members) {
        const qsizetype position = recent.indexOf(member);
        if (position >= 0)
            return int(position);
    }
    return -1;
}

// Orders two values of a context or usage: General first, then the asked
// value, then by value. Answers -1 when a comes first, 1 when b does.
int GalleryCompareGeneralFirst(int a, int b, int asked)
{
    if (a == 0)
        return -1;
    if (b == 0)
        return 1;
    if (a == asked)
        return -1;
    if (b == asked)
        return 1;
    return a < b ? -1 : 1;
}

} // namespace

QVector<const XkGallery::PaletteEntry*> XkGallery::SortedSelection(
    PaletteType type, GalleryContext context, GalleryUsage usage, bool filterByContextAndUsage, int subType) const
{
    QVector<const PaletteEntry*> selection;
    for (const PaletteEntry* entry : m_Entries) {
        if (!entry || entry->Type() != type || entry->IsInCycle())
            continue;
        const int entrySubType = entry->SubType();
        if (subType != -1 && entrySubType != -1 && entrySubType != subType)
            continue;
        if (filterByContextAndUsage
            && (entry->m_Context != context || (entry->m_Usage != UsageGeneral && entry->m_Usage != usage)))
            continue;
        selection.append(entry);
    }
    const QVector<QUuid>& recent = RecentlyUsed(type);
    // Names compare in the user-interface language, which the application
    // installs as the default locale.
    QCollator collator;
    std::sort(selection.begin(), selection.end(), [&](const PaletteEntry* a, const PaletteEntry* b) {
        if (a->m_Context != b->m_Context)
            return GalleryCompareGeneralFirst(a->m_Context, b->m_Context, context) < 0;
        if (a->m_Usage != b->m_Usage)
            return GalleryCompareGeneralFirst(a->m_Usage, b->m_Usage, usage) < 0;
        if (a->SubType() != b->SubType())
            return a->SubType() < b->SubType();
        const int recencyA = GalleryRecency(*a, recent);
        const int recencyB = GalleryRecency(*b, recent);
        if (recencyA == -1 && recencyB == -1)
            return collator.compare(a->m_Name, b->m_Name) < 0;
        if (recencyA == -1 || recencyB == -1)
            return recencyB == -1;
        return recencyA < recencyB;
    });
    return selection;
}

QPixmap XkGallery::Scale(const QPixmap& pixmap, const QSize& size)
{
    const bool wider = pixmap.width() > size.width();
    const bool taller = pixmap.height() > size.height();
    if (wider && taller)
        return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (wider)
        return pixmap.scaledToWidth(size.width(), Qt::SmoothTransformation);
    if (taller)
        return pixmap.scaledToHeight(size.height(), Qt::SmoothTransformation);
    return pixmap;
}
