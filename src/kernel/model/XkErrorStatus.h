// XkErrorStatus: the error records of a model's definitions, the locations
// inside a definition they belong to, circular-definition detection and the
// status queries of objects.
#pragma once

#include "kernel/language/XkSourceLocation.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <map>

class XkDefinition;
class XkNamedObject;

// One 32-bit word naming the part of a definition an error belongs to:
// bits 29-31 kind, 20-28 flow number (kind Flow only; 0 all flows), 18-19
// part of the flow (0 the flow, 1 its dimensions, 2 its elements), 0-17 the
// index of the dimension, element or key (0 all of them).
class XkDefinitionLocation
{
public:
    enum Kind
    {
        WholeDefinition = 0,
        Dimension = 1,
        Element = 2,
        Cast = 3,
        Flow = 4,
        Key = 5,
    };
    enum FlowPart
    {
        FlowItself = 0,
        FlowDimensions = 1,
        FlowElements = 2,
    };

    constexpr XkDefinitionLocation() = default;
    constexpr explicit XkDefinitionLocation(quint32 word)
        : m_Word(word)
    { }
    constexpr XkDefinitionLocation(int kind, int flow, int part, int index)
        : m_Word((quint32(kind & 7) << 29) | (quint32(flow & 511) << 20) | (quint32(part & 3) << 18)
            | quint32(index & 0x3FFFF))
    { }

    constexpr quint32 Word() const { return m_Word; }
    constexpr int KindValue() const { return int((m_Word >> 29) & 7); }
    constexpr int FlowNumber() const { return int((m_Word >> 20) & 511); }
    constexpr int Part() const { return int((m_Word >> 18) & 3); }
    constexpr int Index() const { return int(m_Word & 0x3FFFF); }
    constexpr bool IsFlow() const { return KindValue() == Flow; }

    // Whether this location lies inside the other: the other's fields, from
    // the kind down to its last non-zero field, are all equal to ours.
    bool IsSublocationOf(const XkDefinitionLocation& other) const;
    // An element, flow or key location with an index.
    bool CanBeAbundant() const;
    // "definition", "dimension 3", "flow 2 elements" ...; "?" for an invalid
    // kind or flow part.
    QString Text() const;

    constexpr bool operator==(const XkDefinitionLocation& other) const { return m_Word == other.m_Word; }

private:
    quint32 m_Word = 0;
};

// The twelve flags the status queries fill.
struct XkObjectStatus
{
    bool StructureNotWellDefined = false;
    bool Circular = false;
    bool DefinitionWarning = false;
    bool DefinitionError = false;
    bool DefinitionNote = false;
    bool FlowWarning = false;
    bool FlowError = false;
    bool FlowNote = false;
    bool ValueOutsideDomain = false;
    bool SubscriptError = false;
    bool ScriptFunctionError = false;
    bool RuntimeWarning = false;
};

// One error record of a definition.
class XkDefinitionErrorInfo
{
public:
    // Bit 16 marks a compile-time record, bit 20 a compile-time warning or
    // error, bit 24 an error.
    enum ErrorCategory : quint32
    {
        ValueOutsideDomain = 0,
        SubscriptError = 1,
        ScriptFunctionError = 2,
        RuntimeWarning = 3,
        CompiletimeNote = 0x10000,
        CompiletimeWarning = 0x110000,
        CompiletimeError = 0x1110000,
    };
    static constexpr quint32 c_CompiletimeBit = 0x10000;
    static constexpr quint32 c_WarningOrErrorBit = 0x100000;
    static constexpr quint32 c_ErrorBit = 0x1000000;

    // A compile-time warning or error; circle -1 marks a circular definition.
    XkDefinitionErrorInfo(
        XkDefinition* definition, QString message, XkSourceLocation location, bool warning, int circle = 0);
    // A record of any category, found at a step (-1 for none).
    XkDefinitionErrorInfo(
        XkDefinition* definition, QString message, XkSourceLocation location, quint32 category, int step);
    // "Circular definition.", a compile-time warning that starts a circle.
    static XkDefinitionErrorInfo CircularDefinition(XkDefinition* definition, XkSourceLocation location);

    XkDefinition* Definition() const { return m_Definition; }
    const QString& Message() const { return m_Message; }
    const XkSourceLocation& SourceLocation() const { return m_SourceLocation; }
    quint32 Category() const { return m_Category; }
    int Circle() const { return m_Circle; }
    int Step() const { return m_Step; }
    bool IsCompiletime() const { return (m_Category & c_CompiletimeBit) != 0; }
    bool IsError() const { return (m_Category & c_ErrorBit) != 0; }

    void SetCircular(int number);
    void ClearCircular() { m_Circle = 0; }
    void ForgetObject(const XkNamedObject& object) { m_SourceLocation.ForgetObject(object); }

    // A run-time record of a variable, which the user may choose to ignore.
    bool CanIgnore() const;
    bool Ignore() const;
    void SetIgnore(bool ignore);

    void GetStatus(XkObjectStatus& status) const;

    bool operator<(const XkDefinitionErrorInfo& other) const { return m_Definition < other.m_Definition; }

private:
    XkDefinition* m_Definition;
    QString m_Message;
    XkSourceLocation m_SourceLocation;
    quint32 m_Category;
    int m_Circle;
    int m_Step;
};

// The records of one object: at most one per definition, in definition order.
class XkNamedObjectErrorInfo
{
public:
    using Records = std::map<const XkDefinition*, XkDefinitionErrorInfo>;

    // Refuses a second record for a definition (debug line, false).
    bool Add(const XkDefinitionErrorInfo& record);
    bool Remove(const XkDefinition* definition);
    XkDefinitionErrorInfo* Find(const XkDefinition* definition);
    const XkDefinitionErrorInfo* Find(const XkDefinition* definition) const;
    bool IsEmpty() const { return m_Records.empty(); }
    Records::iterator begin() { return m_Records.begin(); }
    Records::iterator end() { return m_Records.end(); }
    Records::const_iterator begin() const { return m_Records.begin(); }
    Records::const_iterator end() const { return m_Records.end(); }

    void GetStatus(XkObjectStatus& status, const QSet<int>& excluded, bool includeIgnored) const;
    bool HasDirectError() const;
    bool HasCompiletimeError() const;
    bool HasCompiletimeError(const XkDefinition* definition) const;
    // Removes the run-time records that arose after the step (of category 0
    // only for the value-domain form); true when any went.
    bool RemoveRuntimeErrors(int step);
    bool RemoveValueDomainErrors(int step);

private:
    bool RemoveAfter(int step, bool valueDomainOnly);

    Records m_Records;
};

// The error information of a model.
class XkErrorInfo
{
public:
    XkErrorInfo() = default;
    XkErrorInfo(const XkErrorInfo&) = delete;
    XkErrorInfo& operator=(const XkErrorInfo&) = delete;

    void Add(const XkNamedObject* object, const XkDefinitionErrorInfo& record);
    // All records of the object; a dying object also leaves the checked list.
    void Remove(const XkNamedObject* object, bool dying);
    bool Remove(const XkNamedObject* object, const XkDefinition* definition);
    XkNamedObjectErrorInfo* Find(const XkNamedObject* object);
    const XkNamedObjectErrorInfo* Find(const XkNamedObject* object) const;
    XkNamedObjectErrorInfo& Acquire(const XkNamedObject* object);
    void Clear();
    bool IsEmpty() const { return m_Records.empty(); }

    void RegisterChecked(const XkNamedObject* object);
    void UnregisterChecked(const XkNamedObject* object);
    const QList<const XkNamedObject*>& CheckedList() const { return m_CheckedList; }

    bool RemoveRuntimeErrors(int step);
    bool RemoveValueDomainErrors(int step);

    // Tells the listeners of every checked object, newest first.
    void FireOnErrorStatusChanged();
    // Detects circles, then tells the checked objects; true when an error
    // status changed.
    bool FireOnObjectsChecked();

    void DetectCircles();
    // Every record that may belong to a circle, with its circle number reset.
    QList<XkDefinitionErrorInfo*> CircularDefinitionErrors();
    bool BelongsToSameCircle(const XkNamedObject* a, const XkNamedObject* b) const;

    void GetStatus(
        const XkNamedObject* object, XkObjectStatus& status, const QSet<int>& excluded, bool includeIgnored) const;
    QString FirstErrorMessage(const XkNamedObject* object, const QSet<int>& excluded, bool includeIgnored) const;
    bool HasDirectError() const;
    QSet<const XkNamedObject*> DirectErrorObjects() const;
    bool HasCompiletimeError(const XkDefinition* definition) const;

    bool StatusChanged() const { return m_StatusChanged; }
    void SetStatusChanged() { m_StatusChanged = true; }
    bool UpToDate() const { return m_UpToDate; }
    // The model browser's error view marks the records as shown.
    void SetUpToDate() { m_UpToDate = true; }

private:
    bool RemoveAfter(int step, bool valueDomainOnly);
    // Tells one object's listeners that its error status changed.
    static void NotifyListeners(const XkNamedObject* object);

    std::map<const XkNamedObject*, XkNamedObjectErrorInfo> m_Records;
    QList<const XkNamedObject*> m_CheckedList;
    bool m_StatusChanged = false;
    bool m_UpToDate = true;
};
