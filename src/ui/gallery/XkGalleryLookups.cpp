// The gallery's paint-time lookups: references and indexes turned into
// colours, pens, shapes and fills, with cycle members picked by number.
#include "ui/gallery/XkGallery.h"

#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkGalleryFills.h"

#include <QPen>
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
    switch (index) {
    case 169:
    case 205:
    case 214:
    case 223:
    case 229:
    case 238:
    case 242:
        return true;
    default:
        return false;
    }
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
