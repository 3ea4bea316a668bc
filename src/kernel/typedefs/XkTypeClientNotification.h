// XkTypeClientNotification: how the elements of a type moved when the type
// changed, told to every object that keeps data along the type's positions.
#pragma once

#include "foundation/XkSimpleType.h"

#include <QMap>
#include <QPair>
#include <QVector>

class XkNamedObject;
class XkType;

// An object that keeps data laid out along the positions of a type (a
// variable's dimension, an accessor's displayed dimension, archived values,
// a type derived from a list) and follows changes of that type. The data
// pointer the client passes to Notify comes back in every call, so one
// client can serve several uses of types (one per dimension, say).
class XkTypeClient
{
public:
    // The type the client uses for this data; null when none.
    virtual const XkType* NotifiedType(void* data) const = 0;
    // The new-to-old map restricted to the client's part of the type: lets a
    // client whose type is derived from the changed list rewrite its
    // definition.
    virtual void UpdateDefinition(const QVector<int>& newToOld);
    // `count` new positions at `position`; `after`: they continue what
    // precedes them (else they lead what follows), at list level `level`
    // (-1 when not known).
    virtual void OnTypeElementInserted(void* data, int position, int count, bool after, int level) = 0;
    // The `count` positions starting at `source` (in the client's current
    // order) are taken out and put in again starting at `destination`.
    virtual void OnTypeElementMoved(void* data, int destination, int source, int count) = 0;
    virtual void OnTypeElementDeleted(void* data, int position, int count) = 0;
    // `count` positions whose element was exchanged for a new one.
    virtual void OnTypeElementReplaced(void* data, int position, int count);
    // The change comes without position maps.
    virtual void OnTypeStructureChanged(void* data) = 0;
    // First call of an element-by-element notification.
    virtual void OnBeginTypeChange(void* data, const XkType& oldType, const XkType* newType);
    // Last call of an element-by-element notification; the only call of any
    // other. `shift`: how far the client's part of the type moved in the new
    // type; `count`: its new extent (-1 when unchanged or not known).
    virtual void OnEndTypeChange(void* data, const XkType& oldType, const XkType* newType, int shift, int count);

protected:
    // Clients are never deleted through this interface.
    ~XkTypeClient() = default;
};

// One change of a type: the old and the new type (none when the type goes)
// and two position maps, new to old (for each new position the old one, -1
// for a new element) and old to new (for each old position the new one, -1
// for an element that is gone). Both maps empty: the change has no position
// maps and clients rebuild their data. The maps are borrowed and must
// outlive the notification.
class XkTypeClientNotification
{
public:
    // Subranges whose new extent the changing code knows: the subrange's
    // defining object mapped to its first and last position in the new type.
    using SubrangeMap = QMap<const XkNamedObject*, QPair<int, int>>;

    // `insertionSide`: false, new elements precede the element that follows
    // them; true, they follow the element before them; indefinite, decided
    // per run from the list's groups. `notifyElements` false: clients only
    // hear the end of the change.
    XkTypeClientNotification(const QVector<int>& newToOld, const QVector<int>& oldToNew, const XkType& oldType,
        const XkType* newType, XkLogical insertionSide, bool notifyElements,
        const SubrangeMap& subranges = SubrangeMap());

    const QVector<int>& NewToOld() const { return *m_NewToOld; }
    const QVector<int>& OldToNew() const { return *m_OldToNew; }
    const XkType& OldType() const { return *m_OldType; }
    const XkType* NewType() const { return m_NewType; }
    XkLogical InsertionSide() const { return m_InsertionSide; }
    bool NotifyElements() const { return m_NotifyElements; }
    const SubrangeMap& Subranges() const { return m_Subranges; }

    // Shift and count start at 0 and -1; a rolling forecast sets them
    // itself before it notifies (Restrict then leaves them alone).
    int Shift() const { return m_Shift; }
    int Count() const { return m_Count; }
    void SetShift(int shift) { m_Shift = shift; }
    void SetCount(int count) { m_Count = count; }

    // Whether an object using `type` is concerned: `type` is the old type,
    // or its base is, or its base has the old type's defining object.
    // `elementsOnly`: never when clients only hear the end of the change.
    bool IsClient(const XkType& type, bool elementsOnly = false) const;

    // Tells the client the change, between a begin and an end call, as runs
    // of inserts, moves, replacements and deletions that turn the old order
    // into the new one. Shift and count are the same after the call as
    // before it.
    void Notify(XkTypeClient& client, void* data);

    // Cuts the maps down to the part of the type the client sees (a
    // subrange or subset of the changed list) and sets shift and count.
    void Restrict(XkTypeClient& client, QVector<int>& newToOld, QVector<int>& oldToNew, int& shift, int& count) const;

    // The run operations: each extends the pending run or flushes it and
    // starts a new one.
    void Insert(XkTypeClient& client, int position);
    void Replace(XkTypeClient& client, int position);
    void Move(XkTypeClient& client, int destination, int source);
    void Delete(XkTypeClient& client, int position, int count);
    // One position; returns the length of the pending run.
    int Delete(XkTypeClient& client, int position);
    // Makes the client call for the pending run and clears it.
    void Perform(XkTypeClient& client);

private:
    enum RunKind
    {
        NoRun = 0,
        InsertRun = 1,
        DeleteRun = 2,
        MoveRun = 3,
        ReplaceRun = 4,
    };

    void StartOrExtend(XkTypeClient& client, RunKind kind, int position, int source, int length);
    // The insertion side and level of an insert run.
    void InsertionPlace(bool& after, int& level) const;

    int m_PendingKind = NoRun;
    int m_RunStart = 0;
    int m_MoveSource = 0;
    int m_RunLength = 0;
    void* m_ClientData = nullptr;
    const QVector<int>* m_NewToOld;
    const QVector<int>* m_OldToNew;
    const XkType* m_OldType;
    const XkType* m_NewType;
    XkLogical m_InsertionSide;
    int m_Shift = 0;
    int m_Count = -1;
    SubrangeMap m_Subranges;
    bool m_NotifyElements;
};
