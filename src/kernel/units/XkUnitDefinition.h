// XkUnitDefinition: the definition of a named unit - its tokens, their
// compilation into the unit, and the identity the unit algebra reads through
// every factor (unit id, currency code, compiled unit, owning named unit).
#pragma once

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/units/XkUnit.h"

class QString;

// A unit is defined in one of five forms, recognised from the first tokens:
//   - its own name: a base unit (the seven basic units get their fixed ids);
//   - "unit": a base unit; "unit" followed by an expression: as the general
//     form;
//   - "currency" and a text literal with a three-letter code: a currency, a
//     normal base unit;
//   - "@(scale, origin)": a point unit over the scale's unit whose offset is
//     the origin (the origin may be left out);
//   - any other static real expression: a point unit over the expression's
//     unit with the expression's value (in base units) as scale.
// The compiled unit always has this definition as its one term.
class XkUnitDefinition : public XkDefinition
{
public:
    // The predefined id of the generic currency unit, which must name an
    // unscaled currency.
    static constexpr int c_GenericCurrencyId = 156;

    // An empty definition of the owner: no unit, the given id, no currency.
    XkUnitDefinition(XkNamedObject& owner, XkUnit::UnitId unitId);
    // A definition that no named unit owns (units built outside a model).
    explicit XkUnitDefinition(XkUnit::UnitId unitId);
    ~XkUnitDefinition() override;

    // -- Identity ------------------------------------------------------------------
    // The named unit that owns the definition; null for an ownerless one.
    // (XkDefinition::Owner gives the owner as a reference.)
    XkNamedObject* Owner() const noexcept { return m_pNamedOwner; }

    XkUnit::UnitId UnitId() const noexcept { return m_UnitId; }
    void SetUnitId(XkUnit::UnitId unitId) noexcept { m_UnitId = unitId; }

    // The compiled unit; a null pointer while there is none.
    const XkPtr<XkUnit::RUnit>& UnitPtr() const noexcept { return m_Unit; }
    XkUnit Unit() const { return XkUnit(m_Unit); }
    void SetUnit(const XkUnit& unit) { m_Unit = unit.Representation(); }

    // Three upper-case letters and a zero byte, or four zero bytes when the
    // unit is no currency.
    const char* CurrencyCode() const noexcept { return m_CurrencyCode; }
    bool IsCurrency() const noexcept { return m_CurrencyCode[0] != 0; }

    // Accepts exactly three letters A to Z (any case, stored in upper case);
    // anything else clears the code and answers false.
    bool SetCurrencyId(const QString& code);
    // Makes this definition a base unit with the given id: scale 1, offset 0,
    // no currency. Sets no flag.
    void DefineBasicUnit(XkUnit::UnitId unitId, bool point);

    // The fixed unit id of a basic unit, found by the predefined id of its
    // named unit; false for every other predefined id.
    static bool BasicUnitId(int predefinedId, XkUnit::UnitId& unitId);

    // -- Compilation ---------------------------------------------------------------
    // Turns the tokens into the unit. Sets the changed flag (DefinitionChanged)
    // only when the unit differs from the one before; a failure becomes an
    // error record and drops the unit. Empty, unparsed and serialised tokens
    // are not compiled.
    void Compile();
    // Compiles; when the unit changed, tells the model, the owner's listeners
    // and checks the generic currency unit.
    void Refresh() override;

    // -- Tokens --------------------------------------------------------------------
    void SetUnparsedText(const QString& text, const XkLocaleInfo& language) override;
    void SetSerializedText(const QString& text) override;
    void SetTokens(const XkTokens& tokens) override;
    const XkTokens& GetTokens() const override { return m_Tokens; }
    XkTokens& GetTokens() { return m_Tokens; }
    // The prolog (unless the owner waits for later destruction) and the
    // tokens.
    void GetTokensDeep(XkTokenlist& list) const override;
    bool HasTokens() const override { return !m_Tokens.IsEmpty(); }
    bool HasSerializedTokens() const override;
    // Signs before digits are operators; names must resolve.
    XkParserHints ParserHint() const override;

    // -- Life ----------------------------------------------------------------------
    // The owner is destroyed: the definition keeps its text as one serialised
    // token (nothing when the model closes) and refers to no other object.
    void OnDestruction() override;
    void ImplicitSinksBecomeDirty() override;
    void ImplicitSinksBecomeClean(quint32 reasons) override;

    // -- Scenario copies -----------------------------------------------------------
    void PrepareOriginalDefinition() override;
    // A unit copied into a scenario takes the tokens of its archived
    // definition and records their sources; clearing drops both.
    void SetArchiveDefinition(const XkTokens& tokens);
    void ClearArchiveDefinition();

private:
    // The forms; each throws XkCompilerException on a fault of the text.
    void CompileOwnName(const XkToken* cursor);
    void CompileBaseUnit();
    void CompileCurrency(const XkToken* cursor);
    XkUnit CompilePointForm(const XkToken*& cursor);
    XkUnit CompileGeneralForm(const XkToken*& cursor);
    // Raises "Static value expected." at the first variable from first on
    // whose value changes during a run.
    void VerifyStaticVariables(const XkToken* first);
    // Stores a new representation, setting the changed flag when it differs
    // from the held one.
    void ReplaceUnit(const XkUnit& unit);
    // Stores the expression result as this definition's unit unless an equal
    // unit is held.
    void StoreResult(const XkUnit& result);
    void FailCompile(bool recordedError);
    void CheckGenericCurrency();

    XkPtr<XkUnit::RUnit> m_Unit;
    XkUnit::UnitId m_UnitId;
    char m_CurrencyCode[4] = { 0, 0, 0, 0 };
    XkTokens m_Tokens;
    XkNamedObject* m_pNamedOwner = nullptr;
};
