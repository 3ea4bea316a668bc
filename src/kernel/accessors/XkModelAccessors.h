// XkModelAccessors: the model's record of the accessors of its tables and
// charts - those whose structural change must end at the end of the model's
// change, and those with delayed updates. The model reaches it through its
// accessors seam; the start-up installs it on every model.
#pragma once

#include "kernel/model/XkModelSeams.h"

#include <QSet>

class XkAccessor;
class XkModel;

class XkModelAccessors final : public XkModelAccessorsSeam
{
public:
    explicit XkModelAccessors(XkModel& model);
    ~XkModelAccessors() override;

    // The model's record; null while a test's stand-in replaces it.
    static XkModelAccessors* Of(XkModel& model);

    // Nothing is registered or removed while the model closes.
    void RegisterChangedAccessor(XkAccessor& accessor) override;
    void UnregisterChangedAccessor(XkAccessor& accessor) override;
    void RegisterDelayedAccessor(XkAccessor& accessor) { m_Delayed.insert(&accessor); }

    bool HasChangedAccessors() const override { return !m_Changed.isEmpty(); }
    // Ends the change of every changed accessor once; a nested call (from
    // inside an OnEndChange) returns at once, the outer loop handling what
    // registers meanwhile.
    void NotifyChangedAccessors() override;
    void PerformDelayedUpdates() override;
    void ClearChangedAccessors() override;

private:
    XkModel& m_Model;
    QSet<XkAccessor*> m_Changed;
    QSet<XkAccessor*> m_Delayed;
};
