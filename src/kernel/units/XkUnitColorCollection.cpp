// The unit colours of a document: keys, their listeners and the collection.
#include "kernel/units/XkUnitColorCollection.h"

#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/units/XkUnitDefinition.h"

// ---------------------------------------------------------------------------
// Keys

XkUnitColorKey::RUnitColorKey::RUnitColorKey(const XkUnitColorCollection& collection, XkUnit::RUnit::Factors factors)
    : m_Factors(std::move(factors))
    , m_Collection(&collection)
{ }

void XkUnitColorKey::RUnitColorKey::Listen(const XkUnitDefinition& definition)
{
    if (XkNamedObject* unit = definition.Owner())
        m_Listeners.push_back(XkPtr<UnitSink>(new UnitSink(*unit, *this)));
}

XkUnitColorKey::XkUnitColorKey(XkPtr<RUnitColorKey> representation)
    : m_Rep(std::move(representation))
{ }

XkUnitColorKey::XkUnitColorKey(const XkUnitColorCollection& collection, const XkUnit& unit, bool lookup)
{
    XkUnit::RUnit::Factors factors;
    bool takenOver = false;
    int power = 0;
    if (unit.IsNull()) {
        // No unit at all: the key without factors.
    } else if (collection.IsHorizonFlow(unit) || collection.FactorOfHorizon(unit, power)) {
        // Stocks and flows of the horizon's own unit share its entry.
        factors = collection.HorizonBaseUnit()->GetFactors();
    } else {
        const XkUnit::UnitId horizonId = collection.HorizonBaseUnitId();
        for (const XkUnit::RUnit::Factor& factor : unit->GetFactors()) {
            const bool ofHorizon
                = XkUnit::IsTimeId(horizonId) ? factor.IsTime() : (horizonId != -1 && factor.Id() == horizonId);
            if (!ofHorizon)
                factors.append(factor);
        }
        takenOver = true;
    }
    m_Rep = new RUnitColorKey(collection, factors);
    // Only the factors a key took over from the unit are listened to.
    if (!lookup && takenOver) {
        for (const XkUnit::RUnit::Factor& factor : factors)
            m_Rep->Listen(*factor.m_Definition);
    }
}

XkUnitColorKey::XkUnitColorKey(const XkUnitColorCollection& collection, const XkUnit::RUnit::Factors& factors)
    : m_Rep(new RUnitColorKey(collection, factors))
{
    for (const XkUnit::RUnit::Factor& factor : factors)
        m_Rep->Listen(*factor.m_Definition);
}

const XkUnit::RUnit::Factors& XkUnitColorKey::Factors() const
{
    return m_Rep->Factors();
}

int XkUnitColorKey::ListenerCount() const
{
    return m_Rep->ListenerCount();
}

bool XkUnitColorKey::operator<(const XkUnitColorKey& other) const
{
    return *m_Rep < *other.m_Rep;
}

// ---------------------------------------------------------------------------
// Key listeners

XkUnitColorKey::UnitSink::UnitSink(XkNamedObject& unit, RUnitColorKey& key)
    : XkNamedObjectSink(unit)
    , m_Key(&key)
{ }

void XkUnitColorKey::UnitSink::RemoveKey()
{
    // The key owns this listener: the handle keeps both alive while the
    // entry goes and the owner hears of it, and may destroy them when it is
    // released as the very last step.
    const XkUnitColorKey key { XkPtr<RUnitColorKey>(m_Key) };
    // The collection that made the key edits its own entries.
    const_cast<XkUnitColorCollection&>(m_Key->Collection()).Remove(key);
}

void XkUnitColorKey::UnitSink::OnDefinitionChanged()
{
    RemoveKey();
}

bool XkUnitColorKey::UnitSink::OnSourceChanging(XkNamedObject&)
{
    RemoveKey();
    return true;
}

void XkUnitColorKey::UnitSink::OnSourceDestroyed()
{
    LeaveSource();
    RemoveKey();
}

// ---------------------------------------------------------------------------
// Collection

XkUnitColorCollection::HorizonSink::HorizonSink(XkNamedObject& horizon, XkUnitColorCollection& collection)
    : XkNamedObjectSink(horizon)
    , m_Collection(collection)
{ }

void XkUnitColorCollection::HorizonSink::OnDefinitionChanged()
{
    m_Collection.OnHorizonChanged();
}

void XkUnitColorCollection::HorizonSink::OnSourceDestroyed()
{
    LeaveSource();
}

XkUnitColorCollection::XkUnitColorCollection(CollectionOwner& owner, const XkSymbolTable& table, bool loading)
    : m_Owner(owner)
    , m_Table(table)
{
    if (XkNamedObject* horizon = m_Table.PredefinedType(XkNamedType::HorizonId))
        m_HorizonSink = std::make_unique<HorizonSink>(*horizon, *this);
    if (!loading) {
        Add(HorizonBaseUnit(), c_HorizonColor);
        Add(CommonCurrencyUnit(), c_CurrencyColor);
    }
}

XkUnitColorCollection::~XkUnitColorCollection()
{
    // The keys' listeners leave their units before the collection goes.
    m_Entries.clear();
}

void XkUnitColorCollection::Add(const XkUnit& unit, int color)
{
    if (!unit.IsNull() && !unit->GetFactors().isEmpty())
        Set(unit, color);
}

void XkUnitColorCollection::Set(const XkUnit& unit, int color)
{
    const XkUnit common = WithCommonCurrency(unit);
    const auto found = m_Entries.find(XkUnitColorKey(*this, common, true));
    if (found == m_Entries.end())
        m_Entries.emplace(XkUnitColorKey(*this, common, false), color);
    else
        found->second = color;
    NotifyOwner();
}

XkUnitColorCollection::Position XkUnitColorCollection::Find(const XkUnit& unit) const
{
    return m_Entries.find(XkUnitColorKey(*this, WithCommonCurrency(unit), true));
}

bool XkUnitColorCollection::GetColor(const XkUnit& unit, int& color, int& order) const
{
    const XkUnit common = WithCommonCurrency(unit);
    int power = 0;
    if (FactorOfHorizon(common, power))
        order = power - 1;
    else if (IsHorizonFlow(common))
        order = -1;
    else
        order = OrderOfHorizon(common);
    const Position found = Find(unit);
    if (found == End()) {
        color = -1;
        return false;
    }
    color = found->second;
    return true;
}

void XkUnitColorCollection::Remove(const XkUnitColorKey& key)
{
    const auto found = m_Entries.find(key);
    if (found != m_Entries.end())
        m_Entries.erase(found);
    NotifyOwner();
}

XkUnit XkUnitColorCollection::HorizonBaseUnit() const
{
    XkNamedObject* horizon = m_Table.PredefinedType(XkNamedType::HorizonId);
    if (!horizon || !horizon->WelldefinedStructure())
        return XkUnit::DefaultUnit();
    const XkType* type = horizon->CastToType().TypePtr();
    return type ? type->Unit() : XkUnit::DefaultUnit();
}

XkUnit::UnitId XkUnitColorCollection::HorizonBaseUnitId() const
{
    const XkUnit base = HorizonBaseUnit();
    if (base.IsNull() || base->GetFactors().size() != 1)
        return -1;
    return base->GetFactors().front().Id();
}

bool XkUnitColorCollection::IsHorizonFlow(const XkUnit& unit) const
{
    const XkUnit::UnitId horizonId = HorizonBaseUnitId();
    if (horizonId == -1 || unit.IsNull())
        return false;
    return XkUnit::IsTimeId(horizonId) ? unit->IsTimeOverTime() : unit->IsUnitOverUnit(horizonId);
}

bool XkUnitColorCollection::FactorOfHorizon(const XkUnit& unit, int& power) const
{
    const XkUnit::UnitId horizonId = HorizonBaseUnitId();
    if (horizonId == -1 || unit.IsNull())
        return false;
    return XkUnit::IsTimeId(horizonId) ? unit->GetFactors().FactorOfTime(power)
                                       : unit->GetFactors().FactorOf(horizonId, power);
}

int XkUnitColorCollection::OrderOfHorizon(const XkUnit& unit) const
{
    const XkUnit::UnitId horizonId = HorizonBaseUnitId();
    if (horizonId == -1 || unit.IsNull())
        return 0;
    return XkUnit::IsTimeId(horizonId) ? unit->GetFactors().OrderOfTime() : unit->GetFactors().Order(horizonId);
}

XkUnit XkUnitColorCollection::CommonCurrencyUnit() const
{
    XkNamedObject* dollar = m_Table.PredefinedUnit(XkNamedUnit::UsDollarId);
    if (!dollar)
        return XkUnit(XkPtr<XkUnit::RUnit>());
    return dollar->CastToUnit().UnitDefinition().Unit();
}

void XkUnitColorCollection::OnHorizonChanged()
{
    Set(HorizonBaseUnit(), c_HorizonColor);
}

XkUnit XkUnitColorCollection::WithCommonCurrency(const XkUnit& unit) const
{
    const XkUnitDefinition* currency = nullptr;
    int power = 0;
    if (unit.IsNull() || !unit->GetFactors().HasCurrencyFactor(currency, power))
        return unit;
    const XkUnit common = CommonCurrencyUnit();
    if (common.IsNull() || common->GetFactors().isEmpty())
        return unit;
    return unit.ReplaceCurrency(*currency, *common->GetFactors().front().m_Definition);
}
