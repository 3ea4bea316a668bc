// The names of an object in the model part: "m:Names" written and read, and
// the read names given to the object by the kind of load.
#include "kernel/model/XkObjectName.h"

#include "foundation/XkException.h"
#include "foundation/XkUndo.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/storage/XkInputStorage.h"
#include "kernel/storage/XkOutputStorage.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QSet>

using namespace XkModelTags;

namespace {
// The XML language tag of a name's language; the neutral language gives "".
QString XmlLanguage(const XkLocaleInfo& language)
{
    return language.Locale().Id().ToXmlLang();
}

// Reads the data and child elements in front of the wanted element; false
// when the enclosing element ends first.
bool SeekElement(XkInputStorage& storage, XkTag wanted, const char* operation)
{
    for (;;) {
        switch (storage.ReadToken()) {
        case XkInputStorage::BeginElement:
            if (storage.CurrentTag() == wanted)
                return true;
            storage.DiscardUnexpectedElement();
            break;
        case XkInputStorage::Data:
            if (!storage.CurrentElement()->DataIsWhitespace())
                storage.WarnUnexpectedData(storage.CurrentTag());
            break;
        case XkInputStorage::EndElement:
            return false;
        default:
            XkInputStorage::ThrowInvalidCase(operation);
        }
    }
}
} // namespace

void XkObjectNameAndForm::Store(XkOutputStorage& storage) const
{
    storage.WriteBeginElement(c_Name);
    storage.WriteTextAttribute(c_NameLocale, XmlLanguage(Language()), storage.DefaultLanguage());
    storage.WriteBoolAttribute(c_Plural, m_Form != DummyNameForm && (m_Form & PluralNameForm) != 0, false);
    storage.WriteBoolAttribute(c_Abbrev, m_Form != DummyNameForm && (m_Form & ShortNameForm) != 0, false);
    storage.WriteBoolAttribute(c_Dummy, m_Form == DummyNameForm, false);
    storage.WriteTextData(Text());
    storage.WriteEndElement();
}

void XkObjectNameList::Store(XkOutputStorage& storage) const
{
    storage.WriteBeginElement(c_Names);
    for (const XkObjectNameAndForm& name : *this)
        name.Store(storage);
    storage.WriteEndElement();
}

void XkSymbolTable::LoadNameAndForm(
    XkInputStorage& storage, QString& languageText, QString& nameText, XkNameForm& form) const
{
    int bits = NameForm;
    for (XkInputStorage::AttributeIterator it(storage); !it.AtEnd(); it.Next()) {
        XkInputStorage::AttributeNode& node = *it.Current();
        switch (node.tag) {
        case c_NameLocale:
            languageText = node.TextAttribute().trimmed();
            break;
        case c_Plural:
            node.ConvertBool();
            bits = node.value.b ? (bits & ~(PluralNameForm | DummyNameForm)) | PluralNameForm : bits & ~PluralNameForm;
            break;
        case c_Abbrev:
            node.ConvertBool();
            bits = node.value.b ? (bits & ~(ShortNameForm | DummyNameForm)) | ShortNameForm : bits & ~ShortNameForm;
            break;
        case c_Dummy:
            node.ConvertBool();
            bits = node.value.b ? DummyNameForm : bits & ~DummyNameForm;
            break;
        default:
            storage.WarnUnexpectedAttribute(c_Name, node.tag);
            break;
        }
    }
    form = XkNameForm(bits);
    for (;;) {
        switch (storage.ReadToken()) {
        case XkInputStorage::Data:
            nameText += storage.CurrentElement()->TokenData().trimmed();
            break;
        case XkInputStorage::BeginElement:
            storage.DiscardUnexpectedElement();
            break;
        case XkInputStorage::EndElement:
            nameText = nameText.trimmed();
            return;
        default:
            XkInputStorage::ThrowInvalidCase("LoadNameAndForm");
        }
    }
}

XkObjectNameList XkSymbolTable::LoadNames(XkInputStorage& storage, bool& elementEnded)
{
    XkObjectNameList result;
    QString fallbackText;
    XkNameForm fallbackForm = NameForm;
    elementEnded = !SeekElement(storage, c_Names, "LoadNames");
    if (!elementEnded) {
        const bool acquire = XkSerializable::c_CopyOperation || XkSerializable::c_LoadingExternal;
        while (SeekElement(storage, c_Name, "LoadNames")) {
            QString languageText = storage.DefaultLanguage();
            QString nameText;
            XkNameForm form = NameForm;
            LoadNameAndForm(storage, languageText, nameText, form);
            const XkLocaleId id(languageText);
            XkLocaleInfo* language = acquire ? Locales().Acquire(id) : Locales().Find(id, true);
            if (language) {
                result.append(XkObjectNameAndForm(*language, nameText, form));
            } else {
                fallbackText = nameText;
                fallbackForm = form;
            }
        }
    }
    if (result.isEmpty() && !fallbackText.isEmpty())
        result.append(XkObjectNameAndForm(*Locales().English(), fallbackText, fallbackForm));
    return result;
}

void XkNamedObject::SetLoadedNames(XkObjectNameList names)
{
    XkSymbolTable& table = m_pModel->SymbolTable();
    const bool merging = c_CopyOperation || c_LoadingExternal;
    QSet<XkNamedObject*> affected;
    if (!merging && !c_NondiscardingDelete) {
        for (const XkObjectNameAndForm& name : std::as_const(names))
            table.RawSetName(*this, name);
    } else if (c_LoadingExternal && m_PredefinedId >= 0) {
        // A predefined object keeps its own names.
    } else if (merging && Kind() == IndexObject) {
        if (TestFlag(c_LoadingMark))
            SetNames(names, ReportNameConflict);
        else
            m_Names = names;
        return;
    } else if (merging) {
        SetMergedNames(names, affected);
    } else {
        for (const XkObjectNameAndForm& name : std::as_const(names))
            table.SetName(*this, name, affected, ReportNameConflict);
    }
    if (merging || c_NondiscardingDelete) {
        for (XkNamedObject* object : std::as_const(affected))
            object->FireOnNameChanged(object != this);
    }
    if (IsScenarioRoot()) {
        const XkLocaleInfo& current = *table.Locales().Current();
        const XkLocaleInfo* language = table.PreferredLocale(*this, current);
        const int group = XkSymbolTable::c_ObjectTypeToNameGroup[ObjectType()];
        const XkObjectNameAndForm preferred
            = table.PreferredName(m_Names, language ? *language : current, XkNameForm(table.ShortFormDefault(group)));
        m_pModel->Owner().SetProgressTitle(XkModel::Tr("Loading scenario %1").arg(preferred.Text()), false);
    }
}

void XkNamedObject::SetMergedNames(XkObjectNameList names, QSet<XkNamedObject*>& affected)
{
    XkSymbolTable& table = m_pModel->SymbolTable();
    const XkLocaleInfo* current = table.Locales().Current();
    bool conflict = false;
    bool changed = false;
    int preferred = -1;
    qint64 preferredScore = 0;
    for (int i = 0; i < names.size(); ++i) {
        const XkObjectNameAndForm& name = names.at(i);
        XkNamedObject* holder = table.FindChild(Parent(), name.Name(), true);
        if (!holder) {
            changed = true;
        } else if (holder != this) {
            if (holder->Kind() != UnknownObject)
                conflict = changed = true;
        } else if (!changed) {
            changed = NameText(name.Language(), name.Form()) != name.Text();
        }
        const qint64 score = &name.Language() == current
            ? 0
            : qint64(XkSymbolTable::c_FormPriority[0][name.Form()]) + 5 * qint64(name.Language().Priority()) + 5;
        if (preferred < 0 || score < preferredScore) {
            preferred = i;
            preferredScore = score;
        }
    }
    if (conflict) {
        const XkObjectNameAndForm chosen = names.at(preferred);
        XkObjectName nameTemplate = chosen.Name();
        nameTemplate.BecomeTemplate();
        const XkNameForm form = &chosen.Language() == current ? chosen.Form() : DummyNameForm;
        names = XkObjectNameList { XkObjectNameAndForm(GenerateName(nameTemplate), form) };
    }
    if (TestFlag(c_LoadingMark)) {
        for (const XkObjectNameAndForm& own : std::as_const(m_Names)) {
            bool present = false;
            for (const XkObjectNameAndForm& loaded : std::as_const(names)) {
                if (loaded.Name().Slot() == own.Name().Slot() && loaded.Form() == own.Form()) {
                    present = true;
                    changed = changed || loaded.Text() != own.Text();
                }
            }
            if (!present) {
                names.append(XkObjectNameAndForm(own.Language(), QString(), own.Form()));
                changed = true;
            }
        }
        if (!changed)
            return;
        m_pModel->UndoManager().Add(*new SetNameListCommand(*this, m_Names.Packed(), SkipNameConflict));
    }
    for (const XkObjectNameAndForm& name : std::as_const(names)) {
        if (name.Text().isEmpty())
            table.DeleteName(*this, name.Language(), name.Form(), affected);
        else
            table.SetName(*this, name, affected, ReportNameConflict);
    }
}
