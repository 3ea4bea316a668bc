#include "kernel/model/XkTokenCache.h"

#include "XkPredefinedTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Adds stand-ins for the built-in types and variables that the cache names
// (the functions are the registry's own); the symbol table deletes them
// with the model.
void FillTokenCacheObjects(XkPredefinedTestModel& t)
{
    XkSymbolTable& table = t.Table();
    for (const XkTokenCache::SlotObject& entry : XkTokenCache::c_Objects) {
        switch (entry.kind) {
        case XkTokenCache::ReservedWord:
        case XkTokenCache::BuiltInFunction:
            break;
        case XkTokenCache::BuiltInType:
            table.PredefinedType(entry.id)
                = new XkTestObject(*t.model, XkNamedObject::TypeObject, t.Globals(), 0, entry.id);
            break;
        case XkTokenCache::BuiltInVariable:
            table.PredefinedVariable(entry.id)
                = new XkTestObject(*t.model, XkNamedObject::VariableObject, t.Globals(), 0, entry.id);
            break;
        }
    }
}
} // namespace

TEST(XkTokenCache, EverySlotNamesItsPredefinedObjectAndABuildIsKept)
{
    XkPredefinedTestModel t;
    FillTokenCacheObjects(t);
    t.Complete();
    const XkTokenCache* cache = t.Table().TokenCache();
    ASSERT_NE(cache, nullptr);
    for (int slot = 0; slot < XkTokenCache::c_SlotCount; ++slot) {
        ASSERT_NE(cache->At(slot), nullptr) << slot;
        EXPECT_EQ(cache->At(slot)->Type(), XkToken::NameToken);
        EXPECT_TRUE(cache->At(slot)->Text().isEmpty());
    }
    const struct
    {
        int slot;
        const XkNamedObject* object;
    } cases[] = {
        { 0, t.Keyword(XkKeyword::Bar) },
        { 3, t.Keyword(XkKeyword::ListSep) },
        { 25, t.Table().PredefinedFunction(2) },
        { 36, t.Keyword(XkKeyword::Default) },
        { 37, t.Table().PredefinedFunction(282) },
        { 43, t.Table().PredefinedType(11) },
        { 53, t.Table().PredefinedVariable(9) },
        { 55, t.Table().PredefinedVariable(0) },
        { 72, t.Keyword(XkKeyword::Endif) },
        { 83, t.Keyword(XkKeyword::Data) },
        { 84, t.Table().PredefinedFunction(397) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(&cache->At(c.slot)->Object(), c.object) << c.slot;

    XkToken::RToken* before[XkTokenCache::c_SlotCount];
    for (int slot = 0; slot < XkTokenCache::c_SlotCount; ++slot)
        before[slot] = cache->At(slot);
    t.Table().CreateTokenCache();
    ASSERT_EQ(t.Table().TokenCache(), cache);
    for (int slot = 0; slot < XkTokenCache::c_SlotCount; ++slot)
        EXPECT_EQ(cache->At(slot), before[slot]) << slot;
}

TEST(XkTokenCache, ATokenTakenFromTheCacheOutlivesIt)
{
    XkPredefinedTestModel t;
    t.Complete();
    // The registry's function "empty" fills its slot.
    ASSERT_NE(t.Table().TokenCache(), nullptr);
    ASSERT_NE(t.Table().TokenCache()->At(XkTokenCache::EmptySlot), nullptr);
    EXPECT_EQ(&t.Table().TokenCache()->At(XkTokenCache::EmptySlot)->Object(), t.Table().PredefinedFunction(154));

    const XkToken to = t.Table().TokenCache()->Token(XkTokenCache::ToSlot, XkToken::WhiteSpaceAndAttrib::OneSpace());
    EXPECT_EQ(to.Rep()->RefCount(), 2);
    t.Table().DestroyTokenCache();
    EXPECT_EQ(t.Table().TokenCache(), nullptr);
    EXPECT_EQ(to.Rep()->RefCount(), 1);
    EXPECT_EQ(to.ObjectPtr(), t.Keyword(XkKeyword::To));
    EXPECT_EQ(to.Space(), XkToken::WhiteSpaceAndAttrib::OneSpace());
}
