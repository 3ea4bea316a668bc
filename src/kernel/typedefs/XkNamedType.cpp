// XkNamedType: construction and the built-in types, permissions, texts,
// clones, the queued work after a refresh, the grid paste of element names
// and the walks of list trees.
#include "kernel/typedefs/XkNamedType.h"

#include "foundation/XkException.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QCoreApplication>

namespace {
// The language names are pasted and definitions written in.
const XkLocaleInfo& NamedTypeCurrentLanguage(const XkModel& model)
{
    if (const XkLocaleInfo* language = model.SymbolTable().Locales().Current())
        return *language;
    return *model.SymbolTable().Locales().English();
}

// The name format clones write their definitions with: definition use and
// quoting, the other settings left open.
const XkNameFormat& NamedTypeCloneFormat()
{
    static const XkNameFormat format(XkLogical::Empty, XkLogical::Empty, true, true, XkLogical::False, false);
    return format;
}

} // namespace

XkNamedType::XkNamedType(XkNamedObject& parent, quint32 flags, int predefinedId)
    : XkNamedObject(*parent.Model(), flags, predefinedId, 0)
    , m_Parent(&parent)
{
    XkModel& model = *parent.Model();
    XkSymbolTable& table = model.SymbolTable();
    SetElementId(model.GetElementId(*this));
    const bool predefined = predefinedId >= 0 && predefinedId < c_PredefinedCount;
    try {
        table.ObjectListInsert(*this);
        if (predefinedId == MixedTypeId || predefinedId == IntegerTypeId || predefinedId == RealTypeId
            || predefinedId == TextTypeId || predefinedId == LogicalTypeId || predefinedId == ErrorTypeId)
            SetFlag(c_FixedBuiltIn, true);
        if (predefined)
            table.PredefinedType(predefinedId) = this;
        m_Definition = new XkRTypeDefinition(*this);
        WhenCreated();
    } catch (...) {
        // Taken apart again: nothing may keep pointing at it.
        if (predefined && table.PredefinedType(predefinedId) == this)
            table.PredefinedType(predefinedId) = nullptr;
        table.Remove(*this);
        throw;
    }
}

XkNamedType::~XkNamedType()
{
    WhenDestroyed();
    m_WhenRefreshed.clear();
    // The definition may outlive its owner in other holders; it says goodbye
    // to the graph while the owner still answers its questions.
    m_Definition->WhenDestroyed();
    // A built-in type that goes leaves its slot free for Register.
    const int id = PredefinedId();
    if (XkModel* model = Model(); model && id >= 0 && id < c_PredefinedCount) {
        if (model->SymbolTable().PredefinedType(id) == this)
            model->SymbolTable().PredefinedType(id) = nullptr;
    }
    m_Definition = nullptr;
}

// -- Built-in types -------------------------------------------------------------------------

// The shared type a built-in scalar type's own name stands for; null for
// other owners.
const XkType* XkNamedType::ScalarBuiltIn(int predefinedId)
{
    switch (predefinedId) {
    case IntegerTypeId:
        return XkIntegerType::NativeBase();
    case RealTypeId:
        return XkRealType::NativeBase();
    case TextTypeId:
        return XkStringType::NativeBase();
    case LogicalTypeId:
        return XkLogicalType::NativeBase();
    case MixedTypeId:
        return XkMixedType::NativeBase();
    case ErrorTypeId:
        return XkErrorType::StaticBase();
    default:
        return nullptr;
    }
}

QString XkNamedType::HorizonText(int year)
{
    return QStringLiteral("date(%1) to date(%2) step 1 month").arg(year).arg(year + 1);
}

void XkNamedType::InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Types] = [](XkModel& model) { Register(model); };
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Elements] = &XkNamedElement::Register;
}

void XkNamedType::Register(XkModel& model)
{
    Register(model, QDate::currentDate());
}

void XkNamedType::Register(XkModel& model, const QDate& today)
{
    static const struct
    {
        int id;
        const char* name;
    } builtIns[] = {
        { MixedTypeId, "mixed" },
        { IntegerTypeId, "integer" },
        { RealTypeId, "real" },
        { TextTypeId, "text" },
        { LogicalTypeId, "logical" },
        { QuarterListId, "quarter list" },
        { MonthListId, "month list" },
        { DayListId, "day list" },
        { BasisListId, "basis list" },
        { HorizonId, "horizon" },
        { SamplesId, "samples" },
        { ErrorTypeId, "error" },
        { RoleListId, "role list" },
    };
    XkSymbolTable& table = model.SymbolTable();
    XkNamedObject* globals = table.PredefinedSubmodel(XkSymbolTable::c_GlobalsSubmodel);
    const XkLocaleInfo* english = table.Locales().English();
    if (!globals || !english)
        return;
    for (const auto& builtIn : builtIns) {
        if (table.PredefinedType(builtIn.id))
            continue;
        const bool fixed = builtIn.id <= LogicalTypeId || builtIn.id == ErrorTypeId;
        const quint32 flags = c_PredefinedFlags | (fixed ? c_FixedBuiltIn : 0);
        auto* type = new XkNamedType(*globals, flags, builtIn.id);
        const QString name = QString::fromLatin1(builtIn.name);
        if (builtIn.id == MixedTypeId) {
            type->SetName(XkObjectNameAndForm(*english, name, NameForm), SkipConflict);
        } else {
            const QString shortName = builtIn.id == IntegerTypeId ? QStringLiteral("int") : QString();
            type->SetNames(XkObjectNames(*english, name, shortName, QString(), QString()));
        }
        XkRTypeDefinition& definition = type->TypeDefinition();
        if (fixed) {
            definition.XkDefinition::SetText(name, *english, ParseStored);
            // What compiling the word gives, held until type definitions
            // compile: the shared unbounded type of the kind.
            definition.HoldType(XkConstPtr<XkType>(ScalarBuiltIn(builtIn.id)));
        } else if (builtIn.id == RoleListId) {
            definition.XkDefinition::SetText(QStringLiteral("__[ __]"), *english, ParseStored);
            // The empty list the text compiles to, held until lists compile.
            definition.HoldType(XkConstPtr<XkType>(new XkElementListType(type)));
            definition.SetDefinesElements(true);
        } else if (builtIn.id == HorizonId) {
            model.RegisterForParsing(*type);
            definition.SetUnparsedText(HorizonText(today.year()), *english);
        } else if (builtIn.id == SamplesId) {
            // The single sample 1; the text only says so until the type is
            // given directly, which drops it again.
            model.RegisterForParsing(*type);
            definition.SetUnparsedText(QStringLiteral("1 #to 1"), *english);
            definition.SetType(XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(1)));
        }
    }
}

// -- Texts ------------------------------------------------------------------------------------

QString XkNamedType::TypeNameType()
{
    return QCoreApplication::translate("XkNamedType::TypeNameType", "type");
}

QString XkNamedType::Tag() const
{
    return QString::fromLatin1(c_Tag);
}

QString XkNamedType::EquationTypeName() const
{
    static const QString word = QStringLiteral("type");
    return word;
}

QString XkNamedType::NameTemplate() const
{
    return QCoreApplication::translate("XkNamedType name template", "type %1");
}

QString XkNamedType::Text(const XkLocaleInfo& language, const XkNameFormat& format,
    const XkNumberTemplate& numberTemplate, bool omitProlog) const
{
    return m_Definition->Text(language, format, numberTemplate, omitProlog);
}

// -- List place ---------------------------------------------------------------------------------

bool XkNamedType::HasOrdinal() const
{
    const qint32 code = m_Ordinal;
    return code != 0x7FFFFFFE && code != 0x7FFFFFFF && code != qint32(0x80000000u) && code != qint32(0x80000001u)
        && code != qint32(0x80000002u);
}

int XkNamedType::ListOrder() const
{
    const XkType* type = TypePtr();
    if (!type || type->Family() != EnumerationFamily)
        return -1;
    const XkNamedObject* first = type->ElementPtrAt(0);
    return first ? first->ListOrder() : -1;
}

void XkNamedType::SetListType(XkType& type)
{
    m_Definition->HoldType(XkConstPtr<XkType>(&type));
}

const XkType* XkNamedType::ElementTypePtr() const
{
    const XkType* type = TypePtr();
    if (!type || !HasOrdinal())
        return nullptr;
    const XkType* top = type->Toplevel();
    return top ? top->LevelPtr(m_LevelInList) : nullptr;
}

const XkType* XkNamedType::ListSubrangeTypePtr() const
{
    const XkType* type = TypePtr();
    return type && type->IsSubrange() ? type : nullptr;
}

// The list's ancestor: asked of the list itself, which every list class
// answers (a subrange answers as its list).
const XkNamedObject* XkNamedType::ListAncestorPtr() const
{
    const XkType* type = TypePtr();
    if (!type || type->Family() != EnumerationFamily)
        return nullptr;
    const XkType* base = type->Base();
    return base && base->IsBaseList() ? base->AncestorPtr() : nullptr;
}

// -- Permissions ----------------------------------------------------------------------------------

// A user type may be changed unless it is a subrange below the type that
// defines its list's elements; of the built-ins only the horizon and the
// role list take new texts.
bool XkNamedType::UserOrEditable() const
{
    return !m_Definition->IsDescendantOfBaseList();
}

bool XkNamedType::RawCanSetDefinitionText() const
{
    switch (PredefinedId()) {
    case UserType:
        return UserOrEditable();
    case HorizonId:
    case RoleListId:
        return true;
    default:
        return false;
    }
}

bool XkNamedType::RawCanDelete() const
{
    return PredefinedId() == UserType && UserOrEditable();
}

bool XkNamedType::DerivedCanSetParent(QString&) const
{
    return true;
}

void XkNamedType::OnTermParentChanged(XkNamedObject& term, XkNamedObject* oldParent)
{
    XkNamedObject::OnTermParentChanged(term, oldParent);
    m_Definition->OnTermParentChanged(term, oldParent);
}

// -- Clones -----------------------------------------------------------------------------------------

XkNamedObject* XkNamedType::Clone(XkNamedObject& parent) const
{
    constexpr quint32 c_CloneFlags
        = c_LockedForStructure | c_FullyLocked | c_AutomaticLock | c_ChildrenLocked | c_Mutable;
    XkModel& model = *parent.Model();
    auto* clone = new XkNamedType(parent, Flags() & c_CloneFlags, UserType);
    clone->SetComponentParameter(ComponentParType(), ParameterNumber());
    clone->SetOptional(Optional());
    clone->SetNames(Names(), ReportNameConflict);

    const XkLocaleInfo& language = NamedTypeCurrentLanguage(*Model());
    XkFormattingTokenlist list(*this, language, NamedTypeCloneFormat());
    m_Definition->GetTokensDeep(list);
    const QString text = list.AsText(this, m_Parent);
    // Parsed in its own place when the change ends, so its names resolve
    // there.
    model.RegisterForParsing(*clone);
    clone->TypeDefinition().SetUnparsedText(text, language);
    return clone;
}

XkNamedObject* XkNamedType::CloneForArchive(XkNamedObject& parent) const
{
    auto* copy = new XkNamedType(parent, (Flags() & (c_Mutable | c_ComponentChild)) | c_ScenarioObject, UserType);
    copy->SetComponentParameter(ComponentParType(), ParameterNumber());
    copy->SetOptional(Optional());
    copy->CopyRoleAndStamps(*this);
    copy->SetNames(Names(), ReportNameConflict);
    return copy;
}

// -- Work after a refresh ------------------------------------------------------------------------------

void XkNamedType::RegisterDoWhenRefreshed(const XkPtr<XkUndoUnit>& unit)
{
    m_WhenRefreshed.append(unit);
}

void XkNamedType::DoWhenRefreshed()
{
    const QList<XkPtr<XkUndoUnit>> units = std::exchange(m_WhenRefreshed, {});
    if (units.isEmpty())
        return;
    XkUndoManager& manager = Model()->UndoManager();
    for (const XkPtr<XkUndoUnit>& unit : units)
        unit->Do(manager);
}

// -- Grid paste of element names -----------------------------------------------------------------------

namespace {
struct NamedTypePasteArea
{
    NamedTypePasteArea(const XkNamedType::PasteSheet& sheet, bool byRows)
        : Sheet(sheet)
        , ByRows(byRows)
    {
        const int rows = sheet.LastRow - sheet.FirstRow + 1;
        const int columns = sheet.LastColumn - sheet.FirstColumn + 1;
        ElementExtent = byRows ? rows : columns;
        LevelExtent = byRows ? columns : rows;
    }
    // The cell of element k and level column j, or null when empty.
    const XkNamedType::PasteCell* Cell(int k, int j) const
    {
        const QPair<int, int> position = ByRows ? qMakePair(Sheet.FirstRow + k, Sheet.FirstColumn + j)
                                                : qMakePair(Sheet.FirstRow + j, Sheet.FirstColumn + k);
        const auto found = Sheet.Cells.constFind(position);
        return found == Sheet.Cells.constEnd() ? nullptr : &found.value();
    }

    const XkNamedType::PasteSheet& Sheet;
    bool ByRows;
    int ElementExtent;
    int LevelExtent;
};

bool NamedTypePasteAcceptable(const XkNamedType::PasteCell* cell)
{
    if (!cell || cell->Merged)
        return true;
    switch (cell->CellKind) {
    case XkNamedType::PasteCell::EmptyCell:
    case XkNamedType::PasteCell::TextCell:
    case XkNamedType::PasteCell::RawTextCell:
        return true;
    case XkNamedType::PasteCell::IntegerCell:
    case XkNamedType::PasteCell::RealCell:
        return !cell->Text.isEmpty();
    default:
        return false;
    }
}

// What both CanPaste and Paste establish first. Ordinals are positions in
// the base list, which is where the selected elements stand.
struct NamedTypePasteSelection
{
    const XkType* List = nullptr;
    XkNamedObject* FirstElement = nullptr;
    int First = -1;
    int Last = -1;
    unsigned FirstGeneration = 0;
    // One sheet line per selected element: group names may come too.
    bool LinePerElement = false;
};

bool NamedTypePasteSelect(const XkNamedType& type, XkNamedObject& first, XkNamedObject& last, bool insert,
    const NamedTypePasteArea& area, NamedTypePasteSelection& selection)
{
    if (!type.WelldefinedStructure() || insert)
        return false;
    XkNamedObject* firstElement = XkFirstElementPtr(first);
    XkNamedObject* lastElement = XkLastElementPtr(last);
    if (!firstElement || !lastElement)
        return false;
    selection.First = firstElement->Ordinal();
    selection.Last = lastElement->Ordinal();
    if (selection.First < 0 || selection.Last < 0 || selection.First > selection.Last)
        return false;
    selection.List = type.TypePtr()->Base();
    selection.FirstElement = firstElement;
    selection.FirstGeneration = XkGenerationDiff(type, first);
    selection.LinePerElement = selection.Last - selection.First == area.ElementExtent - 1;
    return selection.List != nullptr;
}

// The level columns right of an element's own column stay empty.
bool NamedTypePasteDeeperColumnsEmpty(
    const XkNamedType& type, const NamedTypePasteArea& area, const NamedTypePasteSelection& selection)
{
    for (int position = selection.First; position <= selection.Last; ++position) {
        const XkNamedObject* element = selection.List->ElementPtrAt(position);
        if (!element)
            return false;
        const int own = int(XkGenerationDiff(type, *element)) - int(selection.FirstGeneration);
        for (int j = std::max(own + 1, 0); j < area.LevelExtent; ++j) {
            const XkNamedType::PasteCell* cell = area.Cell(position - selection.First, j);
            if (cell && cell->CellKind != XkNamedType::PasteCell::EmptyCell)
                return false;
        }
    }
    return true;
}

// Without a line per element only the first column is read, and it must
// not reach past the list's end when it would rename groups' elements.
bool NamedTypePasteColumnFits(const NamedTypePasteArea& area, const NamedTypePasteSelection& selection)
{
    if (area.LevelExtent > 1 && selection.Last != selection.First
        && selection.FirstElement->ObjectType() != XkNamedObject::ElementObject)
        return selection.First + area.ElementExtent <= selection.List->Cardinality();
    return true;
}
} // namespace

bool XkNamedType::CanPaste(
    const PasteSheet& sheet, XkNamedObject& first, XkNamedObject& last, bool byRows, bool insert, bool) const
{
    const NamedTypePasteArea area(sheet, byRows);
    NamedTypePasteSelection selection;
    if (!NamedTypePasteSelect(*this, first, last, insert, area, selection))
        return false;
    if (selection.LinePerElement) {
        if (!NamedTypePasteDeeperColumnsEmpty(*this, area, selection))
            return false;
        for (int k = 0; k < area.ElementExtent; ++k) {
            for (int j = 0; j < area.LevelExtent; ++j) {
                if (!NamedTypePasteAcceptable(area.Cell(k, j)))
                    return false;
            }
        }
        return true;
    }
    if (!NamedTypePasteColumnFits(area, selection))
        return false;
    for (int k = 0; k < area.ElementExtent; ++k) {
        if (!NamedTypePasteAcceptable(area.Cell(k, 0)))
            return false;
    }
    return true;
}

void XkNamedType::Paste(
    const PasteSheet& sheet, XkNamedObject& first, XkNamedObject& last, bool byRows, bool insert, bool)
{
    const NamedTypePasteArea area(sheet, byRows);
    NamedTypePasteSelection selection;
    if (!NamedTypePasteSelect(*this, first, last, insert, area, selection))
        return;
    struct Target
    {
        XkNamedObject* Object;
        QString Text;
    };
    QList<Target> targets;
    auto collect = [&](int k, int j, XkNamedObject* object) {
        const PasteCell* cell = area.Cell(k, j);
        if (object && cell && !cell->Merged && NamedTypePasteAcceptable(cell))
            targets.append({ object, cell->Text });
    };
    if (selection.LinePerElement) {
        if (!NamedTypePasteDeeperColumnsEmpty(*this, area, selection))
            return;
        for (int k = 0; k < area.ElementExtent; ++k) {
            XkNamedObject* element = const_cast<XkNamedObject*>(selection.List->ElementPtrAt(selection.First + k));
            if (!element)
                continue;
            const int own = int(XkGenerationDiff(*this, *element)) - int(selection.FirstGeneration);
            for (int j = 0; j < area.LevelExtent && j <= own; ++j) {
                if (j == own) {
                    collect(k, j, element);
                    continue;
                }
                // A group is named from the line of its first element only.
                XkNamedObject* group = XkAncestorAt(*element, unsigned(own - j));
                if (group && XkFirstElementPtr(*group) == element)
                    collect(k, j, group);
            }
        }
    } else {
        if (!NamedTypePasteColumnFits(area, selection))
            return;
        for (int k = 0; k < area.ElementExtent; ++k)
            collect(k, 0, const_cast<XkNamedObject*>(selection.List->ElementPtrAt(selection.First + k)));
    }

    // All names first, so that names can be exchanged among the targets.
    const XkLocaleInfo& language = NamedTypeCurrentLanguage(*Model());
    for (const Target& target : std::as_const(targets))
        target.Object->SetNames(XkObjectNames(language, QString(), QString(), QString(), QString()));
    for (const Target& target : std::as_const(targets)) {
        if (!target.Text.isEmpty())
            target.Object->SetName(XkObjectNameAndForm(language, target.Text, NameForm), SkipConflict);
    }
}

// -- Walks of list trees ---------------------------------------------------------------------------------

XkNamedObject* XkAncestorAt(XkNamedObject& object, unsigned count)
{
    XkNamedObject* current = &object;
    for (unsigned step = 0; step < count && current; ++step)
        current = current->Parent();
    return current;
}

unsigned XkGenerationDiff(const XkNamedObject& ancestor, const XkNamedObject& descendant)
{
    unsigned steps = 0;
    for (const XkNamedObject* current = &descendant; current && current != &ancestor; current = current->Parent())
        ++steps;
    return steps;
}

XkNamedObject* XkLeafAt(XkNamedObject& object, int index)
{
    if (!object.WelldefinedStructure())
        return nullptr;
    switch (object.ObjectType()) {
    case XkNamedObject::ElementObject:
        return index == 0 ? &object : nullptr;
    case XkNamedObject::TypeObject: {
        const XkType* type = static_cast<XkNamedType&>(object).TypePtr();
        if (!type || type->Family() != EnumerationFamily || index < 0)
            return nullptr;
        return const_cast<XkNamedObject*>(type->ElementPtrAt(index));
    }
    default:
        return nullptr;
    }
}

XkNamedObject* XkFirstElementPtr(XkNamedObject& object)
{
    return XkLeafAt(object, 0);
}

XkNamedObject* XkLastElementPtr(XkNamedObject& object)
{
    if (object.ObjectType() == XkNamedObject::TypeObject && object.WelldefinedStructure()) {
        const XkType* type = static_cast<XkNamedType&>(object).TypePtr();
        if (type && type->Family() == EnumerationFamily)
            return XkLeafAt(object, type->Cardinality() - 1);
        return nullptr;
    }
    return XkFirstElementPtr(object);
}
