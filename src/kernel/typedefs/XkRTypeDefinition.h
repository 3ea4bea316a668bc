// XkRTypeDefinition: the definition of a named type - its tokens and the
// compiled type the named type stands for.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/typedefs/XkTypeClientNotification.h"
#include "kernel/types/XkType.h"

#include <functional>

class XkModel;
class XkNamedType;

// Shared between the named type and any other holder (type clients, undo
// units); it dies with its last reference, so it may outlive its owner.
//
// Text reaches the definition as tokens (a parse), as unparsed or serialized
// text (parsed later by the model's passes), or not at all when a type is
// given directly (SetType: the built-in types and the built-in lists). When
// the definition becomes clean, Refresh compiles the tokens into the type and
// tells whatever depends on the type how its elements moved.
//
// A definition whose type is a subset of a list follows that list as a type
// client: when the list's elements are reordered, the subset's written
// elements are reordered with them.
class XkRTypeDefinition : public XkDefinition, public XkTypeClient, public XkShared<XkRTypeDefinition>
{
public:
    // The definition is a base list that owns its named elements.
    static constexpr quint32 DefinesElements = 0x08000000;

    // A type change reaches the rest of the model through the model
    // (XkModel::OnTypeChanging: variables, type definitions, the game
    // engine) or, when a list is replaced by the integer type over its
    // positions, through the symbol table alone.
    // The role list was compiled (its type, null when it has none).
    static std::function<void(XkModel&, const XkType*)> c_OnRoleListChanged;
    // The horizon was compiled.
    static std::function<void(XkModel&)> c_OnHorizonChanged;
    // While set, element insertions and deletions carry scenario metadata
    // along; a type compile sets it for the length of one notification.
    static thread_local bool s_UpdateScenarioMetadata;
    // The list whose definition the list compile is building (its defining
    // object); its groups are not repaired meanwhile.
    static thread_local const XkNamedObject* c_ListBeingCompiled;

    // Tells the definitions of the model's types of a type change, in the
    // order of the symbol table's types, skipping types about to be
    // deleted; only subsets of the changed list take part.
    static void NotifyTypeDefinitions(XkModel& model, XkTypeClientNotification& notification);

    explicit XkRTypeDefinition(XkNamedType& owner);
    ~XkRTypeDefinition() override;

    XkNamedType& OwnerType() const;

    // -- The type ------------------------------------------------------------
    // Null before the first compile, after a failed one and after the
    // elements were given up.
    const XkType* TypePtr() const { return m_Type.Get(); }
    const XkConstPtr<XkType>& Type() const { return m_Type; }
    bool Welldefined() const { return !m_Type.IsNull(); }
    // Sets the type without text: the tokens, the sources and the error
    // records go, and the change counts as a changed result.
    void SetType(const XkConstPtr<XkType>& type);
    // The type a list's hierarchy build gives a group: held with the tokens
    // left as they are, a changed result.
    void HoldType(const XkConstPtr<XkType>& type);
    // Replaces the type and nothing else: no flag, no notice. For a caller
    // that puts the old type back before anyone looks (a forecast roll
    // evaluating ranges under the new horizon).
    void RawSetType(const XkConstPtr<XkType>& type) { m_Type = type; }
    bool DefinesOwnElements() const { return TestFlag(DefinesElements); }
    void SetDefinesElements(bool on) { SetFlag(DefinesElements, on); }
    // Drops the type; a definition that owns its elements gives them up
    // (its element objects are deleted at the end of the change). Returns
    // the type left, always null.
    const XkType* DetachElements();

    // -- Text and tokens -------------------------------------------------------
    void SetUnparsedText(const QString& text, const XkLocaleInfo& language) override;
    void SetSerializedText(const QString& text) override;
    // Takes a parsed sequence, resolves its names and makes its terms the
    // sources. A "subset" definition first gives up the elements a former
    // list owned.
    void SetTokens(const XkTokens& tokens) override;
    const XkTokens& GetTokens() const override { return m_Tokens; }
    bool HasTokens() const override { return !m_Tokens.IsEmpty(); }
    bool HasSerializedTokens() const override;
    // The owner is being destroyed: the definition keeps its whole text as
    // one serialized token, so that undo can bring the type back.
    void OnDestruction() override;
    // The tokens, or without tokens the tokens of an owned list or subset.
    void GetTokensDeep(XkTokenlist& list) const override;
    // Inside brackets a list element's name may carry several forms.
    void DerivedParse(XkParser& parser, XkTokens& tokens) override;

    // -- Dirty and clean ---------------------------------------------------------
    void BecomeDirtyIfTokensDeep() override;
    void BecomeCleanIfTokensDeep() override;
    // The definitions of the elements a list owns follow the list's.
    void ImplicitSinksBecomeDirty() override;
    void ImplicitSinksBecomeClean(quint32 reasons) override;
    // Compiles the tokens, checks the role list and the horizon, marks the
    // model and tells the owner's listeners after a changed result, and
    // does the owner's queued units once the definition is clean.
    void Refresh() override;
    // Turns the tokens into the type. Never raises: a failure is recorded on
    // the definition, which is then left without a type.
    void Compile();
    // Compiles the definition as a subset read from `first`: an equal subset
    // changes nothing, a compatible one tells the clients how its elements
    // moved. Compile errors reach the caller.
    void CompileSubset(const XkToken* first, XkTypeCategory category);
    // Compiles the bracketed list (or "object list") read from `first` into
    // the list type, matching the names with the elements the list had so
    // that they keep their identity. `setTime`: called as the tokens are
    // set. Compile errors are recorded, never raised.
    void CompileList(const XkToken* first, bool setTime);

    // -- Type client ---------------------------------------------------------------
    // A type change of the model: a subset of the changed list follows it.
    void OnTypeChanging(XkTypeClientNotification& notification);
    const XkType* NotifiedType(void* data) const override;
    // Rewrites the bracketed elements of the text in the new order: entry i
    // of the map is the position, among the written elements, of the one
    // that goes to position i (negative entries are left out). Texts of
    // another shape are left as they are.
    void UpdateDefinition(const QVector<int>& newToOld) override;
    // The written elements follow reorderings only.
    void OnTypeElementInserted(void* data, int position, int count, bool after, int level) override;
    void OnTypeElementMoved(void* data, int destination, int source, int count) override;
    void OnTypeElementDeleted(void* data, int position, int count) override;
    void OnTypeStructureChanged(void* data) override;

    // An object list is rebuilt when one of its objects moved.
    void OnTermParentChanged(XkNamedObject& term, XkNamedObject* oldParent);

    // Rebuilds the levels and group ranges of a list with levels.
    void BuildListHierarchy();

    // -- Inserting and removing elements (XkListElementInsertion.cpp) -----------
    // Tables and charts insert and delete positions of a list directly: a
    // new list takes over the surviving element objects, the type's clients
    // are told how positions moved, an undoable command restores the list
    // structure, and the subgroups and subranges follow. A subrange passes
    // the edit on to the list that owns its elements. Positions that would
    // read a missing element are refused with an XkSystemException.
    // `after`: the new elements follow the element before `position` (true)
    // or precede the element at `position` (false).
    void Insert(int position, int count, bool after);
    void Remove(int position, int count);
    bool CanInsert(int position, int count) const;
    bool CanRemove(int position, int count) const;
    bool CanMove(int first, int last, int target) const;

    // -- Queries -----------------------------------------------------------------
    unsigned LevelInList() const;
    // A subrange of a list that lies under the type defining that list's
    // elements (through named types only).
    bool IsDescendantOfBaseList() const;
    // A base list, or a subrange whose list is defined by an ancestor of
    // the owner.
    bool IsPartOfBaseList() const;
    // The text that selects the type's elements from position `first` to
    // position `last` (a subscript shown as text).
    void SelectSubscriptText(XkTokenlist& list, int first, int last) const;

private:
    friend class XkListDefinitionCompiler;

    // The type taken after a successful compile (clients told first).
    void TakeCompiledType(const XkConstPtr<XkType>& type, bool replaying);
    // Tells the model's type clients how the elements of the old type sit
    // in the new one.
    void NotifyPositions(const XkType& oldType, const XkConstPtr<XkType>& type);
    // Without text, a list whose deletion may be undone records how to give
    // its elements back their list.
    void RecordDetachElements();
    // Leaves the definition without a type after a failure or a circle.
    void DropCompiledType(bool replaying);
    // A list replaced by the integer type over its positions, told to the
    // symbol table's type clients.
    void NotifyListBecomesIntegers(const XkType& list, bool replaying);
    // A group of a list whose range no longer matches the elements under
    // it is rewritten to match. False when the refresh stops here.
    bool RepairListSubtype(bool replaying);
    // A refresh check failed: the type goes and the message is recorded.
    void RejectType(const QString& message);

    XkTokens m_Tokens;
    XkConstPtr<XkType> m_Type;
};
