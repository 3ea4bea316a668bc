// XkNamedType: the model object that names a type - the built-in types of
// every model and the types users define - with its permissions, clones,
// the grid paste of element names, and the walks of list trees.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/typedefs/XkRTypeDefinition.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class XkModel;
class XkUndoUnit;

class XkNamedType : public XkNamedObject
{
public:
    // Predefined type ids: the slots of the model's predefined types.
    enum PredefinedTypeId
    {
        UserType = -1,
        MixedTypeId = 0,
        IntegerTypeId = 1,
        RealTypeId = 2,
        TextTypeId = 3,
        LogicalTypeId = 4,
        MonthListId = 5,
        DayListId = 6,
        BasisListId = 7,
        HorizonId = 8,
        SamplesId = 9,
        QuarterListId = 10,
        ErrorTypeId = 11,
        RoleListId = 12,
    };
    static constexpr int c_PredefinedCount = 13;
    // The fixed scalar built-ins (mixed, integer, real, text, logical,
    // error) carry this mark whatever flags they are made with.
    static constexpr quint32 c_FixedBuiltIn = c_ValueObject;
    static constexpr const char* c_Tag = "XkNamedType";

    // A pasted spreadsheet area as the grid paste of element names reads
    // it: cells by (row, column), absent cells are empty, and the area from
    // the first to the last corner (both inclusive). The spreadsheet link
    // fills it from its own sheet.
    struct PasteCell
    {
        enum Kind
        {
            EmptyCell = 1,
            TextCell = 2,
            IntegerCell = 3,
            RealCell = 4,
            LogicalCell = 5,
            TimeCell = 6,
            TimeSpanCell = 7,
            RawTextCell = 8, // a value that could not be read as its declared kind
            ErrorCell = 9,
        };
        int CellKind = EmptyCell;
        // The text as written in the sheet.
        QString Text;
        // The cell lies under a merge.
        bool Merged = false;
    };
    struct PasteSheet
    {
        QMap<QPair<int, int>, PasteCell> Cells;
        int FirstRow = 0;
        int FirstColumn = 0;
        int LastRow = 0;
        int LastColumn = 0;
    };

    // A type under parent in the parent's model: id -1 makes a user type,
    // 0 to 12 the built-in type of that slot.
    XkNamedType(XkNamedObject& parent, quint32 flags, int predefinedId);
    ~XkNamedType() override;

    // Creates the built-in types the model lacks, under "globals". The
    // horizon covers the year of today and the next.
    static void Register(XkModel& model);
    static void Register(XkModel& model, const QDate& today);
    // "date(Y) to date(Y+1) step 1 month".
    static QString HorizonText(int year);
    // The shared type a built-in scalar type's own name stands for (mixed,
    // integer, real, text, logical, error); null for other ids.
    static const XkType* ScalarBuiltIn(int predefinedId);
    // Every new model makes its built-in types, and then its built-in
    // elements, in the steps of the predefined objects.
    static void InstallRegistration();

    static QString TypeNameType();

    // -- The definition ----------------------------------------------------------
    XkRTypeDefinition& TypeDefinition() { return *m_Definition; }
    const XkRTypeDefinition& TypeDefinition() const { return *m_Definition; }
    const XkPtr<XkRTypeDefinition>& SharedDefinition() const { return m_Definition; }
    // The compiled type, or null.
    const XkType* TypePtr() const { return m_Definition->TypePtr(); }

    // Queues a unit to be done once the definition has been refreshed.
    void RegisterDoWhenRefreshed(const XkPtr<XkUndoUnit>& unit);
    // Does the queued units in order; units queued meanwhile wait for the
    // next refresh.
    void DoWhenRefreshed();

    // -- Grid paste of element names ----------------------------------------------
    // first and last are the first and the last selected object of a table
    // that lists this type's elements; byRows when the table lists them down
    // its rows. Inserting is refused; the last flag is not read.
    bool CanPaste(const PasteSheet& sheet, XkNamedObject& first, XkNamedObject& last, bool byRows, bool insert,
        bool unused) const;
    // Renames inside the caller's change: all targeted names are cleared
    // first, so names can be exchanged among the pasted objects.
    void Paste(
        const PasteSheet& sheet, XkNamedObject& first, XkNamedObject& last, bool byRows, bool insert, bool unused);

    // -- XkNamedObject -------------------------------------------------------------
    QString Tag() const override;
    int ListOrder() const override;
    int LevelInList() const override { return int(m_LevelInList); }
    bool HasOrdinal() const override;
    XkEnumeration Ordinal() const override { return m_Ordinal; }
    void SetLevelInList(unsigned int level) override { m_LevelInList = level; }
    void SetOrdinal(XkEnumeration ordinal) override { m_Ordinal = ordinal; }
    // A group of an element list takes the subrange of its leaves that the
    // hierarchy build made; its definition text is kept.
    void SetListType(XkType& type) override;
    const XkType* ElementTypePtr() const override;
    const XkType* ListTypePtr() const override { return TypePtr(); }
    const XkType* ListSubrangeTypePtr() const override;
    using XkNamedObject::ListAncestorPtr;
    const XkNamedObject* ListAncestorPtr() const override;
    XkNamedObject* Clone(XkNamedObject& parent) const override;
    XkNamedObject* CloneForArchive(XkNamedObject& parent) const override;
    // Subsets written over a changing list follow it in their definitions.
    void OnTypeChanging(XkTypeClientNotification& notification) override { m_Definition->OnTypeChanging(notification); }
    bool Explicit() const override { return true; }
    int ObjectType() const override { return TypeObject; }
    QString TypeName() const override { return TypeNameType(); }
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_Parent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_Parent = parent; }
    bool CanBecomeParent() const override { return false; }
    void OnTermParentChanged(XkNamedObject& term, XkNamedObject* oldParent) override;
    QString NameTemplate() const override;
    bool HasDefinitionText() const override { return true; }
    bool RawCanSetDefinitionText() const override;
    bool RawCanDelete() const override;
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool omitProlog) const override;
    bool WelldefinedStructure() const override { return m_Definition->Welldefined(); }
    XkDefinition& Definition() override { return *m_Definition; }
    const XkDefinition& Definition() const override { return *m_Definition; }
    XkDefinition* DefinitionPtr() override { return m_Definition.Get(); }
    const XkDefinition* DefinitionPtr() const override { return m_Definition.Get(); }
    bool PotentialDefinitionSource() const override { return true; }
    XkNamedType& CastToType() override { return *this; }
    bool DerivedCanSetParent(QString& reason) const override;

protected:
    // The model part: the role in scenarios; the elements of a list in
    // list order.
    void StoreKindAttributes(XkOutputStorage& storage) const override;
    void StoreChildObjects(XkOutputStorage& storage) const override;

private:
    bool UserOrEditable() const;

    XkNamedObject* m_Parent;
    XkPtr<XkRTypeDefinition> m_Definition;
    XkEnumeration m_Ordinal = XkEnumeration::Empty;
    unsigned m_LevelInList = 0;
    QList<XkPtr<XkUndoUnit>> m_WhenRefreshed;
};

// -- Walks of list trees ------------------------------------------------------------
// The object reached by taking the parent count times.
XkNamedObject* XkAncestorAt(XkNamedObject& object, unsigned count);
// The number of parent steps from descendant up to ancestor, which the
// caller guarantees to be reached.
unsigned XkGenerationDiff(const XkNamedObject& ancestor, const XkNamedObject& descendant);
// For a well-defined element the element itself at index 0; for a
// well-defined named type whose type is a list, the list's element at the
// index; null otherwise.
XkNamedObject* XkLeafAt(XkNamedObject& object, int index);
XkNamedObject* XkFirstElementPtr(XkNamedObject& object);
// As XkFirstElementPtr, but a list gives its last element.
XkNamedObject* XkLastElementPtr(XkNamedObject& object);
