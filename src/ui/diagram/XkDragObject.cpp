// Drag objects, their payloads and the formats generated on request.
#include "ui/diagram/XkDragObject.h"

#include "foundation/XkCommands.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkSelectableGuiElement.h"
#include "ui/document/XkDocument.h"
#include "ui/shell/XkMainWindow.h"

#include <QBuffer>
#include <QDataStream>
#include <QDropEvent>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>

std::function<Qt::DropAction(XkDragObject& drag)> XkDragObject::c_Exec
    = [](XkDragObject& drag) { return drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction); };

XkDragObject::XkDragObject(
    XkSelectableSet& set, XkMainWindow* window, const QPointF& start, bool ask, const QPoint& scrollCell)
    : QDrag(window)
{
    auto* data = new XkMimeData;
    XkModel* model = (window && window->Document()) ? window->Document()->Model() : nullptr;
    data->SetGenerator(std::make_unique<XkSelectionMimeGenerator>(set, model));
    if (!set.IsEmpty()) {
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream << quint64(set.LiveId()) << start << qint8(ask ? 1 : 0) << qint32(scrollCell.x())
               << qint32(scrollCell.y());
        data->setData(QLatin1StringView(c_pDragDropMime), payload);
        data->SetLiveIds({ set.LiveId() });
    }
    setMimeData(data);
    QPixmap picture(1, 1);
    picture.fill(Qt::transparent);
    setPixmap(picture);
}

bool XkDragObject::canDecode(const QMimeData* data)
{
    return data
        && (data->hasFormat(QLatin1StringView(c_pKorvellaMime)) || data->hasFormat(QLatin1StringView(c_pDragDropMime)));
}

// --- generated formats ---------------------------------------------------------

namespace {

const QStringList& TextMimes()
{
    static const QStringList mimes { QStringLiteral("text/html"), QStringLiteral("text/plain") };
    return mimes;
}

const QStringList& SpreadsheetMimes()
{
    static const QStringList mimes { QStringLiteral("text/html"), QStringLiteral("text/plain"),
        QLatin1StringView(XkWindowsMime::c_XmlSpreadsheetMime),
        QLatin1StringView(XkWindowsMime::c_ExcelXmlSpreadsheetName), QLatin1StringView(XkWindowsMime::c_CsvMime),
        QLatin1StringView(XkWindowsMime::c_ExcelCsvName) };
    return mimes;
}

QList<XkGuiElement*> ElementsOf(const XkSelectableSet& set)
{
    QList<XkGuiElement*> elements;
    for (XkSelectable* member : set.Members()) {
        if (auto* element = dynamic_cast<XkGuiElement*>(member))
            elements.append(element);
    }
    return elements;
}

// Paints the elements of the set, the area they cover moved to the origin.
void PaintSet(const XkSelectableSet& set, QPaintDevice& device, const QRectF& area)
{
    QPainter painter(&device);
    painter.translate(-area.topLeft());
    for (XkGuiElement* element : ElementsOf(set))
        element->Draw(painter);
}

QRectF AreaOf(const XkSelectableSet& set)
{
    QRectF area;
    for (XkGuiElement* element : ElementsOf(set))
        area = area.united(element->DefiningRect());
    return area;
}

} // namespace

XkSelectionMimeGenerator::XkSelectionMimeGenerator(const XkSelectableSet& set, XkModel* model)
    : m_Set(&set)
    , m_Model(model)
{ }

QStringList XkSelectionMimeGenerator::GetQtImageMimes()
{
    QStringList mimes;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        mimes.append(QStringLiteral("image/") + QString::fromLatin1(format).toLower());
    mimes.append(XkMimeData::c_QtImageMime);
    return mimes;
}

bool XkSelectionMimeGenerator::Generates(const QString& format) const
{
    const XkSelectableSet* set = m_Set.Get();
    if (!set || set->IsEmpty())
        return false;
    if (format == XkMimeData::c_SvgMime || GetQtImageMimes().contains(format))
        return true;
    if (!XkSelectableGuiElement::ExtractNamedObjects(set).empty() && TextMimes().contains(format))
        return true;
    const XkSelectable::Type type = set->Type();
    const bool spreadsheet = type == XkSelectable::CellSelection || type == XkSelectable::TableSelection
        || type == XkSelectable::ChartItemSelection;
    return spreadsheet && SpreadsheetMimes().contains(format);
}

void XkSelectionMimeGenerator::Generate(QMimeData& data, const QString& format) const
{
    const XkSelectableSet* set = m_Set.Get();
    if (!set || set->IsEmpty())
        return;
    const QRectF area = AreaOf(*set);
    if (format == XkMimeData::c_SvgMime) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(area.size().toSize());
        generator.setViewBox(QRectF(QPointF(0, 0), area.size()));
        PaintSet(*set, generator, area);
        data.setData(format, buffer.data());
        return;
    }
    if (GetQtImageMimes().contains(format)) {
        QImage image(area.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        PaintSet(*set, image, area);
        data.setImageData(image);
        return;
    }
    if (TextMimes().contains(format) && !XkSelectableGuiElement::ExtractNamedObjects(set).empty()) {
        QList<const XkSerializable*> objects;
        for (XkSelectable* member : set->Members())
            objects.append(member);
        data.setData(format, XkCopyRootDeserializer::CopyText(objects).toUtf8());
    }
    // Spreadsheet data comes from cells, tables and chart items, which
    // write it themselves; a set of elements has none.
    Q_UNUSED(m_Model);
}

// --- drags of named objects --------------------------------------------------

XkDragObjectBase::XkDragObjectBase(QObject* source)
    : QDrag(source)
{
    setMimeData(new XkMimeData);
}

const char* XkDragObjectBase::format(int index) const
{
    return index >= 0 && index < int(m_Formats.size()) ? m_Formats.at(std::size_t(index)) : nullptr;
}

bool XkDragObjectBase::provides(const char* format) const
{
    return std::any_of(
        m_Formats.begin(), m_Formats.end(), [format](const char* own) { return qstrcmp(own, format) == 0; });
}

QByteArray XkDragObjectBase::encodedData(const char* format) const
{
    for (std::size_t i = 0; i < m_Formats.size(); ++i) {
        if (qstrcmp(m_Formats.at(i), format) == 0)
            return m_Payloads.at(i);
    }
    return {};
}

void XkDragObjectBase::AddPayload(const char* format, const QByteArray& payload)
{
    m_Formats.push_back(format);
    m_Payloads.push_back(payload);
    auto* data = static_cast<XkMimeData*>(mimeData());
    data->setData(QLatin1StringView(format), payload);
    data->SetLiveIds({ LiveId() });
}

QByteArray XkDragObjectBase::SelfPayload(bool ask) const
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << quint64(LiveId()) << qint8(ask ? 1 : 0);
    return payload;
}

XkNamedObjectDragObject::XkNamedObjectDragObject(const std::vector<XkNamedObject*>& objects, QObject* source, bool ask)
    : XkDragObjectBase(source)
    , m_Objects(objects)
{
    AddPayload(c_pNamedObjectDragDropMime, SelfPayload(ask));
}

XkModelBrowserDragObject::XkModelBrowserDragObject(
    std::vector<XkNamedObjectView::NamedObjectItem*>& items, QObject* source, bool ask)
    : XkNamedObjectDragObject(ExtractNamedObjects(items), source, ask)
    , m_Items(std::exchange(items, {}))
{
    AddPayload(c_pModelBrowserDragDropMime, SelfPayload(ask));
}

XkModelBrowserDragObject::~XkModelBrowserDragObject()
{
    qDeleteAll(m_Items);
}

std::vector<XkNamedObject*> XkModelBrowserDragObject::ExtractNamedObjects(
    const std::vector<XkNamedObjectView::NamedObjectItem*>& items)
{
    std::vector<XkNamedObject*> objects;
    objects.reserve(items.size());
    for (const XkNamedObjectView::NamedObjectItem* item : items)
        objects.push_back(item->NamedObject());
    return objects;
}

bool XkModelBrowserDragObject::canDecode(const QMimeData* data)
{
    return data && data->hasFormat(QLatin1StringView(c_pModelBrowserDragDropMime));
}

// --- reading -----------------------------------------------------------------------

XkLiveId XkReadDragId(const QMimeData& data, const char* format, const QObject* source)
{
    const QByteArray payload = data.data(QLatin1StringView(format));
    if (payload.size() < 8)
        return 0;
    QDataStream stream(payload);
    quint64 id = 0;
    stream >> id;
    return XkMimeData::LiveIds(&data, source).contains(id) ? id : 0;
}

QVector<XkNamedObject*> XkExtractNamedObjects(const QMimeData& data, const QObject* source)
{
    std::vector<XkNamedObject*> objects;
    if (data.hasFormat(QLatin1StringView(XkDragObject::c_pDragDropMime))) {
        const XkLiveId id = XkReadDragId(data, XkDragObject::c_pDragDropMime, source);
        if (auto* set = XkLiveRegistry::Instance().Resolve<XkSelectableSet>(id))
            objects = XkSelectableGuiElement::ExtractNamedObjects(set);
    } else if (data.hasFormat(QLatin1StringView(XkNamedObjectDragObject::c_pNamedObjectDragDropMime))) {
        const XkLiveId id = XkReadDragId(data, XkNamedObjectDragObject::c_pNamedObjectDragDropMime, source);
        if (auto* drag = XkLiveRegistry::Instance().Resolve<XkNamedObjectDragObject>(id))
            objects = drag->Objects();
    }
    return QVector<XkNamedObject*>(objects.begin(), objects.end());
}

// --- XkSelectableGuiElement's side ---------------------------------------------------

bool XkSelectableGuiElement::GetDropSet(XkDragAndDropEvent* event, XkSelectableSet*& set, QPointF& start, bool* ask)
{
    set = nullptr;
    const QMimeData* data = event && event->qtEvent ? event->qtEvent->mimeData() : nullptr;
    if (!data)
        return false;
    const XkLiveId id = XkReadDragId(*data, XkDragObject::c_pDragDropMime, event->source);
    set = XkLiveRegistry::Instance().Resolve<XkSelectableSet>(id);
    if (!set)
        return false;
    QDataStream stream(data->data(QLatin1StringView(XkDragObject::c_pDragDropMime)));
    quint64 stored = 0;
    qint8 flag = 0;
    stream >> stored >> start >> flag;
    if (ask)
        *ask = flag != 0;
    return true;
}

std::vector<XkNamedObject*> XkSelectableGuiElement::ExtractNamedObjects(const XkSelectableSet* set)
{
    std::vector<XkNamedObject*> objects;
    if (!set || set->IsEmpty())
        return objects;
    const XkSelectable::Type type = set->Type();
    for (XkSelectable* member : set->Members()) {
        if (type == XkSelectable::ElementSelection) {
            if (auto* named = dynamic_cast<XkNamedGuiObject*>(member); named && named->NamedObject())
                objects.push_back(named->NamedObject());
        } else if (type == XkSelectable::TableSelection) {
            if (XkNamedObject* object = member->NamedObjectPtr())
                objects.push_back(object);
        }
    }
    return objects;
}
