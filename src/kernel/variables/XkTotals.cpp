// The registry of consolidated totals, its entries, the consolidation
// members of a variable and the undo command that sets them.
#include "kernel/variables/XkTotals.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace {
constexpr int c_TotalsSumFunctionId = 68;
constexpr int c_TotalsVectorFunctionId = 399;

using TotalsSpace = XkToken::WhiteSpaceAndAttrib;

const XkLocaleInfo& TotalsLanguage(const XkModel& model)
{
    return *model.SymbolTable().Locales().Current();
}

// The function by id; a model without it writes the function's name, which
// then fails to compile in the total rather than here.
void TotalsAddFunction(XkTokenlist& list, const XkModel& model, int id, const char* englishName)
{
    if (const XkNamedObject* function = model.SymbolTable().PredefinedFunction(id))
        list.Add(TotalsSpace::NoSpace(), *function, false);
    else
        list.AddOther(XkToken(TotalsSpace::NoSpace(), XkToken::Word, QString::fromLatin1(englishName)));
}

// The names of the objects separated by list separators.
void TotalsAddNameList(XkTokenlist& list, const QList<const XkNamedObject*>& objects)
{
    bool first = true;
    for (const XkNamedObject* object : objects) {
        if (!first)
            list.AddListSep(TotalsSpace::NoSpace());
        list.Add(first ? TotalsSpace::NoSpace() : TotalsSpace::OneSpace(), *object, false);
        first = false;
    }
}

QList<const XkNamedObject*> TotalsObjects(const QList<XkNamedVariable*>& variables)
{
    QList<const XkNamedObject*> objects;
    objects.reserve(variables.size());
    for (const XkNamedVariable* variable : variables)
        objects.append(variable);
    return objects;
}

// Each token as written without its white space, the end token included.
QStringList TotalsWords(const QList<XkToken>& tokens, const XkLocaleInfo& language, const XkNamedObject& context)
{
    QStringList words;
    words.reserve(tokens.size());
    for (const XkToken& token : tokens)
        words.append(token.Type() == XkToken::EndToken
                ? QStringLiteral("<end>")
                : token.AsTextWithoutSpace(language, XkNameFormat::InputDefinitionFormat(), context));
    return words;
}

// Runs a unit in the manager's transaction, or directly outside one.
void TotalsExecute(XkUndoManager& manager, XkUndoUnit& unit)
{
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(unit);
    else
        unit.Do(manager);
}

// While a total's equation is written, parse and compile errors reach the
// writer instead of failing the user's edit; the previous setting returns.
class TotalsPassOnErrors
{
public:
    explicit TotalsPassOnErrors(XkUndoManager& manager)
        : m_Transaction(manager.CurrentTransaction())
    {
        if (m_Transaction) {
            m_Previous = m_Transaction->PassOnParseAndCompileErrors();
            m_Transaction->SetPassOnParseAndCompileErrors(true);
        }
    }
    ~TotalsPassOnErrors()
    {
        if (m_Transaction)
            m_Transaction->SetPassOnParseAndCompileErrors(m_Previous);
    }
    TotalsPassOnErrors(const TotalsPassOnErrors&) = delete;
    TotalsPassOnErrors& operator=(const TotalsPassOnErrors&) = delete;

private:
    XkTransaction* m_Transaction;
    bool m_Previous = false;
};
} // namespace

QString XkConsolidateTypeName(int type)
{
    switch (type) {
    case ConsolidateNone:
        return QStringLiteral("None");
    case ConsolidateSum:
        return QStringLiteral("Sum");
    case ConsolidateVector:
        return QStringLiteral("Vector");
    default:
        XK_INVALID_CASE(QStringLiteral("XkConsolidateTypeName"));
    }
}

// -- ArgEntry ------------------------------------------------------------------------------

XkTotals::ArgEntry::ArgEntry(XkTotals& totals, XkNamedVariable& variable)
    : XkNamedObjectSink(variable)
    , m_Totals(totals)
    , m_Variable(variable)
{ }

XkTotals::ArgEntry::~ArgEntry()
{
    Detach();
}

void XkTotals::ArgEntry::Detach()
{
    if (m_pSum)
        m_pSum->Remove(*this);
    m_pSum = nullptr;
    m_pNext = nullptr;
}

void XkTotals::ArgEntry::Update()
{
    if (!m_pSum) {
        SumEntry* sum = m_Totals.AcquireSumPtr(m_Variable);
        if (!sum)
            return;
        m_pSum = sum;
    }
    m_pSum->Insert(*this);
}

void XkTotals::ArgEntry::OnLibraryContentsChanged()
{
    Update();
    if (m_pSum && m_pSum->Variable().TestFlag(XkNamedObject::c_LibraryImport))
        m_pSum->SetDirty();
}

void XkTotals::ArgEntry::OnSourceDestroyed()
{
    m_Totals.Remove(*this);
}

void XkTotals::ArgEntry::OnNameChanged(bool indirect)
{
    // An ancestor's rename keeps the total while it still lies beside the
    // variable's parent; anything else makes the variable look for its
    // total again at the next update.
    if (indirect && m_pSum) {
        const XkNamedObject* parent = m_Variable.Parent();
        if (parent && m_pSum->Variable().Parent() == parent->Parent())
            return;
    }
    Detach();
    m_Totals.SetDirty();
}

void XkTotals::ArgEntry::OnParentChanged(XkNamedObject*)
{
    Detach();
    m_Totals.SetDirty();
}

// -- SumEntry ------------------------------------------------------------------------------

XkTotals::SumEntry::SumEntry(XkTotals& totals, XkNamedVariable& total)
    : XkNamedObjectSink(total)
    , m_Totals(totals)
    , m_Variable(total)
{ }

XkTotals::SumEntry::~SumEntry()
{
    DetachAll();
}

void XkTotals::SumEntry::SetDirty()
{
    m_Dirty = true;
    m_Totals.SetDirty();
}

void XkTotals::SumEntry::DetachAll()
{
    for (ArgEntry* entry = m_pFirst; entry;) {
        ArgEntry* next = entry->m_pNext;
        entry->m_pSum = nullptr;
        entry->m_pNext = nullptr;
        entry = next;
    }
    m_pFirst = nullptr;
}

void XkTotals::SumEntry::Insert(ArgEntry& entry)
{
    for (const ArgEntry* present = m_pFirst; present; present = present->m_pNext) {
        if (present == &entry)
            return;
    }
    const quint32 id = entry.m_Variable.ElementId();
    ArgEntry** link = &m_pFirst;
    while (*link && (*link)->m_Variable.ElementId() > id)
        link = &(*link)->m_pNext;
    entry.m_pNext = *link;
    *link = &entry;
    entry.m_pSum = this;
    SetDirty();
}

void XkTotals::SumEntry::Remove(ArgEntry& entry)
{
    for (ArgEntry** link = &m_pFirst; *link; link = &(*link)->m_pNext) {
        if (*link == &entry) {
            *link = entry.m_pNext;
            entry.m_pNext = nullptr;
            SetDirty();
            return;
        }
    }
}

QList<XkNamedVariable*> XkTotals::SumEntry::Arguments() const
{
    QList<XkNamedVariable*> arguments;
    for (const ArgEntry* entry = m_pFirst; entry; entry = entry->m_pNext)
        arguments.append(&entry->m_Variable);
    return arguments;
}

void XkTotals::SumEntry::OnSourceDestroyed()
{
    m_Totals.Remove(*this);
}

void XkTotals::SumEntry::OnNameChanged(bool indirect)
{
    if (indirect)
        return;
    DetachAll();
    SetDirty();
}

void XkTotals::SumEntry::OnParentChanged(XkNamedObject*)
{
    DetachAll();
    SetDirty();
}

// -- Writing a total's equation --------------------------------------------------------------

void XkTotals::SumEntry::UpdateEquation()
{
    XkDefinition& definition = m_Variable.Definition();
    if (m_Variable.TestFlag(XkNamedObject::c_TextToDecode) && definition.HasSerializedTokens())
        return;
    TotalsPassOnErrors passOn(m_Totals.Model().UndoManager());
    const QList<XkNamedVariable*> arguments = Arguments();
    const auto count = [&arguments](int type) {
        return std::count_if(arguments.begin(), arguments.end(),
            [type](const XkNamedVariable* variable) { return variable->Consolidate() == type; });
    };
    if (count(ConsolidateSum) == arguments.size())
        UpdateSumEquation(arguments);
    else if (count(ConsolidateVector) == arguments.size())
        UpdateVectorEquation(arguments);
    else
        UpdateInconsistentEquation(arguments);
}

void XkTotals::SumEntry::UpdateSumEquation(const QList<XkNamedVariable*>& arguments)
{
    const XkModel& model = m_Totals.Model();
    XkFormattingTokenlist list(m_Variable, TotalsLanguage(model), XkNameFormat::InputDefinitionFormat());
    if (arguments.size() == 1) {
        list.Add(TotalsSpace::NoSpace(), *arguments.front(), false);
    } else {
        TotalsAddFunction(list, model, c_TotalsSumFunctionId, "sum");
        list.AddLeftPar(TotalsSpace::NoSpace());
        TotalsAddNameList(list, TotalsObjects(arguments));
        list.AddRightPar(TotalsSpace::NoSpace());
    }
    list.Finalize();
    if (!DefinitionEquals(list))
        SetDefinitionText(list);
}

void XkTotals::SumEntry::UpdateVectorEquation(QList<XkNamedVariable*> arguments)
{
    OrderVectorArguments(arguments);
    const XkModel& model = m_Totals.Model();
    XkFormattingTokenlist list(m_Variable, TotalsLanguage(model), XkNameFormat::InputDefinitionFormat());
    TotalsAddFunction(list, model, c_TotalsVectorFunctionId, "vector");
    list.AddLeftPar(TotalsSpace::NoSpace());
    list.AddLeftBracket(TotalsSpace::NoSpace());
    QList<const XkNamedObject*> parents;
    for (const XkNamedVariable* variable : std::as_const(arguments))
        parents.append(variable->Parent());
    TotalsAddNameList(list, parents);
    list.AddRightBracket(TotalsSpace::NoSpace());
    for (const XkNamedVariable* variable : std::as_const(arguments)) {
        list.AddListSep(TotalsSpace::NoSpace());
        list.Add(TotalsSpace::OneSpace(), *variable, false);
    }
    list.AddRightPar(TotalsSpace::NoSpace());
    list.Finalize();
    if (!DefinitionEquals(list))
        SetDefinitionText(list);
}

void XkTotals::SumEntry::UpdateInconsistentEquation(const QList<XkNamedVariable*>& arguments)
{
    XkFormattingTokenlist list(m_Variable, TotalsLanguage(m_Totals.Model()), XkNameFormat::InputDefinitionFormat());
    list.AddOther(XkToken(TotalsSpace::NoSpace(),
        QCoreApplication::translate("XkTotals", "Inconsistent settings for consolidated variables"),
        XkToken::PlaceholderToken));
    list.AddLeftPar(TotalsSpace::NoSpace());
    TotalsAddNameList(list, TotalsObjects(arguments));
    list.AddRightPar(TotalsSpace::NoSpace());
    list.Finalize();
    SetDefinitionText(list);
}

void XkTotals::SumEntry::OrderVectorArguments(QList<XkNamedVariable*>& arguments)
{
    if (arguments.isEmpty())
        return;
    const XkNamedObject* commonParent = arguments.front()->Parent()->Parent();
    QList<XkNamedVariable*> ordered;
    QList<XkNamedVariable*> unordered;
    for (XkNamedVariable* variable : std::as_const(arguments)) {
        const XkNamedObject* parent = variable->Parent();
        if (parent->Parent() != commonParent)
            return;
        (parent->HasOrdinal() ? ordered : unordered).append(variable);
    }
    if (ordered.isEmpty())
        return;
    std::stable_sort(ordered.begin(), ordered.end(), [](const XkNamedVariable* a, const XkNamedVariable* b) {
        return int(a->Parent()->Ordinal()) < int(b->Parent()->Ordinal());
    });
    if (unordered.isEmpty()) {
        arguments = ordered;
        return;
    }
    // The unlisted parents follow the listed ones, the last examined first,
    // and take places in the object list after the last listed parent.
    std::reverse(unordered.begin(), unordered.end());
    arguments = ordered + unordered;
    XkNamedObject* lastListed = ordered.back()->Parent();
    XkNamedObject* definer = lastListed->ListDefinerPtr();
    if (!definer || !definer->CanSetDefinition(nullptr, false, AskOwnerMode))
        return;
    const XkLocaleInfo& language = TotalsLanguage(m_Totals.Model());
    XkTokenlist tokens(*definer, true, false);
    definer->Definition().GetTokensDeep(tokens);
    tokens.Finalize();
    int after = -1;
    for (int index = 0; index < tokens.Count(); ++index) {
        if (tokens.At(index).ObjectPtr() == lastListed)
            after = index;
    }
    if (after < 0)
        return;
    XkFormattingTokenlist extended(*definer, language, XkNameFormat::InputDefinitionFormat());
    for (int index = 0; index < tokens.Count(); ++index) {
        extended.Add(tokens.At(index));
        if (index != after)
            continue;
        for (const XkNamedVariable* variable : std::as_const(unordered)) {
            extended.AddListSep(TotalsSpace::NoSpace());
            extended.Add(TotalsSpace::OneSpace(), *variable->Parent(), false);
        }
    }
    extended.Finalize();
    definer->Definition().SetTextInput(extended.AsText(definer, definer->Parent()), language);
}

bool XkTotals::SumEntry::DefinitionEquals(const XkFormattingTokenlist& list) const
{
    const XkLocaleInfo& language = TotalsLanguage(m_Totals.Model());
    XkTokenlist present(m_Variable, true, false);
    m_Variable.Definition().GetTokensDeep(present);
    present.Finalize();
    return TotalsWords(present.Tokens(), language, m_Variable) == TotalsWords(list.Tokens(), language, m_Variable);
}

void XkTotals::SumEntry::SetDefinitionText(const XkFormattingTokenlist& list)
{
    XkModel& model = m_Totals.Model();
    XkUndoManager& manager = model.UndoManager();
    // A generated text the parser refuses (a name it cannot read back)
    // leaves the placeholder rather than an error escaping the end of the
    // change.
    try {
        if (XkSerializable::c_LoadingExternal) {
            XkFormattingTokenlist copy(m_Variable, TotalsLanguage(model), XkNameFormat::InputDefinitionFormat());
            copy += list.Tokens();
            XkSetTextCommand command(m_Variable, XkSerializedText::AsSerialized(copy));
            TotalsExecute(manager, command);
            return;
        }
        XkDefinitionCommands::SetText(m_Variable.Definition(), manager, list.AsText(&m_Variable, m_Variable.Parent()),
            &TotalsLanguage(model), ParseStored);
    } catch (const XkParseOrCompileError&) {
        SetPlaceholderText();
    }
}

void XkTotals::SumEntry::SetPlaceholderText()
{
    XkModel& model = m_Totals.Model();
    XkUndoManager& manager = model.UndoManager();
    const QString text
        = XkLocaleInfo::QuotePlaceholder(QCoreApplication::translate("expression placeholder", "expression"));
    if (XkSerializable::c_LoadingExternal) {
        XkTokenlist list(m_Variable, true, false);
        list.AddOther(XkToken(TotalsSpace::NoSpace(), text, XkToken::PlaceholderToken));
        XkSetTextCommand command(m_Variable, XkSerializedText::AsSerialized(list));
        TotalsExecute(manager, command);
        return;
    }
    XkDefinitionCommands::SetText(m_Variable.Definition(), manager, text, &TotalsLanguage(model), ParseStored);
}

// -- The registry ------------------------------------------------------------------------------

XkTotals::XkTotals(XkModel& model)
    : m_Model(model)
{
    model.SymbolTable().SetServices(&m_Services);
}

XkTotals::~XkTotals()
{
    // Contributors first: each leaves its total's list.
    for (auto& [variable, entry] : m_Args)
        delete entry;
    m_Args.clear();
    for (auto& [variable, entry] : m_Sums)
        delete entry;
    m_Sums.clear();
}

void XkTotals::OnConsolidateChanged(XkNamedVariable& variable)
{
    if (variable.Consolidate() != ConsolidateNone)
        InsertArg(variable);
    else
        RemoveArg(variable);
}

void XkTotals::InsertArg(XkNamedVariable& variable)
{
    if (ArgEntry* entry = ArgPtr(variable)) {
        if (entry->Sum())
            entry->Sum()->SetDirty();
        m_Dirty = true;
        return;
    }
    m_Args.emplace(&variable, new ArgEntry(*this, variable));
    m_Dirty = true;
}

void XkTotals::RemoveArg(XkNamedVariable& variable)
{
    m_Dirty = true;
    if (ArgEntry* entry = ArgPtr(variable))
        Remove(*entry);
}

XkTotals::SumEntry* XkTotals::AcquireSumPtr(XkNamedVariable& variable)
{
    if (variable.TestFlag(XkNamedObject::c_TemplateChild))
        return nullptr;
    XkNamedObject* parent = variable.Parent();
    XkNamedObject* grandparent = parent ? parent->Parent() : nullptr;
    if (!grandparent)
        return nullptr;
    XkNamedObject* child = m_Model.SymbolTable().FindChild(grandparent, variable.Names());
    XkNamedVariable* total = nullptr;
    if (child) {
        total = dynamic_cast<XkNamedVariable*>(child);
        if (!total)
            return nullptr;
    } else {
        // While undoing or redoing the recorded steps bring back what the
        // edit made; a total is made only in a normal edit, and its undo
        // deletes it again.
        XkUndoManager& manager = m_Model.UndoManager();
        if (manager.Mode() != XkUndoManager::Normal)
            return nullptr;
        total = new XkNamedVariable(m_Model, grandparent, 0, -1);
        XkNamedObject::RegisterForCreationCommand(*total).Do(manager);
        total->SetNames(variable.Names(), ReportConflict);
    }
    if (SumEntry* entry = SumPtr(*total))
        return entry;
    auto* entry = new SumEntry(*this, *total);
    m_Sums.emplace(total, entry);
    return entry;
}

void XkTotals::Update(bool regenerate)
{
    if (!m_Dirty)
        return;
    m_Dirty = false;
    // Entries may be added while the contributors find their totals; walk a
    // copy of the keys.
    std::vector<const XkNamedVariable*> args;
    args.reserve(m_Args.size());
    for (const auto& [variable, entry] : m_Args)
        args.push_back(variable);
    for (const XkNamedVariable* variable : args) {
        if (ArgEntry* entry = ArgPtr(*variable))
            entry->Update();
    }
    std::vector<SumEntry*> sums;
    sums.reserve(m_Sums.size());
    for (const auto& [variable, entry] : m_Sums)
        sums.push_back(entry);
    for (SumEntry* entry : sums) {
        if (entry->First()) {
            if (entry->m_Dirty) {
                entry->m_Dirty = false;
                if (regenerate)
                    entry->UpdateEquation();
            }
        } else if (regenerate) {
            entry->Variable().CollectForDeletion();
        }
    }
    // Writing the equations marks nothing that needs another round.
    m_Dirty = false;
}

void XkTotals::OnLibraryContentsChanged()
{
    std::vector<ArgEntry*> args;
    for (const auto& [variable, entry] : m_Args)
        args.push_back(entry);
    for (ArgEntry* entry : args)
        entry->OnLibraryContentsChanged();
}

QList<XkNamedVariable*> XkTotals::ConsolidateInfo(const XkNamedVariable& variable, XkNamedVariable*& total) const
{
    total = nullptr;
    if (const SumEntry* sum = SumPtr(variable)) {
        total = &sum->Variable();
        return sum->Arguments();
    }
    if (const ArgEntry* arg = ArgPtr(variable); arg && arg->Sum()) {
        total = &arg->Sum()->Variable();
        return arg->Sum()->Arguments();
    }
    return {};
}

XkTotals::SumEntry* XkTotals::SumPtr(const XkNamedVariable& variable) const
{
    const auto found = m_Sums.find(&variable);
    return found == m_Sums.end() ? nullptr : found->second;
}

XkTotals::ArgEntry* XkTotals::ArgPtr(const XkNamedVariable& variable) const
{
    const auto found = m_Args.find(&variable);
    return found == m_Args.end() ? nullptr : found->second;
}

void XkTotals::Remove(ArgEntry& entry)
{
    m_Dirty = true;
    entry.Detach();
    m_Args.erase(&entry.Variable());
    delete &entry;
}

void XkTotals::Remove(SumEntry& entry)
{
    m_Dirty = true;
    entry.DetachAll();
    m_Sums.erase(&entry.Variable());
    delete &entry;
}

void XkTotals::Forget(const XkNamedVariable& variable)
{
    if (ArgEntry* entry = ArgPtr(variable))
        Remove(*entry);
    if (SumEntry* entry = SumPtr(variable))
        Remove(*entry);
}

// -- The variable's consolidation ------------------------------------------------------------------

bool XkNamedVariable::CanConsolidate() const
{
    const XkNamedObject* parent = Parent();
    const XkNamedObject* grandparent = parent ? parent->Parent() : nullptr;
    return grandparent && CanModify(nullptr, false, AskOwnerMode)
        && grandparent->CanModify(nullptr, false, AskOwnerMode);
}

void XkNamedVariable::SetConsolidate(int type)
{
    if (type == m_Consolidate)
        return;
    ++c_CloneNotificationSeq;
    ConsolidateCommand command(*this, type);
    TotalsExecute(Model()->UndoManager(), command);
}

void XkNamedVariable::RawSetConsolidate(int type)
{
    if (type == m_Consolidate)
        return;
    m_Consolidate = type;
    if (XkModel* model = Model()) {
        model->Totals().SetTotalsChanged(true);
        model->Totals().OnConsolidateChanged(*this);
    }
}

QList<XkNamedVariable*> XkNamedVariable::ConsolidateInfo(XkNamedVariable*& total) const
{
    total = nullptr;
    const XkModel* model = Model();
    return model ? model->Totals().ConsolidateInfo(*this, total) : QList<XkNamedVariable*>();
}

bool XkNamedVariable::IsTotal() const
{
    const XkModel* model = Model();
    return model && model->Totals().IsTotal(*this);
}

void XkNamedVariable::ConsolidateCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new ConsolidateCommand(m_Variable, m_Variable.Consolidate())));
    m_Variable.RawSetConsolidate(m_Type);
    if (manager.Mode() == XkUndoManager::Normal)
        m_Variable.SynchronizeInstanceDefinitions(XkNotifyConsolidateDefinitionFun(m_Variable.Definition(), m_Type));
}

void XkNotifyConsolidateDefinitionFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& object = instanceDefinition.Owner();
    if (object.TestAndSetNotified() || object.ObjectType() != XkNamedObject::VariableObject)
        return;
    if (auto* variable = dynamic_cast<XkNamedVariable*>(&object))
        variable->SetConsolidate(m_Type);
}

// ---- Services ---------------------------------------------------------------

namespace {
// Objects of the variable kind that are not variables of this layer (the
// model layer's own stand-ins) take part in no totals.
XkNamedVariable* TotalsServicesVariable(const XkNamedObject& object)
{
    if (object.ObjectType() != XkNamedObject::VariableObject || !object.Model())
        return nullptr;
    return dynamic_cast<XkNamedVariable*>(const_cast<XkNamedObject*>(&object));
}
} // namespace

bool XkTotalsServices::IsTotal(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = TotalsServicesVariable(object);
    return variable && variable->IsTotal();
}

bool XkTotalsServices::HasConsolidation(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = TotalsServicesVariable(object);
    return variable && variable->Consolidate() != ConsolidateNone;
}

XkNamedObject* XkTotalsServices::AcquireSum(XkNamedObject& object) const
{
    XkNamedVariable* variable = TotalsServicesVariable(object);
    if (!variable)
        return nullptr;
    XkTotals::SumEntry* sum = object.Model()->Totals().AcquireSumPtr(*variable);
    return sum ? &sum->Variable() : nullptr;
}

QList<XkNamedObject*> XkTotalsServices::Summands(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = TotalsServicesVariable(object);
    const XkTotals::SumEntry* sum = variable ? object.Model()->Totals().SumPtr(*variable) : nullptr;
    QList<XkNamedObject*> summands;
    if (sum) {
        for (XkNamedVariable* argument : sum->Arguments())
            summands.append(argument);
    }
    return summands;
}

XkNamedObject* XkTotalsServices::TotalOfSummand(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = TotalsServicesVariable(object);
    const XkTotals::ArgEntry* arg = variable ? object.Model()->Totals().ArgPtr(*variable) : nullptr;
    return arg && arg->Sum() ? &arg->Sum()->Variable() : nullptr;
}
