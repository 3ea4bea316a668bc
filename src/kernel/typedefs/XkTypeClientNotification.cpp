#include "kernel/typedefs/XkTypeClientNotification.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkType.h"

#include <QLoggingCategory>

// Quiet unless enabled (QT_LOGGING_RULES="zarn.types.notify.debug=true"): a list edit
// notifies every client of the list.
Q_LOGGING_CATEGORY(lcTypeClientNotification, "zarn.types.notify", QtWarningMsg)

void XkTypeClient::UpdateDefinition(const QVector<int>&)
{ }

void XkTypeClient::OnTypeElementReplaced(void*, int, int)
{ }

void XkTypeClient::OnBeginTypeChange(void*, const XkType&, const XkType*)
{ }

void XkTypeClient::OnEndTypeChange(void*, const XkType&, const XkType*, int, int)
{ }

XkTypeClientNotification::XkTypeClientNotification(const QVector<int>& newToOld, const QVector<int>& oldToNew,
    const XkType& oldType, const XkType* newType, XkLogical insertionSide, bool notifyElements,
    const SubrangeMap& subranges)
    : m_NewToOld(&newToOld)
    , m_OldToNew(&oldToNew)
    , m_OldType(&oldType)
    , m_NewType(newType)
    , m_InsertionSide(insertionSide)
    , m_Subranges(subranges)
    , m_NotifyElements(notifyElements)
{ }

bool XkTypeClientNotification::IsClient(const XkType& type, bool elementsOnly) const
{
    if (elementsOnly && !m_NotifyElements)
        return false;
    if (&type == m_OldType)
        return true;
    const XkType* base = type.Base();
    if (!base)
        return false;
    if (base == m_OldType)
        return true;
    const XkNamedObject* definer = base->LeftHandSidePtr();
    return definer && definer == m_OldType->LeftHandSidePtr();
}

void XkTypeClientNotification::Notify(XkTypeClient& client, void* data)
{
    qCDebug(lcTypeClientNotification, "%s %s", "Notify", "begin");
    m_ClientData = data;
    const int shift = m_Shift;
    const int count = m_Count;
    if (m_NotifyElements) {
        client.OnBeginTypeChange(data, *m_OldType, m_NewType);
        if (m_NewToOld->isEmpty() && m_OldToNew->isEmpty()) {
            client.OnTypeStructureChanged(data);
        } else {
            // N holds, for each new position, where that element sits in the
            // client's current order, which starts as the old order; O
            // mirrors the client's slots.
            QVector<int> N = *m_NewToOld;
            QVector<int> O = *m_OldToNew;
            Restrict(client, N, O, m_Shift, m_Count);
            const int n = int(N.size());
            for (int i = 0; i < n; ++i) {
                const int s = N.at(i);
                if (s == i)
                    continue;
                if (s == -1) {
                    if (i < O.size() && O.at(i) == -1) {
                        // A new element in the slot of one that is gone.
                        if (m_OldType->IsSubset())
                            Replace(client, i);
                        O[i] = i;
                    } else {
                        Insert(client, i);
                        O.insert(i, i);
                        for (int j = i + 1; j < n; ++j) {
                            if (N.at(j) >= i)
                                ++N[j];
                        }
                    }
                    N[i] = i;
                } else {
                    Move(client, i, s);
                    O.remove(s);
                    O.insert(i, i);
                    for (int j = i + 1; j < n; ++j) {
                        if (N.at(j) >= i && N.at(j) < s)
                            ++N[j];
                    }
                    N[i] = i;
                }
            }
            // The trailing slots that no element reached.
            Delete(client, n, int(O.size()) - n);
            Perform(client);
        }
        client.OnEndTypeChange(data, *m_OldType, m_NewType, m_Shift, m_Count);
        qCDebug(lcTypeClientNotification, "%s %s", "Notify", "end");
    } else if (m_NewType) {
        client.OnEndTypeChange(data, *m_OldType, m_NewType, 0, -1);
        qCDebug(lcTypeClientNotification, "%s %s", "Notify", "end not base state");
    }
    m_Shift = shift;
    m_Count = count;
}

void XkTypeClientNotification::Restrict(
    XkTypeClient& client, QVector<int>& N, QVector<int>& O, int& shift, int& count) const
{
    if (!XkModel::c_RollingForecast) {
        shift = 0;
        count = -1;
    }
    const XkType* T = client.NotifiedType(m_ClientData);
    if (!T || T->Family() != EnumerationFamily || T->IsBaseList() || T == m_OldType)
        return;

    int lo = 0;
    if (T->IsSubrange()) {
        int m = T->Cardinality();
        lo = m > 0 ? m_OldType->Ordinal(T->First()) : 0;
        if (lo < 0) {
            // The subrange does not start inside the old type: the client
            // sees none of the change.
            lo = 0;
            m = 0;
        }
        const XkNamedObject* definer = T->LeftHandSidePtr();
        const auto found = definer ? m_Subranges.constFind(definer) : m_Subranges.constEnd();
        if (found == m_Subranges.constEnd()) {
            for (int u = lo; u < lo + m && u < O.size(); ++u) {
                if (O.at(u) != -1) {
                    // How far the first surviving element moved.
                    shift = O.at(u) - u;
                    break;
                }
            }
            for (int u = 0; u < O.size(); ++u) {
                if ((u < lo || u >= lo + m) && O.at(u) != -1 && O.at(u) < N.size())
                    N[O.at(u)] = -1;
            }
            O = O.mid(lo, m);
            int l = 0;
            while (l < N.size() && N.at(l) == -1)
                ++l;
            if (l == N.size()) {
                N.clear();
            } else {
                int r = int(N.size()) - 1;
                while (N.at(r) == -1)
                    --r;
                if (lo != 0 || l != 0) {
                    for (int k = l; k <= r; ++k)
                        N[k - l] = N.at(k) == -1 ? -1 : N.at(k) - lo;
                }
                N.resize(r - l + 1);
                if (l > 0) {
                    for (int& entry : O) {
                        if (entry >= l)
                            entry -= l;
                    }
                }
            }
        } else {
            const int f = found->first;
            const int g = found->second;
            shift = f - lo;
            count = g - f + 1;
            N = N.mid(f, qMax(0, g - f + 1));
            for (int& entry : N) {
                if (entry != -1) {
                    entry -= lo;
                    if (entry < 0 || entry >= m)
                        entry = -1;
                }
            }
            O = O.mid(lo, m);
            for (int& entry : O) {
                if (entry != -1) {
                    entry -= f;
                    if (entry < 0 || entry >= count)
                        entry = -1;
                }
            }
        }
    } else if (T->IsSubset()) {
        // Elements outside the subset are marked gone in N and -2 in O.
        for (int u = int(O.size()) - 1; u >= 0; --u) {
            if (T->Ordinal(XkEnumeration(u)) < 0) {
                if (O.at(u) != -1 && O.at(u) < N.size())
                    N[O.at(u)] = -1;
                O[u] = -2;
            }
        }
        for (int k = int(N.size()) - 1; k >= 0; --k) {
            if (N.at(k) == -1) {
                N.remove(k);
                for (int& entry : O) {
                    if (entry > k)
                        --entry;
                }
            }
        }
        for (int k = int(O.size()) - 1; k >= 0; --k) {
            if (O.at(k) == -2) {
                O.remove(k);
                for (int& entry : N) {
                    if (entry > k)
                        --entry;
                }
            }
        }
    }
    if (shift != 0 && (lo + shift < 0 || !m_NewType || m_NewType->Cardinality() < lo + shift + N.size()))
        shift = 0;
    client.UpdateDefinition(N);
}

void XkTypeClientNotification::StartOrExtend(XkTypeClient& client, RunKind kind, int position, int source, int length)
{
    const bool extends = m_PendingKind == kind && position == m_RunStart + m_RunLength
        && (kind != MoveRun || source == m_MoveSource + m_RunLength);
    if (extends) {
        m_RunLength += length;
        return;
    }
    Perform(client);
    m_PendingKind = kind;
    m_RunStart = position;
    m_MoveSource = source;
    m_RunLength = length;
}

void XkTypeClientNotification::Insert(XkTypeClient& client, int position)
{
    StartOrExtend(client, InsertRun, position, 0, 1);
}

void XkTypeClientNotification::Replace(XkTypeClient& client, int position)
{
    StartOrExtend(client, ReplaceRun, position, 0, 1);
}

void XkTypeClientNotification::Move(XkTypeClient& client, int destination, int source)
{
    StartOrExtend(client, MoveRun, destination, source, 1);
}

void XkTypeClientNotification::Delete(XkTypeClient& client, int position, int count)
{
    if (count < 1)
        return;
    qCDebug(lcTypeClientNotification, "%s: %d, n:%d", "Delete", position, count);
    StartOrExtend(client, DeleteRun, position, 0, count);
}

int XkTypeClientNotification::Delete(XkTypeClient& client, int position)
{
    Delete(client, position, 1);
    return m_RunLength;
}

void XkTypeClientNotification::Perform(XkTypeClient& client)
{
    switch (m_PendingKind) {
    case InsertRun: {
        bool after = false;
        int level = -1;
        InsertionPlace(after, level);
        client.OnTypeElementInserted(m_ClientData, m_RunStart, m_RunLength, after, level);
        break;
    }
    case DeleteRun:
        client.OnTypeElementDeleted(m_ClientData, m_RunStart, m_RunLength);
        break;
    case MoveRun:
        client.OnTypeElementMoved(m_ClientData, m_RunStart, m_MoveSource, m_RunLength);
        break;
    case ReplaceRun:
        client.OnTypeElementReplaced(m_ClientData, m_RunStart, m_RunLength);
        break;
    default:
        break;
    }
    m_PendingKind = NoRun;
    m_RunLength = 0;
}

void XkTypeClientNotification::InsertionPlace(bool& after, int& level) const
{
    after = false;
    level = -1;
    if (m_InsertionSide == XkLogical::True) {
        after = true;
        return;
    }
    if (m_InsertionSide != XkLogical::Indefinite)
        return;
    if (!m_NewType || m_NewType->Family() != EnumerationFamily)
        return;
    const XkNamedObject* element = m_NewType->ElementPtrAt(m_RunStart);
    if (!element)
        return;
    level = element->LevelInList();
    if (m_RunStart <= 0)
        return;
    const XkNamedObject* before = m_NewType->ElementPtrAt(m_RunStart - 1);
    if (!before)
        return;
    // The run continues the group of the element before it, or a group
    // around that one up to the run's own level.
    const XkNamedObject* parent = element->Parent();
    const XkNamedObject* group = before->Parent();
    for (int steps = 0; group && steps <= qMax(0, level - 1); ++steps) {
        if (group == parent) {
            after = true;
            return;
        }
        group = group->Parent();
    }
}
