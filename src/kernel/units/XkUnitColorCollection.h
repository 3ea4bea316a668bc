// XkUnitColorCollection: the colour numbers a document gives to kinds of
// quantity, keyed by base-unit factors with the horizon's time unit taken out
// and every currency counted as the common currency.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSerializable.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/units/XkUnit.h"

#include <map>
#include <memory>
#include <vector>

class XkSymbolTable;
class XkUnitColorCollection;

// A value-like handle on a shared key. Keys compare by their factors only.
// A full key listens to the named unit of every factor it took over, so that
// its entry goes when one of them changes its definition, is replaced or
// dies; a lookup key listens to nothing.
class XkUnitColorKey
{
public:
    class RUnitColorKey;
    class UnitSink;

    // The key of a unit whose currency the collection has already made the
    // common one (Set, Find and GetColor do that first).
    XkUnitColorKey(const XkUnitColorCollection& collection, const XkUnit& unit, bool lookup);
    // A key rebuilt from stored factors, as they are: it listens to the
    // named unit of every factor.
    XkUnitColorKey(const XkUnitColorCollection& collection, const XkUnit::RUnit::Factors& factors);

    const XkUnit::RUnit::Factors& Factors() const;
    // The number of named units the key listens to.
    int ListenerCount() const;

    bool operator<(const XkUnitColorKey& other) const;
    bool operator==(const XkUnitColorKey& other) const { return !(*this < other) && !(other < *this); }

private:
    explicit XkUnitColorKey(XkPtr<RUnitColorKey> representation);
    friend class UnitSink;

    XkPtr<RUnitColorKey> m_Rep;
};

class XkUnitColorKey::UnitSink : public XkNamedObjectSink, public XkShared<UnitSink>
{
public:
    UnitSink(XkNamedObject& unit, RUnitColorKey& key);

    void OnDefinitionChanged() override;
    bool OnSourceChanging(XkNamedObject& newSource) override;
    void OnSourceDestroyed() override;

private:
    // Removes the key's entry and tells the collection's owner. May destroy
    // this listener on its way out.
    void RemoveKey();

    RUnitColorKey* m_Key;
};

class XkUnitColorKey::RUnitColorKey : public XkShared<RUnitColorKey>
{
public:
    RUnitColorKey(const XkUnitColorCollection& collection, XkUnit::RUnit::Factors factors);

    bool operator<(const RUnitColorKey& other) const { return m_Factors < other.m_Factors; }

    const XkUnit::RUnit::Factors& Factors() const { return m_Factors; }
    const XkUnitColorCollection& Collection() const { return *m_Collection; }
    void Listen(const XkUnitDefinition& definition);
    int ListenerCount() const { return int(m_Listeners.size()); }

private:
    std::vector<XkPtr<UnitSink>> m_Listeners;
    XkUnit::RUnit::Factors m_Factors;
    const XkUnitColorCollection* m_Collection;
};

class XkUnitColorCollection : public XkSerializable
{
public:
    // The document: told after every change of the entries.
    class CollectionOwner
    {
    public:
        virtual void OnUnitColorChanged() = 0;

    protected:
        ~CollectionOwner() = default;
    };

    using Entries = std::map<XkUnitColorKey, int>;
    using Position = Entries::const_iterator;

    // The colour numbers of the two default entries.
    static constexpr int c_HorizonColor = 6;
    static constexpr int c_CurrencyColor = 2;
    static constexpr QLatin1StringView c_Tag { "XkUnitColorCollection" };

    // A new document gets the default entries; a document that is loading
    // its view reads its entries from storage instead.
    XkUnitColorCollection(CollectionOwner& owner, const XkSymbolTable& table, bool loading);
    ~XkUnitColorCollection() override;
    XkUnitColorCollection(const XkUnitColorCollection&) = delete;
    XkUnitColorCollection& operator=(const XkUnitColorCollection&) = delete;

    QString Tag() const override { return QString(c_Tag); }

    // Set, for a unit that has factors.
    void Add(const XkUnit& unit, int color);
    // Gives the unit's entry the colour, inserting or overwriting.
    void Set(const XkUnit& unit, int color);
    Position Find(const XkUnit& unit) const;
    // The colour of the unit's entry (-1 and false without one) and the
    // power of the horizon's time unit the unit belongs to (0 a stock, -1 a
    // flow per horizon unit).
    bool GetColor(const XkUnit& unit, int& color, int& order) const;
    // Removes the entry with an equal key, if any; the owner hears of it
    // either way.
    void Remove(const XkUnitColorKey& key);
    Position Begin() const { return m_Entries.begin(); }
    Position End() const { return m_Entries.end(); }
    int Count() const { return int(m_Entries.size()); }

    // The unit of the predefined horizon type when it is well-defined, else
    // the default unit.
    XkUnit HorizonBaseUnit() const;
    // The id of the horizon base unit's only factor; -1 unless it has
    // exactly one.
    XkUnit::UnitId HorizonBaseUnitId() const;
    bool IsHorizonFlow(const XkUnit& unit) const;
    bool FactorOfHorizon(const XkUnit& unit, int& power) const;
    int OrderOfHorizon(const XkUnit& unit) const;
    // The US dollar, which stands for every currency; null when the model
    // has none.
    XkUnit CommonCurrencyUnit() const;
    void OnHorizonChanged();

private:
    class HorizonSink : public XkNamedObjectSink
    {
    public:
        HorizonSink(XkNamedObject& horizon, XkUnitColorCollection& collection);
        void OnDefinitionChanged() override;
        void OnSourceDestroyed() override;

    private:
        XkUnitColorCollection& m_Collection;
    };

    friend class XkUnitColorKey::UnitSink;

    // The unit with its first currency replaced by the common one.
    XkUnit WithCommonCurrency(const XkUnit& unit) const;
    void NotifyOwner() const { m_Owner.OnUnitColorChanged(); }

    CollectionOwner& m_Owner;
    Entries m_Entries;
    const XkSymbolTable& m_Table;
    std::unique_ptr<HorizonSink> m_HorizonSink;
};
