// XkProbe: an unnamed model object that holds one expression on behalf of
// another object (a table, a chart, a conditional format, a tied text) and
// keeps its current result, a value or a type. Its definition compiles like
// any other; its chunk joins the integrator's probe chunks when the probe is
// part of the model or a view, and runs over the model's current values.
// The owner hears when the result's structure changes and when a new value
// is there.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkCellProbe.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValue.h"

class XkProbe;

class XkProbeDefinition : public XkDefinition
{
public:
    // The result's kind, type or dimensions changed at the last compile.
    static constexpr quint32 c_StructureChanged = DefinitionChanged;

    explicit XkProbeDefinition(XkProbe& owner);
    ~XkProbeDefinition() override;

    XkProbe& Probe() const;

    // -- Text and tokens ------------------------------------------------------
    // The text is parsed later by the model's parse pass.
    void SetUnparsedText(const QString& text, const XkLocaleInfo& language) override;
    void SetSerializedText(const QString& text) override;
    // 33 (sign as operator, unknown names refused) when the probe refuses
    // unknown names, else 1.
    XkParserHints ParserHint() const override;
    void SetTokens(const XkTokens& tokens) override;
    const XkTokens& GetTokens() const override { return m_Tokens; }
    void GetTokensDeep(XkTokenlist& list) const override;
    bool HasTokens() const override { return !m_Tokens.IsEmpty(); }
    bool HasSerializedTokens() const override;
    void ClearTokens();
    void GetVariableSources(QSet<XkNamedObject*>& direct, QSet<XkNamedObject*>& indirect) const override;
    // Going out of the model (undo may bring it back): the expression is
    // kept as serialised text, so that it refers to no object.
    void OnDestruction() override;

    // -- Compiling -------------------------------------------------------------
    // Never raises: a failure is recorded on the definition and leaves no
    // result.
    void Compile();
    // Compiles; tells the owner of a changed structure, and a static probe
    // of its value at once.
    void Refresh() override;
    void CollectChunks(XkIntegrator& integrator) override;
    bool PartOfModelOrView() const override;
    bool TreatAsStatic() const override;
    void OnEvaluated() override;

    // -- The result -------------------------------------------------------------
    const XkValue& Value() const { return m_Value; }
    const XkConstPtr<XkType>& Type() const { return m_Type; }
    XkFunction::Chunks& Chunks() { return m_Chunks; }
    const XkFunction::Chunks& Chunks() const { return m_Chunks; }
    // Classification of the compiled code by its property bits.
    bool Dynamic() const;
    bool Stochastic() const;
    bool Constant() const;
    bool Static() const;
    // The object the expression names when it is one name alone, else null.
    XkNamedObject* SourceObjectPtr() const;

private:
    // Compiles the tokens into the result; raises compile errors.
    void CompileTokens();

    XkTokens m_Tokens;
    XkFunction::Chunks m_Chunks;
    XkValue m_Value;
    XkConstPtr<XkType> m_Type;
};

class XkProbe : public XkNamedObject, public XkCellProbe
{
public:
    static constexpr const char* c_XkProbeTag = "XkNamedProbe";

    // Joins the symbol table's list of probes; the owner may be null.
    XkProbe(XkModel& model, XkNamedObject* owner);
    ~XkProbe() override;

    int ObjectType() const override { return ProbeObject; }
    QString Tag() const override { return QString::fromLatin1(c_XkProbeTag); }
    bool Explicit() const override { return false; }
    QString TypeName() const override;
    QString EquationTypeName() const override;
    XkNamedObject* Parent() const override { return m_pOwner; }
    void DerivedSetParent(XkNamedObject* owner) override { m_pOwner = owner; }
    bool CanBecomeParent() const override { return false; }
    bool DerivedCanSetParent(QString&) const override { return false; }
    QString NameTemplate() const override { return QString(); }
    bool HasDefinitionText() const override { return true; }
    bool RawCanSetDefinitionText() const override { return true; }
    bool RawCanDelete() const override { return true; }
    bool PartOfModelOrView() const override { return false; }
    bool TreatAsStatic() const override { return !PartOfModelOrView(); }
    bool RejectParsingUnknown() const override { return !PartOfModelOrView(); }
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool forEditing) const override;
    bool WelldefinedStructure() const override;
    XkDefinition& Definition() override { return m_Definition; }
    const XkDefinition& Definition() const override { return m_Definition; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    XkProbeDefinition& ProbeDefinition() { return m_Definition; }
    const XkProbeDefinition& ProbeDefinition() const { return m_Definition; }
    int CodeSize() const override { return m_Definition.Chunks().CodeSize(); }
    XkProbe& CastToProbe() override { return *this; }

    // What the probe accepts as a result.
    virtual bool AllowValue() const { return true; }
    virtual bool AllowType() const { return false; }
    virtual bool AllowArray() const { return false; }
    // The probe has a new value / its result's structure changed.
    virtual void OnEvaluated() { }
    virtual void OnStructureChanged() { }

    // Set by the destructor: a compile asked for meanwhile does nothing.
    bool BeingDestroyed() const { return m_BeingDestroyed; }

private:
    XkProbeDefinition m_Definition;
    XkNamedObject* m_pOwner;
    bool m_BeingDestroyed = false;
};
