// XkListType: the base of list types, whose elements are named objects of
// the model in a fixed order. A value of a list type is an ordinal, the
// zero-based position of an element, held as an XkEnumeration.
#pragma once

#include "kernel/types/XkTypeForwarding.h"

#include <QVector>

class XkLevelInListType;

class XkListType : public XkKindForwarding<XkListType, XkEnumeration>
{
public:
    // The element vector: one entry per position, the position being the
    // element's ordinal. An entry is null while its element is not attached
    // (new and expanded lists start so) or after it was detached. The list
    // does not own its elements; the model does, and each attached element
    // holds the list.
    class Elements
    {
    public:
        explicit Elements(int count = 0)
            : m_Entries(qMax(0, count), nullptr)
        { }

        int Count() const { return int(m_Entries.size()); }
        bool IsEmpty() const { return m_Entries.isEmpty(); }
        // The entry at a position; null when absent or outside the vector.
        XkNamedObject* At(int position) const
        {
            return unsigned(position) < unsigned(m_Entries.size()) ? m_Entries.at(position) : nullptr;
        }
        const QVector<XkNamedObject*>& Vector() const { return m_Entries; }
        void Set(int position, XkNamedObject* element) { m_Entries[position] = element; }
        void Resize(int count) { m_Entries.resize(qMax(0, count)); }
        void Clear() { m_Entries.clear(); }

        // Gives the element the next ordinal and appends it.
        void Append(XkNamedObject& element);
        // Inserts the element at the position (clamped to the vector) and
        // renumbers it and every later element.
        void Insert(int position, XkNamedObject& element);
        // Takes the slots [first, first + count) out of the vector (clamped
        // to it) and renumbers the later elements. The element objects are
        // not deleted: the model owns them.
        void Remove(int first, int count);
        // Moves the block [first, first + count) by offset slots, later when
        // positive, and renumbers the slots it passed. A block or offset that
        // leaves the vector moves nothing.
        void Move(int first, int count, int offset);
        // Puts the element back into the slot of its ordinal, when that lies
        // inside the vector.
        void Attach(XkNamedObject& element);
        // Empties the slot of the element's ordinal, when that lies inside
        // the vector; the element itself stays alive.
        void Detach(const XkNamedObject& element);

    private:
        QVector<XkNamedObject*> m_Entries;
    };

    // A list of `count` null entries.
    explicit XkListType(int count = 0);
    XkListType(const XkListType&) = delete;

    const Elements& GetElements() const { return m_Elements; }
    // Elements attach to and detach from a list that is already shared (in
    // the change of the model that owns them), so the vector is edited
    // through a constant list too.
    Elements& EditElements() const { return m_Elements; }

    // ---- Operations of lists ------------------------------------------------
    // A new empty list of the same class and left-hand side; null for the
    // classes that cannot be made empty.
    virtual XkPtr<XkListType> Create() const;
    virtual void ClearLevelTypes();
    virtual void AppendLevelType(XkLevelInListType& levelType);
    // Rebuilds the level types and the ranges of the groups from the leaves,
    // which already know their parents and levels.
    virtual void BuildListHierarchy();
    // The named type that defines the whole list.
    virtual const XkNamedObject* ToplevelLeftHandSide() const = 0;
    virtual XkNamedObject* ToplevelLeftHandSide();
    // The named object at the top of the list: the top-level left-hand side
    // unless a list class knows better.
    XkNamedObject* AncestorPtr() override { return ToplevelLeftHandSide(); }
    const XkNamedObject* AncestorPtr() const override { return ToplevelLeftHandSide(); }

    using XkType::Contains;
    using XkType::CreateSubrange;
    using XkType::CreateValue;
    using XkType::ElementPtrAt;
    using XkType::EndValueAt;
    using XkType::IntervalAsText;
    using XkType::LowerBound;
    using XkType::MidValueAt;
    using XkType::Ordinal;
    using XkType::OrdinalLowerBound;
    using XkType::RealOrdinalEx;
    using XkType::StepAt;
    using XkType::ValueAsTokens;
    using XkType::ValueAt;

    // ---- Editing through the definition text ----------------------------------
    // The object tables edit a list by rewriting the text of the named type
    // that defines it (through an undoable text command in the model's open
    // transaction); the list itself is rebuilt by the compile at the end of
    // the change. Objects are elements or subgroup types of this list. Each
    // edit reports where the affected elements now stand: the level, the
    // flat index of the first leaf and the number of leaves.
    struct EditReport
    {
        unsigned level = 0;
        unsigned index = 0;
        unsigned count = 0;
    };
    // A new element with a generated name as the first element of the list
    // that `type` defines.
    EditReport InsertElementFirst(XkNamedObject& type) const;
    // A new element with a generated name before or after the reference,
    // among its siblings.
    EditReport InsertElement(const XkNamedObject& reference, bool before) const;
    // Removes the sibling range from first to last (either order); groups
    // left empty vanish, upwards.
    EditReport RemoveObjects(const XkNamedObject& first, const XkNamedObject& last) const;
    // Moves or copies the sibling range before or after the target, among
    // the target's siblings; moved and copied nodes get names unique there.
    EditReport MoveObjects(
        const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target, bool before) const;
    EditReport CopyObjects(
        const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target, bool before) const;
    // Puts the sibling range into a new group with a generated name.
    EditReport GroupObjects(const XkNamedObject& first, const XkNamedObject& last) const;
    // Replaces the group by its children.
    EditReport Ungroup(const XkNamedObject& group) const;
    // Inserts a copy of the group with a unique name right after it.
    EditReport DuplicateGroup(const XkNamedObject& group) const;
    bool CanRemoveObjects(const XkNamedObject& first, const XkNamedObject& last) const;
    // False with the reason when the drop is refused: the range must be
    // siblings and must not hold the target or one of its groups.
    bool CanMoveObjects(const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target, bool before,
        QString& reason) const;
    bool CanCopyObjects(const XkNamedObject& first, const XkNamedObject& last, const XkNamedObject& target, bool before,
        QString& reason) const;

    // For each position i of this list, the other type's ordinal of the
    // value i.
    void ElementPositionsInOther(const XkType& other, QVector<int>& positions) const override;

    // ---- Levels ---------------------------------------------------------------
    int Levels() const override;
    int MinLevels() const override;
    // True for every list class; subranges of a list are no base list.
    bool IsBaseList() const override { return true; }
    XkConstPtr<XkType> CreateLevel(unsigned level) const override;

    // ---- Kind and extent ------------------------------------------------------
    XkTypeFamily Family() const override { return EnumerationFamily; }
    // A list is its own base and its own list.
    const XkType* Base() const override { return this; }
    bool Countable() const override { return true; }
    bool Continuous() const override { return false; }
    bool HasOrdinals() const override { return true; }
    bool Constrained() const override { return true; }
    bool HasLowerLimit() const override { return Cardinality() > 0; }
    bool HasUpperLimit() const override { return Cardinality() > 0; }
    bool HasMin() const override { return Cardinality() > 0; }
    bool HasMax() const override { return Cardinality() > 0; }
    int Cardinality() const override { return m_Elements.Count(); }
    bool Numerical() const override { return false; }
    XkValue operator[](unsigned i) const override;

    // ---- Element objects ------------------------------------------------------
    XkValueElement CreateElement(int i) const override;
    XkValueElement CreateEmptyElement() const override;
    // <element>ordinal</element>; an empty text for empty, "?" for indefinite.
    XkValueElement CreateElement(const QDomElement& element) const override;
    QDomElement AsDomElement(QDomDocument& document, const XkValueElement& element) const override;
    XkValueElementVector CreateValueElementVector(unsigned n) const override;
    XkValueElement CreateValueElement(const void* element) const override;
    XkValueElement CreateValueElement(const void* array, unsigned index) const override;

    // ---- Bounds and steps -----------------------------------------------------
    XkValue First() const override;
    // n - 1: -1 for an empty list.
    XkValue Last() const override;
    XkValue EndLast() const override { return Last(); }
    XkValue Stop() const override { return Last(); }
    XkValue EndStop() const override { return Last(); }
    // The step between neighbouring elements is the integer 1.
    void StepAt(int i, XkValue& step) const override;
    void StepAt(int i, XkValue::RValue& step) const override;
    void StepAt(int i, XkInteger& step) const override;
    void StepAt(int i, XkEnumeration& step) const override;

    // ---- Element access -------------------------------------------------------
    void EndValueAt(int i, XkEnumeration& element) const override { element = XkEnumeration(i); }
    void MidValueAt(int i, XkEnumeration& element) const override { element = XkEnumeration(i); }
    void ValueAt(int i, XkEnumeration& element) const override { element = XkEnumeration(i); }
    void ValueAt(int i, XkValue& value) const override;
    void ValueAt(int i, XkValue::RValue& value) const override;
    XkConstPtr<XkType> DistanceType() const override;
    bool EquidistantSteps() const override { return true; }
    bool StepIs(const XkValue& step) const override;

    // ---- Search and ordinals --------------------------------------------------
    // The key searches and the value and value-element forms of the ordinal
    // slots come from XkKindForwarding.
    XkValue LowerBound(const XkValue& value) const override { return value; }
    XkEnumeration LowerBound(XkEnumeration element) const override { return element; }
    int OrdinalLowerBound(XkEnumeration element) const override { return Ordinal(element); }
    bool Contains(const XkValue& value) const override;
    bool Contains(XkEnumeration element) const override;
    bool Contains(const void* array, unsigned count) const override;
    // The first ten ordinals met that are neither empty nor contained,
    // ascending.
    QList<XkValue> NonMembers(const void* array, unsigned count) const override;
    XkReal RealOrdinalEx(XkEnumeration element, int option, int count) const override;
    int Ordinal(XkEnumeration element) const override;
    XkEnumeration EnumerationAt(int i) const override { return XkEnumeration(i); }
    // Entry i, or null when i is not below the number of entries.
    const XkNamedObject* ElementPtrAt(int i) const override { return m_Elements.At(i); }
    XkNamedObject* ElementPtrAt(int i) override { return m_Elements.At(i); }

    // ---- Text and tokens ------------------------------------------------------
    QString ElementAsPoint(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    QString ElementAsInterval(int i, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
        const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const override;
    void ValueAsTokens(
        XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, XkEnumeration element) const override;
    // The whole list as nested brackets, a group written as its name, "="
    // and its own bracketed list.
    void GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    void InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const override;
    QString IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
        bool shortForm) const override;
    QString IntervalAsText(XkEnumeration from, XkEnumeration to, const XkLocaleInfo& locale,
        const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const override;
    void IntervalAsTokens(XkTokenlist& tokens, const XkValue& from, const XkValue& to) const override;

    // ---- Value and type factories ---------------------------------------------
    XkValue CreateValue() const override;
    // The value as a value of `type` (this list or a type over it): its
    // ordinal is kept; a value of an unrelated type gives no value.
    XkValue CreateValue(const XkType& type, const XkValue& value) const override;
    XkValue CreateValue(const XkValueElement& element) const override;
    XkValue CreateValue(const XkDimensions& dimensions) const override;
    // A list has no infinities: both give indefinite.
    XkValue CreatePlusInfinityValue() const override;
    XkValue CreateMinusInfinityValue() const override;
    XkValue CreateIndefiniteValue() const override;
    XkValue CreateEmptyValue() const override;
    XkValue CreateValueFromReal(XkReal x) const override;
    XkConstPtr<XkType> CreateSubrange(int first, int count) const override;
    XkConstPtr<XkType> CreateSubrange(const XkValue& from, const XkValue& to) const override;
    // A list has no stepped ranges: null.
    XkConstPtr<XkType> CreateSubrange(
        const XkValue& from, const XkValue& to, const XkValue& step, XkTypeCategory category) const override;
    // A copy of the element vector with `count` null entries inserted, or
    // `count` entries removed, at `position`.
    XkConstPtr<XkType> CreateExpanded(int position, int count, const QByteArray& removed) const override;
    XkConstPtr<XkType> CreateContracted(int position, int count, QByteArray& removed) const override;
    XkConstPtr<XkType> CreateSubset() const override;
    XkConstPtr<XkType> CreateSubset(const QVector<unsigned int>& positions) const override;
    XkConstPtr<XkType> AsSubset() const override;

    // ---- Normal form and compatibility ----------------------------------------
    XkConstPtr<XkType> AsNormal() const override;
    // Types of one list are compatible; lists are never compatible with
    // normal types.
    bool Compatible(const XkType& other) const override;
    bool CompatibleNormal(const XkType&) const override { return false; }
    bool StaticConvertible(const XkType& other, bool flag) const override;
    XkConstPtr<XkType> TryStaticConvert(const XkType& other) const override;
    // The list itself, whatever the other operand.
    XkConstPtr<XkType> operator|(const XkType& other) const override;
    XkConstPtr<XkType> DerivedUnion(const XkType& other) const override;
    // Signed order: empty first, indefinite last.
    void Sort(void* array, unsigned count) const override;
    void SortPositions(QVector<int>& positions, const void* array, bool descending) const override;

    const XkListType* CastToList() const override { return this; }

    // ---- Element definitions --------------------------------------------------
    void MakeElementsDirty() const override;
    void MakeElementsClean(unsigned flags) const override;

    // ---- Comparison hooks -----------------------------------------------------
    void VisitTerms(XkValueTermVisitor& visitor) const override;
    // Lists are equal only to themselves; they are ordered by identity.
    bool IsEqual(const XkType& other, bool flag) const override;
    bool IsLessThan(const XkType& other) const override;
    bool DerivedIsCompactSubset(const XkType& other) const override;
    bool DerivedIsSubset(const XkType& other) const override;

protected:
    void TakeElements(Elements elements) { m_Elements = std::move(elements); }
    // A scalar of this list holding an ordinal.
    XkValue Scalar(XkEnumeration ordinal) const;
    // The element vector of a copy with `count` null entries at `position`
    // or `count` entries taken out there (clamped to the vector).
    Elements ExpandedElements(int position, int count) const;
    Elements ContractedElements(int position, int count) const;

private:
    mutable Elements m_Elements;
};

// The list queries of an object that is an element of the list type it
// names (a submodel or component in a list): the subrange it stands for,
// the object that defines the list, and the list's ancestor object. Each is
// null when the object is in no list.
const XkType* XkListSubrangeOf(const XkType* listType);
const XkNamedObject* XkListDefinerOf(const XkType* listType);
const XkNamedObject* XkListAncestorOf(const XkType* listType);
