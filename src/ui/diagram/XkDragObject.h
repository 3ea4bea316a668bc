// What the application drags: a selection taken from a diagram, a list of
// named objects, or items of the model browser. Each payload names its
// source by live id, never by address, and a receiver resolves it only for
// a drag that started in this process (XkMimeData::LiveIds); the dragged
// set or list stays registered for as long as the drag runs. The drag of a
// selection also offers picture, text and spreadsheet formats, generated
// only when a receiver asks for them.
#pragma once

#include "foundation/XkLiveRegistry.h"
#include "foundation/XkMimeData.h"

#include <QDrag>
#include <QPoint>
#include <QPointF>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

class XkMainWindow;
class XkModel;
class XkNamedObject;
class XkSelectableSet;

// The names under which spreadsheet programs exchange data.
class XkWindowsMime
{
public:
    static constexpr const char* c_XmlSpreadsheetMime = "excel/xml";
    static constexpr const char* c_ExcelXmlSpreadsheetName = "XML Spreadsheet";
    static constexpr const char* c_CsvMime = "text/csv";
    static constexpr const char* c_ExcelCsvName = "Csv";
    // Never offered by a drag.
    static constexpr const char* c_BiffMime = "excel/biff";
    static constexpr const char* c_ExcelBiff8Name = "Biff8";
};

// The drag of a diagram selection. Its payload, big-endian: the dragged
// set's live id (64 bits), the start point (two doubles), the ask flag
// (int8) and the scrolled-to cell (two int32).
class XkDragObject : public QDrag
{
public:
    static constexpr const char* c_pDragDropMime = "korvella/dragndrop";
    static constexpr const char* c_pKorvellaMime = "korvella/xka";
    // Runs a drag and answers the drop's action; tests replace it, since a
    // native drag session needs a display.
    static std::function<Qt::DropAction(XkDragObject& drag)> c_Exec;

    XkDragObject(XkSelectableSet& set, XkMainWindow* window, const QPointF& start, bool ask, const QPoint& scrollCell);

    static bool canDecode(const QMimeData* data);
    static Qt::DropAction Exec(XkDragObject& drag) { return c_Exec(drag); }
};

// Generates the formats of a dragged selection on request. It names the
// set by id: data asked for after the set is gone generates nothing.
class XkSelectionMimeGenerator : public XkMimeData::Generator
{
public:
    XkSelectionMimeGenerator(const XkSelectableSet& set, XkModel* model);

    // "image/" and the lower-case name of every format Qt's image reader
    // supports, then "application/x-qt-image".
    static QStringList GetQtImageMimes();

    bool Generates(const QString& format) const override;
    void Generate(QMimeData& data, const QString& format) const override;

private:
    XkLiveRef<XkSelectableSet> m_Set;
    XkModel* m_Model;
};

// The base of the drags of named objects: payloads by media type, in
// order, also stored in the drag's data.
class XkDragObjectBase : public QDrag, public XkLiveObject
{
public:
    explicit XkDragObjectBase(QObject* source);

    // The media type at the index, or null past the end.
    const char* format(int index) const;
    bool provides(const char* format) const;
    // The payload of the media type, or an empty array.
    QByteArray encodedData(const char* format) const;

protected:
    void AddPayload(const char* format, const QByteArray& payload);
    // The payload naming this drag object: its live id and the ask flag.
    QByteArray SelfPayload(bool ask) const;

private:
    std::vector<QByteArray> m_Payloads;
    std::vector<const char*> m_Formats;
};

class XkNamedObjectDragObject : public XkDragObjectBase
{
public:
    static constexpr const char* c_pNamedObjectDragDropMime = "korvella/namobjdragndrop";

    XkNamedObjectDragObject(const std::vector<XkNamedObject*>& objects, QObject* source, bool ask);

    const std::vector<XkNamedObject*>& Objects() const { return m_Objects; }

private:
    std::vector<XkNamedObject*> m_Objects;
};

// A row of the model browser as its drags carry it.
class XkNamedObjectView
{
public:
    class NamedObjectItem
    {
    public:
        explicit NamedObjectItem(XkNamedObject* object)
            : m_Object(object)
        { }
        virtual ~NamedObjectItem() = default;
        XkNamedObject* NamedObject() const { return m_Object; }

    private:
        XkNamedObject* m_Object;
    };
};

class XkModelBrowserDragObject : public XkNamedObjectDragObject
{
public:
    static constexpr const char* c_pModelBrowserDragDropMime = "korvella/mbdragndrop";

    // Takes the items over.
    XkModelBrowserDragObject(std::vector<XkNamedObjectView::NamedObjectItem*>& items, QObject* source, bool ask);
    ~XkModelBrowserDragObject() override;

    static std::vector<XkNamedObject*> ExtractNamedObjects(
        const std::vector<XkNamedObjectView::NamedObjectItem*>& items);
    static bool canDecode(const QMimeData* data);
    const std::vector<XkNamedObjectView::NamedObjectItem*>& Items() const { return m_Items; }

private:
    std::vector<XkNamedObjectView::NamedObjectItem*> m_Items;
};

// The live id that a payload of the format names, when the data came from
// a drag of this process (source: the drop event's source); else 0.
XkLiveId XkReadDragId(const QMimeData& data, const char* format, const QObject* source);

// The named objects a drag of this process carries: the selection's, else
// the list's, else none.
QVector<XkNamedObject*> XkExtractNamedObjects(const QMimeData& data, const QObject* source);
