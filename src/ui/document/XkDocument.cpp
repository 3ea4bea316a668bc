// The document.
#include "ui/document/XkDocument.h"

#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkRootGui.h"

thread_local XkGallery* XkDocument::c_pCurrentGallery = nullptr;

XkDocument::XkDocument(XkModel* model)
    : m_Model(model)
    , m_UndoManager(std::make_unique<XkUndoManager>(m_UndoWindow, nullptr))
    , m_Gallery(std::make_unique<XkGallery>(*this))
{ }

XkDocument::~XkDocument()
{
    if (c_pCurrentGallery == m_Gallery.get())
        c_pCurrentGallery = nullptr;
}

void XkDocument::RemoveDiagram(XkDiagram& diagram)
{
    m_Diagrams.removeAll(&diagram);
    m_Clones.remove(&diagram);
    if (XkDiagram* source = m_CloneSources.take(&diagram))
        m_Clones[source].removeAll(&diagram);
}

void XkDocument::AddClone(XkDiagram& source, XkDiagram& clone)
{
    m_Clones[&source].append(&clone);
    m_CloneSources.insert(&clone, &source);
}

void XkDocument::OnGalleryEntryInserted(int index)
{
    for (XkDiagram* diagram : m_Diagrams)
        diagram->Root().OnGalleryEntryInserted(index);
}

void XkDocument::OnGalleryEntryRemoved(int index)
{
    for (XkDiagram* diagram : m_Diagrams)
        diagram->Root().OnGalleryEntryRemoved(index);
}

void XkDocument::OnGalleryChanged(int index)
{
    for (XkDiagram* diagram : m_Diagrams)
        diagram->Root().TraverseOnGalleryChanged(index);
}

void XkDocument::ProcessGalleryLoad()
{
    if (!m_Gallery->TypeMismatchOnLoad())
        return;
    for (XkDiagram* diagram : m_Diagrams)
        diagram->Root().TraverseOnLoadFinished();
    m_Gallery->SetTypeMismatchOnLoad(false);
}
