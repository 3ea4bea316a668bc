// The property XML of selectable elements: their geometry, the list of their
// children, the creator that builds an element from its tag, and the readers
// of child lists that check symbols, labels and documentation elements
// against their named objects.
#include "foundation/XkAppSettings.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "kernel/model/XkNamedObject.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/diagram/XkSelectableGuiElement.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QTextStream>

Q_LOGGING_CATEGORY(lcElementXml, "zarn.diagram.xml", QtWarningMsg)

thread_local int XkSelectableGuiElement::s_IndexLoadingSpreadsheetAccessor = 0;
thread_local int XkSelectableGuiElement::s_IndexLoadingChartAccessor = 0;
thread_local QSet<int> XkSelectableGuiElement::s_IndexSpreadsheetsToBeDiscarded;
thread_local QSet<int> XkSelectableGuiElement::s_IndexChartsToBeDiscarded;
bool (*XkSelectableGuiElement::c_HasDocumentation)(const XkNamedObject&, int) = nullptr;

namespace {

bool IsGeometryName(const QString& name)
{
    return name == XkDeserializer::c_XTag || name == XkDeserializer::c_YTag || name == XkDeserializer::c_WidthTag
        || name == XkDeserializer::c_HeightTag;
}

// The warning box of a dropped child, with the paragraphs every such box
// ends with.
void WarnDroppedChild(const QString& firstParagraph)
{
    const QString address = XkAppSettings::Current().HelpDeskAddress().toHtmlEscaped();
    const QString text = firstParagraph
        + QCoreApplication::translate("XkSelectableGuiElement", "<p>This error should not occur.</p>\n")
        + QCoreApplication::translate("XkSelectableGuiElement", "<p>Please post a support ticket at %1.</p>\n")
              .arg(QStringLiteral("<a href=\"%1\">%1</a>").arg(address));
    if (XkTransaction::c_ShowWarning)
        XkTransaction::c_ShowWarning(XkAppName(), text);
    else
        qCWarning(lcElementXml, "%s", qUtf8Printable(text));
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("XkSelectableGuiElement", text);
}

} // namespace

// --- properties ------------------------------------------------------------

bool XkSelectableGuiElement::SupportsProperty(const QString& name) const
{
    return name == c_AutoSizeTag || IsGeometryName(name);
}

void XkSelectableGuiElement::SerializeProperties(QTextStream& stream) const
{
    if (c_NondiscardingDelete && Parent())
        PropertyToStream(c_ParentTag, SerializeAddress(dynamic_cast<const XkSelectableGuiElement*>(Parent())), stream);
    for (QLatin1StringView name : { c_AutoSizeTag, c_XTag, c_YTag, c_WidthTag, c_HeightTag })
        PropertyToStream(name, PropertyToString(name), stream);
}

QString XkSelectableGuiElement::PropertyToString(const QString& name) const
{
    if (name == c_ParentTag)
        return SerializeAddress(dynamic_cast<const XkSelectableGuiElement*>(Parent()));
    if (name == c_AutoSizeTag)
        return ObjectToString(qint8(AutoSize() ? 1 : 0));
    if (name == c_XTag)
        return ObjectToString(X());
    if (name == c_YTag)
        return ObjectToString(Y());
    if (name == c_WidthTag)
        return ObjectToString(Width());
    if (name == c_HeightTag)
        return ObjectToString(Height());
    if (name == c_ZTag)
        return ObjectToString(Z());
    if (name == c_MinSizeTag)
        return ObjectToString(MinSize());
    if (name == c_MaxSizeTag)
        return ObjectToString(MaxSize());
    // Without a shadow item the shadow lies where the element does.
    if (name == c_ShadowZTag)
        return ObjectToString(ShadowItem() ? ShadowItem()->zValue() : ShadowZ());
    throw XkSystemException(__LINE__, __FILE__,
        QStringLiteral("XkSelectableGuiElement: Unknown property name in PropertyToString(): ") + name);
}

void XkSelectableGuiElement::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    UpdateVisualization();
    if (name == c_XTag || name == c_YTag) {
        double coordinate = 0;
        ByteToObject(value, coordinate);
        if (name == c_XTag)
            MoveBy(coordinate - X(), 0, true);
        else
            MoveBy(0, coordinate - Y(), true);
        XkDiagram* diagram = Diagram();
        if (c_SetPropertyOperation && diagram && diagram->Contains(this))
            diagram->RefreshHighlights();
    } else if (name == c_ZTag || name == c_MinSizeTag || name == c_MaxSizeTag || name == c_ShadowZTag
        || name == c_ChildCountTag) {
    } else if (name == c_WidthTag || name == c_HeightTag) {
        double size = 0;
        if (c_LoadVersion <= 0) {
            qint32 whole = 0;
            ByteToObject(value, whole);
            size = whole;
        } else {
            ByteToObject(value, size);
        }
        if (name == c_WidthTag)
            SetSize(size, Height());
        else
            SetSize(Width(), size);
    } else if (name == c_AutoSizeTag) {
        qint8 flag = 0;
        ByteToObject(value, flag);
        SetAutoSize(flag != 0);
    } else if (name == c_ParentTag) {
        if (c_NondiscardingDelete && !c_LoadingExternal)
            SetParentFromAddress(value, context);
    } else {
        throw XkSystemException(
            __LINE__, __FILE__, QStringLiteral("XkSelectableGuiElement::SetProperty(): Unknown tag: ") + name);
    }
    UpdateVisualization();
}

// The parent is that of the snapshot; the child commands enter the element
// into the parent's list.
void XkSelectableGuiElement::SetParentFromAddress(const QByteArray& value, XkDeserializeContext& context)
{
    auto* mapped = context.MapAddress<XkSelectableGuiElement>(value);
    if (!mapped)
        return;
    XkGuiElement* parent = mapped;
    if (!mapped->IsRoot() && !mapped->IsChart()) {
        XkDiagram* diagram = mapped->Diagram();
        if (!diagram)
            return;
        parent = &diagram->Root();
    }
    if (QGraphicsItem* item = VisualizationPtr())
        item->setParentItem(parent->GetParentItem(GuiType()));
    SetParentField(parent);
}

XkSerializable* XkSelectableGuiElement::Member(const QString& tag, const QString&)
{
    throw XkSystemException(
        __LINE__, __FILE__, QStringLiteral("XkSelectableGuiElement::Member(): Unknown tag: ") + tag);
}

// --- children ----------------------------------------------------------------

bool XkSelectableGuiElement::HasSerializableChildren() const
{
    return !c_NondiscardingDelete && !Children().isEmpty();
}

void XkSelectableGuiElement::SerializeChildren(QTextStream& stream) const
{
    if (!HasSerializableChildren())
        return;
    stream << '<' << VectorDeserializer::c_ElementVectorTag << '>';
    for (const XkGuiElement* child : Children()) {
        if (!child->Serializable())
            continue;
        auto* element = dynamic_cast<const XkSelectableGuiElement*>(child);
        if (!element)
            continue;
        const QString tag = element->Tag();
        // Older versions cannot hold scatter charts and drawings, and
        // versions 48 and 49 only drawings with a custom outline.
        if (c_StoreVersion <= 36 && tag == c_ChartTag && element->IsScatter())
            continue;
        if (tag == c_DrawingElementTag
            && (c_StoreVersion <= 47 || ((c_StoreVersion == 48 || c_StoreVersion == 49) && !element->IsCustomShape())))
            continue;
        element->Serialize(stream);
    }
    stream << "</" << VectorDeserializer::c_ElementVectorTag << '>';
}

XkDeserializer* XkSelectableGuiElement::CreateElement(
    const QString& tag, XkDeserializeContext&, const QXmlStreamAttributes&)
{
    if (tag != VectorDeserializer::c_ElementVectorTag) {
        throw XkSystemException(
            __LINE__, __FILE__, QStringLiteral("XkSelectableGuiElement::CreateElement(): Bad Xml Tag: ") + tag);
    }
    XkDiagram* diagram = Diagram();
    if (!diagram)
        throw XkSystemException(__LINE__, __FILE__, QStringLiteral("XkSelectableGuiElement: No page to read into"));
    // The element owns the reader until its end tag, so that a read that
    // fails half-way leaves nothing behind.
    m_VectorReader = std::make_unique<VectorDeserializer>(*this, *new RGuiCreator(*diagram));
    m_VectorReader->m_Owner = this;
    return m_VectorReader.get();
}

XkGuiElement* XkSelectableGuiElement::ChildTarget()
{
    if (IsRoot() || IsChart() || !Diagram())
        return this;
    return &Diagram()->Root();
}

void XkSelectableGuiElement::EndElement(XkDeserializeContext&)
{
    if (!c_NondiscardingDelete)
        UpdateChildZ();
}

// --- the creator ---------------------------------------------------------------

namespace {

QHash<QString, XkSelectableGuiElement::RGuiCreator::Factory>& GuiFactories()
{
    static QHash<QString, XkSelectableGuiElement::RGuiCreator::Factory> factories;
    return factories;
}

} // namespace

void XkSelectableGuiElement::RGuiCreator::RegisterTag(const QString& tag, Factory factory)
{
    GuiFactories().insert(tag, factory);
}

XkSerializable* XkSelectableGuiElement::RGuiCreator::Create(
    const QString& tag, XkDeserializeContext& context, void* storage)
{
    if (tag == c_SpreadsheetTag) {
        const int k = s_IndexLoadingSpreadsheetAccessor + 1;
        const QSet<int>& discard = s_IndexSpreadsheetsToBeDiscarded;
        if (c_LoadVersion < 2 || ((discard.contains(k) || discard.contains(-1)) && !discard.contains(-(k + 1)))) {
            s_IndexLoadingSpreadsheetAccessor = k;
            return &XkDiscardingDeserializer::c_Discarder;
        }
    } else if (tag == c_ChartTag) {
        const int k = s_IndexLoadingChartAccessor + 1;
        if (s_IndexChartsToBeDiscarded.contains(k)) {
            s_IndexLoadingChartAccessor = k;
            return &XkDiscardingDeserializer::c_Discarder;
        }
    }
    if (Factory factory = GuiFactories().value(tag, nullptr))
        return factory(m_Diagram, storage);
    return XkRCreator::Create(tag, context, storage);
}

XkRCreator* XkSelectableGuiElement::Creator()
{
    return new RGuiCreator(*Diagram());
}

// --- the readers of child lists ----------------------------------------------

XkSelectableGuiElement::Deserializer::Deserializer(RGuiCreator& creator)
    : m_Creator(&creator)
{ }

XkSelectableGuiElement::Deserializer::~Deserializer()
{
    if (m_OwnsCurrent)
        delete m_Current;
}

XkDeserializer* XkSelectableGuiElement::Deserializer::CreateElement(
    const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    XkSelectableGuiElement* built = nullptr;
    return CreateChild(tag, context, attributes, built);
}

XkDeserializer* XkSelectableGuiElement::Deserializer::CreateChild(const QString& tag, XkDeserializeContext& context,
    const QXmlStreamAttributes& attributes, XkSelectableGuiElement*& built)
{
    if (m_Current)
        Insert();
    const bool quiet = c_CopyOperation || c_LoadingExternal;
    auto drop = [this]() -> XkDeserializer* {
        m_Current = nullptr;
        return &XkDiscardingDeserializer::c_Discarder;
    };
    if (tag == c_GuiLabelTag || tag == c_GuiSymbolTag || tag == c_DocumentationElementTag
        || tag == c_EmbeddedDocumentationElementTag) {
        // The stored reference is a key: it names an object only when the
        // load context or the registry knows one of the right kind.
        XkLiveId stored = 0;
        GetAddressAttribute(c_NamedObjectTag, attributes, stored);
        auto* object = dynamic_cast<XkNamedObject*>(context.MapOptional(stored));
        if (!object) {
            if (!quiet) {
                WarnDroppedChild(
                    Tr("<p>Deleting %1 with no corresponding named object.</p>\n").arg(tag.toHtmlEscaped()));
            }
            return drop();
        }
        // Pasted into another document, an object that was not copied
        // along is the source document's own.
        if (c_CopyOperation && !c_PastingIntoSameDocument && !context.CreatedByLoad(stored))
            return drop();
        const bool embedded = tag == c_EmbeddedDocumentationElementTag;
        if (embedded || tag == c_DocumentationElementTag) {
            if (!c_HasDocumentation || !c_HasDocumentation(*object, embedded ? 0 : -1)) {
                if (!quiet) {
                    WarnDroppedChild(Tr("<p>Deleting %1 (%2) with no corresponding documentation object.</p>\n")
                                         .arg(tag.toHtmlEscaped(), object->Name().toHtmlEscaped()));
                }
                return drop();
            }
        }
        if (tag == c_GuiLabelTag && object->ObjectType() != XkNamedObject::LabelObject) {
            WarnDroppedChild(Tr("<p>Deleting %1: %2 is not a label object.</p>\n")
                                 .arg(tag.toHtmlEscaped(), object->Name().toHtmlEscaped()));
            return drop();
        }
    }
    XkSerializable* created = m_Creator->Create(tag, context, nullptr);
    if (created == &XkDiscardingDeserializer::c_Discarder)
        return drop();
    built = dynamic_cast<XkSelectableGuiElement*>(created);
    if (!built) {
        delete created;
        throw XkSystemException(__LINE__, __FILE__, QStringLiteral("XkRCreator::Create: Unknown tag: ") + tag);
    }
    m_Current = built;
    // A paste records the deletion of what it creates, and so does an
    // import here.
    m_OwnsCurrent = !(c_CopyOperation && built->GenerateUndoOnCopy());
    if (c_LoadingExternal && context.UndoManager()) {
        context.UndoManager()->Add(*new XkDeleteCommand(built, false));
        m_OwnsCurrent = false;
    }
    return built;
}

XkSelectableGuiElement::VectorDeserializer::VectorDeserializer(XkGuiElement& element, RGuiCreator& creator)
    : Deserializer(creator)
{
    auto* selectable = dynamic_cast<XkSelectableGuiElement*>(&element);
    m_Target = selectable ? selectable->ChildTarget() : &element;
}

XkDeserializer* XkSelectableGuiElement::VectorDeserializer::CreateElement(
    const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    XkSelectableGuiElement* built = nullptr;
    XkDeserializer* answer = CreateChild(tag, context, attributes, built);
    if (built) {
        if (QGraphicsItem* item = built->VisualizationPtr())
            item->setParentItem(m_Target->GetParentItem(built->GuiLayer()));
        built->SetParentField(m_Target);
    }
    return answer;
}

void XkSelectableGuiElement::VectorDeserializer::Insert()
{
    XkSelectableGuiElement* child = std::exchange(m_Current, nullptr);
    if (!child)
        return;
    if (c_CopyOperation) {
        child->SetParent(m_Target);
    } else {
        m_Target->InsertChild(child);
    }
}

void XkSelectableGuiElement::VectorDeserializer::EndElement(XkDeserializeContext&)
{
    Insert();
    if (m_Owner && m_Owner->m_VectorReader.get() == this)
        m_Owner->m_VectorReader.reset();
}
