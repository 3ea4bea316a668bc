// The accessor core: opening and ending structural changes, the model's
// record of changed accessors, the bundling strategy with undo, the legend
// models and the constant-accessor test.
#include "kernel/accessors/XkAccessor.h"

#include "foundation/XkSerializable.h"
#include "foundation/XkTransaction.h"
#include "kernel/accessors/XkModelAccessors.h"
#include "kernel/archive/XkArchive.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocale.h"
#include "kernel/variables/XkNamedVariable.h"

#include <algorithm>

namespace {
// One notification of changed accessors runs at a time in the process (the
// user-interface thread).
bool c_NotifyingChangedAccessors = false;

// The dependency flags of a variable that changes during a run.
constexpr uint32_t c_AccessorDynamicBits = 0x19EFF;

// Runs a unit through the manager's transaction when one is open.
void AccessorExecute(XkUndoManager& manager, XkUndoUnit& unit)
{
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(unit);
    else
        unit.Do(manager);
}
} // namespace

XkAccessor::XkAccessor()
    : m_Loading(XkSerializable::c_LoadingExternal != nullptr || !XkSerializable::c_NondiscardingDelete)
{ }

XkAccessor::~XkAccessor() = default;

void XkAccessor::RegisterChange()
{
    if (m_ChangeRegistered)
        return;
    m_ChangeRegistered = true;
    if (!m_Loading)
        OnBeginChange();
    Model().RegisterChangedAccessor(*this);
}

void XkAccessor::OnEndChange()
{
    PerformDelayedUpdate();
    BaseEndChange();
    m_Loading = false;
    Model().Seams().Archive->TriggerFeeder(false, false);
}

void XkAccessor::BaseEndChange()
{
    XkUndoManager& manager = UndoManager();
    const bool normal = manager.Mode() == XkUndoManager::Normal;
    if (XkSerializable::c_NondiscardingDelete && m_Loading && normal)
        FinishLoadingVariables();
    if (!normal) {
        // The undone or redone state holds its bundling already.
        RestoreVariables(false);
        return;
    }
    if (EndDimensionChanges())
        RemoveEmptyBundles();
    RestoreVariables(true);
    AllChangesDone();
}

void XkAccessor::RegisterDelayedUpdate()
{
    if (XkModelAccessors* accessors = XkModelAccessors::Of(Model()))
        accessors->RegisterDelayedAccessor(*this);
}

void XkAccessor::PerformDelayedUpdate()
{
    if (UndoManager().Mode() == XkUndoManager::Normal)
        ApplyDelayedUpdates();
}

void XkAccessor::SetBundlingStrategy(XkAccessorVariable::BundleMode mode)
{
    if (mode != m_BundlingStrategy)
        SetBundlingStrategy(UndoManager(), mode);
}

void XkAccessor::SetBundlingStrategy(XkUndoManager& manager, XkAccessorVariable::BundleMode mode)
{
    if (mode == m_BundlingStrategy)
        return;
    BeginAccessorChangeCommand begin(*this);
    AccessorExecute(manager, begin);
    const XkAccessorVariable::BundleMode old = m_BundlingStrategy;
    manager.Add(XkPtr<XkUndoUnit>(new SetBundlingStrategyCommand(*this, old)));
    m_BundlingStrategy = mode;
    bool bundleMore = false;
    if (mode == XkAccessorVariable::Relaxed || old == XkAccessorVariable::None) {
        bundleMore = true;
    } else if (mode == XkAccessorVariable::None) {
        UnbundleVariables(manager);
    } else {
        // Strict after Relaxed: separate what no longer matches first.
        bundleMore = UnbundleNonmatching(manager);
    }
    if (bundleMore && BundleMoreVariables(manager))
        RemoveEmptyBundles();
    EndAccessorChangeCommand end(*this);
    AccessorExecute(manager, end);
}

bool XkAccessor::IsConstantAccessor() const
{
    for (const XkNamedObject* object : ShownObjects()) {
        if (!object || object->ObjectType() != XkNamedObject::VariableObject
            || object->TestFlag(XkNamedObject::c_ScenarioObject))
            return false;
        if ((const_cast<XkNamedObject*>(object)->CastToVariable().PropertyBits() & c_AccessorDynamicBits) != 0)
            return false;
    }
    return true;
}

// ---- Undo units ----------------------------------------------------------------------------------

void XkAccessor::BeginAccessorChangeCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new EndAccessorChangeCommand(m_Accessor)));
    m_Accessor.Model().Mutex().lock();
}

void XkAccessor::EndAccessorChangeCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new BeginAccessorChangeCommand(m_Accessor)));
    m_Accessor.RestoreVariables(manager.Mode() == XkUndoManager::Normal);
    m_Accessor.Model().Mutex().unlock();
    m_Accessor.Model().Seams().Archive->TriggerFeeder(false, false);
}

void XkAccessor::SetBundlingStrategyCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new SetBundlingStrategyCommand(m_Accessor, m_Accessor.BundlingStrategy())));
    m_Accessor.RawSetBundlingStrategy(m_Strategy);
}

// ---- Legend models --------------------------------------------------------------------------------

void XkAccessor::LegendModels::Refresh() const
{
    m_Stale = false;
    m_Models.clear();
    for (const XkNamedObject* object : m_Accessor.ShownObjects()) {
        if (!object || !object->TestFlag(XkNamedObject::c_ScenarioObject))
            continue;
        XkNamedObject* root = const_cast<XkNamedObject*>(object)->EnclosingArchivedModelRootPtr();
        auto* scenario = dynamic_cast<XkNamedSubmodel*>(root);
        if (scenario && !m_Models.contains(scenario))
            m_Models.append(scenario);
    }
    const XkLocaleInfo* language = m_Accessor.Model().SymbolTable().Locales().Current();
    if (!language)
        return;
    std::stable_sort(m_Models.begin(), m_Models.end(), [language](XkNamedSubmodel* a, XkNamedSubmodel* b) {
        return a->GetPreferredNames(*language) < b->GetPreferredNames(*language);
    });
}

int XkAccessor::LegendModels::Count() const
{
    RefreshIfStale();
    return int(m_Models.size());
}

int XkAccessor::LegendModels::operator[](const XkNamedObject& object) const
{
    RefreshIfStale();
    if (!object.TestFlag(XkNamedObject::c_ScenarioObject))
        return -1;
    const XkNamedObject* root = const_cast<XkNamedObject&>(object).EnclosingArchivedModelRootPtr();
    for (int i = int(m_Models.size()) - 1; i >= 0; --i) {
        if (m_Models.at(i) == root)
            return i;
    }
    return -1;
}

QString XkAccessor::LegendModels::Key(unsigned position) const
{
    RefreshIfStale();
    return QStringLiteral("%1) ").arg(position + 1);
}

QString XkAccessor::LegendModels::Name(unsigned position, XkNameFormat format) const
{
    RefreshIfStale();
    if (position >= unsigned(m_Models.size()))
        return QString();
    XkModel& model = m_Accessor.Model();
    const XkLocaleInfo* language = model.SymbolTable().Locales().Current();
    const XkNamedObject* scenarios = model.SymbolTable().PredefinedSubmodel(XkNamedSubmodel::ScenariosId);
    if (!language)
        return Key(position);
    return Key(position) + model.SymbolTable().Name(*m_Models.at(int(position)), *language, format, scenarios, nullptr);
}

// ---- The model's record ------------------------------------------------------------------------------

XkModelAccessors::XkModelAccessors(XkModel& model)
    : m_Model(model)
{ }

XkModelAccessors::~XkModelAccessors() = default;

XkModelAccessors* XkModelAccessors::Of(XkModel& model)
{
    return dynamic_cast<XkModelAccessors*>(model.Seams().Accessors.get());
}

void XkModelAccessors::RegisterChangedAccessor(XkAccessor& accessor)
{
    if (!m_Model.IsClosing())
        m_Changed.insert(&accessor);
}

void XkModelAccessors::UnregisterChangedAccessor(XkAccessor& accessor)
{
    if (m_Model.IsClosing())
        return;
    m_Changed.remove(&accessor);
    m_Delayed.remove(&accessor);
}

void XkModelAccessors::PerformDelayedUpdates()
{
    const QSet<XkAccessor*> delayed = std::exchange(m_Delayed, {});
    for (XkAccessor* accessor : delayed)
        accessor->PerformDelayedUpdate();
}

void XkModelAccessors::ClearChangedAccessors()
{
    m_Changed.clear();
    m_Delayed.clear();
}

void XkModelAccessors::NotifyChangedAccessors()
{
    if (m_Model.IsClosing() || c_NotifyingChangedAccessors)
        return;
    struct Restore
    {
        bool nondiscarding = XkSerializable::c_NondiscardingDelete;
        ~Restore()
        {
            XkSerializable::c_NondiscardingDelete = nondiscarding;
            c_NotifyingChangedAccessors = false;
        }
    } restore;
    c_NotifyingChangedAccessors = true;
    if (XkSerializable::c_CopyOperation || XkSerializable::c_LoadingExternal)
        XkSerializable::c_NondiscardingDelete = true;
    PerformDelayedUpdates();
    while (!m_Changed.isEmpty()) {
        XkAccessor* accessor = *m_Changed.begin();
        m_Changed.erase(m_Changed.begin());
        accessor->OnEndChange();
        accessor->ClearChangeRegistered();
    }
}
