// XkLinkInfo: the table of causal-link properties, its sinks, its undo units
// and its property-XML form; the model's forwarders to it.
#include "kernel/model/XkLinkInfo.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkPropertyXml.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QDebug>
#include <QTextStream>

namespace {
// The roles the compilation of a qualitative definition gives a term after
// a plus or a minus sign.
constexpr unsigned int LinkInfoPositiveInfluence = 16;
constexpr unsigned int LinkInfoNegativeInfluence = 32;

// Unlinks an entry from a list threaded through one of its next pointers.
template <class Next> void LinkInfoUnlink(XkLinkInfo::Properties*& first, XkLinkInfo::Properties& entry, Next next)
{
    for (XkLinkInfo::Properties** link = &first; *link; link = &next(**link)) {
        if (*link == &entry) {
            *link = next(entry);
            next(entry) = nullptr;
            return;
        }
    }
}

// Both objects are variables and the head's definition names the tail in an
// inflow or an outflow.
void LinkInfoFlows(const XkNamedObject& tail, const XkNamedObject& head, bool& inflow, bool& outflow)
{
    inflow = outflow = false;
    const auto* tailVariable = dynamic_cast<const XkNamedVariable*>(&tail);
    const auto* headVariable = dynamic_cast<const XkNamedVariable*>(&head);
    if (!tailVariable || !headVariable)
        return;
    QSet<XkNamedVariable*> inflows;
    QSet<XkNamedVariable*> outflows;
    headVariable->GetFlows(inflows, outflows);
    auto* key = const_cast<XkNamedVariable*>(tailVariable);
    inflow = inflows.contains(key);
    outflow = outflows.contains(key);
}

void LinkInfoOffer(XkModel& model, XkUndoUnit* unit)
{
    model.UndoManager().Add(XkPtr<XkUndoUnit>(unit));
}
} // namespace

// --- Properties -------------------------------------------------------------

XkLinkInfo::Properties::~Properties() = default;

const XkNamedObject* XkLinkInfo::Properties::Tail() const
{
    return m_pTailSink ? m_pTailSink->Source() : m_pReadTail;
}

const XkNamedObject* XkLinkInfo::Properties::Head() const
{
    return m_pHeadSink ? m_pHeadSink->Source() : m_pReadHead;
}

void XkLinkInfo::Properties::RemoveTail(bool keepForSelfLink)
{
    m_pTailSink->Remove(*this, keepForSelfLink);
}

void XkLinkInfo::Properties::RemoveHead(bool keepForSelfLink)
{
    m_pHeadSink->Remove(*this, keepForSelfLink);
}

void XkLinkInfo::Properties::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_TailTag || name == c_HeadTag) {
        (name == c_TailTag ? m_pReadTail : m_pReadHead) = context.MapAddress<XkNamedObject>(value);
    } else if (name == c_PolarityTag) {
        qint8 polarity = 0;
        ByteToObject(value, polarity);
        m_Polarity = polarity;
    } else if (name == c_WeightTag) {
        quint8 weight = 0;
        ByteToObject(value, weight);
        m_Weight = weight;
    } else {
        XkSerializable::SetProperty(name, value, context);
    }
}

void XkLinkInfo::Properties::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_TailTag, SerializeAddress(Tail()), stream);
    PropertyToStream(c_HeadTag, SerializeAddress(Head()), stream);
    // The file keeps each value in one byte.
    if (m_Polarity != 0)
        PropertyToStream(c_PolarityTag, ObjectToString(qint8(m_Polarity)), stream);
    if (m_Weight != c_DefaultWeight)
        PropertyToStream(c_WeightTag, ObjectToString(quint8(m_Weight)), stream);
}

// --- Sinks ------------------------------------------------------------------

XkLinkInfo::TailSink::~TailSink() = default;

XkLinkInfo::Properties* XkLinkInfo::TailSink::Find(const XkNamedObject& head) const
{
    for (Properties* entry = m_pFirst; entry; entry = entry->m_pNextOfTail) {
        if (entry->m_pHeadSink->Source() == &head)
            return entry;
    }
    return nullptr;
}

XkLinkInfo::Properties* XkLinkInfo::TailSink::AcquireProperties(XkLinkInfo& table, const XkNamedObject& head)
{
    if (Properties* entry = Find(head))
        return entry;
    LinkInfoOffer(table.Model(), new AdjustDestroyPropertiesCommand(table, *Source(), head));
    auto* entry = new Properties(0, c_DefaultWeight);
    table.LinkProperties(*entry, *Source(), head);
    return entry;
}

void XkLinkInfo::TailSink::RemoveProperties(XkLinkInfo& table, const HeadSink& head)
{
    if (head.Source())
        table.RemoveProperties(*Source(), *head.Source());
}

void XkLinkInfo::TailSink::Remove(Properties& entry, bool keepForSelfLink)
{
    // Only asked while the entry's other sink still exists: the destruction
    // calls pass true, and the other removals may have destroyed it.
    const bool keep = keepForSelfLink && entry.m_pHeadSink && entry.m_pHeadSink->Source() == Source();
    LinkInfoUnlink(m_pFirst, entry, [](Properties& p) -> Properties*& { return p.m_pNextOfTail; });
    entry.m_pTailSink = nullptr;
    if (m_pFirst || keep)
        return;
    m_Table.m_TailSinks.remove(this);
    delete this;
}

void XkLinkInfo::TailSink::Clear()
{
    while (Properties* entry = m_pFirst) {
        m_pFirst = entry->m_pNextOfTail;
        if (entry->m_pHeadSink)
            entry->m_pHeadSink->m_pFirst = nullptr;
        delete entry;
    }
}

void XkLinkInfo::TailSink::OnSourceDestroyed()
{
    XkNamedObject& tail = *Source();
    while (Properties* entry = m_pFirst) {
        m_pFirst = entry->m_pNextOfTail;
        LinkInfoOffer(m_Table.Model(),
            new AdjustCreatePropertiesCommand(
                m_Table, tail, *entry->m_pHeadSink->Source(), entry->Polarity(), entry->Weight()));
        entry->RemoveHead(true);
        delete entry;
    }
    m_Table.m_TailSinks.remove(this);
    delete this;
}

XkLinkInfo::HeadSink::~HeadSink() = default;

void XkLinkInfo::HeadSink::Remove(Properties& entry, bool keepForSelfLink)
{
    const bool keep = keepForSelfLink && entry.m_pTailSink && entry.m_pTailSink->Source() == Source();
    LinkInfoUnlink(m_pFirst, entry, [](Properties& p) -> Properties*& { return p.m_pNextOfHead; });
    entry.m_pHeadSink = nullptr;
    if (m_pFirst || keep)
        return;
    delete this;
}

void XkLinkInfo::HeadSink::OnSourceDestroyed()
{
    XkNamedObject& head = *Source();
    while (Properties* entry = m_pFirst) {
        m_pFirst = entry->m_pNextOfHead;
        XkLinkInfo& table = entry->m_pTailSink->m_Table;
        LinkInfoOffer(table.Model(),
            new AdjustCreatePropertiesCommand(
                table, *entry->m_pTailSink->Source(), head, entry->Polarity(), entry->Weight()));
        entry->RemoveTail(true);
        delete entry;
    }
    delete this;
}

bool XkLinkInfo::TailVisitor::operator()(XkNamedObjectSink& sink)
{
    Found = dynamic_cast<TailSink*>(&sink);
    return Found != nullptr;
}

bool XkLinkInfo::HeadVisitor::operator()(XkNamedObjectSink& sink)
{
    Found = dynamic_cast<HeadSink*>(&sink);
    return Found != nullptr;
}

// --- Undo units -------------------------------------------------------------

XkLinkInfo::AdjustDestroyPropertiesCommand::~AdjustDestroyPropertiesCommand() = default;

void XkLinkInfo::AdjustDestroyPropertiesCommand::Do(XkUndoManager& manager)
{
    // An entry that is gone already leaves nothing to re-create: recording
    // the defaults would make an entry the setters never leave behind.
    if (!m_pTable->FindProperties(*m_pTail, *m_pHead))
        return;
    int polarity = 0;
    unsigned int weight = c_DefaultWeight;
    m_pTable->DestroyProperties(*m_pTail, *m_pHead, polarity, weight);
    manager.Add(XkPtr<XkUndoUnit>(new AdjustCreatePropertiesCommand(*m_pTable, *m_pTail, *m_pHead, polarity, weight)));
}

XkLinkInfo::AdjustCreatePropertiesCommand::~AdjustCreatePropertiesCommand() = default;

void XkLinkInfo::AdjustCreatePropertiesCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new AdjustDestroyPropertiesCommand(*m_pTable, *m_pTail, *m_pHead)));
    m_pTable->CreateProperties(*m_pTail, *m_pHead, m_Polarity, m_Weight);
}

// --- The table --------------------------------------------------------------

XkLinkInfo::XkLinkInfo(XkModel& model)
    : m_Model(model)
{ }

XkLinkInfo::~XkLinkInfo()
{
    // Every object, and with it every sink, is gone by now (the model
    // destroys the table last): only entries can be left.
    for (TailSink* tail : std::as_const(m_TailSinks))
        tail->Clear();
}

XkLinkInfo::TailSink* XkLinkInfo::FindTail(const XkNamedObject& object)
{
    TailVisitor visitor;
    const_cast<XkNamedObject&>(object).GetSinks().VisitSinksAndSelf(visitor);
    return visitor.Found;
}

XkLinkInfo::HeadSink* XkLinkInfo::FindHead(const XkNamedObject& object)
{
    HeadVisitor visitor;
    const_cast<XkNamedObject&>(object).GetSinks().VisitSinksAndSelf(visitor);
    return visitor.Found;
}

void XkLinkInfo::UnlinkFromHead(Properties& entry)
{
    entry.RemoveHead(false);
}

XkLinkInfo::TailSink* XkLinkInfo::AcquireTail(const XkNamedObject& object)
{
    if (TailSink* sink = FindTail(object))
        return sink;
    auto* sink = new TailSink(*this, const_cast<XkNamedObject&>(object));
    m_TailSinks.insert(sink);
    return sink;
}

XkLinkInfo::HeadSink* XkLinkInfo::AcquireHead(const XkNamedObject& object)
{
    if (HeadSink* sink = FindHead(object))
        return sink;
    return new HeadSink(const_cast<XkNamedObject&>(object));
}

XkLinkInfo::Properties* XkLinkInfo::AcquireProperties(const XkNamedObject& tail, const XkNamedObject& head)
{
    return AcquireTail(tail)->AcquireProperties(*this, head);
}

XkLinkInfo::Properties* XkLinkInfo::FindProperties(const XkNamedObject& tail, const XkNamedObject& head) const
{
    const TailSink* sink = FindTail(tail);
    return sink ? sink->Find(head) : nullptr;
}

void XkLinkInfo::LinkProperties(Properties& entry, const XkNamedObject& tail, const XkNamedObject& head)
{
    TailSink* tailSink = AcquireTail(tail);
    HeadSink* headSink = AcquireHead(head);
    entry.m_pTailSink = tailSink;
    entry.m_pNextOfTail = tailSink->m_pFirst;
    tailSink->m_pFirst = &entry;
    entry.m_pHeadSink = headSink;
    entry.m_pNextOfHead = headSink->m_pFirst;
    headSink->m_pFirst = &entry;
    entry.m_pReadTail = entry.m_pReadHead = nullptr;
}

void XkLinkInfo::CreateProperties(
    const XkNamedObject& tail, const XkNamedObject& head, int polarity, unsigned int weight)
{
    LinkProperties(*new Properties(polarity, weight), tail, head);
}

void XkLinkInfo::DestroyProperties(
    const XkNamedObject& tail, const XkNamedObject& head, int& polarity, unsigned int& weight)
{
    Properties* entry = FindProperties(tail, head);
    if (!entry)
        return;
    polarity = entry->Polarity();
    weight = entry->Weight();
    entry->RemoveTail(false);
    UnlinkFromHead(*entry);
    delete entry;
}

void XkLinkInfo::RemoveProperties(const XkNamedObject& tail, const XkNamedObject& head)
{
    Properties* entry = FindProperties(tail, head);
    if (!entry)
        return;
    LinkInfoOffer(m_Model, new AdjustCreatePropertiesCommand(*this, tail, head, entry->Polarity(), entry->Weight()));
    entry->RemoveHead(false);
    entry->RemoveTail(false);
    delete entry;
}

bool XkLinkInfo::CanSetPolarity(const XkNamedObject& tail, const XkNamedObject& head) const
{
    bool inflow = false;
    bool outflow = false;
    LinkInfoFlows(tail, head, inflow, outflow);
    return !inflow && !outflow;
}

int XkLinkInfo::AutoPolarity(const XkNamedObject& tail, const XkNamedObject& head)
{
    const auto* headVariable = dynamic_cast<const XkNamedVariable*>(&head);
    if (!headVariable || !dynamic_cast<const XkNamedVariable*>(&tail))
        return 0;
    bool inflow = false;
    bool outflow = false;
    LinkInfoFlows(tail, head, inflow, outflow);
    if (inflow)
        return 1;
    if (outflow)
        return -1;
    const XkVariableDefinition& definition = headVariable->VariableDefinition();
    if (!definition.TestFlag(XkVariableDefinition::c_Qualitative))
        return 0;
    const XkTokens::RTokens::Term* term = definition.FindFirstTerm(tail);
    if (!term)
        return 0;
    if (term->Roles() & LinkInfoNegativeInfluence)
        return -1;
    if (term->Roles() & LinkInfoPositiveInfluence)
        return 1;
    return 0;
}

int XkLinkInfo::GetPolarity(const XkNamedObject& tail, const XkNamedObject& head) const
{
    // A link inside a clone without an entry of its own shows the properties
    // of the corresponding link in the clone's source.
    XkNamedObject* from = const_cast<XkNamedObject*>(&tail);
    XkNamedObject* to = const_cast<XkNamedObject*>(&head);
    for (;;) {
        if (const Properties* entry = FindProperties(*from, *to))
            return entry->Polarity();
        if (const int polarity = AutoPolarity(*from, *to))
            return polarity;
        from = from->CorrespondingOriginalPtr();
        if (!from)
            return 0;
        to = to->CorrespondingOriginalPtr();
        if (!to)
            return 0;
    }
}

unsigned int XkLinkInfo::GetWeight(const XkNamedObject& tail, const XkNamedObject& head) const
{
    XkNamedObject* from = const_cast<XkNamedObject*>(&tail);
    XkNamedObject* to = const_cast<XkNamedObject*>(&head);
    for (;;) {
        if (const Properties* entry = FindProperties(*from, *to))
            return entry->Weight();
        from = from->CorrespondingOriginalPtr();
        if (!from)
            return c_DefaultWeight;
        to = to->CorrespondingOriginalPtr();
        if (!to)
            return c_DefaultWeight;
    }
}

void XkLinkInfo::SetPolarity(const XkNamedObject& tail, const XkNamedObject& head, int polarity)
{
    Properties* entry = AcquireTail(tail)->AcquireProperties(*this, head);
    // An entry brought back to both defaults goes; its removal records the
    // values it held before, which undo restores.
    if (qint16(polarity) == 0 && entry->Weight() == c_DefaultWeight)
        RemoveProperties(tail, head);
    else
        entry->SetPolarity(polarity);
}

void XkLinkInfo::SetWeight(const XkNamedObject& tail, const XkNamedObject& head, unsigned int weight)
{
    Properties* entry = AcquireTail(tail)->AcquireProperties(*this, head);
    if (quint16(weight) == c_DefaultWeight && entry->Polarity() == 0)
        RemoveProperties(tail, head);
    else
        entry->SetWeight(weight);
}

// --- Property XML -----------------------------------------------------------

XkDeserializer* XkLinkInfo::CreateElement(
    const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes)
{
    if (tag != Properties::c_PropertiesTag)
        return XkSerializable::CreateElement(tag, context, attributes);
    m_Reading.push_back(std::make_unique<Properties>(0, c_DefaultWeight));
    return m_Reading.back().get();
}

void XkLinkInfo::EndElement(XkDeserializeContext& context)
{
    // An entry is linked only once both of its ends are known: one whose
    // tail or head maps to no object is dropped, never left in one list.
    std::vector<std::unique_ptr<Properties>> read;
    read.swap(m_Reading);
    for (std::unique_ptr<Properties>& entry : read) {
        const XkNamedObject* tail = entry->m_pReadTail;
        const XkNamedObject* head = entry->m_pReadHead;
        if (!tail || !head) {
            qDebug("%s *** self-destroying link that cannot finds its head and/or tail object.", "EndElement");
            continue;
        }
        XkLinkInfo* table = tail->Model() ? tail->Model()->LinkProperties() : this;
        if (table->FindProperties(*tail, *head)) {
            qDebug("%s *** dropping a second entry of one link.", "EndElement");
            continue;
        }
        table->LinkProperties(*entry.release(), *tail, *head);
    }
    XkSerializable::EndElement(context);
}

void XkLinkInfo::SerializeChildren(QTextStream& stream) const
{
    for (const TailSink* sink : m_TailSinks) {
        for (const Properties* entry = sink->m_pFirst; entry; entry = entry->m_pNextOfTail)
            entry->Serialize(stream);
    }
}

// --- The model's forwarders -----------------------------------------------

bool XkModel::CanSetLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head) const
{
    return m_LinkInfo->CanSetPolarity(tail, head);
}

int XkModel::AutoLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head) const
{
    return XkLinkInfo::AutoPolarity(tail, head);
}

int XkModel::GetLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head) const
{
    return m_LinkInfo->GetPolarity(tail, head);
}

unsigned int XkModel::GetLinkWeight(const XkNamedObject& tail, const XkNamedObject& head) const
{
    return m_LinkInfo->GetWeight(tail, head);
}

void XkModel::SetLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head, int polarity)
{
    m_LinkInfo->SetPolarity(tail, head, polarity);
}

void XkModel::SetLinkWeight(const XkNamedObject& tail, const XkNamedObject& head, unsigned int weight)
{
    m_LinkInfo->SetWeight(tail, head, weight);
}
