// A document stand-in for the gallery's tests: it owns an undo manager,
// records every notification the gallery sends, and keeps elements whose
// gallery references follow inserted and removed entries as a document's
// elements do.
#pragma once

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkGalleryRef.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "foundation/XkUndoFakes.h"
#include "ui/gallery/XkGallery.h"
#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkGalleryFills.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

// An element with one gallery reference, "Ref", and its default.
class GalleryTestElement : public XkSerializable
{
public:
    static constexpr QLatin1StringView c_RefTag { "Ref" };

    GalleryTestElement(quint32 reference, quint32 defaultReference)
        : m_Ref(reference)
        , m_Default(defaultReference)
    { }

    QString Tag() const override { return QStringLiteral("Element"); }
    bool HasSerializableChildren() const override { return false; }
    bool HasSerializableContents() const override { return false; }
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override
    {
        if (name == c_RefTag)
            ByteToObject(value, m_Ref);
        else
            XkSerializable::SetProperty(name, value, context);
    }
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override
    {
        if (name == c_RefTag)
            return ObjectToString(m_Ref);
        return XkSerializable::PropertyToString(name);
    }
    void Contents(const QString& text) override
    {
        if (!text.trimmed().isEmpty())
            XkSerializable::Contents(text);
    }

    XkGalleryRef m_Ref;
    XkGalleryRef m_Default;
};

class GalleryTestOwner : public XkGallery::Owner
{
public:
    GalleryTestOwner()
    {
        m_Window.m_MainManager = &m_Manager;
        XkTransaction::c_ShowWarning = [this](const QString&, const QString& text) { m_Warnings.append(text); };
    }
    ~GalleryTestOwner() { XkTransaction::c_ShowWarning = nullptr; }

    void OnGalleryEntryInserted(int index) override
    {
        m_Log.append(QStringLiteral("Inserted(%1)").arg(index));
        for (GalleryTestElement* element : std::as_const(m_Elements))
            XkGallery::MapRefOnIndexInserted(index, element->m_Ref);
    }
    void OnGalleryEntryRemoved(int index) override
    {
        m_Log.append(QStringLiteral("Removed(%1)").arg(index));
        for (GalleryTestElement* element : std::as_const(m_Elements))
            XkGallery::MapRefOnIndexRemoved(
                index, element->m_Ref, element->m_Default, *element, GalleryTestElement::c_RefTag, m_Manager);
    }
    void OnGalleryChanged(int index) override { m_Log.append(QStringLiteral("Changed(%1)").arg(index)); }
    void OnPictureRenamed(const XkPicture&) override { m_Log.append(QStringLiteral("PictureRenamed")); }
    void OnPictureChanged(const XkPicture&) override { m_Log.append(QStringLiteral("PictureChanged")); }
    XkUndoManager& UndoManager() const override { return const_cast<XkUndoManager&>(m_Manager); }
    void ProcessGalleryLoad() override { m_Log.append(QStringLiteral("ProcessGalleryLoad")); }

    // Runs the steps as one edit; answers whether it succeeded.
    bool Edit(const std::function<void()>& steps)
    {
        XkTransactionCloser closer(m_Manager);
        auto* transaction = new XkStandardTransaction(m_Manager, QStringLiteral("Edit"));
        try {
            steps();
        } catch (const XkException&) {
            return false;
        }
        return transaction->Succeeded();
    }
    void Undo()
    {
        XkTransactionCloser closer(m_Manager);
        new XkUndoTransaction(m_Manager);
        m_Manager.UndoTo(nullptr);
    }
    void Redo()
    {
        XkTransactionCloser closer(m_Manager);
        new XkUndoTransaction(m_Manager);
        m_Manager.RedoTo(nullptr);
    }

    FakeWindow m_Window;
    RecordingOwner m_UndoOwner;
    XkUndoManager m_Manager { m_Window, &m_UndoOwner };
    QStringList m_Log;
    QStringList m_Warnings;
    QList<GalleryTestElement*> m_Elements;
};

// A transparent image of 96 dots per inch to paint previews and fills on.
inline QImage GalleryImageAt96(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::transparent);
    return image;
}
