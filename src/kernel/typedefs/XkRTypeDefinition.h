// XkRTypeDefinition: the definition of a named type - its tokens and the
// compiled type the named type stands for.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/types/XkType.h"

class XkNamedType;

// Shared between the named type and any other holder (type clients, undo
// units); it dies with its last reference, so it may outlive its owner.
//
// Text reaches the definition as tokens (a parse), as unparsed or serialized
// text (parsed later by the model's passes), or not at all when a type is
// given directly (SetType: the built-in types and the built-in lists). Turning
// tokens into a type is the type compile, which is not part of this class yet:
// tokens are kept and resolved, and the type stays as it was.
class XkRTypeDefinition : public XkDefinition, public XkShared<XkRTypeDefinition>
{
public:
    // The definition is a base list that owns its named elements.
    static constexpr quint32 DefinesElements = 0x08000000;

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
    // The tokens, or without tokens the tokens of an owned list or subset.
    void GetTokensDeep(XkTokenlist& list) const override;
    // Inside brackets a list element's name may carry several forms.
    void DerivedParse(XkParser& parser, XkTokens& tokens) override;

    // -- Dirty and clean ---------------------------------------------------------
    void BecomeDirtyIfTokensDeep() override;
    void BecomeCleanIfTokensDeep() override;
    // Marks the model and tells the owner's listeners after a changed
    // result; does the owner's queued units once the definition is clean.
    void Refresh() override;

    // An object list is rebuilt when one of its objects moved.
    void OnTermParentChanged(XkNamedObject& term, XkNamedObject* oldParent);

    // Rebuilds the levels and group ranges of a list with levels.
    void BuildListHierarchy();

    // -- Queries -----------------------------------------------------------------
    unsigned LevelInList() const;
    // A subrange of a list that lies under the type defining that list's
    // elements (through named types only).
    bool IsDescendantOfBaseList() const;
    // A base list, or a subrange whose list is defined by an ancestor of
    // the owner.
    bool IsPartOfBaseList() const;

private:
    XkTokens m_Tokens;
    XkConstPtr<XkType> m_Type;
};
