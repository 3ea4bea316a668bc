// XkSymbolTable: index maintenance, the lookups with their scope rules, the
// languages' construction and the built-in time span types.
#include "kernel/model/XkSymbolTable.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkTimeTypes.h"
#include "kernel/model/XkTokenCache.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkLocaleModel.h"
#include "kernel/units/XkTime.h"

#include <QDebug>
#include <climits>

namespace {
// The id of the day definition; the basic units take the negative ids.
constexpr XkUnit::UnitId c_DayId = 1;

XkConstPtr<XkType> SpanType(const XkUnit& unit)
{
    return XkRealType::Create(
        unit, XkReal::MinusInfinity, XkUnit(XkPtr<XkUnit::RUnit>()), XkInteger::PlusInfinity, Fixpoints);
}

// A class of candidates of one lookup: the object met last and how many
// distinct objects were met (the same object through several entries in a
// row counts once).
struct Candidates
{
    XkNamedObject* last = nullptr;
    int count = 0;

    void Count(XkNamedObject* object)
    {
        if (object != last) {
            last = object;
            ++count;
        }
    }
    XkNamedObject* Single() const { return count == 1 ? last : nullptr; }
};
} // namespace

const int XkSymbolTable::c_ObjectTypeToNameGroup[16] = { 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0 };

// -- The model as its languages see it ---------------------------------------------------

// The languages of a model read object names and write their own words
// (month names, the list separator, currencies) through this adapter.
class XkSymbolTable::ModelServices : public XkLocaleModel
{
public:
    explicit ModelServices(XkSymbolTable& table)
        : m_Table(table)
    { }

    XkSymbolTable& Table() const { return m_Table; }

    const XkLocaleInfo* NeutralLocale() const override
    {
        return m_Table.m_Locales ? m_Table.m_Locales->Neutral() : nullptr;
    }
    const XkLocaleInfo* EnglishLocale() const override
    {
        return m_Table.m_Locales ? m_Table.m_Locales->English() : nullptr;
    }
    XkNamedObject* Predefined(PredefinedKind kind, int id) const override
    {
        const QVector<XkNamedObject*>* array = nullptr;
        switch (kind) {
        case Submodel:
            array = &m_Table.m_Submodels;
            break;
        case Unit:
            array = &m_Table.m_Units;
            break;
        case Keyword:
            array = &m_Table.m_Keywords;
            break;
        case Element:
            array = &m_Table.m_Elements;
            break;
        case Variable:
            array = &m_Table.m_Variables;
            break;
        case Type:
            array = &m_Table.m_Types;
            break;
        case Function:
            array = &m_Table.m_Functions;
            break;
        }
        return array && id >= 0 && id < array->size() ? array->at(id) : nullptr;
    }
    int ObjectType(const XkNamedObject& object) const override { return object.ObjectType(); }
    int PredefinedId(const XkNamedObject& object) const override { return object.PredefinedId(); }
    const XkNamedObject* Parent(const XkNamedObject& object) const override { return object.Parent(); }

    QString Name(const XkNamedObject& object, const XkLocaleInfo& language, const XkNameFormat& format,
        const XkNamedObject* context1, const XkNamedObject* context2) const override
    {
        return m_Table.Name(object, language, format, context1, context2);
    }
    QString ListElementName(int typeId, int index, const XkLocaleInfo& language, int nameForm) const override
    {
        Q_UNUSED(typeId);
        Q_UNUSED(index);
        Q_UNUSED(language);
        Q_UNUSED(nameForm);
        // The elements of the predefined list types join with the named types.
        return QString();
    }
    const XkNamedObject* FindListChild(int, const QString&, const XkLocaleInfo&) const override { return nullptr; }
    XkNamedObject* FindGlobalByNeutralShortName(const QString& code) const override
    {
        const XkLocaleInfo* neutral = NeutralLocale();
        if (!neutral)
            return nullptr;
        return m_Table.FindChild(m_Table.Globals(), XkObjectName(*neutral, code), true);
    }
    XkNamedObject* CreateGlobalUnit(const QString&) override { return nullptr; }
    void SetName(XkNamedObject& object, const XkLocaleInfo& language, int nameForm, const QString& name) override
    {
        object.SetName(language, name, XkNameForm(nameForm));
    }
    void SetNames(
        XkNamedObject& object, const XkLocaleInfo& language, const QString& name, const QString& shortName) override
    {
        object.SetName(language, name, NameForm);
        object.SetName(language, shortName, ShortNameForm);
    }
    void SetDefinitionText(XkNamedObject&, const QString&, const XkLocaleInfo&) override { }

private:
    XkSymbolTable& m_Table;
};

XkLocaleModel& XkSymbolTable::LocaleModel() const
{
    return *m_LocaleModel;
}

XkSymbolTable* XkSymbolTable::OfLanguage(const XkLocaleInfo& language)
{
    auto* services = dynamic_cast<ModelServices*>(language.Model());
    return services ? &services->Table() : nullptr;
}

// -- Construction -----------------------------------------------------------------------

XkSymbolTable::XkSymbolTable(XkModel& model)
    : XkSymbolTable()
{
    m_pModel = &model;
}

XkSymbolTable::XkSymbolTable()
    : m_Objects(*this)
    , m_LocaleModel(std::make_unique<ModelServices>(*this))
    , m_Diagrams(c_PredefinedDiagrams, nullptr)
    , m_Submodels(c_PredefinedSubmodels, nullptr)
    , m_Keywords(c_PredefinedKeywords, nullptr)
    , m_Types(c_PredefinedTypes, nullptr)
    , m_Elements(c_PredefinedElements, nullptr)
    , m_Units(c_PredefinedUnits, nullptr)
    , m_Variables(c_PredefinedVariables, nullptr)
    , m_Second(XkUnit::c_SecondId)
    , m_Month(XkUnit::c_MonthId)
    , m_Day(c_DayId)
{
    SetServices(nullptr);
    m_Locales = std::make_unique<LocaleCollection>(*this);
    m_Second.DefineBasicUnit(XkUnit::c_SecondId, false);
    m_Month.DefineBasicUnit(XkUnit::c_MonthId, false);
    // A day is written as itself and measured as 86400 seconds.
    m_Day.SetUnit(XkUnit(m_Day, XkUnit(m_Second, XkTime::c_DaySpan, 0.0, false)));
}

XkSymbolTable::~XkSymbolTable()
{
    // Objects still in the kind lists outlive the table only in faulty
    // shut-downs; they must not unlink themselves from a dead table.
    for (XkNamedObject*& head : m_ObjectLists) {
        for (XkNamedObject* object = head; object;) {
            XkNamedObject* next = object->m_pNextOfKind;
            object->m_pNextOfKind = nullptr;
            object->m_ppThisOfKind = nullptr;
            object = next;
        }
        head = nullptr;
    }
}

void XkSymbolTable::WhenDestroyed()
{
    DestroyTokenCache();
    using K = XkNamedObject;
    for (int kind :
        { K::UnitObject, K::VariableObject, K::UnknownObject, K::TypeObject, K::ComponentObject, K::ElementObject }) {
        for (XkNamedObject* object = m_ObjectLists[kind]; object; object = object->m_pNextOfKind) {
            if (XkDefinition* definition = object->DefinitionPtr())
                definition->OnDestruction();
        }
    }
    for (XkNamedObject* object = m_ObjectLists[K::FunctionObject]; object; object = object->m_pNextOfKind) {
        if (object->PredefinedId() == -2) {
            if (XkDefinition* definition = object->DefinitionPtr())
                definition->OnDestruction();
        }
    }
    // Components first (not component functions), then the rest kind by
    // kind; a deleted object leaves its list.
    for (XkNamedObject* object = m_ObjectLists[K::ComponentObject]; object;) {
        XkNamedObject* next = object->m_pNextOfKind;
        if (!object->IsComponentFunction())
            delete object;
        object = next;
    }
    for (int kind : { K::LabelObject, K::UnitObject, K::SubmodelObject, K::VariableObject, K::ProbeObject,
             K::UnknownObject, K::TemporaryObject, K::ElementObject, K::TypeObject, K::IndexObject, K::DiagramObject,
             K::ReservedWordObject, K::FunctionObject, K::ComponentObject }) {
        // The named object's destructor unlinks the object from its list.
        while (XkNamedObject* object = m_ObjectLists[kind])
            delete object;
    }
}

XkLocaleInfo* XkSymbolTable::AcquireLocale(const XkLocaleId& id)
{
    return m_Locales->Acquire(id);
}

void XkSymbolTable::SetServices(XkNamedObjectServices* services)
{
    static XkNamedObjectServices none;
    m_pServices = services ? services : &none;
}

void XkSymbolTable::OnCurrentLocaleChanged()
{
    m_pServices->OnCurrentLocaleChanged();
}

// -- Languages ----------------------------------------------------------------------------

XkSymbolTable::LocaleCollection::LocaleCollection(XkSymbolTable& table)
    : m_Table(table)
{
    XkLocale* neutral = XkLocale::Acquire(XkLocaleId(QString(), QString()));
    XkLocale* english = XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")));
    m_pNeutral = new XkLocaleInfo(*neutral, table.m_LocaleModel.get(), true);
    m_pEnglish = new XkLocaleInfo(*english, table.m_LocaleModel.get(), true);
    m_pCurrent = m_pEnglish;
}

XkSymbolTable::LocaleCollection::~LocaleCollection()
{
    for (XkLocaleInfo* entry : std::as_const(m_Entries)) {
        if (entry == m_pEnglish)
            continue;
        qDebug().noquote() << QStringLiteral("Deleting locale %1, %2_%3")
                                  .arg(quintptr(entry), 0, 16)
                                  .arg(entry->Locale().Id().Language(), entry->Locale().Id().Country());
        delete entry;
    }
    qDeleteAll(m_Retired);
    delete m_pEnglish;
    delete m_pNeutral;
}

XkUndoManager* XkSymbolTable::LocaleCollection::Manager() const
{
    return m_Table.m_pModel ? &m_Table.m_pModel->UndoManager() : nullptr;
}

void XkSymbolTable::LocaleCollection::Record(XkCommand* command) const
{
    XkPtr<XkUndoUnit> unit(command);
    if (XkUndoManager* manager = Manager())
        manager->Add(unit);
}

void XkSymbolTable::LocaleCollection::CompleteConstruction(const XkLocale& language)
{
    struct Restore
    {
        bool saved = XkSerializable::c_NondiscardingDelete;
        ~Restore() { XkSerializable::c_NondiscardingDelete = saved; }
    } restore;
    XkSerializable::c_NondiscardingDelete = true;
    m_pCurrent = Find(language.Id(), false);
    if (!m_pCurrent)
        m_pCurrent = RawAppend(language, true);
    for (XkLocaleInfo* entry : std::as_const(m_Entries))
        entry->Refresh();
    m_pNeutral->Refresh();
    m_pEnglish->Refresh();
}

XkLocaleInfo* XkSymbolTable::LocaleCollection::Find(const XkLocaleId& id, bool englishFallback) const
{
    for (XkLocaleInfo* entry : m_Entries) {
        if (entry->Locale().Id().Language() == id.Language())
            return entry;
    }
    if (englishFallback && id.Language() == QLatin1String("en"))
        return m_pEnglish;
    if (id.Language().isEmpty())
        return m_pNeutral;
    return nullptr;
}

XkLocaleInfo* XkSymbolTable::LocaleCollection::PreferredLocale() const
{
    XkLocaleInfo* best = m_pEnglish;
    for (XkLocaleInfo* entry : m_Entries) {
        if (entry->Locale().Priority() < best->Locale().Priority())
            best = entry;
    }
    return best;
}

XkLocaleInfo* XkSymbolTable::LocaleCollection::RawAppend(const XkLocale& constLanguage, bool deferRefresh)
{
    // Registered languages live for the whole process; entries only refer
    // to them.
    XkLocale& language = const_cast<XkLocale&>(constLanguage);
    if (language.Id().Language().isEmpty())
        return m_pNeutral;
    XkLocaleInfo* entry = nullptr;
    if (m_pEnglish->Locale().Id() == language.Id()) {
        entry = m_pEnglish;
        m_EnglishInList = true;
    } else if (m_pEnglish->Locale().Id().Language() == language.Id().Language()) {
        m_pEnglish->SetLocale(language);
        entry = m_pEnglish;
        m_EnglishInList = true;
    } else {
        entry = new XkLocaleInfo(language, m_Table.m_LocaleModel.get(), deferRefresh);
    }
    m_Entries.append(entry);
    if (m_Table.m_pModel)
        m_Table.m_pModel->Owner().OnLocaleInserted(language.Id());
    return entry;
}

XkLocaleInfo* XkSymbolTable::LocaleCollection::Append(const XkLocale& language, bool loading)
{
    if (!loading)
        Record(new UndoAcquireLocaleCommand(m_Table, language.Id()));
    return RawAppend(language, loading);
}

XkLocaleInfo* XkSymbolTable::LocaleCollection::Acquire(const XkLocaleId& id)
{
    if (XkLocaleInfo* found = Find(id, false))
        return found;
    XkLocale* language = XkLocale::Acquire(id);
    if (!language)
        return nullptr;
    XkLocaleInfo* entry = RawAppend(*language, false);
    Record(new UndoAcquireLocaleCommand(m_Table, id));
    return entry;
}

XkLocaleInfo* XkSymbolTable::LocaleCollection::RemoveEntry(const XkLocale& language)
{
    XkUndoManager* manager = Manager();
    const bool normal = !manager || manager->Mode() == XkUndoManager::Normal;
    const XkLocaleId id = language.Id();
    const bool english = id.Language() == QLatin1String("en");
    const auto position = std::find_if(
        m_Entries.begin(), m_Entries.end(), [&](const XkLocaleInfo* entry) { return entry->Locale().Id() == id; });
    if (position == m_Entries.end())
        return nullptr;
    XkLocaleInfo* entry = *position;
    m_Entries.erase(position);
    if (entry == m_pCurrent)
        m_pCurrent = PreferredLocale();
    if (normal) {
        m_Table.DeleteNames(*entry);
        m_Table.m_pServices->OnLocaleDestroyed(*entry);
    }
    if (m_Table.m_pModel)
        m_Table.m_pModel->Owner().OnLocaleRemoved(id);
    if (english || entry == m_pEnglish) {
        m_EnglishInList = false;
        return nullptr;
    }
    if (normal) {
        delete entry;
        return nullptr;
    }
    m_Retired.append(entry);
    return entry;
}

void XkSymbolTable::LocaleCollection::RawRemove(const XkLocale& language)
{
    RemoveEntry(language);
}

void XkSymbolTable::LocaleCollection::Remove(const XkLocale& language)
{
    XkPtr<XkUndoUnit> command(new InsertLocaleCommand(m_Table, language.Id()));
    RawRemove(language);
    if (XkUndoManager* manager = Manager())
        manager->Add(command);
}

void XkSymbolTable::LocaleCollection::Unacquire(XkLocaleInfo& entry)
{
    const XkLocaleId id = entry.Locale().Id();
    const bool listed = m_Entries.contains(&entry);
    if (XkLocaleInfo* alive = RemoveEntry(entry.Locale())) {
        m_Retired.removeOne(alive);
        delete alive;
    } else if (!listed && &entry != m_pEnglish && &entry != m_pNeutral && m_Retired.removeOne(&entry)) {
        delete &entry;
    }
    Record(new AcquireLocaleCommand(m_Table, id));
}

void XkSymbolTable::LocaleCollection::SetCurrentLocale(const XkLocale& language)
{
    const XkLocaleId& id = language.Id();
    if (m_pCurrent->Locale().Id() == id)
        return;
    for (XkLocaleInfo* entry : std::as_const(m_Entries)) {
        if (entry->Locale().Id() == id) {
            m_pCurrent = entry;
            m_Table.OnCurrentLocaleChanged();
            return;
        }
    }
    if (id.Language().isEmpty()) {
        m_pCurrent = m_pNeutral;
        m_Table.OnCurrentLocaleChanged();
        return;
    }
    throw XkSystemException(__LINE__, "XkNamedObject",
        QStringLiteral("XkSymbolTable::LocaleCollection::SetCurrentLocale(): Locale does not exist in document."));
}

void XkSymbolTable::LocaleCollection::UndoAcquireLocaleCommand::Do(XkUndoManager&)
{
    // Other units of the same step may still use the language: it goes at
    // the end of the change.
    XkLocaleInfo* entry = m_pTable->Locales().Find(m_Id, false);
    if (entry && m_pTable->Model())
        m_pTable->Model()->ReleaseLanguageLater(entry);
}

void XkSymbolTable::LocaleCollection::AcquireLocaleCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new UndoAcquireLocaleCommand(*m_pTable, m_Id)));
    if (XkLocale* language = XkLocale::Acquire(m_Id))
        m_pTable->Locales().RawAppend(*language, true);
}

void XkSymbolTable::LocaleCollection::InsertLocaleCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new DeleteLocaleCommand(*m_pTable, m_Id)));
    if (XkLocale* language = XkLocale::Find(m_Id))
        m_pTable->Locales().RawAppend(*language, manager.Mode() != XkUndoManager::Normal);
}

void XkSymbolTable::LocaleCollection::DeleteLocaleCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new InsertLocaleCommand(*m_pTable, m_Id)));
    if (XkLocale* language = XkLocale::Find(m_Id))
        m_pTable->Locales().RawRemove(*language);
}

XkSymbolTable::LocaleCollection::LocalSetCurrentLocale::LocalSetCurrentLocale(
    LocaleCollection& collection, const XkLocale* language)
    : m_Collection(collection)
    , m_pLanguage(language)
{ }

XkSymbolTable::LocaleCollection::LocalSetCurrentLocale::LocalSetCurrentLocale(LocaleCollection& collection)
    : m_Collection(collection)
    , m_pLanguage(nullptr)
{ }

QChar XkSymbolTable::LocaleCollection::LocalSetCurrentLocale::ListSep() const
{
    return m_pLanguage ? m_pLanguage->ListSep() : QChar(u',');
}

QChar XkSymbolTable::LocaleCollection::LocalSetCurrentLocale::DecimalSep() const
{
    return m_pLanguage ? m_pLanguage->DecimalSep() : QChar(u'.');
}

QChar XkSymbolTable::LocaleCollection::LocalSetCurrentLocale::GroupSep() const
{
    return m_pLanguage ? m_pLanguage->GroupSep() : QChar(u',');
}

// -- Name index ---------------------------------------------------------------------------

bool XkSymbolTable::ObjectEntry::Match(
    const QString& key, const XkObjectNameAndForm& name, const XkNamedObject& other) const
{
    if (object != &other || language != name.Name().LanguagePtr() || form != name.Form())
        return false;
    return language != language->NeutralLocale() || key == name.Text();
}

XkSymbolTable::Objects::iterator* XkSymbolTable::Objects::RunHead(std::size_t hash, const QString& text)
{
    const auto [first, last] = m_Runs.equal_range(hash);
    for (auto slot = first; slot != last; ++slot)
        if (XkNameString::Eq(slot->second->first, text))
            return &slot->second;
    return nullptr;
}

void XkSymbolTable::Objects::Insert(const XkObjectNameAndForm& name, XkNamedObject& object)
{
    // Inserting just before the run's first entry makes the new entry the
    // first of its run.
    const QString& text = name.Text();
    const iterator inserted = m_Map.emplace_hint(m_Map.lower_bound(text), text,
        ObjectEntry { const_cast<XkLocaleInfo*>(name.Name().LanguagePtr()), name.Form(), &object });
    const std::size_t hash = XkNameString::Hash(text);
    if (iterator* head = RunHead(hash, text))
        *head = inserted;
    else
        m_Runs.emplace(hash, inserted);
}

void XkSymbolTable::Objects::Remove(const XkObjectNameAndForm& name, XkNamedObject& object)
{
    const QString& text = name.Text();
    for (auto it = Find(text); it != m_Map.end() && XkNameString::Eq(it->first, text); ++it) {
        if (it->second.Match(it->first, name, object)) {
            Remove(it);
            return;
        }
    }
    qDebug().noquote() << QStringLiteral("%1: Name %2 not found").arg(QStringLiteral("Remove"), text);
}

XkSymbolTable::Objects::iterator XkSymbolTable::Objects::Remove(iterator position)
{
    // The run's first entry hands its place in the hash to the next one.
    const std::size_t hash = XkNameString::Hash(position->first);
    const auto [first, last] = m_Runs.equal_range(hash);
    for (auto slot = first; slot != last; ++slot) {
        if (slot->second != position)
            continue;
        const iterator next = std::next(position);
        if (next != m_Map.end() && XkNameString::Eq(next->first, position->first))
            slot->second = next;
        else
            m_Runs.erase(slot);
        break;
    }
    return m_Map.erase(position);
}

XkSymbolTable::Objects::iterator XkSymbolTable::Objects::Find(const QString& text)
{
    iterator* head = RunHead(XkNameString::Hash(text), text);
    return head ? *head : m_Map.end();
}

XkSymbolTable::Objects::const_iterator XkSymbolTable::Objects::Find(const QString& text) const
{
    return const_cast<Objects*>(this)->Find(text);
}

// -- Child index --------------------------------------------------------------------------

XkSymbolTable::Children::Iterator::Iterator(const Children& children, const XkNamedObject* parent)
    : m_Hash(&children.m_Hash)
    , m_Position(children.m_Hash.constFind(parent))
    , m_Parent(parent)
{ }

bool XkSymbolTable::Children::Iterator::AtEnd() const
{
    return m_Position == m_Hash->cend() || m_Position.key() != m_Parent || m_Position.value()->Parent() != m_Parent;
}

XkNamedObject* XkSymbolTable::Children::First(const XkNamedObject* parent) const
{
    const auto it = m_Hash.constFind(parent);
    return it != m_Hash.cend() ? it.value() : nullptr;
}

void XkSymbolTable::Children::Insert(XkNamedObject& object)
{
    XkNamedObject* parent = object.Parent();
    const bool hadChild = m_Hash.contains(parent);
    m_Hash.insert(parent, &object);
    if (parent && !hadChild)
        parent->GetSinks().FireOnGetFirstChild();
}

void XkSymbolTable::Children::Remove(XkNamedObject& object)
{
    XkNamedObject* parent = object.Parent();
    auto it = m_Hash.find(parent);
    const auto first = it;
    for (; it != m_Hash.end() && it.key() == parent; ++it) {
        if (it.value() == &object)
            break;
    }
    if (it == m_Hash.end() || it.key() != parent) {
        qDebug().noquote() << QStringLiteral("%1 child not found").arg(QStringLiteral("Remove"));
        return;
    }
    const bool wasFirst = it == first;
    it = m_Hash.erase(it);
    const bool noneFollows = it == m_Hash.end() || it.key() != parent;
    if (parent && wasFirst && noneFollows)
        parent->GetSinks().FireOnLoseLastChild();
}

void XkSymbolTable::Children::SetParent(XkNamedObject& object, XkNamedObject* newParent)
{
    qDebug().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("SetParent"), object.DebugName());
    if (newParent && !m_Hash.contains(newParent))
        newParent->GetSinks().FireOnGetFirstChild();
    m_Hash.insert(newParent, &object);
    XkNamedObject* oldParent = object.Parent();
    auto it = m_Hash.find(oldParent);
    const auto first = it;
    for (; it != m_Hash.end() && it.key() == oldParent; ++it) {
        if (it.value() == &object)
            break;
    }
    if (it == m_Hash.end() || it.key() != oldParent)
        return;
    // Moving an object under the parent it already has leaves the newer
    // entry in place.
    const bool wasFirst = it == first;
    it = m_Hash.erase(it);
    const bool noneFollows = it == m_Hash.end() || it.key() != oldParent;
    if (oldParent && wasFirst && noneFollows)
        oldParent->GetSinks().FireOnLoseLastChild();
}

void XkSymbolTable::Children::RemoveChildren(XkNamedObject* parent)
{
    const QList<XkNamedObject*> children = m_Hash.values(parent);
    for (XkNamedObject* child : children)
        delete child;
    m_Hash.remove(parent);
    if (parent && !children.isEmpty())
        parent->GetSinks().FireOnLoseLastChild();
}

// -- Index maintenance ------------------------------------------------------------------

void XkSymbolTable::Insert(XkNamedObject& object)
{
    m_Children.Insert(object);
}

void XkSymbolTable::Remove(XkNamedObject& object)
{
    for (const XkObjectNameAndForm& name : object.Names())
        m_Objects.Remove(name, object);
    m_Children.Remove(object);
}

void XkSymbolTable::RawRemove(XkNamedObject& object)
{
    m_Children.Remove(object);
    if (object.ObjectType() == XkNamedObject::IndexObject)
        return;
    for (const XkObjectNameAndForm& name : object.Names())
        m_Objects.Remove(name, object);
}

void XkSymbolTable::ObjectListInsert(XkNamedObject& object)
{
    XkNamedObject*& head = m_ObjectLists[object.ObjectType()];
    object.m_pNextOfKind = head;
    object.m_ppThisOfKind = &head;
    if (head)
        head->m_ppThisOfKind = &object.m_pNextOfKind;
    head = &object;
}

XkNamedObject* XkSymbolTable::ObjectListRemove(XkNamedObject& object)
{
    XkNamedObject* next = object.m_pNextOfKind;
    if (object.m_ppThisOfKind) {
        *object.m_ppThisOfKind = next;
        if (next)
            next->m_ppThisOfKind = object.m_ppThisOfKind;
    }
    object.m_pNextOfKind = nullptr;
    object.m_ppThisOfKind = nullptr;
    return next;
}

// -- Lookups ------------------------------------------------------------------------------

XkNamedObject* XkSymbolTable::Find(const XkObjectName& name, XkNamedObject* scope, bool ownLanguageOnly) const
{
    const XkLocaleInfo* language = name.LanguagePtr();
    const QString& text = name.Text();
    const XkLocaleInfo* neutral = m_Locales->Neutral();
    const bool scopeArchiveSide = XkNamedObject::HoldsArchiveChildren(scope);
    const XkNamedObject* modelRoot = ModelSubmodel();
    const XkNamedObject* globals = Globals();

    // Classes of candidates in the searched language ...
    XkNamedObject* sameUnknown = nullptr;
    XkNamedObject* sameChild = nullptr;
    XkNamedObject* foreignChild = nullptr;
    XkNamedObject* sameModelChild = nullptr;
    Candidates sameOtherSide, sameGlobalsChild, sameBelowGlobals, sameInComponent, sameElsewhere;
    int foreignCount = 0;
    XkNamedObject* foreignCandidate = nullptr;
    // ... in other languages ...
    Candidates otherUnknown, otherChild, otherModelChild, otherOtherSide, otherGlobalsChild, otherBelowGlobals,
        otherInComponent, otherElsewhere;
    // ... and neutral names that match only loosely.
    Candidates looseNeutral;

    for (auto it = m_Objects.Find(text); it != m_Objects.end() && XkNameString::Eq(it->first, text); ++it) {
        const ObjectEntry& entry = it->second;
        XkNamedObject* object = entry.object;
        if (object->InDeleteSet())
            continue;
        if (entry.language == neutral && it->first != text) {
            looseNeutral.Count(object);
            continue;
        }
        // Instances answer only to the call that made them; the function
        // itself is found by name so that typed calls reach it.
        if (object->IsComponentFunctionInstance())
            continue;
        if (XkNamedObject* function = object->EnclosingComponentFunctionPtr()) {
            if (!scope || (scope != function && !function->IsAncestorOf(*scope)))
                continue;
        }
        if (object->TestFlag(XkNamedObject::c_TemplateChild)) {
            XkNamedObject* farthest = object->FarthestEnclosingTemplatePtr();
            if (!scope || (scope != farthest && !(farthest && farthest->IsAncestorOf(*scope))))
                continue;
        }
        const XkNamedObject* parent = object->Parent();
        const bool otherSide = XkNamedObject::HoldsArchiveChildren(object) != scopeArchiveSide;
        const bool belowGlobals = globals && (object == globals || globals->IsAncestorOf(*object));
        const bool inComponent = object->EnclosingComponentFunctionPtr() != nullptr;
        if (entry.language == language) {
            if (object->ObjectType() == XkNamedObject::UnknownObject) {
                sameUnknown = object;
            } else if (parent == scope) {
                sameChild = object;
                if (object->InThisForeignModel())
                    foreignChild = object;
            } else if (modelRoot && parent == modelRoot) {
                sameModelChild = object;
            } else {
                Candidates* counted = nullptr;
                if (otherSide)
                    counted = &sameOtherSide;
                else if (globals && parent == globals)
                    counted = &sameGlobalsChild;
                else if (belowGlobals)
                    counted = &sameBelowGlobals;
                else if (inComponent)
                    counted = &sameInComponent;
                else
                    counted = &sameElsewhere;
                const XkNamedObject* before = counted->last;
                counted->Count(object);
                if (counted != &sameInComponent && counted->last != before && object->InThisForeignModel()) {
                    ++foreignCount;
                    foreignCandidate = object;
                }
            }
        } else if (!ownLanguageOnly) {
            if (object->ObjectType() == XkNamedObject::UnknownObject) {
                otherUnknown.last = object;
                ++otherUnknown.count;
            } else if (parent == scope)
                otherChild.Count(object);
            else if (modelRoot && parent == modelRoot)
                otherModelChild.Count(object);
            else if (otherSide)
                otherOtherSide.Count(object);
            else if (globals && parent == globals)
                otherGlobalsChild.Count(object);
            else if (belowGlobals)
                otherBelowGlobals.Count(object);
            else if (inComponent)
                otherInComponent.Count(object);
            else
                otherElsewhere.Count(object);
        }
    }

    if (foreignChild)
        return foreignChild;
    if (foreignCount == 1)
        return foreignCandidate;
    if (sameChild)
        return sameChild;
    if (sameModelChild)
        return sameModelChild;
    if (sameUnknown)
        return sameUnknown;
    for (const Candidates* counted :
        { &sameInComponent, &sameElsewhere, &sameGlobalsChild, &sameBelowGlobals, &sameOtherSide }) {
        if (XkNamedObject* single = counted->Single())
            return single;
    }
    if (!ownLanguageOnly && language != neutral)
        return Find(XkObjectName(*neutral, text), scope, false);
    for (const Candidates* counted : { &otherChild, &otherModelChild, &otherUnknown, &otherInComponent, &otherElsewhere,
             &otherGlobalsChild, &otherBelowGlobals, &otherOtherSide }) {
        if (counted->count > 0)
            return counted->Single();
    }
    return looseNeutral.Single();
}

XkNamedObject* XkSymbolTable::Find(const XkObjectNameList& names, XkNamedObject* scope, bool ownLanguageOnly) const
{
    for (const XkObjectNameAndForm& name : names) {
        if (XkNamedObject* found = Find(name.Name(), scope, ownLanguageOnly))
            return found;
    }
    return nullptr;
}

bool XkSymbolTable::NormalUndoMode() const
{
    return !m_pModel || m_pModel->UndoManager().Mode() == XkUndoManager::Normal;
}

XkNamedObject* XkSymbolTable::Acquire(const XkObjectName& name, XkNamedObject* scope, bool ownLanguageOnly)
{
    if (XkNamedObject* found = Find(name, scope, ownLanguageOnly))
        return found;
    Q_ASSERT(m_pModel);
    if (scope && (!ownLanguageOnly || name.LanguagePtr() == m_Locales->Neutral()) && NormalUndoMode()
        && (XkSerializable::c_CopyOperation || XkSerializable::c_NondiscardingDelete)
        && !XkLocale::EnumCurrencies(name.Text()).AtEnd()) {
        if (XkNamedObject* globals = Globals())
            return m_pModel->CreateCurrency(*globals, name.Text());
    }
    XkNamedObject* unknown = m_pModel->CreateUnknown();
    unknown->SetName(XkObjectNameAndForm(name, NameForm), SkipNameConflict);
    return unknown;
}

XkNamedObject* XkSymbolTable::Acquire(const XkObjectNameList& names, XkNamedObject* scope, bool ownLanguageOnly)
{
    if (XkNamedObject* found = Find(names, scope, ownLanguageOnly))
        return found;
    Q_ASSERT(m_pModel);
    XkNamedObject* unknown = m_pModel->CreateUnknown();
    for (const XkObjectNameAndForm& name : names)
        unknown->SetName(name, SkipNameConflict);
    return unknown;
}

XkNamedObject* XkSymbolTable::FindChildRun(
    const XkNamedObject* parent, const QString& text, const XkLocaleInfo* language, bool ownLanguageOnly) const
{
    const XkLocaleInfo* neutral = m_Locales->Neutral();
    int count = 0;
    XkNamedObject* candidate = nullptr;
    for (auto it = m_Objects.Find(text); it != m_Objects.end() && XkNameString::Eq(it->first, text); ++it) {
        XkNamedObject* object = it->second.object;
        if (object->InDeleteSet() || object->Parent() != parent)
            continue;
        if (it->second.language == language) {
            if (language != neutral || it->first == text)
                return object;
            // A loose neutral match is found only when it is the only match
            // and only the own language is searched.
            count += ownLanguageOnly ? 1 : 2;
            candidate = object;
        } else if (!ownLanguageOnly) {
            ++count;
            candidate = object;
        }
    }
    if (language != neutral && !ownLanguageOnly)
        return FindChildRun(parent, text, neutral, false);
    return count == 1 ? candidate : nullptr;
}

XkNamedObject* XkSymbolTable::FindChild(
    const XkNamedObject* parent, const XkObjectName& name, bool ownLanguageOnly) const
{
    return FindChildRun(parent, name.Text(), name.LanguagePtr(), ownLanguageOnly);
}

XkNamedObject* XkSymbolTable::FindChild(
    const XkNamedObject* parent, const XkObjectNames& names, bool ownLanguageOnly) const
{
    for (int form = 0; form < XkObjectNames::c_FormCount; ++form) {
        const QString& text = names.Text(XkNameForm(form));
        if (text.isEmpty())
            continue;
        if (XkNamedObject* found = FindChildRun(parent, text, names.LanguagePtr(), ownLanguageOnly))
            return found;
    }
    return nullptr;
}

XkNamedObject* XkSymbolTable::FindChild(const XkNamedObject* parent, const XkObjectNameList& names) const
{
    for (const XkObjectNameAndForm& name : names) {
        if (XkNamedObject* found = FindChild(parent, name.Name(), true))
            return found;
    }
    return nullptr;
}

XkNamedObject* XkSymbolTable::FindChild(const XkNamedObject* parent, const XkObjectNameList& names, int kind) const
{
    for (const XkObjectNameAndForm& name : names) {
        if (XkNamedObject* found = FindChild(parent, name.Name(), true))
            return found->ObjectType() == kind ? found : nullptr;
    }
    return nullptr;
}

namespace {
// The number of levels between the object's parent and the ancestor: 0 for
// a child; -1 when the object does not lie below the ancestor.
int DepthBelow(const XkNamedObject& object, const XkNamedObject* ancestor)
{
    int depth = 0;
    for (const XkNamedObject* parent = object.Parent();; parent = parent->Parent(), ++depth) {
        if (parent == ancestor)
            return depth;
        if (!parent)
            return -1;
    }
}

// The nearest candidate: a second object at the smallest depth cancels it,
// and that depth stays the bar for later entries.
struct NearestCandidate
{
    int depth = INT_MAX;
    XkNamedObject* object = nullptr;

    void Offer(XkNamedObject* candidate, int candidateDepth)
    {
        if (candidateDepth < depth) {
            depth = candidateDepth;
            object = candidate;
        } else if (candidateDepth == depth && candidate != object) {
            object = nullptr;
        }
    }
};
} // namespace

XkNamedObject* XkSymbolTable::FindDescendantRun(
    const XkNamedObject* ancestor, const QString& text, const XkLocaleInfo* language, bool ownLanguageOnly) const
{
    NearestCandidate same;
    NearestCandidate other;
    for (auto it = m_Objects.Find(text); it != m_Objects.end() && XkNameString::Eq(it->first, text); ++it) {
        XkNamedObject* object = it->second.object;
        if (object->InDeleteSet())
            continue;
        const int depth = DepthBelow(*object, ancestor);
        if (depth < 0)
            continue;
        if (it->second.language == language) {
            if (depth == 0)
                return object;
            same.Offer(object, depth);
        } else if (!ownLanguageOnly) {
            other.Offer(object, depth);
        }
    }
    if (same.object)
        return same.object;
    const XkLocaleInfo* neutral = m_Locales->Neutral();
    if (ownLanguageOnly || language == neutral)
        return other.object;
    return FindDescendantRun(ancestor, text, neutral, false);
}

XkNamedObject* XkSymbolTable::FindDescendant(
    const XkNamedObject* ancestor, const XkObjectName& name, bool ownLanguageOnly) const
{
    return FindDescendantRun(ancestor, name.Text(), name.LanguagePtr(), ownLanguageOnly);
}

XkNamedObject* XkSymbolTable::FindDescendant(
    const XkNamedObject* ancestor, const XkObjectNames& names, bool ownLanguageOnly) const
{
    for (int form = 0; form < XkObjectNames::c_FormCount; ++form) {
        const QString& text = names.Text(XkNameForm(form));
        if (text.isEmpty())
            continue;
        if (XkNamedObject* found = FindDescendantRun(ancestor, text, names.LanguagePtr(), ownLanguageOnly))
            return found;
    }
    return nullptr;
}

XkNamedObject* XkSymbolTable::FindDescendant(
    const XkNamedObject* ancestor, const QList<XkObjectNames>& names, bool ownLanguageOnly) const
{
    bool own = ownLanguageOnly;
    for (const XkObjectNames& set : names) {
        if (XkNamedObject* found = FindDescendant(ancestor, set, own))
            return found;
        own = true;
    }
    return nullptr;
}

int XkSymbolTable::FindSpecial(
    const QString& name, QChar next, const XkLocaleInfo& language, bool ownLanguageOnly, XkNamedObject*& found) const
{
    found = FindChild(Globals(), XkObjectName(language, name), ownLanguageOnly);
    if (next.isNull() || next.isSpace() || next == QChar(u'_'))
        return found ? 1 : 0;
    // Reused so that reading operators allocates nothing.
    // (Assigning would share name's buffer and detach on the append.)
    thread_local QString extendedText;
    extendedText.resize(0);
    extendedText.append(name);
    extendedText.append(next);
    if (XkNamedObject* extended = FindChild(Globals(), XkObjectName(language, extendedText), ownLanguageOnly)) {
        found = extended;
        return 2;
    }
    return found ? 1 : 0;
}

void XkSymbolTable::GetSorted(const XkNamedObject* parent, QMap<QString, const XkNamedObject*>& out) const
{
    const XkLocaleInfo* current = m_Locales->Current();
    for (auto it = m_Children.Begin(parent); !it.AtEnd(); ++it) {
        const XkNamedObject* child = *it;
        const int kind = child->ObjectType();
        if (kind == XkNamedObject::ReservedWordObject || kind == XkNamedObject::FunctionObject
            || kind == XkNamedObject::UnknownObject)
            continue;
        QString key = current ? PreferredName(child->Names(), *current, NameForm).Text() : QString();
        if (key.isEmpty())
            key = child->Name();
        out.insert(key, child);
    }
}

bool XkSymbolTable::IsPredefinedType(const XkNamedObject& type) const
{
    return m_Types.contains(const_cast<XkNamedObject*>(&type));
}

XkNameFormat XkSymbolTable::CompleteNameFormat(XkNameFormat& format, int kind) const
{
    if (!format.ShortFormAutomatic())
        return format;
    const int group = c_ObjectTypeToNameGroup[kind & 15];
    format.SetShortForm(m_ShortFormDefaults[group] ? XkLogical::True : XkLogical::False);
    return format;
}

// -- Built-in time span types ----------------------------------------------------------------

const XkType& XkSymbolTable::DayTimeSpanType() const
{
    std::call_once(m_DayOnce, [this] { m_DayType = SpanType(m_Day.Unit()); });
    return *m_DayType;
}

const XkType& XkSymbolTable::MonthTimeSpanType() const
{
    std::call_once(m_MonthOnce, [this] { m_MonthType = SpanType(m_Month.Unit()); });
    return *m_MonthType;
}

// -- Type changes ---------------------------------------------------------------------------

void XkSymbolTable::FireOnTypeChanging(XkTypeClientNotification& notification)
{
    // Snapshots: a told object may create or queue others meanwhile.
    QList<XkNamedObject*> live;
    QList<XkNamedObject*> copies;
    for (XkNamedObject* object = FirstOfKind(XkNamedObject::VariableObject); object; object = object->NextOfKind()) {
        if (object->InDeleteSet())
            continue;
        (object->TestFlag(XkNamedObject::c_ScenarioObject) ? copies : live).append(object);
    }
    for (XkNamedObject* variable : live)
        variable->OnTypeChanging(notification);
    for (XkNamedObject* copy : copies) {
        if (XkModel::c_UpdateScenarios && XkModel::c_HandledTypeChange.contains(copy))
            continue;
        copy->OnTypeChanging(notification);
    }
    QList<XkNamedObject*> types;
    for (XkNamedObject* object = FirstOfKind(XkNamedObject::TypeObject); object; object = object->NextOfKind()) {
        if (!object->InDeleteSet())
            types.append(object);
    }
    for (XkNamedObject* type : types)
        type->OnTypeChanging(notification);
}
