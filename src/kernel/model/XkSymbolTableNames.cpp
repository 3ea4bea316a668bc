// XkSymbolTable: the index side of renaming (conflicts, unknown objects,
// the affected set), generated names, qualified names and the move check of
// several objects.
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace {
using K = XkNamedObject;

bool IsNeutral(const XkLocaleInfo* language)
{
    return language && language == language->NeutralLocale();
}

// Objects that join the affected set when their written name may change:
// not reserved words and not built-in functions (their names never need a
// prefix or a path).
bool MayBeAffected(const XkNamedObject& object)
{
    const int kind = object.ObjectType();
    return kind != K::ReservedWordObject && (kind != K::FunctionObject || object.IsScriptFunction());
}

// Fills the template's place marker with n; a text without marker is
// itself.
QString Fill(const QString& nameTemplate, int n)
{
    return nameTemplate.contains(QLatin1String("%1")) ? nameTemplate.arg(n) : nameTemplate;
}

// The nearest common ancestor of a and b (null when they share none); how
// many levels a climbed to reach it is counted in climbedA.
const XkNamedObject* CommonAncestor(const XkNamedObject* a, const XkNamedObject* b, int& climbedA)
{
    climbedA = 0;
    int depthA = a ? a->Level() : 0;
    int depthB = b ? b->Level() : 0;
    while (a && depthA > depthB) {
        a = a->Parent();
        --depthA;
        ++climbedA;
    }
    while (b && depthB > depthA) {
        b = b->Parent();
        --depthB;
    }
    while (a != b && a && b) {
        a = a->Parent();
        b = b->Parent();
        ++climbedA;
    }
    return a == b ? a : nullptr;
}

bool AtOrBelow(const XkNamedObject& object, const XkNamedObject& ancestor)
{
    return &object == &ancestor || ancestor.IsAncestorOf(object);
}
} // namespace

const int XkSymbolTable::c_FormPriority[5][5] = {
    { 0, 1, 2, 3, 4 },
    { 1, 0, 3, 2, 4 },
    { 1, 3, 0, 2, 4 },
    { 3, 1, 2, 0, 4 },
    { 1, 2, 3, 4, 0 },
};

// -- Renaming ---------------------------------------------------------------------------

void XkSymbolTable::SetName(XkNamedObject& object, const XkObjectNameAndForm& name, QSet<XkNamedObject*>& affected,
    XkNameConflictHandling handling)
{
    const XkLocaleInfo* language = name.Name().LanguagePtr();
    const QString& text = name.Text();
    const XkNameForm form = name.Form();
    const bool neutral = IsNeutral(language);
    const bool indexed = object.ObjectType() != K::IndexObject;
    const bool normal = !m_pModel || m_pModel->UndoManager().Mode() == XkUndoManager::Normal;
    const bool unknown = object.ObjectType() == K::UnknownObject;
    XkNamedObject* replaced = nullptr;
    XkNamedObject* twin = nullptr;

    bool restart = indexed;
    while (restart) {
        restart = false;
        replaced = twin = nullptr;
        QList<XkNamedObject*> met;
        for (auto it = m_Objects.Find(text); it != m_Objects.end() && XkNameString::Eq(it->first, text); ++it) {
            XkNamedObject* other = it->second.object;
            if (other->InDeleteSet())
                continue;
            if (it->second.language == language) {
                if (neutral && it->first != text)
                    continue;
                if (other == &object && it->second.form == form) {
                    if (it->first == text)
                        return;
                    // The same name but for ignored characters: replaced in
                    // place.
                    const XkObjectNameAndForm old(*it->second.language, it->first, form);
                    for (auto entry = object.m_Names.Begin(); entry != object.m_Names.End();) {
                        entry = *entry == old ? object.m_Names.Remove(entry) : entry + 1;
                    }
                    object.m_Names.append(name);
                    m_Objects.Remove(it);
                    m_Objects.Insert(name, object);
                    affected.insert(&object);
                    return;
                }
                if (other->Parent() != object.Parent()) {
                    if (other->ObjectType() == K::UnknownObject && !unknown)
                        replaced = other;
                } else if (unknown) {
                    if (other != &object && other->ObjectType() == K::UnknownObject)
                        twin = other;
                } else if (other->ObjectType() == K::UnknownObject) {
                    replaced = other;
                } else if (other != &object) {
                    if (!normal) {
                        qDebug() << "Name conflict in undo/redo mode";
                    } else if (XkNamedObject::c_pBlueprintRoot) {
                        // The other object steps aside under a generated name.
                        const XkObjectNameAndForm* held = nullptr;
                        for (const XkObjectNameAndForm& entry : other->m_Names) {
                            if (entry.Name().LanguagePtr() == language
                                && (neutral ? entry.Text() == text : XkNameString::Eq(entry.Text(), text))) {
                                held = &entry;
                                break;
                            }
                        }
                        if (held) {
                            const XkNameForm heldForm = held->Form();
                            const XkObjectName generated = other->GenerateName(held->Name());
                            other->SetName(XkObjectNameAndForm(generated, heldForm), SkipConflict);
                            restart = true;
                            break;
                        }
                    } else if (handling == SkipConflict) {
                        return;
                    } else if (handling == ReportConflict) {
                        throw XkUserException(
                            QCoreApplication::translate("XkNamedObject", "Name %1 already defined.").arg(text));
                    }
                }
            }
            met.append(other);
        }
        if (restart)
            continue;
        for (XkNamedObject* other : std::as_const(met)) {
            if (MayBeAffected(*other) && other != replaced)
                affected.insert(other);
        }
    }

    QString oldText;
    for (const XkObjectNameAndForm& entry : std::as_const(object.m_Names)) {
        if (entry.Name().LanguagePtr() == language && entry.Form() == form) {
            oldText = entry.Text();
            break;
        }
    }
    for (const XkObjectNameAndForm& own : XkObjectNameList(object.m_Names)) {
        for (auto it = m_Objects.Find(own.Text()); it != m_Objects.end() && XkNameString::Eq(it->first, own.Text());
             ++it) {
            XkNamedObject* other = it->second.object;
            if (other != &object && !other->InDeleteSet() && MayBeAffected(*other))
                affected.insert(other);
        }
    }
    affected.insert(&object);
    if (!oldText.isEmpty()) {
        const XkObjectNameAndForm old(*language, oldText, form);
        if (indexed)
            m_Objects.Remove(old, object);
        for (auto entry = object.m_Names.Begin(); entry != object.m_Names.End();)
            entry = *entry == old ? object.m_Names.Remove(entry) : entry + 1;
    }
    if (indexed)
        m_Objects.Insert(name, object);
    object.m_Names.append(name);

    if (twin) {
        if (XkDefinition* definition = object.DefinitionPtr())
            definition->BecomeDirty();
        object.GetSinks().MoveSinks(*twin);
        object.DeleteLater();
    } else if (replaced) {
        if (object.ObjectListIdx() == -1) {
            if (XkDefinition* definition = replaced->DefinitionPtr())
                definition->BecomeDirty();
        }
        replaced->GetSinks().MoveSinks(object);
        if (normal)
            replaced->CollectForDeletion();
        if (XkDefinition* definition = object.DefinitionPtr())
            definition->BreakIfCircle();
    }
}

void XkSymbolTable::RawSetName(XkNamedObject& object, const XkObjectNameAndForm& name)
{
    const bool indexed = object.ObjectType() != K::IndexObject;
    for (auto entry = object.m_Names.Begin(); entry != object.m_Names.End(); ++entry) {
        if (entry->Name().LanguagePtr() != name.Name().LanguagePtr() || entry->Form() != name.Form())
            continue;
        if (entry->Text() == name.Text())
            return;
        if (indexed)
            m_Objects.Remove(*entry, object);
        object.m_Names.Remove(entry);
        break;
    }
    if (indexed)
        m_Objects.Insert(name, object);
    object.m_Names.append(name);
}

void XkSymbolTable::DeleteName(
    XkNamedObject& object, const XkLocaleInfo& language, XkNameForm form, QSet<XkNamedObject*>& affected)
{
    XkObjectNameList collected;
    for (const XkObjectNameAndForm& entry : std::as_const(object.m_Names)) {
        if (entry.Name().LanguagePtr() == &language && entry.Form() == form)
            collected.append(entry);
    }
    for (const XkObjectNameAndForm& name : std::as_const(collected)) {
        for (auto it = m_Objects.Find(name.Text()); it != m_Objects.end() && XkNameString::Eq(it->first, name.Text());
             ++it) {
            if (!it->second.object->InDeleteSet())
                affected.insert(it->second.object);
        }
    }
    for (const XkObjectNameAndForm& name : std::as_const(collected)) {
        m_Objects.Remove(name, object);
        for (auto entry = object.m_Names.Begin(); entry != object.m_Names.End();)
            entry = *entry == name ? object.m_Names.Remove(entry) : entry + 1;
    }
}

void XkSymbolTable::DeleteNames(const XkLocaleInfo& language)
{
    if (!m_pModel)
        return;
    struct InternalOperation
    {
        XkModel& model;
        explicit InternalOperation(XkModel& m)
            : model(m)
        {
            model.RaiseInternalOperation();
        }
        ~InternalOperation() { model.LowerInternalOperation(); }
    } internal(*m_pModel);

    const bool english = language.Locale().Id().Language() == QLatin1String("en");
    // A rename command reads its language as a pointer in normal editing and
    // as a packed code while undoing, redoing or rolling back (as every
    // recorded inverse holds it): each command is built in the form that the
    // mode it runs in reads.
    const bool normal = m_pModel->UndoManager().Mode() == XkUndoManager::Normal;
    auto deleteNames = [&](XkNamedObject& object) {
        for (const XkObjectNameAndForm& entry : XkObjectNameList(object.m_Names)) {
            if (entry.Name().LanguagePtr() != &language)
                continue;
            const XkObjectNameAndForm cleared(language, QString(), entry.Form());
            XkPtr<XkUndoUnit> command(
                new XkNamedObject::SetNameCommand(object, normal ? cleared : cleared.Packed(), SkipConflict));
            if (XkTransaction* transaction = m_pModel->UndoManager().CurrentTransaction())
                transaction->Execute(*command);
            else
                command->Do(m_pModel->UndoManager());
        }
    };
    auto mayLoseEnglish = [&](const XkNamedObject& object) {
        switch (object.ObjectType()) {
        case K::ReservedWordObject:
        case K::UnknownObject:
        case K::TemporaryObject:
            return false;
        case K::FunctionObject:
            return object.IsScriptFunction();
        case K::UnitObject:
            // Currencies keep their English names: their codes and names
            // are how rates and other models know them.
            return !object.IsCurrency() && !m_pServices->IsSingleCurrencyUnit(object) && object.RawCanDelete();
        case K::ElementObject: {
            const XkNamedObject* definer = object.ListDefinerPtr();
            return definer && definer->RawCanDelete();
        }
        case K::ComponentObject:
            return !object.IsComponentFunction();
        case K::SubmodelObject:
        case K::DiagramObject:
            return object.RawCanDelete();
        case K::VariableObject:
            return !m_pServices->IsTotal(object) && object.RawCanDelete();
        case K::LabelObject:
        case K::IndexObject:
        case K::ProbeObject:
            return true;
        case K::TypeObject: {
            const XkNamedObject* definer = m_pServices->ListBaseDefiner(object);
            return definer ? definer->RawCanDelete() : object.RawCanDelete();
        }
        default:
            XK_INVALID_CASE(QStringLiteral("DeleteNames"));
        }
    };

    const QList<XkNamedObject*> objects = m_Children.All();
    for (XkNamedObject* object : std::as_const(objects)) {
        if (object->ObjectType() == K::IndexObject)
            continue;
        if (!english) {
            deleteNames(*object);
            continue;
        }
        const bool otherLanguage = std::any_of(object->m_Names.cbegin(), object->m_Names.cend(),
            [&](const XkObjectNameAndForm& entry) { return entry.Name().LanguagePtr() != &language; });
        if (otherLanguage && mayLoseEnglish(*object))
            deleteNames(*object);
    }
    for (XkNamedObject* index = m_ObjectLists[K::IndexObject]; index; index = index->m_pNextOfKind)
        deleteNames(*index);
}

// -- Ambiguity repair and predefined names -------------------------------------------------------

namespace {
// The first run of decimal digits becomes the number's place, else the
// number is appended after a space.
QString EnsureNonAmbigousFill(const QString& text, qsizetype digitsAt, qsizetype digitsLength, int n)
{
    const QString number = QString::number(n);
    if (digitsAt < 0)
        return text + QLatin1Char(' ') + number;
    return text.left(digitsAt) + number + text.mid(digitsAt + digitsLength);
}
} // namespace

bool XkSymbolTable::EnsureNonAmbigous(XkNamedObject& object, XkObjectNameAndForm& name)
{
    const XkLocaleInfo* language = name.Name().LanguagePtr();
    const bool neutral = IsNeutral(language);
    // Another live sibling holds the text in the language.
    auto heldBySibling = [&](const QString& text) {
        for (auto it = m_Objects.Find(text); it != m_Objects.end() && XkNameString::Eq(it->first, text); ++it) {
            const XkNamedObject* other = it->second.object;
            if (it->second.language != language || (neutral && it->first != text))
                continue;
            if (other != &object && !other->InDeleteSet() && other->Parent() == object.Parent())
                return true;
        }
        return false;
    };
    const QString text = name.Text();
    if (!heldBySibling(text))
        return false;

    m_Objects.Remove(name, object);
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = digits.match(text);
    const qsizetype digitsAt = match.hasMatch() ? match.capturedStart() : -1;
    const qsizetype digitsLength = match.hasMatch() ? match.capturedLength() : 0;
    for (int n = 1;; ++n) {
        const QString candidate = EnsureNonAmbigousFill(text, digitsAt, digitsLength, n);
        if (heldBySibling(candidate))
            continue;
        name.Name().SetText(candidate);
        m_Objects.Insert(name, object);
        return true;
    }
}

void XkSymbolTable::SetPredefinedName(XkNamedObject& object, const XkObjectNameAndForm& name)
{
    const XkLocaleInfo* language = name.Name().LanguagePtr();
    const QString& text = name.Text();
    const XkNameForm form = name.Form();

    // A user object under the same parent gives way first.
    for (auto it = m_Objects.Find(text); it != m_Objects.end() && XkNameString::Eq(it->first, text); ++it) {
        XkNamedObject* other = it->second.object;
        if (it->second.language != language || other == &object || other->Parent() != object.Parent()
            || other->InDeleteSet())
            continue;
        // The other object keeps the form of the entry it gives up, so its
        // list and the index stay in step.
        const XkObjectNameAndForm held(*language, it->first, it->second.form);
        const XkObjectName generated = GenerateName(*other, XkObjectName(*language, it->first));
        m_Objects.Remove(it);
        for (auto entry = other->m_Names.Begin(); entry != other->m_Names.End();)
            entry = *entry == held ? other->m_Names.Remove(entry) : entry + 1;
        const XkObjectNameAndForm replacement(generated, held.Form());
        m_Objects.Insert(replacement, *other);
        other->m_Names.append(replacement);
        other->FireOnNameChanged(false);
        break;
    }

    auto own = std::find_if(object.m_Names.begin(), object.m_Names.end(), [&](const XkObjectNameAndForm& entry) {
        return entry.Name().LanguagePtr() == language && entry.Form() == form;
    });
    if (own != object.m_Names.end()) {
        // A diagram keeps the name it has.
        if (object.ObjectType() == K::DiagramObject || own->Text() == text)
            return;
        m_Objects.Remove(*own, object);
        own->Name().SetText(text);
        m_Objects.Insert(name, object);
    } else {
        m_Objects.Insert(name, object);
        object.m_Names.append(name);
    }
    object.FireOnNameChanged(false);
}

// -- Generated names ------------------------------------------------------------------------

namespace {
// The clash rule: an entry of the text's run in the language, of a live
// object under one of the parents (exact text in the neutral language).
bool Clashes(const XkSymbolTable::Objects& index, const QString& text, const XkLocaleInfo* language,
    const XkNamedObject* parent1, const XkNamedObject* parent2)
{
    const bool neutral = IsNeutral(language);
    for (auto it = index.Find(text); it != index.end() && XkNameString::Eq(it->first, text); ++it) {
        const XkNamedObject* object = it->second.object;
        if (it->second.language != language || object->InDeleteSet())
            continue;
        if (object->Parent() != parent1 && object->Parent() != parent2)
            continue;
        if (!neutral || it->first == text)
            return true;
    }
    return false;
}
} // namespace

XkObjectName XkSymbolTable::GenerateName(const XkNamedObject& object, XkObjectName nameTemplate) const
{
    const XkLocaleInfo* language = nameTemplate.LanguagePtr();
    int n = nameTemplate.Text().contains(QLatin1String("%1")) ? 1 : 0;
    for (;;) {
        const QString candidate = Fill(nameTemplate.Text(), n);
        bool clash = false;
        if (object.ObjectType() == K::IndexObject) {
            // Index objects have no index entries: the other indexes of the
            // same variable decide.
            for (auto it = m_Children.Begin(object.Parent()); !it.AtEnd() && !clash; ++it) {
                const XkNamedObject* sibling = *it;
                if (sibling == &object || sibling->ObjectType() != K::IndexObject)
                    continue;
                for (const XkObjectNameAndForm& entry : sibling->Names()) {
                    if (entry.Name().LanguagePtr() == language && entry.Text() == candidate)
                        clash = true;
                }
            }
        } else {
            clash = Clashes(m_Objects, candidate, language, object.Parent(), object.Parent());
        }
        if (!clash)
            return XkObjectName(*language, candidate);
        nameTemplate.BecomeTemplate();
        ++n;
    }
}

XkObjectName XkSymbolTable::GenerateName(
    const XkNamedObject& object, XkObjectName nameTemplate, const XkNamedObject& other) const
{
    for (int n = 1;; ++n) {
        const QString candidate = Fill(nameTemplate.Text(), n);
        if (!Clashes(m_Objects, candidate, nameTemplate.LanguagePtr(), object.Parent(), other.Parent()))
            return XkObjectName(nameTemplate.Language(), candidate);
        nameTemplate.BecomeTemplate();
    }
}

XkObjectName XkSymbolTable::GenerateName(XkObjectName nameTemplate, const XkNamedObject* parent) const
{
    for (int n = 1;; ++n) {
        const QString candidate = Fill(nameTemplate.Text(), n);
        if (!Clashes(m_Objects, candidate, nameTemplate.LanguagePtr(), parent, parent))
            return XkObjectName(nameTemplate.Language(), candidate);
        nameTemplate.BecomeTemplate();
    }
}

// -- Qualified names ----------------------------------------------------------------------------

XkLocaleInfo* XkSymbolTable::PreferredLocale(const XkNamedObject& object, const XkLocaleInfo& language) const
{
    XkLocaleInfo* wanted = const_cast<XkLocaleInfo*>(&language);
    if (object.Names().isEmpty())
        return wanted;
    XkLocaleInfo* best = nullptr;
    qint64 bestScore = 0;
    bool hasNeutral = false;
    for (const XkObjectNameAndForm& entry : object.Names()) {
        XkLocaleInfo* entryLanguage = const_cast<XkLocaleInfo*>(entry.Name().LanguagePtr());
        if (entryLanguage == wanted)
            return wanted;
        if (IsNeutral(entryLanguage))
            hasNeutral = true;
        const qint64 score = 4 * qint64(entryLanguage->Priority()) + 4;
        if (!best || score < bestScore) {
            best = entryLanguage;
            bestScore = score;
        }
    }
    return hasNeutral ? m_Locales->Neutral() : best;
}

XkObjectNameAndForm XkSymbolTable::PreferredName(
    const XkObjectNameList& names, const XkLocaleInfo& language, XkNameForm wanted) const
{
    const XkObjectNameAndForm* best = nullptr;
    int bestScore = 0;
    const XkObjectNameAndForm* neutral = nullptr;
    int neutralPenalty = 0;
    for (const XkObjectNameAndForm& entry : names) {
        const XkLocaleInfo* entryLanguage = entry.Name().LanguagePtr();
        const int penalty = c_FormPriority[wanted][entry.Form()];
        const int score = (entryLanguage == &language ? 0 : 5 * entryLanguage->Priority() + 5) + penalty;
        if (IsNeutral(entryLanguage) && (!neutral || penalty < neutralPenalty)) {
            neutral = &entry;
            neutralPenalty = penalty;
        }
        if (!best || score < bestScore) {
            best = &entry;
            bestScore = score;
            if (score == 0)
                break;
        }
    }
    if (!best)
        return {};
    if (neutral && neutralPenalty < bestScore)
        return *neutral;
    return *best;
}

bool XkSymbolTable::Ambiguous(const XkObjectName& name, bool ownLanguageOnly, const XkLocaleInfo& language,
    const XkNamedObject& object, const XkNamedObject* context1, const XkNamedObject* context2,
    XkNameFormat::ScopeType scope, bool& languageClash, bool& scopeClash) const
{
    languageClash = scopeClash = false;
    struct Cell
    {
        int own = 0;
        int others = 0;
    };
    std::array<std::array<Cell, 7>, 3> grid {};
    int total = 0;

    if (object.ObjectType() == K::IndexObject) {
        // The local indexes of the context's definition: only the one the
        // definition resolves the name to is known here.
        if (!context1 || !context1->DefinitionPtr())
            return false;
        XkNamedObject* found = context1->DefinitionPtr()->FindIndex(name, false);
        if (!found)
            return false;
        ++total;
        (found == &object ? grid[0][0].own : grid[0][0].others)++;
    } else {
        const XkNamedObject* context = scope == XkNameFormat::SiblingScope ? object.Parent() : context2;
        const XkNamedObject* contextRoot
            = context ? const_cast<XkNamedObject*>(context)->EnclosingArchivedModelRootPtr() : nullptr;
        const XkNamedObject* modelRoot = ModelSubmodel();
        const XkNamedObject* globals = Globals();
        const QString& text = name.Text();
        for (auto it = m_Objects.Find(text); it != m_Objects.end() && XkNameString::Eq(it->first, text); ++it) {
            XkNamedObject* candidate = it->second.object;
            const XkLocaleInfo* entryLanguage = it->second.language;
            if (IsNeutral(entryLanguage) && it->first != text)
                continue;
            int languageClass = 0;
            if (ownLanguageOnly) {
                if (entryLanguage != name.LanguagePtr())
                    continue;
            } else {
                languageClass = entryLanguage == &language ? 0 : IsNeutral(entryLanguage) ? 1 : 2;
            }
            if (candidate->InDeleteSet())
                continue;
            if (scope == XkNameFormat::ListScope && context1 && !context1->IsAncestorOf(*candidate))
                continue;
            const XkNamedObject* function = candidate->EnclosingComponentFunctionPtr();
            if (function && !(context && AtOrBelow(*context, *function)))
                continue;
            const XkNamedObject* parent = candidate->Parent();
            int column = 3;
            if (parent == context)
                column = 0;
            else if (modelRoot && parent == modelRoot)
                column = 1;
            else if (candidate->EnclosingArchivedModelRootPtr() != contextRoot)
                column = 6;
            else if (function)
                column = 2;
            else if (globals && parent == globals)
                column = 4;
            else if (globals && AtOrBelow(*candidate, *globals))
                column = 5;
            ++total;
            Cell& cell = grid[languageClass][column];
            (candidate == &object ? cell.own : cell.others)++;
        }
    }
    if (total < 2)
        return false;
    if (scope == XkNameFormat::SiblingScope) {
        for (int languageClass = 0; languageClass < 3; ++languageClass) {
            if (grid[languageClass][0].others) {
                languageClash = true;
                return true;
            }
            if (grid[languageClass][0].own)
                return false;
        }
        return false;
    }
    int otherClass = -1;
    int otherColumn = -1;
    for (int languageClass = 0; languageClass < 3; ++languageClass) {
        for (int column = 0; column < 7; ++column) {
            const Cell& cell = grid[languageClass][column];
            if (cell.others && otherClass < 0) {
                otherClass = languageClass;
                otherColumn = column;
            }
            if (cell.own) {
                if (otherClass < 0)
                    return false;
                if (otherClass < languageClass || otherClass == 2)
                    languageClash = true;
                if (otherColumn <= column) {
                    scopeClash = true;
                    return true;
                }
                return false;
            }
        }
    }
    return false;
}

QString XkSymbolTable::DecorateName(const XkNamedObject& object, XkObjectNameAndForm& name,
    const XkLocaleInfo& language, const XkNameFormat& format, const XkNamedObject* context1,
    const XkNamedObject* context2, bool& languageClash, bool& scopeClash) const
{
    const bool ambiguous = Ambiguous(
        name.Name(), false, language, object, context1, context2, format.Scope(), languageClash, scopeClash);
    QString result;
    const int prefix = format.LanguagePrefix();
    if (languageClash && (prefix == 1 || (prefix >= 2 && ambiguous)) && name.Name().LanguagePtr())
        result = QLatin1Char('_') + name.Name().LanguageCode(false) + QLatin1Char('_');
    const QString& text = name.Text();
    const int kind = object.ObjectType();
    if (!format.Quoting()
        || ((kind == K::ReservedWordObject || kind == K::FunctionObject) && !text.isEmpty() && !text.at(0).isLetter()))
        return result + text;
    return result + language.DecorateName(text, context1 && context1->CellReferences());
}

QString XkSymbolTable::NameOnly(const XkNamedObject& object, const XkLocaleInfo& language, XkNameFormat format,
    const XkNamedObject* context1, const XkNamedObject* context2, bool& languageClash) const
{
    CompleteNameFormat(format, object.ObjectType());
    format.SetScope(XkNameFormat::SiblingScope);
    XkObjectNameAndForm name = PreferredName(object.Names(), language, format.Form());
    bool scopeClash = false;
    return DecorateName(object, name, language, format, context1, context2, languageClash, scopeClash);
}

QString XkSymbolTable::NamePath(const XkLocaleInfo& language, XkNameFormat format, const XkNamedObject* context1,
    const XkNamedObject* context2, const XkNamedObject* object, const XkNamedObject* root, const QString& rootPrefix,
    unsigned int* nameLength) const
{
    QString result;
    if (nameLength)
        *nameLength = 0;
    const bool pathYes = format.Path() == 1;
    bool qualify = pathYes;
    bool first = true;
    for (const XkNamedObject* current = object; current && current != root; current = current->Parent()) {
        XkNameFormat own = format;
        CompleteNameFormat(own, current->ObjectType());
        XkObjectNameAndForm name = PreferredName(current->Names(), language, own.Form());
        bool languageClash = false;
        bool scopeClash = false;
        QString component = DecorateName(*current, name, language, own, context1, context2, languageClash, scopeClash);
        bool needsParent = false;
        if (format.LanguagePrefix() != 1 && languageClash) {
            XkNameFormat sibling = own;
            sibling.SetScope(XkNameFormat::SiblingScope);
            bool secondClash = false;
            QString second
                = DecorateName(*current, name, language, sibling, context1, current->Parent(), secondClash, scopeClash);
            if (!secondClash) {
                component = second;
                if (!component.isEmpty() && !component.at(0).isLetter() && component.at(0) != QLatin1Char('\''))
                    component = language.DecorateName(component, context1 && context1->CellReferences());
                languageClash = false;
                needsParent = true;
            }
        }
        if (nameLength && *nameLength == 0)
            *nameLength = unsigned(component.size());
        if (pathYes || needsParent) {
            qualify = true;
        } else if (context1 && context1->DefinitionPtr()
            && context1->DefinitionPtr()->FindIndex(name.Name(), languageClash)) {
            qualify = true;
        } else {
            bool clash1 = false;
            bool clash2 = false;
            qualify = Ambiguous(name.Name(), languageClash, language, *current, context1, context2,
                XkNameFormat::ModelScope, clash1, clash2);
        }
        result = first ? component : component + QLatin1Char('.') + result;
        first = false;
        if (format.Path() == 0 || !qualify)
            return result;
    }
    if (qualify)
        result.prepend(rootPrefix);
    return result;
}

QString XkSymbolTable::Name(const XkNamedObject& object, const XkLocaleInfo& language, XkNameFormat format,
    const XkNamedObject* context1, const XkNamedObject* context2) const
{
    const XkNamedObject* listAncestor = nullptr;
    const XkNamedObject* listRoot = nullptr;
    if (format.Path() != 0 && format.Scope() == XkNameFormat::ListScope) {
        listAncestor = object.ListAncestorPtr();
        if (!listAncestor) {
            format.SetScope(XkNameFormat::ModelScope);
        } else if (context2 && AtOrBelow(*context2, *listAncestor) && context2->IsAncestorOf(object)) {
            listRoot = context2;
        } else if (context2 && format.RelativePath()) {
            format.SetScope(XkNameFormat::ModelScope);
            listAncestor = nullptr;
        } else {
            listRoot = listAncestor;
            if (context2 == &object || listAncestor == &object)
                format.SetPath(XkLogical::False);
        }
    }
    const int kind = object.ObjectType();
    if (kind == K::IndexObject || kind == K::UnknownObject || format.Path() == 0
        || format.Scope() == XkNameFormat::SiblingScope) {
        bool languageClash = false;
        return NameOnly(object, language, format, context1, context2, languageClash);
    }
    const XkNamedObject* blueprint = XkNamedObject::c_pBlueprintRoot;
    if (context1 && blueprint && AtOrBelow(object, *blueprint) && AtOrBelow(*context1, *blueprint)) {
        format.SetPath(XkLogical::True);
        int climbed = 0;
        const XkNamedObject* common = CommonAncestor(context1, &object, climbed);
        return NamePath(language, format, context1, context2, &object, common,
            QLatin1Char('.') + QString(climbed, QLatin1Char('.')));
    }
    if (listAncestor)
        return NamePath(language, format, listAncestor, context2, &object, listRoot, QString());
    if (!format.RelativePath()) {
        const XkNamedObject* globals = Globals();
        const XkNamedObject* modelRoot = ModelSubmodel();
        for (const XkNamedObject* ancestor = object.Parent();; ancestor = ancestor->Parent()) {
            if (!ancestor)
                return NamePath(language, format, context1, context2, &object, nullptr, QStringLiteral("#.."));
            if (ancestor == globals)
                return NamePath(language, format, context1, context2, &object, globals, QStringLiteral("#"));
            if (ancestor == modelRoot)
                return NamePath(language, format, context1, context2, &object, modelRoot, QStringLiteral("#."));
            if (ancestor == context1)
                return NamePath(language, format, context1, context2, &object, context1, QStringLiteral("."));
            if (ancestor == context2)
                return NamePath(language, format, context1, context2, &object, context2, QStringLiteral(".."));
        }
    }
    format.SetPath(XkLogical::True);
    const XkNamedObject* up = context2;
    const XkNamedObject* from = &object;
    int k = 0;
    int depthUp = up ? up->Level() : 0;
    int depthFrom = from->Level();
    while (up && depthUp > depthFrom) {
        up = up->Parent();
        --depthUp;
        ++k;
    }
    while (from && depthFrom > depthUp) {
        from = from->Parent();
        --depthFrom;
    }
    if (up == from) {
        if (k == 0)
            return NamePath(language, format, context1, context2, &object, context2, QString());
        return NamePath(language, format, context1, context2, &object, up ? up->Parent() : nullptr,
            QString(k + 2, QLatin1Char('.')));
    }
    int m = 0;
    while (up != from && up && from) {
        up = up->Parent();
        from = from->Parent();
        ++m;
    }
    return NamePath(
        language, format, context1, context2, &object, up == from ? up : nullptr, QString(k + m + 1, QLatin1Char('.')));
}

QString XkSymbolTable::MixedPathName(const XkNamedObject& object, const XkLocaleInfo& language,
    const XkNameFormat& format, const XkNamedObject& context) const
{
    const int kind = object.ObjectType();
    if (kind == K::IndexObject || kind == K::UnknownObject) {
        bool languageClash = false;
        return NameOnly(object, language, format, &context, context.Parent(), languageClash);
    }
    if (&object == &context)
        return QStringLiteral(".");
    XkNameFormat withPath = format;
    withPath.SetPath(XkLogical::True);
    int climbed = 0;
    const XkNamedObject* common = CommonAncestor(&context, &object, climbed);
    QString relative = QLatin1Char('.') + QString(climbed, QLatin1Char('.'));
    if (common == &object) {
        common = object.Parent();
        relative += QLatin1Char('.');
    }
    if (!common)
        return NamePath(language, withPath, &context, context.Parent(), &object, nullptr, QStringLiteral("#.."));
    unsigned int nameLength = 0;
    const QString lower = NamePath(language, withPath, nullptr, common, &object, common, QString(), &nameLength);
    QString absolute;
    const XkNamedObject* stop = common;
    for (;; stop = stop->Parent()) {
        if (!stop) {
            absolute = QStringLiteral("#..");
            break;
        }
        if (stop == Globals()) {
            absolute = QStringLiteral("#");
            break;
        }
        if (stop == ModelSubmodel()) {
            absolute = QStringLiteral("#.");
            break;
        }
    }
    if (stop != common)
        absolute += NamePath(language, withPath, nullptr, stop, common, stop, QString()) + QLatin1Char('.');
    return QStringLiteral("(%1,%2,%3,%4)%5")
        .arg(relative.size())
        .arg(absolute.size())
        .arg(lower.size() - int(nameLength))
        .arg(nameLength)
        .arg(relative + absolute + lower);
}

// -- Moving several objects ------------------------------------------------------------------

bool XkSymbolTable::CanSetParent(QSet<XkNamedObject*>& objects, XkNamedObject* newParent, QString& reason) const
{
    const QSet<XkNamedObject*> snapshot = objects;
    for (XkNamedObject* object : snapshot) {
        if (!object->CanSetParent(newParent, reason))
            return false;
        if (m_pServices->IsTotal(*object)) {
            for (const XkNamedObject* summand : m_pServices->Summands(*object)) {
                if (!objects.contains(summand->Parent())) {
                    reason = QCoreApplication::translate("exception", "Cannot move total of consolidation");
                    return false;
                }
            }
        }
        for (auto it = m_Children.Begin(object); !it.AtEnd(); ++it) {
            XkNamedObject* child = *it;
            if (child->ObjectType() != K::VariableObject)
                continue;
            XkNamedObject* total = m_pServices->TotalOfSummand(*child);
            if (!total || objects.contains(total))
                continue;
            const QList<XkNamedObject*> summands = m_pServices->Summands(*total);
            if (std::all_of(summands.cbegin(), summands.cend(),
                    [&](const XkNamedObject* summand) { return objects.contains(summand->Parent()); }))
                objects.insert(total);
        }
    }
    return true;
}
