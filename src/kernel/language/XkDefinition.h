// XkDefinition: the base of every definition of a named object - its text
// states, parsing and prolog, writing back, error records, and the
// dependency graph whose dirty counts order recompilation.
#pragma once

#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/values/XkValue.h"

#include <QFlags>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

class XkCellReference;
class XkDefinitionWriter;
class XkDeserializeContext;
class XkIntegrator;
class XkLocaleInfo;
class XkModel;
class XkNamedObject;
class XkNumberTemplate;
class XkObjectName;
class XkTokenlist;

// Why a definition text is parsed.
enum XkParseType
{
    ParseStored = 0, // generated or stored text, or text parsed again
    ParseInstance = 1, // text carried from a component to its instances
    ParseInput = 2, // text the user entered
};

// One error of a definition as a stretch of its written text.
struct XkErrorAndLocation
{
    QString Message;
    bool IsError = true;
    int Start = 0;
    int End = 0;
};

class XkDefinition
{
public:
    // The flag word; bits not named here belong to the subclasses.
    enum Flag : quint32
    {
        Invalid = 0x1,
        InvalidBeforeDirty = 0x2,
        Propagating = 0x4,
        // Refresh reasons (bits 3-11): any of them makes the definition
        // refresh itself when it becomes clean.
        TokensChanged = 0x8,
        ValueChanged = 0x10,
        SourceValueChanged = 0x20,
        DefinitionChanged = 0x40,
        SourceDefinitionChanged = 0x80,
        DataParentChanged = 0x100,
        PropertyCheckPending = 0x200,
        RefreshReasons = 0xFF8,
        HasErrorInfo = 0x1000,
        TokensDeepDirty = 0x2000,
        Parsed = 0x4000,
        Refreshing = 0x10000,
        SourceMark = 0x20000,
        EndSetDefinitionPending = 0x40000,
        DeleteWhenClean = 0x80000,
        FlowProlog = 0x100000,
        LinearProlog = 0x200000,
        LinearPrologCopy = 0x800000,
        ParameterProlog = 0x8000000,
        MutableDropped = 0x10000000,
        OwnerDefinitionPropagating = 0x20000000,
        VisitMask = 0xC0000000,
    };
    // Names the model's passes use for the same bits.
    static constexpr quint32 c_StructureChanged = DefinitionChanged;
    static constexpr quint32 c_PropertyCheck = PropertyCheckPending;
    static constexpr quint32 c_HasRuntimeRecord = HasErrorInfo;
    static constexpr quint32 c_DeepTokensDirty = TokensDeepDirty;

    // What a parse keeps of the present state.
    enum KeepPart : unsigned int
    {
        KeepInterface = 1, // the owner's mutability and parameter settings
        KeepDefinition = 2, // the present tokens and the owner-level prolog settings
    };
    using KeepParts = QFlags<KeepPart>;

    // Base of the graph walks. Every definition a walk marks is listed, so
    // that Clean (also run by the destructor) resets the marks.
    class DefinitionVisitor
    {
    public:
        DefinitionVisitor() = default;
        DefinitionVisitor(const DefinitionVisitor&) = delete;
        DefinitionVisitor& operator=(const DefinitionVisitor&) = delete;
        virtual ~DefinitionVisitor() { Clean(); }
        // Whether the walk enters the definition (its own sources or sinks).
        virtual bool WantsVisit(XkDefinition& definition) = 0;
        // The walk reached the definition from the other one (null for the
        // start).
        virtual void Visit(XkDefinition& definition, XkDefinition* from) = 0;
        void Clean();

        QList<XkDefinition*> Visited;
    };

    // The definitions a dirty propagation passes through, innermost on top.
    class DirtyStack
    {
    public:
        explicit DirtyStack(XkDefinition& definition)
            : m_pPrevious(c_pTop)
            , m_pDefinition(&definition)
        {
            c_pTop = this;
        }
        ~DirtyStack() { c_pTop = m_pPrevious; }
        DirtyStack(const DirtyStack&) = delete;
        DirtyStack& operator=(const DirtyStack&) = delete;
        DirtyStack* Previous() const { return m_pPrevious; }
        XkDefinition* Definition() const { return m_pDefinition; }

        static thread_local DirtyStack* c_pTop;

    private:
        DirtyStack* m_pPrevious;
        XkDefinition* m_pDefinition;
    };

    // The owner's interface settings the prolog reads and writes.
    struct OwnerInterface
    {
        int ParameterType = 0; // XkComponentParType: 0 none, 1 in, 2 out
        int Number = 0; // 0 unset, 1-254 inputs, 255 return
        bool Optional = false;
        bool operator==(const OwnerInterface&) const = default;
    };

    // While set, a definition that becomes clean does not refresh itself.
    static thread_local bool c_PreventRefresh;
    // Monitored edits of a variable under way: while above 0, typed input
    // into a part leaves breaking circles to the end of the edit.
    static thread_local int c_ChangeMonitorActive;

    explicit XkDefinition(XkNamedObject& owner);
    XkDefinition(const XkDefinition&) = delete;
    XkDefinition& operator=(const XkDefinition&) = delete;
    // Tells the sinks and leaves the sources' sink sets.
    virtual ~XkDefinition();

    XkNamedObject& Owner() const { return m_Owner; }
    // The owner's model; null for a definition outside a model.
    XkModel* Model() const;
    // Whether this is the owner's main definition.
    bool IsMainDefinition() const;

    quint32 Flags() const { return m_Flags; }
    bool TestFlag(quint32 flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(quint32 flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    quint32 Marks() const { return m_Flags; }
    bool HasMark(quint32 mark) const { return TestFlag(mark); }
    void SetMark(quint32 mark, bool on) { SetFlag(mark, on); }

    // -- Text states, parsing, writing ---------------------------------------
    // Sets and parses a text without undo.
    void SetText(const QString& text, const XkLocaleInfo& language, XkParseType type);
    void SetTextInput(const QString& text, const XkLocaleInfo& language) { SetText(text, language, ParseInput); }
    // A text carried to the definition later (in the model's language).
    virtual void SetText(const QString& text);
    // Parses from a prepared lexer and schedules the compilation.
    void SetDefinition(XkParser& parser, XkParseType type);
    // Reads, filters and installs the tokens; lexer and prolog errors leave
    // the old tokens in place, and a compile error among them carries its
    // place in the parser's text (XkCompilerException::TextRange).
    void Parse(XkParser& parser, XkParseType type);
    // Turn the unparsed and the serialised state into tokens. A text that
    // cannot be read stays as it is, with an error record and the Invalid
    // flag (the parse error), which a compile reports.
    virtual void ParseUnparsedText();
    virtual void DeserializeText(XkDeserializeContext& context);
    // Whether the tokens still hold a text to parse or decode.
    bool HasUnreadText() const;
    // The definition as display text.
    QString Text(const XkLocaleInfo& language, const XkNameFormat& format, const XkNumberTemplate& numberTemplate,
        bool omitProlog) const;
    // Writes the definition as rich text; a writer that runs full is marked
    // truncated.
    void WriteDefinition(XkDefinitionWriter& writer, const XkNameFormat& format, int elementIndex) const;
    // A cell reference read from text relative to the definition's cell.
    XkCellReference Reference(const QString& text, const XkLocaleInfo& language) const;
    // "expression", shown where an expression is still to be written.
    static QString ExpressionText();

    // -- Prolog ----------------------------------------------------------------
    void FilterProlog(XkTokens& tokens, KeepParts& keep, XkParseType type);
    void GetCommonProlog(XkTokenlist& list) const;

    // -- Virtual interface -----------------------------------------------------
    virtual void PrepareOriginalDefinition();
    // The owner is about to go: dirty, propagating for good, no sources.
    virtual void OnDestruction();
    virtual void WhenDestroyed();
    // A sink stopped referring to this definition.
    virtual void OnSinkRemoved();
    virtual bool DeletedWhenSourceTermDestroyed(const XkNamedObject& object);
    // Whether the definition uses the object it reads as the flow of a
    // stock (the object then shows as a flow).
    virtual bool UsesSourceAsFlow(const XkNamedObject& source) const;
    virtual XkDefinition* InstanceDefinitionPtr(XkDefinition& definition);
    // The part of the definition its errors belong to.
    virtual XkDefinitionLocation Location() const;
    virtual XkDefinition* operator[](const XkDefinitionLocation& location);
    virtual bool GetPositionInGrid(int& row, int& column, int& endRow, int& endColumn) const;
    virtual bool IsScalarLiteral() const;
    virtual bool ExtractValue(XkValue& value) const;
    // Recompiles (called when the definition becomes clean with a reason).
    virtual void Refresh();
    // Recomputes cached properties; true when they changed.
    virtual bool RefreshDefinitionProperties();
    virtual void OnHorizonChanged();
    // The definition's local index with the name (prefixed: looked up in the
    // name's own language only); null when none.
    virtual XkNamedObject* FindIndex(const XkObjectName& name, bool prefixed) const;
    virtual void BecomeDirtyIfTokensDeep();
    virtual void BecomeCleanIfTokensDeep();
    virtual void SetDirtyTokensInvalidDeep();
    // Breaks a dependency circle through this definition, recording
    // "Circular definition."; nothing when it is clean.
    virtual void BreakIfCircle();
    virtual void SetUnparsedText(const QString& text, const XkLocaleInfo& language);
    virtual void SetSerializedText(const QString& text);
    // Reads tokens up to and including the end token.
    virtual void DerivedParse(XkParser& parser, XkTokens& tokens);
    // Resolves the unknown names and rebuilds the sources.
    virtual void ResolveTokens();
    virtual XkParserHints ParserHint() const;
    // Takes new tokens; the kinds with text override it.
    virtual void SetTokens(const XkTokens& tokens);
    virtual const XkTokens& GetTokens() const;
    // Appends the whole definition, prolog included.
    virtual void GetTokensDeep(XkTokenlist& list) const;
    virtual bool HasTokens() const;
    virtual bool HasSerializedTokens() const;
    // Whether the tokens name the object (the dependency behind a source).
    virtual bool TokensName(const XkNamedObject& object) const;
    virtual void GetVariableSources(QSet<XkNamedObject*>& direct, QSet<XkNamedObject*>& indirect) const;
    virtual void ImplicitSinksBecomeDirty();
    virtual void ImplicitSinksBecomeClean(quint32 reasons);
    virtual void VisitImplicitSinks(DefinitionVisitor& visitor, XkDefinition* from);
    virtual void VisitImplicitSources(DefinitionVisitor& visitor, XkDefinition* from);

    // Code assembly hooks of the model's evaluator.
    virtual void CollectChunks(XkIntegrator& integrator);
    virtual void InitSortChunks();
    virtual bool HasExplicitHistory() const;
    virtual bool PartOfModelOrView() const;
    virtual bool TreatAsStatic() const;
    virtual void OnEvaluated();

    // -- Dependency graph ------------------------------------------------------
    int DirtyCount() const { return m_DirtyCount; }
    bool IsDirty() const { return m_DirtyCount != 0; }
    void BecomeDirty();
    void BecomeClean(quint32 reasons);
    void SinksBecomeDirtyIfDirty();
    // A mark that neither propagates nor refreshes (the compilation pass).
    void AddDirtyMark() { ++m_DirtyCount; }
    void RemoveDirtyMark() { --m_DirtyCount; }

    void AddSource(XkDefinition& source);
    void RemoveSource(XkDefinition& source);
    void AddSink(XkDefinition& sink);
    void RemoveSink(XkDefinition& sink);
    void ClearSink(XkDefinition& sink);
    void DiscardSink(XkDefinition& sink);
    void OnSourceDestroyed(XkDefinition& source);
    void RemoveAllSources();
    void ClearSources();
    // Sources from objects, and from the terms of a token sequence.
    void SetSources(const QList<XkNamedObject*>& objects);
    virtual void SetSources(const XkTokens& tokens);
    // A source found while compiling: throws XkRestartCompilationException
    // when the compilation must wait for it.
    void AddSourceRestartIfDirty(XkDefinition& source);
    const QSet<XkDefinition*>& Sources() const { return m_Sources; }
    const QSet<XkDefinition*>& Sinks() const { return m_Sinks; }
    // Tells the direct sinks that the time horizon changed.
    void SinksOnHorizonChanged();
    void DirectSources(QList<XkDefinition*>& list) const;
    void DirectSinks(QList<XkDefinition*>& list) const;

    // Depth-first walks, each definition once.
    void VisitSourcesAndSelf(DefinitionVisitor& visitor, XkDefinition* from = nullptr);
    void VisitSinksAndSelf(DefinitionVisitor& visitor, XkDefinition* from = nullptr);
    void VisitExplicitAndImplicitSources(DefinitionVisitor& visitor, XkDefinition* start = nullptr);

    // -- Error records ---------------------------------------------------------
    void AddErrorInfo(const XkDefinitionErrorInfo& record);
    void RemoveErrorInfo();
    bool HasCompiletimeError() const;
    void AddValueDomainErrorInfo(int code);
    void AddValueDomainErrorInfo(int step, const XkValue& value);
    void AddSubscriptErrorInfo(int code);
    void AddFunctionScriptErrorInfo(const QString& message, int code);
    void AddRuntimeWarningErrorInfo(const QString& message, int code);
    void GetErrors(const XkLocaleInfo& language, QList<XkErrorAndLocation>& errors, bool placeholders) const;

    // Raises the model's instructions-changed flag.
    void SetInstructionChange();

    // The owner's interface settings (parameter type, number, optional).
    OwnerInterface GetOwnerInterface() const;
    void SetOwnerInterface(const OwnerInterface& settings);
    bool OwnerGrid() const;

protected:
    // For definitions that keep their own tokens: drop the error records and
    // sources, and leave tokens holding only the text still to be parsed
    // (typed in language) or decoded (serialised).
    void ResetToUnparsedText(XkTokens& tokens, const QString& text, const XkLocaleInfo& language);
    void ResetToSerializedText(XkTokens& tokens, const QString& text);
    // Records why the unread text failed and marks the definition invalid.
    void RecordUnreadableText(const QString& message);

private:
    enum VisitState : quint32
    {
        NotVisited = 0,
        VisitInProgress = 1,
        VisitDone = 2,
    };
    VisitState GetVisitState() const { return VisitState(m_Flags >> 30); }
    void SetVisitState(VisitState state) { m_Flags = (m_Flags & ~quint32(VisitMask)) | (quint32(state) << 30); }
    enum WalkDirection
    {
        TowardSources,
        TowardSinks,
    };
    void Walk(DefinitionVisitor& visitor, XkDefinition* from, WalkDirection direction);
    // Parse's reading and prolog filter.
    void ParseAndFilter(XkParser& parser, XkTokens& tokens, XkParseType type);
    void VisitMarked(DefinitionVisitor& visitor, XkDefinition* from, WalkDirection direction);
    static void ResetMarks(DefinitionVisitor& visitor);
    void AddRuntimeRecordOnce(const QString& message, quint32 category, int code);
    bool OwnerQueuedForParsing() const;
    void SinksBecomeClean(quint32 reasons);

    XkNamedObject& m_Owner;
    quint32 m_Flags = 0;
    int m_DirtyCount = 0;
    QSet<XkDefinition*> m_Sources;
    QSet<XkDefinition*> m_Sinks;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(XkDefinition::KeepParts)

// The writer of rich-text definitions: the part of the equation editor's
// writer that a definition fills.
class XkDefinitionWriter
{
public:
    virtual ~XkDefinitionWriter() = default;
    // Whether literal vectors are replaced by "…" (false never, true always,
    // otherwise for long vectors).
    XkLogical UseElementPlaceholder = XkLogical(false);
    bool Truncated = false;
    int ElementIndex = 0;
    // The text that was written.
    QString Text;
    // Characters the writer takes before it throws XkTruncateException; -1
    // for no limit.
    int Limit = -1;
    // Called when the text was truncated.
    virtual void AddMore() { Text += QChar(0x2026); }
};
